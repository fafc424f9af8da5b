// The visual lines of a text box: where each line starts. Lines are found
// from the start only as far as someone asks (painting, the caret), and an
// edit re-wraps from just before the edited line until the line starts agree
// with the old ones again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/textbox/advance_widths.h"
#include "ui/textbox/line_breaking.h"

namespace morvane::ui {

class LineLayout {
public:
    LineLayout(const std::u16string& text, AdvanceWidths& widths) : text_(text), widths_(widths) {}

    const LineRule& rule() const { return rule_; }
    // A new width or way of breaking; every line is found again.
    void setRule(const LineRule& rule);

    // The text was replaced as a whole.
    void reset();
    // In the text, count units at position were replaced by inserted units
    // (the text already holds the new units).
    void noteEdit(std::size_t position, std::size_t removed, std::size_t inserted);

    // The line that holds index (a line holds its start up to the next line's start).
    std::size_t lineOf(std::size_t index);
    // True when the text has that many lines or more.
    bool hasLine(std::size_t line);
    // Every line found; the number of lines of the whole text.
    std::size_t lineCount();
    // For a line that exists (hasLine): its start, the start of the next line
    // (or the text's end), and where its visible characters end (before CR LF).
    std::size_t lineStart(std::size_t line) const { return starts_[line]; }
    std::size_t lineEnd(std::size_t line);
    std::size_t contentEnd(std::size_t line);

    // Lines found so far, and whether they reach the end of the text.
    std::size_t knownLines() const { return starts_.size(); }
    bool complete() const { return complete_; }
    std::size_t heldBytes() const { return starts_.capacity() * sizeof(std::uint32_t); }

private:
    // Finds the line after the last one found; false when there is none.
    bool findNextLine();

    const std::u16string& text_;
    AdvanceWidths& widths_;
    LineRule rule_;
    std::vector<std::uint32_t> starts_{0};
    bool complete_ = false;  // the last start's line runs to the end of the text
};

}  // namespace morvane::ui
