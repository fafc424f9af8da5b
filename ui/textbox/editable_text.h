// The text of a box with its selection and its undo history. Every change
// goes through here, and whoever lays the text out hears of each one.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "ui/textbox/undo_history.h"

namespace morvane::ui {

class EditListener {
public:
    virtual ~EditListener() = default;
    // The removed units at position were replaced by inserted units (the
    // text already holds them; removed lives until the call returns).
    virtual void textReplaced(std::size_t position, std::u16string_view removed, std::size_t inserted) = 0;
    // The whole text was replaced.
    virtual void textReset() = 0;
};

class EditableText {
public:
    // Longest text a box holds, in UTF-16 units; an edit that would pass it is
    // refused as a whole, so no text is ever cut short.
    static constexpr std::size_t kMaxUnits = 0x7FFFFFFE;

    EditableText(std::size_t undoBudgetUnits, EditListener& listener)
        : history_(undoBudgetUnits), listener_(listener) {}

    const std::u16string& text() const { return text_; }
    Selection selection() const { return selection_; }
    // Both ends are moved out of surrogate pairs and CR LF, and into the text.
    void select(std::size_t anchor, std::size_t caret);

    // The program writes the whole text; the caret goes to the start. An
    // undoable write is a step that undo reverts (undoable writes merge into
    // one step until the history is sealed); any other write starts a new
    // history. False when the text is too long.
    bool assign(std::u16string text, bool undoable);
    // The same with units that fill writes straight into the text's own
    // buffer: at most maxUnits of them, returning how many it wrote. A write
    // that starts a new history reuses the memory of the text it replaces.
    bool assignFilled(std::size_t maxUnits, const std::function<std::size_t(char16_t*)>& fill, bool undoable);
    // Replaces [begin, end) with units as one step of this kind; the caret
    // goes after them. False when nothing changed.
    bool replace(std::size_t begin, std::size_t end, std::u16string_view units, EditKind kind);
    bool replaceSelection(std::u16string_view units, EditKind kind);

    bool undo();
    bool redo();
    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    void forgetHistory() { history_.clear(); }
    void sealHistory() { history_.seal(); }
    std::size_t historyUnits() const { return history_.keptUnits(); }

    // Changed by the user since the program last wrote the text.
    bool modified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }

private:
    bool apply(bool undo);
    // After the text was replaced as a whole: the history, selection and listener.
    void assigned(std::u16string old, bool undoable);

    std::u16string text_;
    Selection selection_;
    UndoHistory history_;
    EditListener& listener_;
    bool modified_ = false;
};

}  // namespace morvane::ui
