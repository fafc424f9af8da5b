// The same live conversion with the system's edit controls, for comparison:
// two multi-line edit controls of the boxes' size and font, and a hidden one
// for the scratch text, driven the way the program drove them.
#include <windows.h>

#include <cstdio>
#include <string>

#include "core/hex.h"
#include "ui/bench/bench_figures.h"
#include "ui/toolkit/codepage.h"

namespace morvane::ui::bench {
namespace {

std::wstring TextOf(HWND edit) {
    std::wstring wide(static_cast<std::size_t>(GetWindowTextLengthW(edit)), L'\0');
    // GetWindowTextW needs room for the terminating null, one past the string's length. The string
    // is then cut to the characters actually copied.
    if (!wide.empty()) wide.resize(static_cast<std::size_t>(GetWindowTextW(edit, wide.data(), static_cast<int>(wide.size()) + 1)));
    return wide;
}

// Time inside the edit controls, apart from the conversion's own.
struct ControlTime {
    // Holds the sum of ticks spent inside the wrapped calls; a call's result, if any, is passed
    // back through.
    long long ticks = 0;
    template <class Call>
    auto operator()(Call call) {
        const long long start = Ticks();
        if constexpr (std::is_void_v<decltype(call())>) {
            call();
            ticks += Ticks() - start;
        } else {
            auto result = call();
            ticks += Ticks() - start;
            return result;
        }
    }
};


HWND MakeEdit(HWND parent, DWORD style, int x, int y, int width, int height, HFONT font) {
    HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | style, x, y, width, height, parent, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    // A limit of zero lifts the default one, so large pastes are not cut short.
    SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return edit;
}

}  // namespace

int RunSystemEditMeasurement(int modeIndex, int kib) {
    const BenchMode& mode = kBenchModes[modeIndex];
    const Text source = SourceOfSize(mode.source, static_cast<std::size_t>(kib) * 1024);
    HWND frame = CreateWindowExW(0, L"STATIC", L"system edit controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 516,
                                 232, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // A negative height asks for a character height of 15 logical units.
    HFONT font = CreateFontW(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0,
                             WideFromUtf8("微软雅黑").c_str());
    const DWORD boxStyle = WS_VISIBLE | ES_LEFT | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
    HWND sourceBox = MakeEdit(frame, boxStyle, 56, 6, 304, 48, font);
    HWND resultBox = MakeEdit(frame, boxStyle, 56, 60, 304, 48, font);
    // Without WS_VISIBLE, this box stays hidden.
    HWND scratch = MakeEdit(frame, ES_AUTOHSCROLL, 200, 48, 24, 20, font);

    ControlTime time;
    DetachedTies ties;
    const auto convert = [&] {
        // Reading the box counts as control time; the conversion itself does not.
        const Text text = TextFromWide(time([&] { return TextOf(sourceBox); }));
        const std::wstring result = WideFromText(mode.convert(text, ties));
        // The GBK hex results are kept in the scratch box as well.
        if (mode.convert == TextToAnsiHex || mode.convert == UnicodeHexToAnsiHex)
            time([&] { SetWindowTextW(scratch, result.c_str()); });
        // UpdateWindow paints at once, so the timing ends with both boxes painted.
        time([&] {
            SetWindowTextW(resultBox, result.c_str());
            UpdateWindow(sourceBox);
            UpdateWindow(resultBox);
        });
    };
    // Total runs from the input to the painted result. Boxes is the share spent in the wrapped
    // edit-control calls, reset for each measurement.
    const auto timed = [&](auto input) {
        time.ticks = 0;
        const long long start = Ticks();
        input();
        convert();
        return Timing{Milliseconds(Ticks() - start), Milliseconds(time.ticks)};
    };
    const std::wstring wide = WideFromText(source);
    // The whole source replaces the empty selection of the empty box, as a paste would.
    const Timing paste = timed([&] { time([&] { SendMessageW(sourceBox, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str())); }); });
    const wchar_t typed[2] = {static_cast<wchar_t>(mode.typed), 0};
    const Timing typedOne = timed([&] {
        time([&] {
            // Puts an empty selection at the end, then one character replaces it, as typing would.
            const int end = GetWindowTextLengthW(sourceBox);
            SendMessageW(sourceBox, EM_SETSEL, end, end);
            SendMessageW(sourceBox, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(typed));
        });
    });
    // Prints four numbers on one line, in the form MeasureSystemEdits parses.
    std::printf("%f %f %f %f\n", paste.total, paste.boxes, typedOne.total, typedOne.boxes);
    std::fflush(stdout);
    return 0;
}

bool MeasureSystemEdits(int modeIndex, int kib, int timeoutSeconds, Figures& figures) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return false;
    // Only the write end is inherited, so the child's standard output is the pipe.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    // Runs this same program with --system-edit, which main hands to RunSystemEditMeasurement.
    std::wstring command = L"\"" + std::wstring(program) + L"\" --system-edit " + std::to_wstring(modeIndex) + L" " +
                           std::to_wstring(kib);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                        &process) != FALSE;
    // The child holds its own copy of the write end.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return false;
    }
    // A run that passes the limit is ended and counts as not finished.
    const bool finished = WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeoutSeconds) * 1000) == WAIT_OBJECT_0;
    if (!finished) TerminateProcess(process.hProcess, 1);
    char output[256] = {};
    DWORD read = 0;
    // Reads once, after the child has exited. The buffer keeps a zero at its end, so sscanf sees a
    // terminated string.
    if (finished) ReadFile(readEnd, output, sizeof output - 1, &read, nullptr);
    CloseHandle(readEnd);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Success needs all four figures parsed; a run that wrote fewer counts as failed.
    return finished && std::sscanf(output, "%lf %lf %lf %lf", &figures.paste.total, &figures.paste.boxes,
                                   &figures.typed.total, &figures.typed.boxes) == 4;
}

}  // namespace morvane::ui::bench
