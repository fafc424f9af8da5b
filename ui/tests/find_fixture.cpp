/*
 * Supplies the helpers behind the find-in-files tests. The suite opens the comparison window after
 * the main window fixture has set up, and keeps it open for every test. Before each test the three
 * comparison boxes are emptied and a fresh temporary folder is made, named after the running test.
 * After each test, a search still running is ended by closing the results window, and the folder
 * is removed. The remaining helpers send input from any thread, wait for top-level windows, turn
 * hex into bytes, and read the results window's summary label and list rows as text.
 */
#include "ui/tests/find_fixture.h"

#include <fstream>

#include "ui/compare_window.h"
#include "ui/results_window.h"
#include "ui/tests/gui_support.h"
#include "ui/toolkit/list_view.h"

namespace morvane::ui::testing {

// Shared by all tests of the suite; null until SetUpTestSuite has run.
Window* FindTest::compare = nullptr;

void SendKeysNow(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs = KeyPressInputs(keys);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    // Waits 100 ms after injecting, which paces successive calls such as an arrow key followed by
    // Enter.
    Sleep(100);
}

HWND WaitForWindow(const wchar_t* windowClass, const wchar_t* title, int timeoutMilliseconds) {
    // The deadline is fixed once; the do-while looks at least once, even with a zero timeout.
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMilliseconds);
    do {
        HWND found = FindWindowW(windowClass, title);
        // A window that exists but is still hidden counts as not found yet, so the loop keeps
        // waiting.
        if (found && IsWindowVisible(found)) return found;
        Sleep(20);
    } while (GetTickCount64() < end);
    return nullptr;
}

std::string BytesOfHex(std::string_view hex) {
    std::string bytes;
    int digits = 0;
    int value = 0;
    for (const char c : hex) {
        // Spaces are skipped, so "41 42" and "4142" give the same bytes.
        if (c == ' ') continue;
        // Any other character, '?' included, counts as digit 0: "4?" gives 0x40. A trailing odd
        // digit is never appended, so "414" gives only 0x41.
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 0;
        value = value * 16 + digit;
        // Every second digit completes a byte, so value stays within 0..255 before it is reset.
        if (++digits % 2 == 0) {
            bytes += static_cast<char>(value);
            value = 0;
        }
    }
    return bytes;
}

void FindTest::SetUpTestSuite() {
    MainWindowTest::SetUpTestSuite();
    // Runs after the base setup, so the main window exists before the comparison window opens.
    compare = OpenWindow(CompareWindowTable());
}

void FindTest::SetUp() {
    MainWindowTest::SetUp();
    ASSERT_NE(compare, nullptr);
    ASSERT_TRUE(compare->isOpen());
    for (const char* box : {"编辑框_特征码1", "编辑框_特征码2", "编辑框_结果"}) compareBox(box).setText("");
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // A folder per test name keeps the files of one test apart from another's; leftovers from an
    // earlier run are removed first, and errors are ignored.
    folder = std::filesystem::temp_directory_path() / (std::string("morvane-find-") + test->name());
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
}

void FindTest::TearDown() {
    if (SearchRunning()) {
        // Closing the results window ends the running search; the wait is capped at 5 s and its
        // outcome is not checked.
        PostMessageW(results()->hwnd(), WM_CLOSE, 0, 0);
        PumpUntil([] { return !SearchRunning(); }, 5000);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    // The base teardown comes last, after the search has stopped and the folder is gone.
    MainWindowTest::TearDown();
}

std::filesystem::path FindTest::write(const std::filesystem::path& name, const std::string& bytes) {
    // make_preferred turns "dir/a.bin" into the backslash form that the results list shows.
    const std::filesystem::path path = (folder / name).make_preferred();
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the path is returned.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Looked up on every call instead of cached; null while no results window is open.
Window* FindTest::results() { return FindOpenWindow(ResultsWindowTable()); }

bool FindTest::waitForSearch(int timeoutMilliseconds) {
    // A drop is posted: the search starts once the window has handled it.
    ProcessPendingEvents();
    return PumpUntil([] { return !SearchRunning(); }, timeoutMilliseconds);
}

std::wstring FindTest::summary() {
    Window* window = results();
    return window ? WideFromText((*window)["透明标签_摘要"].text()) : L"(no results window)";
}

std::vector<std::wstring> FindTest::rows() {
    std::vector<std::wstring> shown;
    Window* window = results();
    if (!window) return shown;
    ListView list((*window)["列表_命中"]);
    for (std::size_t row = 0; row < list.shownRowCount(); ++row) {
        std::wstring line;
        // Five cells joined by '|', so empty cells show as adjacent bars, as in "path|0x0|||[41
        // 42]".
        for (std::size_t column = 0; column < 5; ++column) {
            if (column) line += L'|';
            line += list.shownCell(row, column);
        }
        shown.push_back(line);
    }
    return shown;
}

}  // namespace morvane::ui::testing
