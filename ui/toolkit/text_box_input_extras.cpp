// The text box's right-click menu and its Chinese input (IME) support.
#include <windows.h>
#include <imm.h>

#include <string>

#include "ui/toolkit/clipboard.h"
#include "ui/toolkit/codepage.h"
#include "ui/toolkit/text_box.h"

namespace morvane::ui {
namespace {

// Ids start at 1 because TrackPopupMenu with TPM_RETURNCMD returns 0 when the menu is dismissed,
// which falls to the default case.
enum MenuCommand : UINT { kUndo = 1, kCut, kCopy, kPaste, kDelete, kSelectAll };

void AddItem(HMENU menu, UINT command, const char* caption, bool enabled) {
    AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), command, WideFromUtf8(caption).c_str());
}

}  // namespace

void TextBox::onContextMenu(POINT screen) {
    // A menu asked for from the keyboard (-1,-1) opens one line below the caret, in screen
    // coordinates.
    if (screen.x == -1 && screen.y == -1) {  // from the keyboard: at the caret
        screen = pointOfIndex(model_.selection().caret);
        screen.y += lineHeight_;
        ClientToScreen(hwnd_, &screen);
    }
    const Selection selection = model_.selection();
    const bool selected = !selection.empty();
    HMENU menu = CreatePopupMenu();
    AddItem(menu, kUndo, "撤销", model_.edits().canUndo());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AddItem(menu, kCut, "剪切", selected);
    AddItem(menu, kCopy, "复制", selected);
    AddItem(menu, kPaste, "粘贴", ClipboardHasText());
    AddItem(menu, kDelete, "删除", selected);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // Select All is enabled only when the selection does not already cover the whole text.
    AddItem(menu, kSelectAll, "全选", selection.end() - selection.begin() < model_.text().size());
    // TPM_RETURNCMD returns the choice instead of posting WM_COMMAND, so the command runs here.
    // Its modal loop can let the window be destroyed, hence the destroyed_ check.
    const UINT command = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                          screen.x, screen.y, 0, hwnd_, nullptr));
    DestroyMenu(menu);
    if (destroyed_) return;
    switch (command) {
        case kUndo:
            undo();
            break;
        case kCut:
            cut();
            break;
        case kCopy:
            copy();
            break;
        case kPaste:
            paste();
            break;
        case kDelete:
            changed(model_.deleteSelection());
            break;
        case kSelectAll:
            selectAll();
            break;
        default:
            break;
    }
}

// The composition and candidate windows stand at the caret; the composition
// is written in the box's font.
void TextBox::placeImeWindows() {
    HIMC context = ImmGetContext(hwnd_);
    if (!context) return;
    POINT caret{};
    GetCaretPos(&caret);
    COMPOSITIONFORM composition{CFS_POINT, caret, {}};
    ImmSetCompositionWindow(context, &composition);
    // The candidate list opens one line below the caret so it does not cover the line being
    // composed.
    CANDIDATEFORM candidates{0, CFS_CANDIDATEPOS, {caret.x, caret.y + lineHeight_}, {}};
    ImmSetCandidateWindow(context, &candidates);
    ImmReleaseContext(hwnd_, context);
}

void TextBox::setImeFont() {
    LOGFONTW font{};
    if (!measurer_.font() || !GetObjectW(measurer_.font(), sizeof font, &font)) return;
    if (HIMC context = ImmGetContext(hwnd_)) {
        ImmSetCompositionFontW(context, &font);
        ImmReleaseContext(hwnd_, context);
    }
}

// A committed composition goes into the text as one edit.
bool TextBox::onImeComposition(LPARAM flags) {
    // A composition without a result string returns false and gets the default handling.
    if (!(flags & GCS_RESULTSTR)) return false;
    HIMC context = ImmGetContext(hwnd_);
    if (!context) return false;
    std::u16string units;
    // A first call with no buffer returns the result's size in bytes, so it is divided by the unit
    // size.
    const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
    if (bytes > 0) {
        units.resize(static_cast<std::size_t>(bytes) / sizeof(char16_t));
        ImmGetCompositionStringW(context, GCS_RESULTSTR, units.data(), static_cast<DWORD>(bytes));
    }
    ImmReleaseContext(hwnd_, context);
    if (!units.empty()) changed(model_.type(units));
    return true;
}

}  // namespace morvane::ui
