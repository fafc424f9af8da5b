/*
 * Makes report-style virtual list views: LVS_OWNERDATA means the list holds only a row count and
 * asks for each cell's text as it draws. PrepareListView attaches a heap ListState both as a
 * window property and as subclass data. ListProc uses that state to show the table's context menu
 * and deletes it on WM_NCDESTROY. The parent forwards notifications to HandleListViewNotification,
 * which fills cells from the RowSource. ListView finds the state through the property, so
 * PrepareListView must run before setRowSource or showRows has any effect.
 */
#include "ui/toolkit/list_view.h"

#include <commctrl.h>
#include <windowsx.h>

#include "ui/toolkit/application.h"
#include "ui/toolkit/codepage.h"
#include "ui/toolkit/dpi.h"

namespace morvane::ui {
namespace {

// Identifies this subclass together with ListProc, so that RemoveWindowSubclass removes exactly
// this one.
constexpr UINT_PTR kListSubclass = 1;

// What the toolkit keeps for one list, owned by the list's subclass and
// released with the list.
struct ListState {
    // The window whose handlers the context menu's items are called with.
    Window* owner = nullptr;
    // Its row settings give the columns and the context menu items.
    Control* control = nullptr;
    // Null until setRowSource; while null, every cell is empty and showRows sets a count of 0.
    const RowSource* source = nullptr;
    // The DPI the current column widths are for; ScaleListView rescales from it.
    UINT dpi = kBaseDpi;
    std::wstring cell;  // the text handed to the list last, valid until it asks again
};

LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

// Also kept as a property: the system's list of subclasses cannot be read
// back on every Windows version.
constexpr wchar_t kStateProperty[] = L"Morvane.ListView";

// Null for a null handle or for a window that PrepareListView never prepared.
ListState* StateOf(HWND list) { return list ? static_cast<ListState*>(GetPropW(list, kStateProperty)) : nullptr; }

// From the keyboard the menu opens below the focused row, or at the list's corner.
POINT MenuPlace(HWND list, LPARAM lParam) {
    // WM_CONTEXTMENU passes -1 when the menu is opened from the keyboard; otherwise lParam holds
    // the mouse position in screen coordinates.
    if (lParam != -1) return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    POINT at{0, 0};
    const int focused = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
    RECT row;
    // The row's label rectangle is in client coordinates, so it is converted to screen coordinates
    // along with the corner.
    if (focused >= 0 && ListView_GetItemRect(list, focused, &row, LVIR_LABEL)) at = {row.left, row.bottom};
    ClientToScreen(list, &at);
    return at;
}

void ShowContextMenu(HWND list, const ListState& state, LPARAM lParam) {
    const std::span<const MenuItem> items = state.control->row().settings.contextMenu;
    Window& owner = *state.owner;
    HMENU menu = CreatePopupMenu();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Command ids are index plus 1, because TrackPopupMenu with TPM_RETURNCMD returns 0 when
        // the menu is dismissed: choosing the third item returns 3 and runs items[2].
        AppendMenuW(menu, MF_STRING, i + 1, WideFromUtf8(items[i].caption).c_str());
    }
    const POINT at = MenuPlace(list, lParam);
    HandlerScope scope;  // the window outlives a close while the menu is open
    const auto chosen = static_cast<std::size_t>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, list, nullptr));
    DestroyMenu(menu);
    // The chosen item runs only if its id is in range, the owner is still open after the modal
    // menu, and the item has a handler.
    if (chosen >= 1 && chosen <= items.size() && owner.isOpen() && items[chosen - 1].chosen) {
        items[chosen - 1].chosen(owner);
    }
}

LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* state = reinterpret_cast<ListState*>(data);
    switch (message) {
        case WM_CONTEXTMENU:
            // A list without menu items falls through to the default handling.
            if (!state->control->row().settings.contextMenu.empty()) {
                ShowContextMenu(list, *state, lParam);
                return 0;
            }
            break;
        // WM_NCDESTROY is the list's last message: the subclass and the property go before the
        // state is deleted, so no later lookup reaches it.
        case WM_NCDESTROY:
            RemoveWindowSubclass(list, ListProc, kListSubclass);
            RemovePropW(list, kStateProperty);
            delete state;
            break;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

void FillCell(ListState& state, LVITEMW& item) {
    // Only requests for text are answered.
    if (!(item.mask & LVIF_TEXT)) return;
    // Cleared first, so a row outside the source shows empty text rather than the previous cell.
    state.cell.clear();
    if (state.source && item.iItem >= 0 && item.iSubItem >= 0 &&
        static_cast<std::size_t>(item.iItem) < state.source->rowCount()) {
        state.cell = WideFromUtf8(
            state.source->cell(static_cast<std::size_t>(item.iItem), static_cast<std::size_t>(item.iSubItem)));
    }
    // The list reads from the state's own buffer, which stays valid until the next request
    // overwrites it.
    item.pszText = state.cell.data();
}

}  // namespace

const wchar_t* ListViewClassName() { return WC_LISTVIEWW; }

DWORD ListViewStyle() { return WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS; }

void PrepareListView(Window& owner, Control& list, UINT dpi) {
    HWND hwnd = list.hwnd();
    // Starts with no source; the list shows no rows until setRowSource.
    auto* state = new ListState{&owner, &list, nullptr, dpi, {}};
    // If either attachment fails, the state is freed and the list keeps no columns and no extended
    // styles.
    if (!SetPropW(hwnd, kStateProperty, state)) {
        delete state;
        return;
    }
    if (!SetWindowSubclass(hwnd, ListProc, kListSubclass, reinterpret_cast<DWORD_PTR>(state))) {
        RemovePropW(hwnd, kStateProperty);
        delete state;
        return;
    }
    ListView_SetExtendedListViewStyle(hwnd, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
    int index = 0;
    for (const ListColumn& column : list.row().settings.columns) {
        std::wstring caption = WideFromUtf8(column.caption);
        LVCOLUMNW description{};
        description.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        description.pszText = caption.data();
        // Table widths are given at the base DPI and are scaled to the list's DPI.
        description.cx = ScaleForDpi(column.width, dpi);
        description.iSubItem = index;
        // The running index serves as both the insertion position and the subitem, so column i
        // shows the source's cell column i.
        SendMessageW(hwnd, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&description));
    }
}

// Widths the user has dragged stay as dragged, grown or shrunk with the scale.
void ScaleListView(Control& list, UINT dpi) {
    ListState* state = StateOf(list.hwnd());
    if (!state || state->dpi == dpi) return;
    const int columns = static_cast<int>(list.row().settings.columns.size());
    for (int i = 0; i < columns; ++i) {
        const int width = ListView_GetColumnWidth(list.hwnd(), i);
        // A column of 100 px at 96 DPI moved to 144 DPI becomes MulDiv(100, 144, 96) = 150.
        ListView_SetColumnWidth(list.hwnd(), i, MulDiv(width, static_cast<int>(dpi), static_cast<int>(state->dpi)));
    }
    state->dpi = dpi;
}

bool HandleListViewNotification(Window&, const NMHDR& header, LRESULT* result) {
    ListState* state = StateOf(header.hwndFrom);
    // Notifications from windows that are not prepared lists are left to the caller.
    if (!state) return false;
    switch (header.code) {
        case LVN_GETDISPINFOW:
            // The header is the first member of the NMLVDISPINFOW the list sent, so the cast
            // reaches the item being asked for.
            FillCell(*state, reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header))->item);
            *result = 0;
            return true;
        case LVN_ODFINDITEMW:
            *result = -1;  // typing does not jump between rows
            return true;
        default:
            return false;
    }
}

// A control of another kind gives a null handle, and every member then does nothing or returns
// empty.
ListView::ListView(Control& control) : hwnd_(control.kind() == ControlKind::ListView ? control.hwnd() : nullptr) {}

void ListView::setRowSource(const RowSource* source) {
    if (ListState* state = StateOf(hwnd_)) state->source = source;
    showRows();
}

void ListView::showRows() {
    ListState* state = StateOf(hwnd_);
    if (!state) return;
    const std::size_t rows = state->source ? state->source->rowCount() : 0;
    // The list's count is an int, so larger sources are capped at INT32_MAX.
    const auto count = static_cast<int>(std::min<std::size_t>(rows, INT32_MAX));
    // When rows are added or the count is unchanged, the list keeps its scroll place and repaints
    // only what it must. A shrink, such as 10 rows shown and 8 in the source, resets the count and
    // repaints the whole list.
    if (static_cast<std::size_t>(count) >= shownRowCount()) {
        ListView_SetItemCountEx(hwnd_, count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    } else {
        ListView_SetItemCountEx(hwnd_, count, 0);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
}

std::size_t ListView::shownRowCount() const {
    return hwnd_ ? static_cast<std::size_t>(ListView_GetItemCount(hwnd_)) : 0;
}

std::vector<std::size_t> ListView::selectedRows() const {
    std::vector<std::size_t> rows;
    if (!hwnd_) return rows;
    // Walks the selected rows from -1 onwards, so they come in ascending order.
    for (int row = ListView_GetNextItem(hwnd_, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(hwnd_, row, LVNI_SELECTED)) {
        rows.push_back(static_cast<std::size_t>(row));
    }
    return rows;
}

void ListView::selectAllRows() {
    // Index -1 applies the state to every row.
    if (hwnd_) ListView_SetItemState(hwnd_, -1, LVIS_SELECTED, LVIS_SELECTED);
}

void ListView::selectRow(std::size_t row) {
    if (!hwnd_) return;
    // Clears every selection first, so that exactly this row ends selected and focused.
    ListView_SetItemState(hwnd_, -1, 0, LVIS_SELECTED);
    ListView_SetItemState(hwnd_, static_cast<int>(row), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

std::wstring ListView::shownCell(std::size_t row, std::size_t column) const {
    if (!hwnd_) return {};
    // The text is cut at 1024 characters; for this virtual list, LVM_GETITEMTEXTW is answered
    // through LVN_GETDISPINFOW and FillCell.
    std::wstring text(1024, L'\0');
    LVITEMW item{};
    item.iSubItem = static_cast<int>(column);
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    const auto length = SendMessageW(hwnd_, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    // The message returns the number of characters copied, without the terminator.
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::vector<int> ListView::columnWidths() const {
    std::vector<int> widths;
    if (!hwnd_) return widths;
    HWND header = ListView_GetHeader(hwnd_);
    // Counts the header's columns rather than the table's, so columns added to the list later are
    // included.
    const int columns = header ? Header_GetItemCount(header) : 0;
    for (int i = 0; i < columns; ++i) widths.push_back(ListView_GetColumnWidth(hwnd_, i));
    return widths;
}

}  // namespace morvane::ui
