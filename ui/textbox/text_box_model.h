// Everything a text box knows without a window: its text, selection and
// history (EditableText), its lines (LineLayout), its character counts
// (TextCounts) and code page text (CodePageText), which line stands at the
// top, and where the caret goes on each key. The window part only measures
// glyphs, converts, draws the lines this names and turns input into these calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ui/textbox/advance_widths.h"
#include "ui/textbox/code_page_text.h"
#include "ui/textbox/editable_text.h"
#include "ui/textbox/line_layout.h"
#include "ui/textbox/text_counts.h"

namespace morvane::ui {

enum class CaretMove {
    Left,
    Right,
    WordLeft,
    WordRight,
    LineStart,
    LineEnd,
    Up,
    Down,
    PageUp,
    PageDown,
    TextStart,
    TextEnd,
};

struct CaretPlace {
    std::size_t line = 0;
    std::int64_t x = 0;  // pixels from the line's start, before horizontal scrolling
};

class TextBoxModel final : private EditListener {
public:
    // Units of removed text the undo history of one box may keep (about 32 MiB).
    static constexpr std::size_t kUndoBudgetUnits = std::size_t{16} << 20;

    // With an encoder the box also keeps its text in that code page.
    TextBoxModel(GlyphMeasurer& measurer, bool multiLine, const UnitEncoder* encoder = nullptr);
    TextBoxModel(const TextBoxModel&) = delete;
    TextBoxModel& operator=(const TextBoxModel&) = delete;

    bool multiLine() const { return multiLine_; }
    EditableText& edits() { return edits_; }
    const EditableText& edits() const { return edits_; }
    const std::u16string& text() const { return edits_.text(); }
    Selection selection() const { return edits_.selection(); }
    LineLayout& layout() { return layout_; }
    AdvanceWidths& widths() { return widths_; }
    TextCounts& counts() { return counts_; }
    // Only for a model made with an encoder.
    CodePageText& codePageText() { return *codePageText_; }

    // True once after the selection, or the text before its end, changed
    // since the last call: whatever reports on the selection is out of date.
    bool takeSelectionChange();

    // The text area: its width in pixels and how many whole lines fit in it.
    void setViewport(int width, int pageLines);
    int pageLines() const { return pageLines_; }
    // The font changed: every width is measured and every line found again.
    void fontChanged();

    // What the keys and the clipboard do to the text; each is one change that
    // undo reverts (typing and deleting run on into the step before). False
    // when the text stays as it was.
    bool type(std::u16string_view units);
    bool paste(std::u16string_view units);
    bool deleteBackward(bool word);
    bool deleteForward(bool word);
    bool deleteSelection();
    std::u16string selectedText() const;

    // Selection by the program or a click: no line-end preference, no goal column.
    void select(std::size_t anchor, std::size_t caret);
    void selectAll();
    void moveCaret(CaretMove move, bool extend);
    // The character boundary nearest to x (pixels from the text area's left,
    // horizontal scrolling included) on the line that stands line lines below
    // the top line (negative: above it).
    std::size_t indexAt(std::int64_t line, std::int64_t x);
    // A click there: puts the caret there, or extends the selection to it.
    void clickAt(std::int64_t line, std::int64_t x, bool extend);
    // A double click there: selects the word it hits.
    void selectWordAt(std::int64_t line, std::int64_t x);

    // Where the caret stands, on which line.
    CaretPlace caretPlace();
    std::size_t topLine() const { return topLine_; }
    std::int64_t scrollX() const { return scrollX_; }
    // Scrolls by whole lines; never past the first line or below the last
    // page. True when the top line changed.
    bool scrollLines(std::int64_t lines);
    // Scrolls as little as needed to show the caret.
    void scrollToCaret();

    // Memory the box holds for its text and lines (the undo history apart).
    std::size_t heldBytes() const;

private:
    void textReplaced(std::size_t position, std::u16string_view removed, std::size_t inserted) override;
    void textReset() override;
    // The line the caret is drawn on (the earlier one at a wrapped line's end).
    std::size_t caretLine();
    std::size_t lineAtOffset(std::int64_t offset);
    // Ensures the top line exists after the text shrank.
    void keepTopInText();
    std::size_t verticalTarget(std::size_t fromLine, std::int64_t lines);

    const bool multiLine_;
    AdvanceWidths widths_;
    EditableText edits_;
    LineLayout layout_;
    TextCounts counts_;
    std::unique_ptr<CodePageText> codePageText_;
    Selection reported_;  // the selection when takeSelectionChange last answered
    bool changedBeforeReported_ = false;
    int width_ = 0;
    int pageLines_ = 1;
    std::size_t topLine_ = 0;
    std::int64_t scrollX_ = 0;
    std::int64_t goalX_ = -1;  // column kept by vertical moves; -1 when none
    bool caretAtLineEnd_ = false;  // caret at a wrapped line's end, not the next line's start
};

}  // namespace morvane::ui
