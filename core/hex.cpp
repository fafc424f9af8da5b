// The hex conversions of the windows over whole buffers: thin wrappers over
// the codecs, handing the windows their events while long inputs decode.
#include "core/hex.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/codec.h"
#include "core/hex_codecs.h"
#include "core/hex_kernels.h"
#include "core/utf16_codecs.h"

namespace morvane {
namespace {

// Decodes hex into out, handing the windows their events between pieces of
// kBytesPerEventPump decoded bytes. False when the windows asked to stop; out
// is then only partly written.
template <class Bytes>
bool DecodeWithPumps(HexDecoder decoder, std::string_view hex, Bytes& out, WindowTies& ties) {
    // Room for all of it at once; what is not written is cut off at the end.
    out.resize(decoder.MaxOutput(hex.size()));
    auto* const start = reinterpret_cast<char*>(out.data());
    char* end = start;
    constexpr std::size_t kPiece = 2 * kBytesPerEventPump;
    bool whole = true;
    for (std::size_t done = 0; done < hex.size();) {
        const std::size_t piece = std::min(kPiece, hex.size() - done);
        end += decoder.Put(hex.substr(done, piece), end);
        done += piece;
        if (done < hex.size() && !ties.ProcessPendingEvents()) {
            whole = false;
            break;
        }
    }
    if (whole) end += decoder.Finish(end);
    out.resize(static_cast<std::size_t>(end - start));
    return whole;
}

// How the decoders of the windows read hex.
constexpr HexReading kSpacedHex{.zeroToLineFeed = false, .skipBlanks = true};

// The text of UTF-16LE hex, or nothing when the windows asked to stop.
bool DecodeUnicodeHex(std::string_view hex, WindowTies& ties, Text& text) {
    ByteSet units;
    if (!DecodeWithPumps(HexDecoder(kSpacedHex), hex, units, ties)) return false;
    text = WideBytesToText(units);
    return true;
}

}  // namespace

std::int64_t HexToInt64(std::string_view digits) {
    // Only the last 16 bytes count; missing ones on the left read as '0' (value 0).
    if (digits.size() > 16) digits.remove_prefix(digits.size() - 16);
    // Each half of eight digits wraps at 32 bits on its own: no carry crosses.
    std::uint32_t halves[2] = {0, 0};
    for (std::size_t k = 0; k < digits.size(); ++k) {
        const auto c = static_cast<unsigned char>(digits[digits.size() - 1 - k]);
        const auto value = static_cast<std::uint32_t>(DigitValue(c));
        halves[k / 8] += value << (4 * (k % 8));
    }
    return static_cast<std::int64_t>((std::uint64_t{halves[1]} << 32) | halves[0]);
}

ByteSet HexPairsToBytes(std::string_view hex, WindowTies& ties) {
    ByteSet bytes;
    DecodeWithPumps(HexDecoder(), hex, bytes, ties);
    return bytes;
}

Text AnsiHexToText(std::string_view hex, WindowTies& ties) {
    // Zero bytes become line feeds, so the result is a whole Text.
    Text text;
    DecodeWithPumps(HexDecoder({.zeroToLineFeed = true, .skipBlanks = true}), hex, text, ties);
    return text;
}

Text TextToAnsiHex(std::string_view text, WindowTies&) {
    // A long text in pieces, so that its result is written once, not filled
    // with zeros first; a short one in one call, which needs no buffer of its own.
    constexpr std::size_t kLongText = 64 * 1024;
    HexEncoder encoder;
    return text.size() < kLongText ? RunWhole<Text>(encoder, text) : RunWholeInPieces<Text>(encoder, text);
}

Text TextToUnicodeHex(std::string_view text) {
    // A text that is not all characters of the code page has no UTF-16LE form.
    Cp936ToUnicodeHex encoder(Cp936ToUnicodeHex::Reading::Exact);
    Text hex = RunWholeInPieces<Text>(encoder, text);
    if (encoder.Fault()) return {};
    return hex;
}

Text WideBytesToText(const ByteSet& units) {
    // Only the units before the first zero unit are converted.
    const std::size_t count = Utf16TextLength(units.data(), units.size()) / 2;
    Text text(2 * count, '\0');
    text.resize(UnitsToCp936(units.data(), count, text.data()));
    return text;
}

Text UnicodeHexToText(std::string_view hex, WindowTies& ties) {
    Text text;
    DecodeUnicodeHex(hex, ties, text);
    return text;
}

Text UnicodeHexToAnsiHex(std::string_view hex, WindowTies& ties) {
    Text text;
    if (!DecodeUnicodeHex(hex, ties, text)) return {};
    return TextToAnsiHex(text, ties);
}

Text AnsiHexToUnicodeHex(std::string_view hex, WindowTies& ties) {
    Text bytes;
    if (!DecodeWithPumps(HexDecoder(kSpacedHex), hex, bytes, ties)) return {};
    Cp936ToUnicodeHex encoder(Cp936ToUnicodeHex::Reading::Lenient);
    return RunWholeInPieces<Text>(encoder, bytes);
}

Text UnitsToUnicodeHex(std::u16string_view units) {
    // The units' own bytes, low byte first, two digits each. A keystroke in a
    // box of megabytes runs this over the whole text, so it reads the units
    // once and writes the result once: a piece at a time through a small
    // buffer, never filling the result with zeros first.
    constexpr std::size_t kPiece = 4096;
    char digits[4 * kPiece];
    Text hex;
    hex.reserve(4 * units.size());
    for (std::size_t done = 0; done < units.size(); done += kPiece) {
        const std::u16string_view piece = units.substr(done, kPiece);
        if constexpr (std::endian::native == std::endian::little) {
            // In memory the units already stand as their UTF-16LE bytes.
            EncodeHex(reinterpret_cast<const unsigned char*>(piece.data()), 2 * piece.size(), digits);
        } else {
            for (std::size_t i = 0; i < piece.size(); ++i) {
                std::memcpy(digits + 4 * i, kHexOfByte[piece[i] & 0xFF].data(), 2);
                std::memcpy(digits + 4 * i + 2, kHexOfByte[piece[i] >> 8].data(), 2);
            }
        }
        hex.append(digits, 4 * piece.size());
    }
    return hex;
}

std::u16string UnicodeHexToUnits(std::string_view hex, WindowTies& ties) {
    ByteSet bytes;
    if (!DecodeWithPumps(HexDecoder(kSpacedHex), hex, bytes, ties)) return {};
    std::u16string units(Utf16TextLength(bytes.data(), bytes.size()) / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return units;
}

}  // namespace morvane
