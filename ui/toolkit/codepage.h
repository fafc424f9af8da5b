// Conversions at the boundary between Text (code page 936 bytes) and the
// UTF-16 of the wide Win32 API. Always code page 936, whatever the system locale.
#pragma once

#include <string>
#include <string_view>

#include "core/text.h"
#include "ui/textbox/code_page_text.h"

namespace morvane::ui {

inline constexpr unsigned kTextCodePage = 936;

std::wstring WideFromText(std::string_view text);
Text TextFromWide(std::wstring_view wide);

// True when every byte is below 0x80: such a text is the same in any form.
bool IsAsciiText(std::string_view text);

// The same for the text box's UTF-16 units.
std::u16string UnitsFromText(std::string_view text);
Text TextFromUnits(std::u16string_view units);
// The units of text written into out, which has room for text.size() units
// (no character takes fewer bytes than units); returns how many were written.
// Converted by the system, with no look first for a text of one-byte
// characters: that is the one below.
std::size_t UnitsFromTextInto(std::string_view text, char16_t* out);
// A text of one-byte characters widened in one pass, its spaces counted on
// the way; false, with out partly written, for any other text.
bool WidenAsciiCountingSpaces(std::string_view text, char16_t* out, std::size_t& spaces);

// The text boxes' conversion to code page 936, as TextFromUnits does it.
const UnitEncoder& CodePageEncoder();

// For units and converted = TextFromUnits(units): the byte offset where unit
// index starts, and the unit index of a byte offset (rounded down to the start
// of a character). Both walk the text once, without converting it again.
// A walk may start from a known character boundary (unit fromUnit at byte fromByte).
std::size_t ByteOffsetOfUnit(std::u16string_view units, std::string_view converted, std::size_t unitIndex,
                             std::size_t fromUnit = 0, std::size_t fromByte = 0);
std::size_t UnitOfByteOffset(std::u16string_view units, std::string_view converted, std::size_t byteOffset);

// UTF-8 source literals (captions, messages) as UTF-16 or as Text.
std::wstring WideFromUtf8(std::string_view utf8);
Text Gbk(std::string_view utf8);

}  // namespace morvane::ui
