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
    assigned(std::exchange(text_, std::move(text)), undoable);
    return true;
}

bool EditableText::assignFilled(std::size_t maxUnits, const std::function<std::size_t(char16_t*)>& fill,
                                bool undoable) {
    if (maxUnits > kMaxUnits) {
        std::u16string text(maxUnits, u'\0');
        text.resize(fill(text.data()));
        return assign(std::move(text), undoable);
    }
    std::u16string old;
    // An empty write keeps the memory for the text that usually follows it.
    if (undoable || (maxUnits > 0 && text_.capacity() / 4 > maxUnits)) {
        old = std::exchange(text_, std::u16string());  // kept by the history, or memory given back
    } else if (text_.capacity() < maxUnits) {
        // A fresh buffer with room to grow by an eighth, as a longer result
        // follows the next keystroke; not twice the old one.
        std::u16string().swap(text_);
        text_.reserve(maxUnits + maxUnits / 8);
    }
    // The old units stay where the new ones are written over them: only room
    // beyond the old text is filled first, and no page is faulted in again.
    text_.resize(maxUnits);
    text_.resize(fill(text_.data()));
    assigned(std::move(old), undoable);
    return true;
}

void EditableText::assigned(std::u16string old, bool undoable) {
    if (undoable) {
        history_.record(text_, 0, std::move(old), text_.size(), selection_, EditKind::Rewrite);
    } else {
        history_.clear();
    }
    selection_ = {};
    modified_ = false;
    listener_.textReset();
}

bool EditableText::replace(std::size_t begin, std::size_t end, std::u16string_view units, EditKind kind) {
    begin = SnapToUnit(text_, begin);
    end = std::max(begin, SnapToUnit(text_, end));
    if (begin == end && units.empty()) return false;
    if (text_.size() - (end - begin) > kMaxUnits - std::min(units.size(), kMaxUnits)) return false;
    const Selection before = selection_;
    std::u16string removed = text_.substr(begin, end - begin);
    const std::size_t size = text_.size() - removed.size() + units.size();
    // Room to grow by an eighth, so typing after a long paste does not copy the text at once.
    if (size > text_.capacity()) text_.reserve(size + size / 8);
    text_.replace(begin, end - begin, units);
    const std::size_t caret = SnapToUnit(text_, begin + units.size());
    selection_ = {caret, caret};
    modified_ = true;
    listener_.textReplaced(begin, removed, units.size());
    history_.record(text_, begin, std::move(removed), units.size(), before, kind);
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
    listener_.textReplaced(applied.position, applied.removedUnits, applied.inserted);
    return true;
}

bool EditableText::undo() { return apply(true); }
bool EditableText::redo() { return apply(false); }

}  // namespace morvane::ui
