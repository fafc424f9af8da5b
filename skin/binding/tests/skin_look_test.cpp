// The real engine, mapped from the program's own bytes, theming the real windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <string_view>

#include "engine/palette.h"
#include "engine/skin_format.h"
#include "skin/binding/skin_engine.h"
#include "ui/compare_window.h"
#include "ui/main_window.h"
#include "ui/skin_steps.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/window.h"

namespace morvane::testing {
namespace {

using ui::Window;

// A spot of the main window's client area that no control covers.
constexpr POINT kBareSpot = {6, 116};

// Repaints the window and all its children and handles the pending messages before sampling, so
// the pixel shows the current tint and not an older frame. The point is in client coordinates.
COLORREF PixelAt(HWND window, POINT client) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ui::ProcessPendingEvents();
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, client.x, client.y);
    ReleaseDC(window, dc);
    return colour;
}

// The palette the engine should produce, built from the same built-in skin bytes with the tint
// {255, 9, x, y, z}. A failed parse is reported, but the empty skin is still used.
skin::Palette PaletteOf(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    skin::Skin parsed{};
    EXPECT_EQ(skin::ParseSkin(SkinData().data(), SkinData().size(), &parsed), skin::ParseError::None);
    return skin::BuildPalette(parsed, skin::Tint{255, 9, x, y, z}, true);
}

// skin::Rgb keeps red in bits 16 to 23, green in bits 8 to 15 and blue in bits 0 to 7. For
// example, 0x2890C8 becomes RGB(40, 144, 200).
COLORREF ColourOf(skin::Rgb rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The background colour depends on the row: the spot's y against the client height (area.bottom,
// since a client rect starts at 0).
COLORREF ExpectedBackground(HWND window, POINT client, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    RECT area{};
    GetClientRect(window, &area);
    return ColourOf(skin::BackgroundRow(PaletteOf(x, y, z), client.y, area.bottom));
}

class SkinLookTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so every test shares this window and the tint the previous
    // test left. Each test therefore sets its own tint before comparing.
    static void SetUpTestSuite() {
        ASSERT_TRUE(ui::InitialiseToolkit());
        ui::SkinStartUpSteps();
        main = ui::OpenWindow(ui::MainWindowTable());
        ASSERT_NE(main, nullptr);
        ui::ProcessPendingEvents();
    }
    static void Click(Window& window, std::string_view name) {
        SendMessageW(window[name].hwnd(), BM_CLICK, 0, 0);
        ui::ProcessPendingEvents();
    }
    static inline Window* main = nullptr;
};

TEST_F(SkinLookTest, EngineIsMappedFromTheProgramsBytes) {
    ASSERT_NE(SkinEngine(), nullptr);
    EXPECT_NE(SkinEngine()->BaseAddress(), 0u);
    EXPECT_NE(SkinEngine()->FindProc("SkinH_AttachRes"), 0u);
}

TEST_F(SkinLookTest, BackgroundHasTheSkinsColourForEachTint) {
    // Before any tint, the skin must already have replaced the plain button-face colour.
    EXPECT_NE(PixelAt(main->hwnd(), kBareSpot), GetSysColor(COLOR_BTNFACE));
    for (const auto& [x, y, z] : {std::array<std::uint32_t, 3>{0, 0, 0}, {40, 200, 90}, {170, 120, 250}}) {
        TintSkin(x, y, z);
        EXPECT_EQ(PixelAt(main->hwnd(), kBareSpot), ExpectedBackground(main->hwnd(), kBareSpot, x, y, z))
            << "tint " << x << "," << y << "," << z;
    }
}

TEST_F(SkinLookTest, ClearGivesANewTint) {
    TintSkin(40, 200, 90);
    const COLORREF before = PixelAt(main->hwnd(), kBareSpot);
    // The new tint is not known here, so only a change is checked.
    Click(*main, "按钮_清空");
    EXPECT_NE(PixelAt(main->hwnd(), kBareSpot), before);
}

TEST_F(SkinLookTest, TextBoxesWearTheSkinsEditLook) {
    TintSkin(40, 200, 90);
    const skin::Palette palette = PaletteOf(40, 200, 90);
    HWND box = (*main)["编辑框1"].hwnd();
    RECT place{};
    GetWindowRect(box, &place);
    // Converts both corners from screen coordinates to the main window's client coordinates.
    MapWindowPoints(nullptr, main->hwnd(), reinterpret_cast<POINT*>(&place), 2);
    const POINT edge{place.left, (place.top + place.bottom) / 2};
    const POINT inside{place.right - 6, place.bottom - 6};  // past any text
    // Focus goes to another box first, so this box's edge shows the unfocused border.
    SetFocus((*main)["编辑框2"].hwnd());
    EXPECT_EQ(PixelAt(main->hwnd(), edge), ColourOf(palette.editBorder));
    EXPECT_EQ(PixelAt(main->hwnd(), inside), ColourOf(palette.editBackground));
    SetFocus(box);  // the flat border follows the focus
    EXPECT_EQ(PixelAt(main->hwnd(), edge), ColourOf(palette.editBorderFocus));
}

TEST_F(SkinLookTest, ComparisonWindowIsThemedWhenItOpens) {
    Click(*main, "按钮_对比特征码");
    Window* compare = ui::FindOpenWindow(ui::CompareWindowTable());
    ASSERT_NE(compare, nullptr);
    const POINT bare = {4, 4};
    // A themed window no longer shows the system button-face colour even before a tint is set.
    EXPECT_NE(PixelAt(compare->hwnd(), bare), GetSysColor(COLOR_BTNFACE));
    TintSkin(170, 120, 250);
    EXPECT_EQ(PixelAt(compare->hwnd(), bare), ExpectedBackground(compare->hwnd(), bare, 170, 120, 250));
}

}  // namespace
}  // namespace morvane::testing
