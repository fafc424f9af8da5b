// The character counts beside the two boxes show their whole number, centred
// where the table places them, without covering the box: checked on the
// pixels the screen shows, at 100 %, 150 % and 200 %.
#include <windows.h>

#include <algorithm>
#include <string>

#include "ui/tests/gui_support.h"
#include "ui/tests/main_window_fixture.h"
#include "ui/toolkit/dpi.h"

namespace morvane::ui::testing {
namespace {

constexpr UINT kDpis[] = {96, 144, 192};

struct CountLabel {
    std::string_view label;
    std::string_view box;
};
constexpr CountLabel kCountLabels[] = {
    {"透明标签_原文字符数量", "编辑框1"},
    {"透明标签_结果字符数量", "编辑框2"},
};

// A text of that many characters, in lines a box can wrap quickly.
Text TextOfLength(int characters) {
    const std::string line = std::string(48, 'x') + "\r\n";
    Text text;
    for (int i = 0; i < characters / 50; ++i) text += line;
    return text + std::string(static_cast<std::size_t>(characters % 50), 'y');
}

int TextWidth(HWND label) {
    wchar_t text[32] = {};
    const int length = GetWindowTextW(label, text, 32);
    HDC dc = GetDC(label);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text, length, &size);
    SelectObject(dc, previous);
    ReleaseDC(label, dc);
    return size.cx;
}

// The columns in which two captures of the same strip differ.
struct Ink {
    int first = -1;
    int last = -1;
};
Ink InkBetween(const Pixels& before, const Pixels& after) {
    Ink ink;
    for (int x = 0; x < after.width; ++x) {
        for (int y = 0; y < after.height; ++y) {
            if (before.at(x, y) == after.at(x, y)) continue;
            if (ink.first < 0) ink.first = x;
            ink.last = x;
            break;
        }
    }
    return ink;
}

using CountLabels = MainWindowTest;

TEST_F(CountLabels, ShowTheWholeNumberCentredBesideTheBox) {
    for (const UINT dpi : kDpis) {
        ScopedDpi scaled(window->hwnd(), dpi);
        const int centre2 = 2 * ScaleForDpi(16, dpi) + ScaleForDpi(24, dpi);  // twice the centre the table gives
        for (const CountLabel& count : kCountLabels) {
            Control& label = at(count.label);
            Control& box = at(count.box);
            const RECT boxPlace = PlaceInParent(box.hwnd());
            const RECT labelPlace = PlaceInParent(label.hwnd());
            // From the window's left edge to the outer column of the box's border.
            const RECT strip{0, labelPlace.top, boxPlace.left + 1, labelPlace.bottom};
            label.setText("");
            PumpFor(30);
            const Pixels bare = CapturePixels(window->hwnd(), strip);

            for (const int characters : {999, 1000, 12345, 1234567890}) {
                const std::string number = std::to_string(characters);
                if (characters < 100000) {
                    box.setText(TextOfLength(characters));  // the box's own handler writes the count
                } else {
                    label.setText(number);  // no box holds a gigabyte here
                }
                PumpFor(30);
                ASSERT_EQ(label.text(), number) << count.label;
                const Pixels shown = CapturePixels(window->hwnd(), strip);
                const Ink ink = InkBetween(bare, shown);
                const std::string where =
                    number + " in " + std::string(count.label) + " at " + std::to_string(dpi) + " dpi";

                ASSERT_GE(ink.first, 0) << where;
                // Whole: as wide as the number in the label's font, side bearings aside.
                const int width = TextWidth(label.hwnd());
                EXPECT_GE(ink.last - ink.first + 1, width - ScaleForDpi(3, dpi)) << where;
                // Centred where the table puts it.
                EXPECT_LE(std::abs(ink.first + ink.last + 1 - centre2), ScaleForDpi(4, dpi)) << where;
                // Clear of the box, whose border stays as it was.
                EXPECT_LT(ink.last, boxPlace.left) << where;
                // The table's font: face, height and weight, at most narrower.
                LOGFONTW font{};
                GetObjectW(reinterpret_cast<HFONT>(SendMessageW(label.hwnd(), WM_GETFONT, 0, 0)), sizeof font, &font);
                EXPECT_STREQ(font.lfFaceName, L"微软雅黑") << where;
                EXPECT_EQ(font.lfHeight, -ScaleForDpi(12, dpi)) << where;
                EXPECT_EQ(font.lfWeight, FW_BOLD) << where;
            }
            box.setText("");
            EXPECT_EQ(label.text(), "0");
            const RECT back = PlaceInParent(label.hwnd());
            EXPECT_EQ(back.left, ScaleForDpi(16, dpi)) << "a short count keeps the table's place";
            EXPECT_EQ(back.right - back.left, ScaleForDpi(24, dpi));
        }
    }
}

}  // namespace
}  // namespace morvane::ui::testing
