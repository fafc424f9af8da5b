/*
 * Records edits as undo steps and applies undo and redo by swapping a step's kept units with the
 * text's. record empties the redo list, then either extends the newest undo step when continues
 * accepts the edit or pushes a new one. undo and redo move a step from one list to the other and
 * call swap, which edits the text and turns the step into its own inverse. kept_ counts the units
 * held by steps in both lists, and trim drops the oldest undo steps while that count exceeds
 * budget_. open_ decides merging: seal, clear, undo, redo and an Other edit all stop the next edit
 * from joining the last step.
 */
#include "ui/textbox/undo_history.h"

#include <utility>

namespace morvane::ui {
namespace {

// Tab and line-break units count as blanks, as well as spaces.
bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n'; }

}  // namespace

bool UndoHistory::continues(std::u16string_view text, std::size_t position, const std::u16string& removed,
                            std::size_t inserted, EditKind kind) const {
    if (!open_ || undo_.empty() || kind != undo_.back().kind) return false;
    const Step& last = undo_.back();
    switch (kind) {
        case EditKind::Typing: {
            // Typing runs on at the end of what was typed; a new word starts a new step.
            if (!removed.empty() || position != last.position + last.inTextLength || inserted == 0) return false;
            // text[position] is the first unit just inserted, present since inserted > 0. After
            // "ab " was typed, a following "c" opens a new step, while another space still merges.
            const bool afterBlank = position > 0 && IsBlank(text[position - 1]);
            return !(afterBlank && !IsBlank(text[position]));
        }
        case EditKind::DeleteBackward:
            // A backspace run merges when the new removal ends where the last pure deletion began:
            // last at 5, removing one unit at 4 gives 4 + 1 == 5.
            return inserted == 0 && last.inTextLength == 0 && position + removed.size() == last.position;
        case EditKind::DeleteForward:
            // Forward deletes leave the caret in place, so each one removes at the same position.
            return inserted == 0 && last.inTextLength == 0 && position == last.position;
        case EditKind::Rewrite:
            // A removal as long as the last step's in-text units means this write replaces the
            // text the last write left.
            return position == 0 && last.position == 0 && removed.size() == last.inTextLength;
        case EditKind::Other:
            return false;
    }
    return false;
}

void UndoHistory::record(std::u16string_view text, std::size_t position, std::u16string removed,
                         std::size_t inserted, Selection selectionBefore, EditKind kind) {
    // A new change ends any redo, so the units those steps held leave the count.
    for (const Step& step : redo_) kept_ -= step.kept.size();
    redo_.clear();
    kept_ += removed.size();
    if (continues(text, position, removed, inserted, kind)) {
        Step& last = undo_.back();
        if (kind == EditKind::Typing) {
            last.inTextLength += inserted;
        } else if (kind == EditKind::Rewrite) {
            // removed was counted above, but the merged step keeps only the first write's old
            // text.
            kept_ -= removed.size();  // the first write's old text is what undo brings back
            last.inTextLength = inserted;
        } else if (kind == EditKind::DeleteBackward) {
            // Backspacing moves left, so the new units go before those already kept, and the step
            // starts at the new position.
            last.kept.insert(0, removed);
            last.position = position;
        } else {
            last.kept += removed;
        }
    } else {
        undo_.push_back({position, std::move(removed), inserted, selectionBefore, kind});
    }
    // After an Other change, nothing merges into it.
    open_ = kind != EditKind::Other;
    trim();
}

void UndoHistory::trim() {
    // The size check keeps the newest step even when it alone exceeds the budget.
    while (kept_ > budget_ && undo_.size() > 1) {
        kept_ -= undo_.front().kept.size();
        undo_.pop_front();
    }
}

void UndoHistory::clear() {
    // Swapping with empty containers frees their storage as well as their elements.
    std::deque<Step>().swap(undo_);
    std::vector<Step>().swap(redo_);
    kept_ = 0;
    open_ = false;
}

UndoHistory::Applied UndoHistory::swap(std::u16string& text, Step& step) {
    const std::size_t inserted = step.kept.size();
    // With text "abcZd" and a step at 3 keeping "xy" over 1 unit, the text becomes "abcxyd" and
    // the step keeps "Z" over 2 units, so a second swap reverses the first.
    std::u16string out = text.substr(step.position, step.inTextLength);
    text.replace(step.position, step.inTextLength, step.kept);
    kept_ += out.size();
    kept_ -= step.kept.size();
    step.inTextLength = step.kept.size();
    step.kept = std::move(out);
    // removedUnits views the step's own kept string.
    return {step.position, step.kept, inserted, {}};
}

bool UndoHistory::undo(std::u16string& text, Applied& applied) {
    if (undo_.empty()) return false;
    open_ = false;
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    applied = swap(text, redo_.back());
    // Undo gives back the selection from before the change.
    applied.selection = redo_.back().selectionBefore;
    return true;
}

bool UndoHistory::redo(std::u16string& text, Applied& applied) {
    if (redo_.empty()) return false;
    open_ = false;
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    applied = swap(text, undo_.back());
    const std::size_t caret = applied.position + applied.inserted;
    // Redo leaves the caret after the units it put back.
    applied.selection = {caret, caret};
    // Bringing a step back can raise kept_, so the budget is applied again.
    trim();
    return true;
}

}  // namespace morvane::ui
