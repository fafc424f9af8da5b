/*
 * Packs the paths into one movable global block after a DROPFILES header and posts it as
 * WM_DROPFILES, so the window handles it as a shell drop.
 */
#include "ui/tests/shell_drop.h"

#include <shlobj.h>

#include <cstring>
#include <string>

namespace morvane::ui::testing {

void PostDroppedFiles(HWND window, const std::vector<std::filesystem::path>& paths, POINT client) {
    std::wstring list;
    for (const auto& path : paths) {
        list += path.wstring();
        list += L'\0';
    }
    // A second zero ends the list; with no paths the list is this one zero.
    list += L'\0';
    const std::size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GHND, bytes);
    auto* header = static_cast<DROPFILES*>(GlobalLock(block));
    // The paths start right after the header, so their offset is its size.
    header->pFiles = sizeof(DROPFILES);
    header->pt = client;
    header->fNC = FALSE;
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
    GlobalUnlock(block);
    PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
}

}  // namespace morvane::ui::testing
