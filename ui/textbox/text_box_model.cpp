/*
 * Keeps a text box's caret, selection, scrolling and line wrap in step with its text. The
 * EditableText reports every change back through textReplaced or textReset, which pass it on to
 * the layout, the counts and any code page text, and then clear the goal column and the line-end
 * choice. Caret moves work out a target index from unit steps, word boundaries or the layout's
 * lines and pixel columns, and hand it to edits_ as a new selection. goalX_ keeps one column
 * across a run of vertical moves, and caretAtLineEnd_ decides which line a caret standing on a
 * wrap point belongs to. topLine_ is clamped to lines the layout knows.
 */
#include "ui/textbox/text_box_model.h"

#include <algorithm>

#include "ui/textbox/text_units.h"
#include "ui/textbox/word_boundaries.h"

namespace morvane::ui {

// Members are built in the order they are declared, so edits_ exists before layout_, counts_ and
// codePageText_ bind to its text. A single-line box gets no breaks at all. A multi-line box starts
// with width 0 until setViewport sets the real width.
TextBoxModel::TextBoxModel(GlyphMeasurer& measurer, bool multiLine, const UnitEncoder* encoder)
    : multiLine_(multiLine),
      widths_(measurer),
      edits_(kUndoBudgetUnits, *this),
      layout_(edits_.text(), widths_),
      counts_(edits_.text()),
      codePageText_(encoder ? std::make_unique<CodePageText>(edits_.text(), *encoder) : nullptr) {
    layout_.setRule({multiLine ? LineBreaks::Wrap : LineBreaks::None, 0});
}

// Compares against the selection saved by the last call. It also reports an edit that fell before
// that selection's end, even when the indices themselves did not change.
bool TextBoxModel::takeSelectionChange() {
    const bool changed = changedBeforeReported_ || selection() != reported_;
    reported_ = selection();
    changedBeforeReported_ = false;
    return changed;
}

void TextBoxModel::setViewport(int width, int pageLines) {
    // The layout is only told when the width really changes, so a call that only changes the page
    // height does not re-wrap. pageLines_ is at least 1, so paging always moves.
    if (multiLine_ && width != width_) layout_.setRule({LineBreaks::Wrap, width});
    width_ = width;
    pageLines_ = std::max(pageLines, 1);
    keepTopInText();
}

void TextBoxModel::fontChanged() {
    widths_.clear();
    layout_.reset();
    keepTopInText();
}

// Called by edits_ after each replacement, before anything reads the new lines. It reports a
// change only when the edit starts before the end of the last reported selection.
void TextBoxModel::textReplaced(std::size_t position, std::u16string_view removed, std::size_t inserted) {
    layout_.noteEdit(position, removed.size(), inserted);
    counts_.noteEdit(position, removed, inserted);
    if (codePageText_) codePageText_->noteEdit(position, removed, inserted);
    if (position < reported_.end()) changedBeforeReported_ = true;
    goalX_ = -1;
    caretAtLineEnd_ = false;
    keepTopInText();
}

void TextBoxModel::textReset() {
    layout_.reset();
    counts_.reset();
    if (codePageText_) codePageText_->reset();
    if (reported_.end() > 0) changedBeforeReported_ = true;
    topLine_ = 0;
    scrollX_ = 0;
    goalX_ = -1;
    caretAtLineEnd_ = false;
}

// Used when the text shrinks. Example: three known lines and two lines a page give a top of 1,
// which is the last full page.
void TextBoxModel::keepTopInText() {
    if (layout_.hasLine(topLine_)) return;
    const std::size_t count = layout_.knownLines();
    topLine_ = count > static_cast<std::size_t>(pageLines_) ? count - static_cast<std::size_t>(pageLines_) : 0;
}

bool TextBoxModel::type(std::u16string_view units) { return edits_.replaceSelection(units, EditKind::Typing); }

bool TextBoxModel::paste(std::u16string_view units) { return edits_.replaceSelection(units, EditKind::Other); }

bool TextBoxModel::deleteSelection() {
    return !selection().empty() && edits_.replaceSelection(u"", EditKind::Other);
}

// With no selection this removes one unit, or one word, before the caret. In "one two  three" with
// the caret at 14, WordLeft gives 9, so "three" goes.
bool TextBoxModel::deleteBackward(bool word) {
    if (!selection().empty()) return deleteSelection();
    const std::size_t caret = selection().caret;
    const std::size_t from = word ? WordLeft(text(), caret) : PreviousUnit(text(), caret);
    return edits_.replace(from, caret, u"", EditKind::DeleteBackward);
}

bool TextBoxModel::deleteForward(bool word) {
    if (!selection().empty()) return deleteSelection();
    const std::size_t caret = selection().caret;
    const std::size_t to = word ? WordRight(text(), caret) : NextUnit(text(), caret);
    return edits_.replace(caret, to, u"", EditKind::DeleteForward);
}

std::u16string TextBoxModel::selectedText() const {
    const Selection s = selection();
    return text().substr(s.begin(), s.end() - s.begin());
}

void TextBoxModel::select(std::size_t anchor, std::size_t caret) {
    edits_.select(anchor, caret);
    goalX_ = -1;
    caretAtLineEnd_ = false;
}

void TextBoxModel::selectAll() { select(0, text().size()); }

std::size_t TextBoxModel::caretLine() {
    const std::size_t caret = selection().caret;
    const std::size_t line = layout_.lineOf(caret);
    if (caretAtLineEnd_ && line > 0 && layout_.lineStart(line) == caret) return line - 1;
    return line;
}

CaretPlace TextBoxModel::caretPlace() {
    const std::size_t line = caretLine();
    return {line, XOfIndex(text(), layout_.lineStart(line), selection().caret, widths_)};
}

std::size_t TextBoxModel::verticalTarget(std::size_t fromLine, std::int64_t lines) {
    std::size_t line = fromLine;
    if (lines < 0) {
        const auto up = static_cast<std::size_t>(-lines);
        line = up > fromLine ? 0 : fromLine - up;
    } else if (layout_.hasLine(fromLine + static_cast<std::size_t>(lines))) {
        line = fromLine + static_cast<std::size_t>(lines);
    } else if (lines > 1) {
        line = layout_.knownLines() - 1;  // a page down near the end goes to the last line
    }
    return line;
}

void TextBoxModel::moveCaret(CaretMove move, bool extend) {
    const Selection selection = edits_.selection();
    const std::u16string& units = text();
    std::size_t target = selection.caret;
    std::size_t endOfLine = static_cast<std::size_t>(-1);  // the line whose end the caret is put at
    bool vertical = false;
    switch (move) {
        case CaretMove::Left:
            // Without Shift, a selection collapses to its near edge instead of stepping one unit.
            target = !extend && !selection.empty() ? selection.begin() : PreviousUnit(units, selection.caret);
            break;
        case CaretMove::Right:
            target = !extend && !selection.empty() ? selection.end() : NextUnit(units, selection.caret);
            break;
        case CaretMove::WordLeft:
            target = WordLeft(units, selection.caret);
            break;
        case CaretMove::WordRight:
            target = WordRight(units, selection.caret);
            break;
        case CaretMove::LineStart:
            target = layout_.lineStart(caretLine());
            break;
        case CaretMove::LineEnd:
            endOfLine = caretLine();
            target = layout_.contentEnd(endOfLine);
            break;
        case CaretMove::Up:
        case CaretMove::Down:
        case CaretMove::PageUp:
        case CaretMove::PageDown: {
            const std::size_t from = caretLine();
            // The column is measured only on the first vertical move of a run. In
            // "aaaa\r\nb\r\ncccc", Down from 3 (x 30) stops at 7, the short line's end, and the
            // next Down returns to x 30 at 12.
            if (goalX_ < 0) goalX_ = XOfIndex(units, layout_.lineStart(from), selection.caret, widths_);
            const std::int64_t page = pageLines_;
            const std::int64_t lines = move == CaretMove::Up     ? -1
                                       : move == CaretMove::Down ? 1
                                       : move == CaretMove::PageUp ? -page
                                                                   : page;
            endOfLine = verticalTarget(from, lines);
            target = IndexAtX(units, layout_.lineStart(endOfLine), layout_.contentEnd(endOfLine), goalX_, widths_);
            // A page move scrolls the view by the same number of lines it moved the caret.
            if (move == CaretMove::PageUp || move == CaretMove::PageDown) scrollLines(lines);
            vertical = true;
            break;
        }
        case CaretMove::TextStart:
            target = 0;
            break;
        case CaretMove::TextEnd:
            target = units.size();
            break;
    }
    const std::int64_t goal = goalX_;
    edits_.select(extend ? selection.anchor : target, target);
    // Only a vertical move keeps the goal column; any other move drops it.
    goalX_ = vertical ? goal : -1;
    // At a wrapped line's end the caret stays on that line, not the next one's start.
    caretAtLineEnd_ = endOfLine != static_cast<std::size_t>(-1) && target == layout_.lineEnd(endOfLine) &&
                      layout_.hasLine(endOfLine + 1) && layout_.lineStart(endOfLine + 1) == target;
}

std::size_t TextBoxModel::lineAtOffset(std::int64_t offset) {
    if (offset < 0) {
        const auto up = static_cast<std::size_t>(-offset);
        return up > topLine_ ? 0 : topLine_ - up;
    }
    const std::size_t line = topLine_ + static_cast<std::size_t>(offset);
    return layout_.hasLine(line) ? line : layout_.knownLines() - 1;
}

std::size_t TextBoxModel::indexAt(std::int64_t line, std::int64_t x) {
    const std::size_t at = lineAtOffset(line);
    return IndexAtX(text(), layout_.lineStart(at), layout_.contentEnd(at), x, widths_);
}

void TextBoxModel::clickAt(std::int64_t line, std::int64_t x, bool extend) {
    const std::size_t at = lineAtOffset(line);
    const std::size_t index = IndexAtX(text(), layout_.lineStart(at), layout_.contentEnd(at), x, widths_);
    edits_.select(extend ? selection().anchor : index, index);
    goalX_ = -1;
    // A click exactly at a wrap point stays on the clicked line, as End does.
    caretAtLineEnd_ = index == layout_.lineEnd(at) && layout_.hasLine(at + 1) && layout_.lineStart(at + 1) == index;
}

void TextBoxModel::selectWordAt(std::int64_t line, std::int64_t x) {
    const std::size_t at = lineAtOffset(line);
    const std::size_t index = IndexAtX(text(), layout_.lineStart(at), layout_.contentEnd(at), x, widths_, false);
    const Span word = WordAt(text(), index);
    select(word.begin, word.end);
}

bool TextBoxModel::scrollLines(std::int64_t lines) {
    const std::size_t old = topLine_;
    if (lines < 0) {
        const auto up = static_cast<std::size_t>(-lines);
        topLine_ = up > topLine_ ? 0 : topLine_ - up;
    } else if (lines > 0) {
        const auto page = static_cast<std::size_t>(pageLines_);
        std::size_t top = topLine_ + static_cast<std::size_t>(lines);
        if (!layout_.hasLine(top + page - 1)) {
            const std::size_t count = layout_.knownLines();
            const std::size_t lastPage = count > page ? count - page : 0;
            top = std::max(std::min(top, lastPage), old);
        }
        topLine_ = top;
    }
    return topLine_ != old;
}

// The view moves vertically only when the caret is above the top or at or below top + page, and
// then only enough to bring it back into view.
void TextBoxModel::scrollToCaret() {
    const CaretPlace caret = caretPlace();
    const auto page = static_cast<std::size_t>(pageLines_);
    if (caret.line < topLine_) {
        topLine_ = caret.line;
    } else if (caret.line >= topLine_ + page) {
        topLine_ = caret.line - page + 1;
    }
    if (layout_.rule().breaks == LineBreaks::Wrap) {
        scrollX_ = 0;
        return;
    }
    // Lines that do not wrap scroll sideways, a third of the width at a time.
    const std::int64_t third = std::max(width_ / 3, 1);
    if (caret.x < scrollX_) scrollX_ = std::max<std::int64_t>(caret.x - third, 0);
    // Example: width 90 gives a third of 30. A caret at x 95 with scrollX_ 0 sets scrollX_ to 95 -
    // 90 + 30 = 35, which leaves a third of the width to the caret's right.
    if (caret.x >= scrollX_ + width_) scrollX_ = caret.x - width_ + third;
}

// Counts the text's allocated capacity, not its length, in bytes.
std::size_t TextBoxModel::heldBytes() const {
    return text().capacity() * sizeof(char16_t) + layout_.heldBytes() +
           (codePageText_ ? codePageText_->heldBytes() : 0);
}

}  // namespace morvane::ui
