// The text of a box with its selection and its undo history. Every change
// goes through here, and whoever lays the text out hears of each one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/textbox/undo_history.h"

namespace morvane::ui {

class EditListener {
public:
    virtual ~EditListener() = default;
    // count units at position were replaced by inserted units.
    virtual void textReplaced(std::size_t position, std::size_t removed, std::size_t inserted) = 0;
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

    std::u16string text_;
    Selection selection_;
    UndoHistory history_;
    EditListener& listener_;
    bool modified_ = false;
};

}  // namespace morvane::ui
