// Files dropped on a window as the shell drops them, for tests and benchmarks.
#pragma once

#include <windows.h>

#include <filesystem>
#include <vector>

namespace morvane::ui::testing {

// Posts WM_DROPFILES as the shell does when files are dropped at a point of
// the window's client area: a movable global block holding a DROPFILES header
// and the wide paths, each ended by a zero, the list by another.
void PostDroppedFiles(HWND window, const std::vector<std::filesystem::path>& paths, POINT client = {20, 20});

}  // namespace morvane::ui::testing
