// The list view control kind: a report-style virtual list whose rows come from
// a RowSource as the list draws them, so that any number of rows costs the
// window nothing until they are shown.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "ui/toolkit/row_source.h"
#include "ui/toolkit/window.h"

namespace morvane::ui {

// Typed access to a control of kind ListView.
class ListView {
public:
    explicit ListView(Control& control);

    // The source must outlive the list or be replaced first; null shows no rows.
    void setRowSource(const RowSource* source);
    // The source's rows have changed in number (or content): the list shows
    // them, keeping its selection and scroll place where the rows stay.
    void showRows();
    std::size_t shownRowCount() const;

    std::vector<std::size_t> selectedRows() const;
    void selectAllRows();
    void selectRow(std::size_t row);
    // What the list shows in a cell, asked of it as any program could.
    std::wstring shownCell(std::size_t row, std::size_t column) const;
    // The list's column widths in pixels, left to right.
    std::vector<int> columnWidths() const;

private:
    HWND hwnd_;
};

// For the toolkit: the window class and styles of the kind, the columns and
// handlers a created list gets, their widths at another DPI, and the list's
// notifications to its parent (true when handled, with the result).
const wchar_t* ListViewClassName();
DWORD ListViewStyle();
void PrepareListView(Window& owner, Control& list, UINT dpi);
void ScaleListView(Control& list, UINT dpi);
bool HandleListViewNotification(Window& owner, const NMHDR& header, LRESULT* result);

}  // namespace morvane::ui
