/*
 * Applies one randomly chosen operation to a TextBoxModel, mirrors its expected effect on the
 * plain string expected_, and then checks the model against it. step edits expected_ before it
 * calls the model, calls noteChange only for changes that undo can reach, and ends by calling
 * check, which in turn calls checkCounts. history_ holds the text after each noted change, and at_
 * marks the current one, so an undo or redo result can be matched against a text that really
 * existed. Once a check passes, reported_ and reportedText_ record the state, and the next step
 * compares against it.
 */
#include "ui/textbox/tests/model_exerciser.h"

#include <algorithm>
#include <iterator>

#include "ui/textbox/line_breaking.h"
#include "ui/textbox/text_units.h"

namespace morvane::ui::testing {
namespace {

// Pieces typed or pasted: every kind of unit the box must keep whole.
const std::u16string kPieces[] = {
    u"a", u"b", u" ", u"  ", u"\t", u"中", u"文字", u"\r\n", u"\r", u"\n", u"\U0001F600", u"\xD83D", u"\xDE00", u"x y",
    u"aaaaaaaaaaaa", u"，",
};

std::string Describe(std::u16string_view text) {
    std::string out;
    for (char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7F) {
            out += static_cast<char>(unit);
        } else {
            out += "\\u" + std::to_string(static_cast<unsigned>(unit));
        }
    }
    return out;
}

// The unit before caret in the reference's own words: a pair or CR LF is one.
std::size_t UnitBefore(std::u16string_view text, std::size_t caret) {
    // A CR LF or a valid surrogate pair ending at caret counts as two units; for example, "a\r\n"
    // with caret 3 gives 2. At caret 0 the result is 0, so a backspace at the start removes
    // nothing.
    if (caret >= 2) {
        const std::u16string_view two = text.substr(caret - 2, 2);
        if (two == u"\r\n" || (IsHighSurrogate(two[0]) && IsLowSurrogate(two[1]))) return 2;
    }
    return caret > 0 ? 1 : 0;
}

// Mirrors UnitBefore. The caret + 2 bound keeps the two-unit view inside the text, and at the end
// of the text the result is 0.
std::size_t UnitAfter(std::u16string_view text, std::size_t caret) {
    if (caret + 2 <= text.size()) {
        const std::u16string_view two = text.substr(caret, 2);
        if (two == u"\r\n" || (IsHighSurrogate(two[0]) && IsLowSurrogate(two[1]))) return 2;
    }
    return caret < text.size() ? 1 : 0;
}

}  // namespace

// Between 1 and maxLength pieces are joined. Some pieces are several units long, so the result can
// be longer than maxLength units.
std::u16string ModelExerciser::randomUnits(Choices& choices, std::size_t maxLength) {
    std::u16string units;
    const std::size_t pieces = 1 + choices.next(maxLength);
    for (std::size_t i = 0; i < pieces; ++i) units += kPieces[choices.next(std::size(kPieces))];
    return units;
}

// Any texts past at_ could have been redone; they are dropped, just as a new edit drops the
// model's redo steps.
void ModelExerciser::noteChange() {
    history_.resize(at_ + 1);
    history_.push_back(expected_);
    ++at_;
}

std::string ModelExerciser::step(Choices& choices) {
    // This is a reference into the model, so after undo or redo in this step it already shows the
    // new text.
    const std::u16string& text = model_.text();
    const Selection before = model_.selection();
    std::string operation;
    // The maximum value means no caret position is checked after this operation.
    std::size_t expectedCaret = static_cast<std::size_t>(-1);
    // Values 0 and 1 both type, so typing is drawn twice as often; 11 falls to the default case.
    switch (choices.next(12)) {
        case 0:
        case 1: {
            const std::u16string units = randomUnits(choices, 2);
            operation = "type " + Describe(units);
            expected_.replace(before.begin(), before.end() - before.begin(), units);
            if (!model_.type(units)) return operation + ": refused";
            noteChange();
            // The expected caret sits after the inserted units, snapped with SnapToUnit, since
            // inserted units may join a neighbour into one character, such as a CR typed before an
            // LF.
            expectedCaret = SnapToUnit(expected_, before.begin() + units.size());
            break;
        }
        case 2: {
            const std::u16string units = randomUnits(choices, 20);
            operation = "paste " + Describe(units);
            expected_.replace(before.begin(), before.end() - before.begin(), units);
            // A paste the model reports as doing nothing adds no history entry, but expected_ and
            // the caret are still checked.
            if (model_.paste(units)) noteChange();
            expectedCaret = SnapToUnit(expected_, before.begin() + units.size());
            break;
        }
        case 3: {
            const bool word = choices.next(4) == 0;
            operation = word ? "ctrl+backspace" : "backspace";
            std::size_t from = before.begin();
            std::size_t to = before.end();
            // With an empty selection, a plain backspace widens the range back by one whole
            // character.
            if (before.empty() && !word) from -= UnitBefore(expected_, to);
            // The model is never called here, so the text must come through unchanged.
            if (before.empty() && word) break;  // word steps are checked by their own tests
            expected_.erase(from, to - from);
            if (model_.deleteBackward(word)) noteChange();
            expectedCaret = SnapToUnit(expected_, from);
            break;
        }
        case 4: {
            operation = "delete";
            std::size_t from = before.begin();
            std::size_t to = before.end();
            if (before.empty()) to += UnitAfter(expected_, from);
            expected_.erase(from, to - from);
            if (model_.deleteForward(false)) noteChange();
            expectedCaret = SnapToUnit(expected_, from);
            break;
        }
        case 5: {
            // Adding 2 to the bound lets positions fall past the end, which tests that select
            // clamps them.
            const std::size_t anchor = choices.next(text.size() + 2);
            const std::size_t caret = choices.next(text.size() + 2);
            operation = "select " + std::to_string(anchor) + "," + std::to_string(caret);
            model_.select(anchor, caret);
            break;
        }
        case 6: {
            const auto move = static_cast<CaretMove>(choices.next(12));
            const bool extend = choices.next(2) == 1;
            operation = "move " + std::to_string(static_cast<int>(move)) + (extend ? " extending" : "");
            model_.moveCaret(move, extend);
            // Extending a selection moves only the caret; the anchor must stay where it was.
            if (extend && model_.selection().anchor != before.anchor) return operation + ": anchor moved";
            break;
        }
        case 7: {
            operation = "undo";
            const bool could = model_.edits().canUndo();
            if (model_.edits().undo() != could) return "undo disagrees with canUndo";
            if (at_ == 0 && could) return "undo offered with no change behind";
            if (!could) break;
            std::size_t k = at_;
            // One model undo can cover several noted changes (typing groups one word into one
            // step), so the search walks back to the nearest earlier text that matches rather than
            // stepping back one entry.
            while (k > 0 && history_[--k] != text) {
            }
            if (history_[k] != text || k >= at_) return "undo gave a text that was never there: " + Describe(text);
            at_ = k;
            expected_ = text;
            break;
        }
        case 8: {
            operation = "redo";
            const bool could = model_.edits().canRedo();
            if (model_.edits().redo() != could) return "redo disagrees with canRedo";
            if (!could) break;
            // Redo searches forward from the entry after at_ for the first match, for the same
            // reason.
            std::size_t k = at_ + 1;
            while (k < history_.size() && history_[k] != text) ++k;
            if (k >= history_.size()) return "redo gave a text that was never there: " + Describe(text);
            at_ = k;
            expected_ = text;
            break;
        }
        case 9: {
            const bool undoable = choices.next(2) == 1;
            std::u16string units = choices.next(3) == 0 ? std::u16string() : randomUnits(choices, 40);
            operation = std::string(undoable ? "command write " : "write ") + Describe(units);
            expected_ = units;
            model_.edits().assign(std::move(units), undoable);
            // An undoable write is one more step; any other write restarts the history with the
            // new text alone at index 0.
            if (undoable) {
                noteChange();
            } else {
                history_.assign(1, expected_);
                at_ = 0;
            }
            // Every write leaves the caret at 0.
            expectedCaret = 0;
            break;
        }
        case 10: {
            // Widths from 0 to 119 include 0, where every character gets its own line.
            const int width = static_cast<int>(choices.next(120));
            operation = "width " + std::to_string(width);
            model_.setViewport(width, 1 + static_cast<int>(choices.next(4)));
            break;
        }
        default: {
            const std::size_t index = choices.next(text.size() + 1);
            operation = "line of " + std::to_string(index);
            // One time in eight, only the line count is asked for; otherwise the line lineOf
            // returns must hold the index between its start and end.
            if (choices.next(8) == 0) {
                model_.layout().lineCount();
            } else {
                const std::size_t line = model_.layout().lineOf(index);
                if (model_.layout().lineStart(line) > index || model_.layout().lineEnd(line) < index)
                    return operation + ": line " + std::to_string(line) + " does not hold it";
            }
            break;
        }
    }
    // After an edit the selection must be collapsed at the expected caret.
    if (expectedCaret != static_cast<std::size_t>(-1) && model_.selection() != Selection{expectedCaret, expectedCaret})
        return operation + ": caret at " + std::to_string(model_.selection().caret) + ", not " +
               std::to_string(expectedCaret);
    return check(operation);
}

std::string ModelExerciser::check(const std::string& operation) {
    const std::u16string& text = model_.text();
    if (text != expected_) return operation + ": text " + Describe(text) + " instead of " + Describe(expected_);
    const Selection s = model_.selection();
    // Neither end of the selection may fall inside a CR LF or a surrogate pair, and neither may go
    // past the text.
    if (s.end() > text.size() || SplitsUnit(text, s.anchor) || SplitsUnit(text, s.caret))
        return operation + ": selection " + std::to_string(s.anchor) + "," + std::to_string(s.caret) +
               " cuts a character";
    // The lines found so far must be the first lines of a fresh wrap of the text.
    LineLayout& layout = model_.layout();
    // The reference wrap builds its own width cache over the same fake measurer.
    AdvanceWidths widths(measurer_);
    std::size_t start = 0;
    // The layout may have wrapped only the first knownLines lines; each of those must start where
    // a fresh chain of NextLineStart calls says.
    for (std::size_t line = 0; line < layout.knownLines(); ++line) {
        if (layout.lineStart(line) != start)
            return operation + ": line " + std::to_string(line) + " starts at " +
                   std::to_string(layout.lineStart(line)) + ", a fresh wrap says " + std::to_string(start) +
                   " (text " + Describe(text) + ", width " + std::to_string(layout.rule().width) + ")";
        const std::size_t next = NextLineStart(text, start, layout.rule(), widths);
        if (next == kRunsToEnd) {
            if (line + 1 != layout.knownLines()) return operation + ": lines past the end";
            break;
        }
        // If the fresh wrap still has a line after the last known one, the layout must not be
        // marked complete.
        if (line + 1 == layout.knownLines() && layout.complete()) return operation + ": marked complete too early";
        start = next;
    }
    const CaretPlace caret = model_.caretPlace();
    // The caret must lie on a line the layout already knows, and at a non-negative x.
    if (caret.line >= layout.knownLines() || caret.x < 0) return operation + ": caret off its line";
    return checkCounts(operation);
}

std::string ModelExerciser::checkCounts(const std::string& operation) {
    const std::u16string& text = model_.text();
    const Selection s = model_.selection();
    TextCounts& counts = model_.counts();
    // Each count is compared with a fresh TallyOf: the whole text, the part before the selection
    // and the selection itself.
    if (!(counts.whole() == TallyOf(text, 0, text.size()))) return operation + ": count of the whole text";
    if (!(counts.before(s.begin()) == TallyOf(text, 0, s.begin()))) return operation + ": count before the selection";
    if (!(counts.between(s.anchor, s.caret) == TallyOf(text, s.begin(), s.end())))
        return operation + ": count of the selection";
    // The model's code page bytes must equal a fresh encoding of the whole text.
    if (model_.codePageText().bytes() != encoder_.encoded(text))
        return operation + ": code page text of " + Describe(text);
    // Whoever shows the selection's counts must hear of every change to them.
    const std::size_t end = reported_.end();
    // The shown counts depend on the text up to the end of the last reported selection, so an edit
    // inside that prefix counts as a change, and so does a new selection.
    const bool changed = s != reported_ || text.substr(0, end) != std::u16string_view(reportedText_).substr(0, end);
    const bool heard = model_.takeSelectionChange();
    // takeSelectionChange runs on every check, so an extra report does no harm; only a missing one
    // fails.
    if (changed && !heard) return operation + ": selection change not reported";
    reported_ = s;
    reportedText_ = text;
    return {};
}

}  // namespace morvane::ui::testing
