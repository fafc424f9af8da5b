// The results window drawn by the skin engine, like the windows it comes from.
#include <windows.h>

#include "ui/tests/find_fixture.h"
#include "ui/tests/gui_support.h"

namespace morvane::ui::testing {
namespace {

// The property the skin engine gives every window it draws.
constexpr wchar_t kThemedProperty[] = L"MorvaneSkinEngine.Window";

using SkinnedResultsWindow = FindTest;

TEST_F(SkinnedResultsWindow, TheSkinDrawsItsFrameAndBackground) {
    const auto file = write("a.bin", "AB");
    source().setText("4142");
    PostDroppedFiles(window->hwnd(), {file});
    ASSERT_TRUE(waitForSearch());
    HWND shown = results()->hwnd();
    ASSERT_NE(GetPropW(window->hwnd(), kThemedProperty), nullptr) << "the skin must be attached to mean anything";
    EXPECT_NE(GetPropW(shown, kThemedProperty), nullptr);

    // Between the summary and the list the window's own background shows:
    // the skin's colour, not the system's.
    SetWindowPos(shown, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(shown, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpFor(100);
    const RECT list = PlaceInParent((*results())["列表_命中"].hwnd());
    const Pixels background = CapturePixels(shown, {list.left, list.top - 3, list.left + 1, list.top - 2});
    ASSERT_EQ(background.values.size(), 1u);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const std::uint32_t systemFace = GetRValue(face) << 16 | GetGValue(face) << 8 | GetBValue(face);
    EXPECT_NE(background.at(0, 0), systemFace);
}

}  // namespace
}  // namespace morvane::ui::testing
