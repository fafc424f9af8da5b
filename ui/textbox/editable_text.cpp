#include "ui/textbox/editable_text.h"

#include <algorithm>
#include <utility>

#include "ui/textbox/text_units.h"

namespace morvane::ui {

void EditableText::select(std::size_t anchor, std::size_t caret) {
    selection_ = {SnapToUnit(text_, anchor), SnapToUnit(text_, caret)};
    history_.seal();
}

bool EditableText::assign(std::u16string text, bool undoable) {
    if (text.size() > kMaxUnits) return false;
    if (undoable) {
        const std::size_t inserted = text.size();
        std::u16string old = std::exchange(text_, std::move(text));
        history_.record(text_, 0, std::move(old), inserted, selection_, EditKind::Rewrite);
    } else {
        text_ = std::move(text);
        history_.clear();
    }
    selection_ = {};
    modified_ = false;
    listener_.textReset();
    return true;
}

bool EditableText::replace(std::size_t begin, std::size_t end, std::u16string_view units, EditKind kind) {
    begin = SnapToUnit(text_, begin);
    end = std::max(begin, SnapToUnit(text_, end));
    if (begin == end && units.empty()) return false;
    if (text_.size() - (end - begin) > kMaxUnits - std::min(units.size(), kMaxUnits)) return false;
    const Selection before = selection_;
    std::u16string removed = text_.substr(begin, end - begin);
    text_.replace(begin, end - begin, units);
    const std::size_t caret = SnapToUnit(text_, begin + units.size());
    selection_ = {caret, caret};
    modified_ = true;
    const std::size_t removedCount = removed.size();
    history_.record(text_, begin, std::move(removed), units.size(), before, kind);
    listener_.textReplaced(begin, removedCount, units.size());
    return true;
}

bool EditableText::replaceSelection(std::u16string_view units, EditKind kind) {
    return replace(selection_.begin(), selection_.end(), units, kind);
}

bool EditableText::apply(bool undo) {
    UndoHistory::Applied applied;
    if (!(undo ? history_.undo(text_, applied) : history_.redo(text_, applied))) return false;
    selection_ = {SnapToUnit(text_, applied.selection.anchor), SnapToUnit(text_, applied.selection.caret)};
    modified_ = true;
    listener_.textReplaced(applied.position, applied.removed, applied.inserted);
    return true;
}

bool EditableText::undo() { return apply(true); }
bool EditableText::redo() { return apply(false); }

}  // namespace morvane::ui
