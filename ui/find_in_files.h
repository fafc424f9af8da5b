// The ways into finding in files from the main and the comparison window:
// files dropped on them, and 在文件中查找… in their system menus, which asks
// for files with the system's Open dialog. What is searched is the hex the
// window shows; nothing dropped or chosen ever changes a box.
#pragma once

#include <filesystem>
#include <span>

#include "ui/toolkit/window.h"

namespace morvane::ui {

void OnFilesDroppedOnMain(Window& window, std::span<const std::filesystem::path> files);
void OnFindInFilesFromMain(Window& window);
void OnFilesDroppedOnCompare(Window& window, std::span<const std::filesystem::path> files);
void OnFindInFilesFromCompare(Window& window);

// The results window stands above other windows exactly when the main window does.
void FollowMainWindowTopMost();

}  // namespace morvane::ui
