/*
 * Turns bytes into upper-case hex digits and hex back into bytes, as codecs built on the bulk
 * kernels. A HexDecoder keeps one character in pendingDigit_ between Put calls, so a pair split
 * across two pieces still decodes as one byte. The blank-skipping path switches between the fast
 * pair kernel and a byte-wise walk. Callers call Put any number of times and then Finish once,
 * which writes an odd last digit as a byte of its own.
 */
#include "core/hex_codecs.h"

#include <algorithm>

#include "core/hex_kernels.h"

namespace morvane {

std::size_t HexEncoder::Put(std::string_view bytes, char* out) {
    EncodeHex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out);
    return 2 * bytes.size();
}

// One pair through the same kernel as bulk decoding, so the digit rule and zeroToLineFeed give
// exactly the bytes the fast path would.
unsigned char HexDecoder::Byte(unsigned char high, unsigned char low) const {
    const char pair[2] = {static_cast<char>(high), static_cast<char>(low)};
    unsigned char b;
    DecodeHexPairs(pair, 1, &b, reading_.zeroToLineFeed);
    return b;
}

std::size_t HexDecoder::PutSkippingBlanks(std::string_view hex, unsigned char* out) {
    // Whole groups of pieces at once while no blank is in the way; byte by
    // byte through a group where one may be.
    constexpr std::size_t kGroup = 32;
    unsigned char* o = out;
    for (std::size_t i = 0; i < hex.size();) {
        // The bulk kernel runs only when no digit is waiting, since a waiting digit would shift
        // every pair it reads by one character.
        if (pendingDigit_ < 0) {
            const std::size_t pairs = DecodeHexPairsUntilBlank(hex.data() + i, (hex.size() - i) / 2, o, reading_.zeroToLineFeed);
            o += pairs;
            i += 2 * pairs;
        }
        // Walks at most 32 characters byte by byte past the blank that stopped the kernel. For "61
        // 62" the kernel decodes "61", then this loop skips ' ', holds '6' and writes 'b' on '2'.
        for (const std::size_t end = std::min(hex.size(), i + kGroup); i < end; ++i) {
            const auto c = static_cast<unsigned char>(hex[i]);
            if (IsBlank(c)) continue;
            if (pendingDigit_ < 0) {
                pendingDigit_ = c;
            } else {
                *o++ = Byte(static_cast<unsigned char>(pendingDigit_), c);
                pendingDigit_ = -1;
            }
        }
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t HexDecoder::Put(std::string_view hex, char* out) {
    auto* o = reinterpret_cast<unsigned char*>(out);
    if (reading_.skipBlanks) return PutSkippingBlanks(hex, o);
    std::size_t i = 0;
    // A digit left over from the last piece pairs with this piece's first character.
    if (pendingDigit_ >= 0 && !hex.empty()) {
        *o++ = Byte(static_cast<unsigned char>(pendingDigit_), static_cast<unsigned char>(hex[0]));
        pendingDigit_ = -1;
        i = 1;
    }
    const std::size_t pairs = (hex.size() - i) / 2;
    DecodeHexPairs(hex.data() + i, pairs, o, reading_.zeroToLineFeed);
    o += pairs;
    i += 2 * pairs;
    // An odd leftover character waits for the next Put or for Finish.
    if (i < hex.size()) pendingDigit_ = static_cast<unsigned char>(hex[i]);
    return static_cast<std::size_t>(o - reinterpret_cast<unsigned char*>(out));
}

std::size_t HexDecoder::Finish(char* out) {
    if (pendingDigit_ < 0) return 0;
    // An odd last digit is read as a single digit.
    auto b = static_cast<unsigned char>(DigitValue(static_cast<unsigned char>(pendingDigit_)));
    if (reading_.zeroToLineFeed && b == 0) b = 0x0A;
    pendingDigit_ = -1;
    *out = static_cast<char>(b);
    return 1;
}

}  // namespace morvane
