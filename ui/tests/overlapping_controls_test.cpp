// Where the main window's controls overlap, every part of a control that can
// be seen is drawn whole and takes its own clicks: real clicks at points of
// the screen, pixels as the screen shows them, at 100 %, 150 % and 200 %.
#include <windows.h>

#include <set>
#include <string_view>
#include <vector>

#include "ui/tests/gui_support.h"
#include "ui/tests/main_window_fixture.h"
#include "ui/toolkit/dpi.h"

namespace morvane::ui::testing {
namespace {

constexpr UINT kDpis[] = {96, 144, 192};

// A radio button whose mark lies under the rectangle of one made before it,
// and an uncovered one in the same row that shows how a mark looks.
struct CoveredMark {
    std::string_view covered;
    std::string_view covering;
    std::string_view uncovered;
};
constexpr CoveredMark kCoveredMarks[] = {
    {"单选框_文本到Unicode", "单选框_文本到Ascii", "单选框_文本到Ascii"},
    {"单选框_Unicode到文本", "单选框_Ascii到文本", "单选框_Ascii到文本"},
    {"单选框_Ascii到Unicode", "单选框_文本到Unicode", "单选框_文本到Ascii"},
    {"单选框_Unicode到Ascii", "单选框_Unicode到文本", "单选框_Ascii到文本"},
};

class OverlappingControls : public MainWindowTest {
protected:
    static void ClickIn(std::string_view name, POINT inControl) {
        ClickScreen(ScreenPointOf(at(name).hwnd(), inControl));
        PumpFor(30);
    }
    static RECT Place(std::string_view name) { return PlaceInParent(at(name).hwnd()); }
    static int MiddleRow(std::string_view name) { return (Place(name).bottom - Place(name).top) / 2; }
    static std::vector<std::string_view> CheckedRadios() {
        std::vector<std::string_view> checked;
        for (std::string_view radio : kModeRadios) {
            if (at(radio).checked()) checked.push_back(radio);
        }
        return checked;
    }
    static void UncheckRadios() {
        for (std::string_view radio : kModeRadios) at(radio).setChecked(0);
    }
    // Nothing hot, nothing focused: each control as it looks at rest.
    static void LeaveAtRest() {
        SetFocus(window->hwnd());
        const RECT bar = PlaceInParent(at("状态条").hwnd());
        MoveMouse(window->hwnd(), {bar.right - 4, bar.top + 4});
        PumpFor(30);
    }
    // The square of a radio button's mark, its whole height tall.
    static RECT MarkColumn(std::string_view name) {
        const RECT place = Place(name);
        const int mark = ScaleForDpi(12, DpiOfWindow(at(name).hwnd())) + 1;
        return {place.left, place.top, place.left + mark, place.bottom};
    }
};

TEST_F(OverlappingControls, ClicksOnCoveredMarksReachTheirRadioButtons) {
    for (const UINT dpi : kDpis) {
        ScopedDpi scaled(window->hwnd(), dpi);
        for (const CoveredMark& mark : kCoveredMarks) {
            // Left edge, middle and right part of the mark, all inside the
            // rectangle of the radio button made before it or on its edge.
            for (const int x : {1, 6, 10}) {
                UncheckRadios();
                ClickIn(mark.covered, {x, MiddleRow(mark.covered)});
                EXPECT_EQ(CheckedRadios(), std::vector<std::string_view>{mark.covered})
                    << mark.covered << " at x+" << x << ", " << dpi << " dpi";
            }
        }
        // The covering ones still answer on their mark and their caption...
        for (std::string_view radio : {"单选框_文本到Ascii", "单选框_Ascii到文本"}) {
            for (const int x : {6, ScaleForDpi(40, dpi)}) {
                UncheckRadios();
                ClickIn(radio, {x, MiddleRow(radio)});
                EXPECT_EQ(CheckedRadios(), std::vector<std::string_view>{radio}) << radio << ", " << dpi << " dpi";
            }
        }
        // ...but not on the bare rest of their rectangle.
        UncheckRadios();
        ClickIn("单选框_文本到Ascii", {ScaleForDpi(40, dpi), 1});
        EXPECT_EQ(CheckedRadios(), std::vector<std::string_view>{}) << dpi << " dpi";
    }
}

TEST_F(OverlappingControls, ClicksOnEveryVisiblePartOfClearReachIt) {
    // A hexadecimal mode keeps the pair option enabled, so it could take clicks.
    at("单选框_文本到Ascii").setChecked(1);
    at("选择框_结果22分开").setDisabled(0);
    for (const UINT dpi : kDpis) {
        ScopedDpi scaled(window->hwnd(), dpi);
        const RECT clear = Place("按钮_清空");
        const RECT pair = Place("选择框_结果22分开");
        const LONG width = clear.right - clear.left;
        const LONG height = clear.bottom - clear.top;
        // Corners, middle, and the lower left that lies in the pair option's rectangle.
        const std::vector<POINT> points = {
            {2, 2}, {width - 3, 2}, {width / 2, height / 2}, {width - 3, height - 3},
            {2, height - 3}, {(pair.right - clear.left) / 2, (pair.top + pair.bottom) / 2 - clear.top},
        };
        for (const POINT point : points) {
            const POINT inParent{clear.left + point.x, clear.top + point.y};
            source().setText("AB");
            result().setText("4142");
            ClickIn("按钮_清空", point);
            EXPECT_EQ(source().text(), "") << point.x << "," << point.y << " at " << dpi << " dpi";
            EXPECT_EQ(result().text(), "") << point.x << "," << point.y << " at " << dpi << " dpi";
            EXPECT_EQ(at("选择框_结果22分开").checked(), 0)
                << point.x << "," << point.y << (PtInRect(&pair, inParent) ? " (in the pair option's rectangle)" : "");
        }
        ASSERT_TRUE(PtInRect(&pair, POINT{clear.left + 2, clear.bottom - 3}))
            << "the lower left corner lies under the pair option";

        // The pair option itself still answers on its mark and its caption.
        ClickIn("选择框_结果22分开", {6, MiddleRow("选择框_结果22分开")});
        EXPECT_EQ(at("选择框_结果22分开").checked(), 1) << dpi << " dpi";
        ClickIn("选择框_结果22分开", {ScaleForDpi(40, dpi), MiddleRow("选择框_结果22分开")});
        EXPECT_EQ(at("选择框_结果22分开").checked(), 0) << dpi << " dpi";
    }
}

TEST_F(OverlappingControls, CoveredMarksAndClearAreDrawnWhole) {
    for (const UINT dpi : kDpis) {
        ScopedDpi scaled(window->hwnd(), dpi);
        UncheckRadios();
        LeaveAtRest();
        // Every way a covering control paints itself: with its window, on its
        // own, on a change of state, and with and without the focus.
        RedrawWindow(window->hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        for (std::string_view covering : {"单选框_文本到Ascii", "单选框_Ascii到文本", "单选框_文本到Unicode",
                                          "单选框_Unicode到文本", "选择框_结果22分开"}) {
            RedrawWindow(at(covering).hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            at(covering).setChecked(1);
            at(covering).setChecked(0);
            SetFocus(at(covering).hwnd());
            PumpFor(20);
        }
        LeaveAtRest();

        for (const CoveredMark& mark : kCoveredMarks) {
            const Pixels covered = CapturePixels(window->hwnd(), MarkColumn(mark.covered));
            const Pixels uncovered = CapturePixels(window->hwnd(), MarkColumn(mark.uncovered));
            EXPECT_GE(std::set<std::uint32_t>(uncovered.values.begin(), uncovered.values.end()).size(), 3u)
                << "a mark is drawn at all";
            EXPECT_TRUE(covered == uncovered) << mark.covered << " at " << dpi << " dpi";
        }

        // 清空 looks as it paints itself, its lower left too.
        HWND clear = at("按钮_清空").hwnd();
        RECT place = Place("按钮_清空");
        const Pixels shown = CapturePixels(window->hwnd(), place);
        HDC screen = GetDC(clear);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, place.right - place.left, place.bottom - place.top);
        HGDIOBJ previous = SelectObject(memory, bitmap);
        SendMessageW(clear, WM_PRINT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
        int differing = 0;
        int differingLowerLeft = 0;
        const RECT pair = Place("选择框_结果22分开");
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x) {
                const COLORREF printed = GetPixel(memory, x, y);
                const std::uint32_t rgb = (GetRValue(printed) << 16) | (GetGValue(printed) << 8) | GetBValue(printed);
                if (rgb == shown.at(x, y)) continue;
                ++differing;
                const POINT inParent{place.left + x, place.top + y};
                if (PtInRect(&pair, inParent)) ++differingLowerLeft;
            }
        }
        SelectObject(memory, previous);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(clear, screen);
        EXPECT_EQ(differing, 0) << "pixels of 清空 drawn otherwise, " << differingLowerLeft
                                << " of them under the pair option, at " << dpi << " dpi";
    }
}

}  // namespace
}  // namespace morvane::ui::testing
