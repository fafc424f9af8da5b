#include "core/hex_codecs.h"

#include "core/hex_kernels.h"

namespace morvane {

std::size_t HexEncoder::Put(std::string_view bytes, char* out) {
    EncodeHex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out);
    return 2 * bytes.size();
}

unsigned char HexDecoder::Byte(unsigned char high, unsigned char low) const {
    const char pair[2] = {static_cast<char>(high), static_cast<char>(low)};
    unsigned char b;
    DecodeHexPairs(pair, 1, &b, zeroToLineFeed_);
    return b;
}

std::size_t HexDecoder::Put(std::string_view hex, char* out) {
    auto* o = reinterpret_cast<unsigned char*>(out);
    std::size_t i = 0;
    if (pendingDigit_ >= 0 && !hex.empty()) {
        *o++ = Byte(static_cast<unsigned char>(pendingDigit_), static_cast<unsigned char>(hex[0]));
        pendingDigit_ = -1;
        i = 1;
    }
    const std::size_t pairs = (hex.size() - i) / 2;
    DecodeHexPairs(hex.data() + i, pairs, o, zeroToLineFeed_);
    o += pairs;
    i += 2 * pairs;
    if (i < hex.size()) pendingDigit_ = static_cast<unsigned char>(hex[i]);
    return static_cast<std::size_t>(o - reinterpret_cast<unsigned char*>(out));
}

std::size_t HexDecoder::Finish(char* out) {
    if (pendingDigit_ < 0) return 0;
    // An odd last character is read as a single digit.
    auto b = static_cast<unsigned char>(DigitValue(static_cast<unsigned char>(pendingDigit_)));
    if (zeroToLineFeed_ && b == 0) b = 0x0A;
    pendingDigit_ = -1;
    *out = static_cast<char>(b);
    return 1;
}

}  // namespace morvane
