// What a search from the windows costs the program: a large file dropped on
// the main window, searched while the window thread keeps handling its
// messages. Prints, for each run, the search's time and speed, the longest
// the window thread spent on one message meanwhile, the time from Esc to the
// search's end, and the program's peak memory. The files are sparse (zeros,
// with a few planted hits), so they take no disk space and read at the speed
// of the page cache. Sizes in GiB as arguments (default 4).
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/main_window.h"
#include "ui/results_window.h"
#include "ui/tests/shell_drop.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/codepage.h"
#include "ui/toolkit/window.h"

namespace {

using namespace morvane::ui;
namespace fs = std::filesystem;

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(frequency);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

// A file of this size, zeros but for the bytes planted at the given offsets;
// extending a file leaves its end unwritten (sparse under Wine on Linux).
bool MakeSparseFile(const fs::path& path, std::uint64_t size, const std::vector<std::uint64_t>& at, const char* bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD ignored = 0;
    for (const std::uint64_t offset : at) {
        LARGE_INTEGER place{};
        place.QuadPart = static_cast<LONGLONG>(offset);
        SetFilePointerEx(file, place, nullptr, FILE_BEGIN);
        WriteFile(file, bytes, static_cast<DWORD>(std::strlen(bytes)), &ignored, nullptr);
    }
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
    const bool sized = SetEndOfFile(file) != FALSE;
    CloseHandle(file);
    return sized;
}

struct Run {
    double searchMs = 0;
    double longestMessageMs = 0;
    std::size_t messages = 0;
    UINT longestMessage = 0;
    double stopMs = -1;  // from Esc to the search's end; -1 when not stopped
};

// Handles the window thread's messages until the search ends, timing each;
// with escapeAfterMs set, presses Esc in the results list then.
Run Pump(double escapeAfterMs) {
    Run run;
    const LARGE_INTEGER start = Now();
    LARGE_INTEGER escapeAt{};
    bool escaped = false;
    while (SearchRunning()) {
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            const LARGE_INTEGER before = Now();
            TranslateMessage(&message);
            DispatchMessageW(&message);
            const double took = Milliseconds(before, Now());
            if (took > run.longestMessageMs) {
                run.longestMessageMs = took;
                run.longestMessage = message.message;
            }
            ++run.messages;
        } else {
            Sleep(1);
        }
        if (escapeAfterMs >= 0 && !escaped && Milliseconds(start, Now()) >= escapeAfterMs) {
            Window* results = FindOpenWindow(ResultsWindowTable());
            HWND list = results ? (*results)["列表_命中"].hwnd() : nullptr;
            PostMessageW(list, WM_KEYDOWN, VK_ESCAPE, 0);
            escapeAt = Now();
            escaped = true;
        }
    }
    const LARGE_INTEGER end = Now();
    run.searchMs = Milliseconds(start, end);
    if (escaped) run.stopMs = Milliseconds(escapeAt, end);
    ProcessPendingEvents();
    return run;
}

double PeakMiB() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(std::max(counters.PeakWorkingSetSize, counters.PeakPagefileUsage)) / (1 << 20);
}

// The results window's summary, in UTF-8 for the terminal.
std::string SummaryLine() {
    Window* results = FindOpenWindow(ResultsWindowTable());
    if (!results) return {};
    const std::wstring wide = WideFromText((*results)["透明标签_摘要"].text());
    std::string utf8(wide.size() * 3, '\0');
    utf8.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                             utf8.data(), static_cast<int>(utf8.size()), nullptr,
                                                             nullptr)));
    return utf8;
}

void Report(const char* what, std::uint64_t bytes, const Run& run) {
    std::printf("%-44s %9.0f ms %7.2f GB/s   longest message %6.1f ms (%04X; %zu handled)", what, run.searchMs,
                static_cast<double>(bytes) / run.searchMs / 1e6, run.longestMessageMs, run.longestMessage, run.messages);
    if (run.stopMs >= 0) std::printf("   Esc to end %6.1f ms", run.stopMs);
    std::printf("   peak %.0f MiB\n", PeakMiB());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::uint64_t> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoull(argv[i], nullptr, 10));
    if (sizes.empty()) sizes = {4};
    InitialiseToolkit();
    Window* main = OpenWindow(MainWindowTable());
    if (!main) return 1;
    const fs::path file = fs::temp_directory_path() / "morvane-find-bench.bin";
    std::printf("peak memory before any search: %.0f MiB\n", PeakMiB());
    for (const std::uint64_t gib : sizes) {
        const std::uint64_t bytes = gib << 30;
        if (!MakeSparseFile(file, bytes, {1 << 20, bytes / 2, bytes - 16}, "\x8B\x45\xF8")) {
            std::printf("cannot make a sparse file of %llu GiB\n", static_cast<unsigned long long>(gib));
            return 1;
        }
        char label[64];
        (*main)["编辑框1"].setText("8B 45 F8");
        testing::PostDroppedFiles(main->hwnd(), {file});
        ProcessPendingEvents();
        std::snprintf(label, sizeof label, "%llu GiB, 3 hits", static_cast<unsigned long long>(gib));
        Report(label, bytes, Pump(-1));
        std::printf("  %s\n", SummaryLine().c_str());

        testing::PostDroppedFiles(main->hwnd(), {file});
        ProcessPendingEvents();
        std::snprintf(label, sizeof label, "%llu GiB, Esc after 1 s", static_cast<unsigned long long>(gib));
        Report(label, bytes, Pump(1000));
    }
    // A pattern that hits at every byte: the rows stop at the limit, the count goes on.
    const std::uint64_t everywhere = std::uint64_t{256} << 20;
    MakeSparseFile(file, everywhere, {}, "");
    (*main)["编辑框1"].setText("00");
    testing::PostDroppedFiles(main->hwnd(), {file});
    ProcessPendingEvents();
    Report("256 MiB, a hit at every byte", everywhere, Pump(-1));
    std::printf("  %s\n", SummaryLine().c_str());
    fs::remove(file);
    return 0;
}
