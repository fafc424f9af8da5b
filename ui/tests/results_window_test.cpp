// The results window itself: copying rows by keys and by its menu, a search
// of a huge file that the windows outlast and Esc ends, and its layout at
// 150% and 200%.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "ui/results_window.h"
#include "ui/tests/find_fixture.h"
#include "ui/tests/gui_support.h"
#include "ui/toolkit/clipboard.h"
#include "ui/toolkit/codepage.h"
#include "ui/toolkit/dpi.h"
#include "ui/toolkit/list_view.h"
#include "ui/toolkit/progress_bar.h"

namespace morvane::ui::testing {
namespace {

namespace fs = std::filesystem;

using ResultsWindow = FindTest;

std::u16string Units(const std::wstring& wide) { return {wide.begin(), wide.end()}; }

void EmptyTheClipboard(HWND owner) {
    if (OpenClipboard(owner)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

// Ctrl and a letter, through the X server where there is one (to the window
// under the mouse), else as SendInput's input.
void PressCtrlAnd(HWND control, char letter) {
    MoveMouse(control, {40, 40});
    const std::string keys = std::string("ctrl+") + static_cast<char>(letter - 'A' + 'a');
    if (!PressKeysThroughX(keys.c_str())) PressKeys({VK_CONTROL, static_cast<WORD>(letter)});
}

POINT MiddleOfRow(HWND list, int row) {
    RECT place{};
    ListView_GetItemRect(list, row, &place, LVIR_LABEL);
    return {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
}

TEST_F(ResultsWindow, CopiesSelectedRowsByKeysAndByItsMenu) {
    const fs::path file = write("three.bin", std::string("AB\0ABAB", 7));
    source().setText("4142");
    PostDroppedFiles(window->hwnd(), {file});
    ASSERT_TRUE(waitForSearch());
    ASSERT_EQ(rows().size(), 3u);
    Control& list = (*results())["列表_命中"];
    const std::wstring path = file.wstring();
    const std::wstring lines[] = {
        path + L"\t0x0\t\t\t[41 42] 00 41 42 41 42\r\n",
        path + L"\t0x3\t\t\t41 42 00 [41 42] 41 42\r\n",
        path + L"\t0x5\t\t\t41 42 00 41 42 [41 42]\r\n",
    };

    Focus(*results(), list);
    EmptyTheClipboard(results()->hwnd());
    PressCtrlAnd(list.hwnd(), 'A');
    PumpUntil([&] { return ListView(list).selectedRows().size() == 3; });
    EXPECT_EQ(ListView(list).selectedRows().size(), 3u);
    PressCtrlAnd(list.hwnd(), 'C');
    PumpUntil([] { return ClipboardHasText(); });
    EXPECT_EQ(ClipboardText(results()->hwnd()), Units(lines[0] + lines[1] + lines[2]));

    // A click selects the middle row alone; a right click on it opens the
    // menu, whose only item copies it.
    EmptyTheClipboard(results()->hwnd());
    ClickMouse(list.hwnd(), MiddleOfRow(list.hwnd(), 1));
    ASSERT_EQ(ListView(list).selectedRows(), std::vector<std::size_t>{1});
    std::string failure;
    {
        Beside user([&] {
            if (!WaitForWindow(L"#32768", nullptr)) {
                failure = "no menu";
                return;
            }
            SendKeysNow({VK_DOWN});
            SendKeysNow({VK_RETURN});
        });
        RightClickMouse(list.hwnd(), MiddleOfRow(list.hwnd(), 1));
        PumpUntil([] { return ClipboardHasText(); });
    }
    ASSERT_EQ(failure, "");
    EXPECT_EQ(ClipboardText(results()->hwnd()), Units(lines[1]));
}

// A sparse file of 64 GiB, "AB" at its start: it takes any search some seconds.
fs::path MakeHugeFile(const fs::path& folder) {
    const fs::path huge = folder / "huge.bin";
    HANDLE file = CreateFileW(huge.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "AB", 2, &written, nullptr);
    LARGE_INTEGER end{};
    end.QuadPart = std::int64_t{64} << 30;
    SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);
    return huge;
}

// Long enough to type in the main window meanwhile and to end the search with Esc.
TEST_F(ResultsWindow, EscEndsASearchOfAHugeFileWhileTheWindowsAnswer) {
    const fs::path huge = MakeHugeFile(folder);
    source().setText("4142");

    PostDroppedFiles(window->hwnd(), {huge});
    ProcessPendingEvents();
    ASSERT_TRUE(SearchRunning());
    ProgressBar bar((*results())["进度条_查找"]);
    // Slow machines (the x86 virtual machine) take a while for the first thousandth.
    ASSERT_TRUE(PumpUntil([&] { return (*results())["进度条_查找"].visible() && bar.position() > 0; }, 30000));
    const int before = bar.position();

    // The main window converts as ever while the search goes on.
    source().setText("");
    Click("单选框_文本到Ascii");
    Focus(*window, source());
    PressKeys({'A'});
    EXPECT_TRUE(PumpUntil([&] { return result().text() == "61"; }, 5000)) << result().text();
    EXPECT_TRUE(PumpUntil([&] { return bar.position() > before; }, 30000)) << "the bar should move";

    ASSERT_TRUE(SearchRunning()) << "the file was searched too soon to end the search";
    Focus(*results(), (*results())["列表_命中"]);
    PressKeys({VK_ESCAPE});
    ASSERT_TRUE(PumpUntil([] { return !SearchRunning(); }, 10000));
    ProcessPendingEvents();
    EXPECT_EQ(summary(), L"已取消。41 42：已查 1 个文件，找到 1 处");
    EXPECT_EQ(rows(), std::vector<std::wstring>{huge.wstring() + L"|0x0|||[41 42] 00 00 00 00 00 00 00 00"});
    EXPECT_FALSE((*results())["进度条_查找"].visible());
    // With nothing left to end, Esc closes the window.
    PressKeys({VK_ESCAPE});
    EXPECT_TRUE(PumpUntil([] { return results() == nullptr; }));
}

// Closing the window ends its search; the next search starts afresh in a new one.
TEST_F(ResultsWindow, ClosingTheWindowEndsItsSearch) {
    const fs::path huge = MakeHugeFile(folder);
    const fs::path small = write("small.bin", "xAB");
    source().setText("4142");
    PostDroppedFiles(window->hwnd(), {huge});
    ProcessPendingEvents();
    ASSERT_TRUE(SearchRunning());
    PostMessageW(results()->hwnd(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([] { return results() == nullptr; }));
    EXPECT_FALSE(SearchRunning());
    EXPECT_TRUE(PumpUntil([] { return SearchesEnding() == 0; }, 5000)) << "the closed window's search read on";

    PostDroppedFiles(window->hwnd(), {small});
    ASSERT_TRUE(waitForSearch());
    EXPECT_EQ(summary(), L"41 42：在 1 个文件中找到 1 处，唯一");
    EXPECT_EQ(rows(), std::vector<std::wstring>{small.wstring() + L"|0x1|||78 [41 42]"});
}

TEST_F(ResultsWindow, LaysOutTheSameAtOneHundredFiftyAndTwoHundredPercent) {
    const fs::path file = write("a.bin", "AB");
    source().setText("4142");
    PostDroppedFiles(window->hwnd(), {file});
    ASSERT_TRUE(waitForSearch());
    Window& shown = *results();
    Control& list = shown["列表_命中"];
    Control& bar = shown["进度条_查找"];
    const std::vector<int> widths96 = ListView(list).columnWidths();
    ASSERT_EQ(widths96, (std::vector<int>{180, 72, 50, 64, 230}));
    for (const UINT dpi : {144u, 192u}) {
        SCOPED_TRACE(dpi);
        {
            ScopedDpi scaled(shown.hwnd(), dpi);
            const auto scale = [&](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), 96); };
            const RECT place = PlaceInParent(list.hwnd());
            EXPECT_EQ(place.left, scale(8));
            EXPECT_EQ(place.top, scale(30));
            EXPECT_EQ(place.right - place.left, scale(618));
            EXPECT_EQ(place.bottom - place.top, scale(270));
            std::vector<int> expected;
            for (const int width : widths96) expected.push_back(scale(width));
            EXPECT_EQ(ListView(list).columnWidths(), expected);
            LOGFONTW font{};
            GetObjectW(reinterpret_cast<HFONT>(SendMessageW(list.hwnd(), WM_GETFONT, 0, 0)), sizeof font, &font);
            EXPECT_EQ(font.lfHeight, DialogFontForDpi(dpi).lfHeight);
            // Everything stands inside the frame, which grew with the DPI.
            RECT client;
            GetClientRect(shown.hwnd(), &client);
            EXPECT_LE(PlaceInParent(bar.hwnd()).bottom, client.bottom);
            EXPECT_LE(place.right, client.right);
            EXPECT_EQ(ListView(list).shownCell(0, 4), L"[41 42]");
        }
        EXPECT_EQ(ListView(list).columnWidths(), widths96);
    }
}

}  // namespace
}  // namespace morvane::ui::testing
