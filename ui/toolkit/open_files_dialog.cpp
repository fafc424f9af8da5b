/*
 * Shows the system's Open dialog, Explorer style with multiple selection, and asks for existing
 * files only. The chosen names are returned in one large buffer as a null-separated list, which
 * ChosenPaths splits into full paths: a lone entry is already a complete path, and otherwise the
 * first entry is the folder that prefixes each name after it.
 */
#include "ui/toolkit/open_files_dialog.h"

#include <commdlg.h>

#include <string>

#include "ui/toolkit/codepage.h"

namespace morvane::ui {
namespace {

// Room for some thousand chosen names; the dialog says nothing when it runs out.
constexpr std::size_t kNameRoom = 1 << 17;

// "folder\0name\0name\0\0" for several files, "path\0\0" for one.
std::vector<std::filesystem::path> ChosenPaths(const std::wstring& names) {
    std::vector<std::wstring> parts;
    // Stops at the first empty entry, which marks the double-null end: "C:\d\0a.txt\0b.txt\0\0"
    // gives the parts C:\d, a.txt and b.txt, which become C:\d\a.txt and C:\d\b.txt.
    for (std::size_t at = 0; at < names.size() && names[at] != L'\0';) {
        const std::size_t end = names.find(L'\0', at);
        parts.push_back(names.substr(at, end - at));
        at = end + 1;
    }
    std::vector<std::filesystem::path> paths;
    if (parts.size() == 1) {
        paths.emplace_back(parts.front());
    } else {
        // With no parts at all, this loop does not run and no paths are returned.
        for (std::size_t i = 1; i < parts.size(); ++i) paths.push_back(std::filesystem::path(parts.front()) / parts[i]);
    }
    return paths;
}

}  // namespace

std::vector<std::filesystem::path> AskForFilesToOpen(HWND owner, std::string_view title) {
    // Zero-filled, so the dialog opens with no file name already typed.
    std::wstring names(kNameRoom, L'\0');
    const std::wstring caption = WideFromUtf8(title);
    // A display text and its pattern, ending in a double null: a single filter that matches every
    // file.
    static const wchar_t kFilter[] = L"所有文件 (*.*)\0*.*\0";
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kFilter;
    dialog.lpstrFile = names.data();
    dialog.nMaxFile = static_cast<DWORD>(names.size());
    dialog.lpstrTitle = caption.c_str();
    // OFN_NOCHANGEDIR leaves the process's current directory as it was.
    dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                   OFN_NOCHANGEDIR;
    // GetOpenFileNameW fails on a cancel and on errors such as a buffer too small, and both give
    // no paths.
    if (!GetOpenFileNameW(&dialog)) return {};
    return ChosenPaths(names);
}

}  // namespace morvane::ui
