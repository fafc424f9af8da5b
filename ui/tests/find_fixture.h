// The main and comparison windows with files to find in: a folder of small
// files made for each test, drops posted as the shell posts them, and the
// results window read as a user reads it.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ui/tests/main_window_fixture.h"
#include "ui/tests/shell_drop.h"

namespace morvane::ui::testing {

// Runs work on a thread of its own while this thread goes on (and may be held
// in a modal loop, such as a menu's or a dialog's, that the work must end).
class Beside {
public:
    explicit Beside(std::function<void()> work) : thread_(std::move(work)) {}
    ~Beside() { thread_.join(); }
    Beside(const Beside&) = delete;
    Beside& operator=(const Beside&) = delete;

private:
    std::thread thread_;
};

// Presses the keys in order and releases them in reverse, as real input, from
// any thread and without handling events (the thread that owns the windows
// may be held in a menu's or a dialog's loop meanwhile).
void SendKeysNow(std::initializer_list<WORD> keys);

// A top-level window of this process with this class and title once it shows, or null.
HWND WaitForWindow(const wchar_t* windowClass, const wchar_t* title, int timeoutMilliseconds = 10000);

class FindTest : public MainWindowTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A file of the test's folder with these bytes (folders made on the way).
    std::filesystem::path write(const std::filesystem::path& name, const std::string& bytes);

    static Window* results();
    // Waits for the search to end; false when it did not within the time.
    static bool waitForSearch(int timeoutMilliseconds = 20000);
    static std::wstring summary();
    // Every row as the list shows it, its cells joined by '|'.
    static std::vector<std::wstring> rows();
    static Control& compareBox(std::string_view name) { return (*compare)[name]; }

    static Window* compare;
    std::filesystem::path folder;
};

// The bytes a hex text stands for ("41 4?" gives 41 40: a wildcard digit as 0).
std::string BytesOfHex(std::string_view hex);

}  // namespace morvane::ui::testing
