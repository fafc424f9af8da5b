// Hexadecimal renderings of text in GBK and UTF-16LE, and back: the
// conversions of the windows, each over the whole of its input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/bytes.h"
#include "core/text.h"
#include "core/window_ties.h"

namespace morvane {

// Decoders pump window events at most once per this many decoded bytes.
inline constexpr std::size_t kBytesPerEventPump = 64 * 1024;

// Encoding handles no events; it takes the ties so that every conversion of
// the modes has one shape.
Text TextToAnsiHex(std::string_view text, WindowTies& ties);
Text AnsiHexToText(std::string_view hex, WindowTies& ties);
Text TextToUnicodeHex(std::string_view text);
Text UnicodeHexToText(std::string_view hex, WindowTies& ties);
Text UnicodeHexToAnsiHex(std::string_view hex, WindowTies& ties);
// GBK hex to the UTF-16LE hex of the same characters. A byte sequence that is
// no code page 936 character becomes '?' (3F00): a lead byte whose pair is
// no character alone, the byte after it read afresh, and a lone lead byte at
// the end; a 00 byte is the code unit 0000.
Text AnsiHexToUnicodeHex(std::string_view hex, WindowTies& ties);

// The text box's own UTF-16 and the UTF-16LE hex form, with no code page in
// between: every unit exactly, surrogate pairs and lone surrogates alike.
Text UnitsToUnicodeHex(std::u16string_view units);
// Read as the other decoders read; a zero code unit ends the text and an odd
// last byte is no unit.
std::u16string UnicodeHexToUnits(std::string_view hex, WindowTies& ties);

// The decoders above skip half-width spaces, tabs and line breaks between
// digits; this building block reads every character as a digit.
ByteSet HexPairsToBytes(std::string_view hex, WindowTies& ties);
std::int64_t HexToInt64(std::string_view digits);
// UTF-16LE code units to code page 936; a zero code unit ends the text.
Text WideBytesToText(const ByteSet& units);

}  // namespace morvane
