// Looks at a running Morvane.exe from another process, for checks that drive the
// program itself with real input from outside (a script with xdotool):
//   program_probe window   waits for the main window; prints whether the skin
//                          engine themes it and the screen points of the text
//                          mode and the source box; exit code 0 when themed
//   program_probe result   prints the result box's text
//   program_probe version FILE...
//                          prints the version resource of each FILE as the
//                          file properties show it: the fixed version and the
//                          texts, each line after the file's name
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "ui/main_window.h"
#include "ui/toolkit/codepage.h"

namespace {

using morvane::ui::ControlRow;
using morvane::ui::MainWindowTable;

// The property the skin engine gives every window it themes.
constexpr wchar_t kThemedProperty[] = L"MorvaneSkinEngine.Window";

HWND WaitForMainWindow(int seconds) {
    const std::wstring title = morvane::ui::WideFromUtf8(MainWindowTable().title);
    for (int i = 0; i < seconds * 10; ++i) {
        if (HWND window = FindWindowW(nullptr, title.c_str()); window && IsWindowVisible(window)) return window;
        Sleep(100);
    }
    return nullptr;
}

const ControlRow* Row(std::string_view name) {
    for (const ControlRow& row : MainWindowTable().controls) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

// The middle of a control on the screen, from its place in the table and the window's DPI.
POINT ScreenCentre(HWND window, std::string_view name) {
    const ControlRow* row = Row(name);
    const int dpi = static_cast<int>(GetDpiForWindow(window));
    POINT point{MulDiv(row->place.left + row->place.width / 2, dpi, 96),
                MulDiv(row->place.top + row->place.height / 2, dpi, 96)};
    ClientToScreen(window, &point);
    return point;
}

void PrintUtf8(const std::wstring& text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
}

int ShowWindowFacts(HWND window) {
    const bool themed = GetPropW(window, kThemedProperty) != nullptr;
    std::printf("%s\n", themed ? "themed" : "not themed");
    for (const char* name : {"单选框_文本到Ascii", "编辑框1"}) {
        const POINT point = ScreenCentre(window, name);
        std::printf("%s %ld %ld\n", name, point.x, point.y);
    }
    return themed ? 0 : 1;
}

int ShowResult(HWND window) {
    POINT centre = ScreenCentre(window, "编辑框2");
    HWND box = WindowFromPoint(centre);
    if (box == nullptr || GetAncestor(box, GA_ROOT) != window) {
        std::printf("no result box at %ld %ld\n", centre.x, centre.y);
        return 1;
    }
    std::wstring text(static_cast<std::size_t>(SendMessageW(box, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(SendMessageW(box, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    PrintUtf8(text);
    return 0;
}

// One line a field: "NAME FileVersion 1.0.0", "NAME FixedFileVersion 1.0.0.0", ...
// where NAME is the file's name without its folder.
int ShowVersion(const std::wstring& file) {
    const std::wstring name = file.substr(file.find_last_of(L"\\/") + 1);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::string block(size, '\0');
    if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, block.data())) {
        PrintUtf8(name + L" has no version resource");
        return 1;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && length >= sizeof *fixed) {
        const auto print = [&name](const wchar_t* field, DWORD high, DWORD low) {
            wchar_t version[48];
            swprintf(version, 48, L"%u.%u.%u.%u", unsigned{HIWORD(high)}, unsigned{LOWORD(high)}, unsigned{HIWORD(low)},
                     unsigned{LOWORD(low)});
            PrintUtf8(name + L" " + field + L" " + version);
        };
        print(L"FixedFileVersion", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
        print(L"FixedProductVersion", fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    }
    // The texts of the first language the block names, as Explorer reads them.
    struct Translation {
        WORD language, codePage;
    }* translation = nullptr;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
        length < sizeof *translation) {
        PrintUtf8(name + L" has no translation");
        return 1;
    }
    for (const wchar_t* field : {L"FileVersion", L"ProductVersion", L"ProductName", L"OriginalFilename",
                                 L"FileDescription", L"LegalCopyright"}) {
        wchar_t path[96];
        swprintf(path, 96, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codePage, field);
        wchar_t* value = nullptr;
        if (!VerQueryValueW(block.data(), path, reinterpret_cast<void**>(&value), &length) || length == 0) continue;
        PrintUtf8(name + L" " + field + L" " + value);
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring_view command = argc > 1 ? argv[1] : L"";
    if (command == L"version" && argc > 2) {
        int status = 0;
        for (int i = 2; i < argc; ++i) status |= ShowVersion(argv[i]);
        return status;
    }
    HWND window = WaitForMainWindow(command == L"window" ? 120 : 5);
    if (window == nullptr) {
        std::printf("no main window\n");
        return 2;
    }
    if (command == L"window") return ShowWindowFacts(window);
    if (command == L"result") return ShowResult(window);
    std::printf("usage: program_probe window|result|version FILE...\n");
    return 2;
}
