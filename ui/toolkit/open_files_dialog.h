// The system's Open dialog, several files at once allowed.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string_view>
#include <vector>

namespace morvane::ui {

// The files the user chose, in the dialog's order; none when cancelled.
// Modal to the owner; its title is a UTF-8 source literal.
std::vector<std::filesystem::path> AskForFilesToOpen(HWND owner, std::string_view title);

}  // namespace morvane::ui
