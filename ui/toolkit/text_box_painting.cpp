// Drawing a text box: only the lines in view, each placed by the same widths
// the layout wrapped it with, so the caret and the glyphs always agree.
#include <algorithm>
#include <string>
#include <vector>

#include "ui/textbox/line_breaking.h"
#include "ui/toolkit/text_box.h"

namespace morvane::ui {
namespace {

// One visible line as GDI draws it: glyphs with explicit advances.
struct LineGlyphs {
    std::wstring glyphs;
    std::vector<INT> advances;
    std::vector<int> left;  // x of each unit from the line's start; one more for the end
};

LineGlyphs GlyphsOf(std::u16string_view text, std::size_t start, std::size_t end, AdvanceWidths& widths) {
    LineGlyphs line;
    line.left.push_back(0);
    std::int64_t x = 0;
    for (std::size_t i = start; i < end;) {
        std::size_t length = 1;
        const int advance = AdvanceAt(text, i, x, widths, length);
        for (std::size_t k = 0; k < length; ++k) {
            const char16_t unit = text[i + k];
            line.glyphs.push_back(unit == u'\t' ? L' ' : static_cast<wchar_t>(unit));
            // A pair's halves share its width: drawn as one glyph or as two, it fills its place.
            line.advances.push_back(length == 1 ? advance : k == 0 ? advance / 2 : advance - advance / 2);
            line.left.push_back(static_cast<int>(x + (k + 1 == length ? advance : 0)));
        }
        x += advance;
        i += length;
    }
    return line;
}

struct Colours {
    COLORREF text;
    COLORREF selectedText;
    COLORREF selectedBack;
};

void DrawRun(HDC dc, const LineGlyphs& line, std::size_t from, std::size_t to, int left, int top, int height,
             COLORREF colour, const COLORREF* back) {
    if (from >= to && !back) return;
    RECT cell{left + line.left[from], top, left + line.left[to], top + height};
    if (back) {
        SetBkColor(dc, *back);
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &cell, nullptr, 0, nullptr);
    }
    if (from >= to) return;
    SetTextColor(dc, colour);
    ExtTextOutW(dc, cell.left, top, 0, nullptr, line.glyphs.data() + from, static_cast<UINT>(to - from),
                line.advances.data() + from);
}

}  // namespace

void TextBox::paint(HDC target) {
    RECT client;
    GetClientRect(hwnd_, &client);
    const int width = std::max<int>(client.right, 1);
    const int height = std::max<int>(client.bottom, 1);
    HDC dc = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, measurer_.font() ? static_cast<HGDIOBJ>(measurer_.font())
                                                          : GetStockObject(DEFAULT_GUI_FONT));

    // The parent chooses the colours, as it does for the system's edit boxes.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(hwnd_), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd_)));
    if (!brush) brush = GetSysColorBrush(COLOR_WINDOW);
    FillRect(dc, &client, brush);
    const Colours colours{GetTextColor(dc), GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT)};
    SetBkMode(dc, TRANSPARENT);

    const RECT area = textArea();
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    const Selection selection = model_.selection();
    const bool showSelection = focused_ && !selection.empty();
    const std::u16string& text = model_.text();
    LineLayout& layout = model_.layout();
    const int left = area.left - static_cast<int>(model_.scrollX());
    const int spaceWidth = std::max(model_.widths().unit(u' '), 2);
    for (std::size_t row = 0;; ++row) {
        const int top = area.top + static_cast<int>(row) * lineHeight_;
        const std::size_t line = model_.topLine() + row;
        if (top >= area.bottom || !layout.hasLine(line)) break;
        const std::size_t start = layout.lineStart(line);
        const std::size_t end = layout.contentEnd(line);
        const LineGlyphs glyphs = GlyphsOf(text, start, end, model_.widths());
        const std::size_t count = end - start;
        if (!showSelection || selection.end() < start || selection.begin() > layout.lineEnd(line)) {
            DrawRun(dc, glyphs, 0, count, left, top, lineHeight_, colours.text, nullptr);
            continue;
        }
        const std::size_t from = std::clamp(selection.begin(), start, end) - start;
        const std::size_t to = std::clamp(selection.end(), start, end) - start;
        DrawRun(dc, glyphs, 0, from, left, top, lineHeight_, colours.text, nullptr);
        DrawRun(dc, glyphs, from, to, left, top, lineHeight_, colours.selectedText, &colours.selectedBack);
        DrawRun(dc, glyphs, to, count, left, top, lineHeight_, colours.text, nullptr);
        if (selection.end() > end && layout.lineEnd(line) > end) {
            // A selected line break shows as a little selected room after the line.
            const RECT mark{left + glyphs.left[count], top, left + glyphs.left[count] + spaceWidth, top + lineHeight_};
            SetBkColor(dc, colours.selectedBack);
            ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &mark, nullptr, 0, nullptr);
        }
    }

    SelectClipRgn(dc, nullptr);
    BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace morvane::ui
