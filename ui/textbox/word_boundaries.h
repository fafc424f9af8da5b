// Words for Ctrl+arrows, Ctrl+Backspace/Delete and double-click: runs of
// letters and digits (Chinese characters count as letters), runs of
// punctuation, runs of blanks, and line breaks.
#pragma once

#include <cstddef>
#include <string_view>

namespace morvane::ui {

enum class CharClass { Blank, Word, Punctuation, LineBreak };

CharClass ClassOf(char16_t unit);

// The start of the next word after index (blanks after a word are skipped).
std::size_t WordRight(std::u16string_view text, std::size_t index);
// The start of the word before index (blanks before index are skipped).
std::size_t WordLeft(std::u16string_view text, std::size_t index);

struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};
// The run that holds the character at index (at the end, the one before it).
Span WordAt(std::u16string_view text, std::size_t index);

}  // namespace morvane::ui
