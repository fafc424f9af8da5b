// The edit-control messages a text box answers, with their documented
// meanings, so scripts and assistive tools that drive edit boxes keep working.
#include "ui/toolkit/text_box.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>

namespace morvane::ui {
namespace {

// Positions in messages are UTF-16 units; -1 (as a DWORD or an int) means the end.
std::size_t PositionArgument(WPARAM value, std::size_t size) {
    // Going through int makes 0xFFFFFFFF read as -1, the end; 5 in a text of 3 units gives 3.
    const auto position = static_cast<std::int64_t>(static_cast<int>(value));
    return position < 0 ? size : std::min(static_cast<std::size_t>(position), size);
}

}  // namespace

LRESULT TextBox::editMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    // units refers to the model's live text; WM_SETTEXT replaces it.
    const std::u16string& units = model_.text();
    LineLayout& layout = model_.layout();
    switch (message) {
        case WM_SETTEXT: {
            const auto* text = reinterpret_cast<const char16_t*>(lParam);
            // The text is replaced without undo history; a null lParam empties the box.
            model_.edits().assign(text ? std::u16string(text) : std::u16string(), false);
            textWritten();
            return TRUE;
        }
        case WM_GETTEXT: {
            // One unit is kept for the terminator: a 10-unit buffer gets at most 9 units, and the
            // count returned excludes the null.
            if (wParam == 0 || lParam == 0) return 0;
            const std::size_t count = std::min<std::size_t>(units.size(), wParam - 1);
            auto* buffer = reinterpret_cast<char16_t*>(lParam);
            std::memcpy(buffer, units.data(), count * sizeof(char16_t));
            buffer[count] = 0;
            return static_cast<LRESULT>(count);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(units.size());
        case EM_GETSEL: {
            const Selection selection = model_.selection();
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(selection.begin());
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(selection.end());
            // The pointers get the full offsets, but the packed result has 16-bit halves, so -1 is
            // returned once the end passes 0xFFFF.
            if (selection.end() > 0xFFFF) return -1;
            return MAKELRESULT(selection.begin(), selection.end());
        }
        case EM_SETSEL: {
            // A start of -1 removes the selection and keeps the caret where it is.
            if (static_cast<int>(wParam) == -1) {  // removes the selection, keeping the caret
                const std::size_t caret = model_.selection().caret;
                model_.select(caret, caret);
            } else {
                model_.select(PositionArgument(wParam, units.size()),
                              PositionArgument(static_cast<WPARAM>(lParam), units.size()));
            }
            changed(false, false);
            return 0;
        }
        case EM_REPLACESEL: {
            const auto* text = reinterpret_cast<const char16_t*>(lParam);
            const bool replaced = model_.paste(text ? std::u16string_view(text) : std::u16string_view());
            // wParam is EM_REPLACESEL's can-undo flag; when it is zero the history is dropped
            // after the replacement.
            if (!wParam) model_.edits().forgetHistory();
            changed(replaced);
            return 0;
        }
        case EM_UNDO:
        case WM_UNDO:
            undo();
            return TRUE;
        case EM_CANUNDO:
            return model_.edits().canUndo() ? TRUE : FALSE;
        case EM_EMPTYUNDOBUFFER:
            model_.edits().forgetHistory();
            return 0;
        case EM_GETMODIFY:
            return model_.edits().modified() ? TRUE : FALSE;
        case EM_SETMODIFY:
            model_.edits().setModified(wParam != 0);
            return 0;
        case EM_SCROLLCARET:
            changed(false, true);
            return TRUE;
        case EM_LIMITTEXT:  // accepted; a box has no length limit
            return 0;
        case EM_GETLIMITTEXT:
            // The limit reported is the model's own unit ceiling.
            return static_cast<LRESULT>(EditableText::kMaxUnits);
        case WM_CUT:
            cut();
            return 0;
        case WM_COPY:
            copy();
            return 0;
        case WM_PASTE:
            paste();
            return 0;
        case WM_CLEAR:
            changed(model_.deleteSelection());
            return 0;
        case EM_GETLINECOUNT:
            return static_cast<LRESULT>(layout.lineCount());
        case EM_GETFIRSTVISIBLELINE:
            return static_cast<LRESULT>(model_.topLine());
        case EM_LINEFROMCHAR: {
            const std::size_t index = static_cast<int>(wParam) < 0 ? model_.selection().begin()
                                                                     : std::min<std::size_t>(wParam, units.size());
            return static_cast<LRESULT>(layout.lineOf(index));
        }
        case EM_LINEINDEX: {
            // A negative wParam means the line holding the caret; a line past the end gives -1.
            const std::size_t line = static_cast<int>(wParam) < 0 ? layout.lineOf(model_.selection().caret) : wParam;
            return layout.hasLine(line) ? static_cast<LRESULT>(layout.lineStart(line)) : -1;
        }
        case EM_LINELENGTH: {
            if (static_cast<int>(wParam) < 0) return 0;
            // wParam is a character index; the length is that of the line holding it, from its
            // start to contentEnd.
            const std::size_t line = layout.lineOf(std::min<std::size_t>(wParam, units.size()));
            return static_cast<LRESULT>(layout.contentEnd(line) - layout.lineStart(line));
        }
        case EM_LINESCROLL:
            // lParam is the number of lines to scroll; the caret is not scrolled back into view.
            if (model_.scrollLines(static_cast<int>(lParam))) changed(false, false);
            return TRUE;
        case EM_POSFROMCHAR: {
            // An index equal to the text's size is allowed, giving the position after the last
            // character.
            if (wParam > units.size()) return -1;
            const POINT point = pointOfIndex(wParam);
            return MAKELRESULT(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
        }
        case EM_CHARFROMPOS: {
            const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            const std::size_t index = model_.indexAt(lineAtY(point.y), textX(point.x));
            // The index and its line are each cut to 16 bits to fit the packed result.
            return MAKELRESULT(static_cast<WORD>(index), static_cast<WORD>(layout.lineOf(index)));
        }
        default:
            handled = false;
            return 0;
    }
}

}  // namespace morvane::ui
