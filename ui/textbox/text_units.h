// The units a caret steps over in UTF-16 text: a surrogate pair is one
// character and CR LF is one line break, so neither is ever cut in two.
#pragma once

#include <cstddef>
#include <string_view>

namespace morvane::ui {

constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

inline bool IsLineBreakAt(std::u16string_view text, std::size_t index) {
    return index + 1 < text.size() && text[index] == u'\r' && text[index + 1] == u'\n';
}

inline bool IsPairAt(std::u16string_view text, std::size_t index) {
    return index + 1 < text.size() && IsHighSurrogate(text[index]) && IsLowSurrogate(text[index + 1]);
}

// Code units of the character or line break that starts at index (< size).
inline std::size_t UnitLengthAt(std::u16string_view text, std::size_t index) {
    return IsLineBreakAt(text, index) || IsPairAt(text, index) ? 2 : 1;
}

// True when index falls inside a surrogate pair or a CR LF.
inline bool SplitsUnit(std::u16string_view text, std::size_t index) {
    return index > 0 && index < text.size() && UnitLengthAt(text, index - 1) == 2;
}

// index moved back to the start of the unit it falls in, and into the text.
inline std::size_t SnapToUnit(std::u16string_view text, std::size_t index) {
    if (index > text.size()) index = text.size();
    return SplitsUnit(text, index) ? index - 1 : index;
}

inline std::size_t NextUnit(std::u16string_view text, std::size_t index) {
    return index < text.size() ? index + UnitLengthAt(text, index) : text.size();
}

inline std::size_t PreviousUnit(std::u16string_view text, std::size_t index) {
    if (index == 0) return 0;
    return SplitsUnit(text, index - 1) ? index - 2 : index - 1;
}

}  // namespace morvane::ui
