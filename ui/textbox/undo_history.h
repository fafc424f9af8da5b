// Undo and redo over many steps, with the memory the steps hold bounded: the
// oldest steps are dropped first, and the newest step is always kept.
//
// A step keeps only the units that are not in the text: an undoable step the
// units its change removed, a redoable one the units its undo removed. Undo
// and redo are then the same swap of the kept units with the text's.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::ui {

struct Selection {
    std::size_t anchor = 0;
    std::size_t caret = 0;

    std::size_t begin() const { return anchor < caret ? anchor : caret; }
    std::size_t end() const { return anchor < caret ? caret : anchor; }
    bool empty() const { return anchor == caret; }
    bool operator==(const Selection&) const = default;
};

// How a change came about. Consecutive typing or deleting merges into one
// step, and so do whole-text rewrites until the history is sealed (the
// writes of one command are one step).
enum class EditKind { Typing, DeleteBackward, DeleteForward, Rewrite, Other };

struct Step {
    std::size_t position = 0;
    std::u16string kept;         // units to put back at position
    std::size_t inTextLength = 0;  // units at position that they replace
    Selection selectionBefore;   // the selection before the change was first made
    EditKind kind = EditKind::Other;
};

class UndoHistory {
public:
    // Units of text all steps together may keep.
    explicit UndoHistory(std::size_t budgetUnits) : budget_(budgetUnits) {}

    // After a change of the text at position, removing removed and inserting
    // inserted units: a new step, or the last one extended when the change
    // continues it. text is the text after the change.
    void record(std::u16string_view text, std::size_t position, std::u16string removed, std::size_t inserted,
                Selection selectionBefore, EditKind kind);
    // No later change merges into the last step.
    void seal() { open_ = false; }
    void clear();

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // What an undo or redo did to the text, and the selection it leaves.
    struct Applied {
        std::size_t position = 0;
        std::u16string_view removedUnits;  // held by the history until it next changes
        std::size_t inserted = 0;
        Selection selection;
    };
    // Reverts the last change in text, or makes the last undone one again.
    // False when there is none.
    bool undo(std::u16string& text, Applied& applied);
    bool redo(std::u16string& text, Applied& applied);

    std::size_t keptUnits() const { return kept_; }

private:
    // Swaps the step's kept units with the units it names in the text.
    Applied swap(std::u16string& text, Step& step);
    bool continues(std::u16string_view text, std::size_t position, const std::u16string& removed, std::size_t inserted,
                   EditKind kind) const;
    void trim();

    std::size_t budget_;
    std::deque<Step> undo_;
    std::vector<Step> redo_;
    std::size_t kept_ = 0;
    bool open_ = false;
};

}  // namespace morvane::ui
