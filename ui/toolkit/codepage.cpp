#include "ui/toolkit/codepage.h"

#include <windows.h>

#include <algorithm>

#include "core/code_page_936.h"

namespace morvane::ui {
namespace {

std::wstring ToWide(unsigned codePage, std::string_view bytes) {
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    const int units = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), units);
    return wide;
}

std::string FromWide(unsigned codePage, std::wstring_view wide) {
    if (wide.empty()) return {};
    const int units = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(codePage, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), units, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

bool IsAscii(std::u16string_view units) {
    char16_t any = 0;
    for (char16_t unit : units) any |= unit;
    return any < 0x80;
}

}  // namespace

bool IsAsciiText(std::string_view text) {
    unsigned char any = 0;
    for (char byte : text) any |= static_cast<unsigned char>(byte);
    return any < 0x80;
}

std::u16string UnitsFromText(std::string_view text) {
    if (IsAsciiText(text)) return std::u16string(text.begin(), text.end());  // the common case of hex digits
    const std::wstring wide = WideFromText(text);
    return std::u16string(wide.begin(), wide.end());
}

Text TextFromUnits(std::u16string_view units) {
    if (IsAscii(units)) {
        Text text(units.size(), '\0');
        std::transform(units.begin(), units.end(), text.begin(), [](char16_t unit) { return static_cast<char>(unit); });
        return text;
    }
    return TextFromWide(std::wstring_view(reinterpret_cast<const wchar_t*>(units.data()), units.size()));
}

namespace {

// Each unit of the basic plane becomes one character of the code page (a
// lone surrogate becomes "?"); a surrogate pair becomes one or two "?".
std::size_t PairBytes() {
    static const std::size_t bytes = TextFromUnits(u"\U0001F600").size();
    return bytes;
}

// Bytes and units of the character at the given places.
struct Step {
    std::size_t bytes;
    std::size_t units;
};

Step StepAt(std::u16string_view units, std::string_view converted, std::size_t unit, std::size_t offset) {
    if (unit + 1 < units.size() && units[unit] >= 0xD800 && units[unit] <= 0xDBFF && units[unit + 1] >= 0xDC00 &&
        units[unit + 1] <= 0xDFFF)
        return {PairBytes(), 2};
    const bool lead = Cp936().IsLead(static_cast<std::uint8_t>(converted[offset]));
    return {lead && offset + 1 < converted.size() ? 2u : 1u, 1};
}

}  // namespace

std::size_t ByteOffsetOfUnit(std::u16string_view units, std::string_view converted, std::size_t unitIndex,
                             std::size_t fromUnit, std::size_t fromByte) {
    std::size_t offset = fromByte;
    for (std::size_t unit = fromUnit; unit < unitIndex && unit < units.size() && offset < converted.size();) {
        const Step step = StepAt(units, converted, unit, offset);
        if (unit + step.units > unitIndex) break;
        offset += step.bytes;
        unit += step.units;
    }
    return std::min(offset, converted.size());
}

std::size_t UnitOfByteOffset(std::u16string_view units, std::string_view converted, std::size_t byteOffset) {
    std::size_t offset = 0;
    std::size_t unit = 0;
    while (unit < units.size() && offset < converted.size()) {
        const Step step = StepAt(units, converted, unit, offset);
        if (offset + step.bytes > byteOffset) break;
        offset += step.bytes;
        unit += step.units;
    }
    return unit;
}

std::wstring WideFromText(std::string_view text) { return ToWide(kTextCodePage, text); }
Text TextFromWide(std::wstring_view wide) { return FromWide(kTextCodePage, wide); }
std::wstring WideFromUtf8(std::string_view utf8) { return ToWide(CP_UTF8, utf8); }
Text Gbk(std::string_view utf8) { return TextFromWide(WideFromUtf8(utf8)); }

}  // namespace morvane::ui
