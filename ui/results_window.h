// The results window 查找结果: one for the program, reused by every search
// from either window. It lists a row per hit and per file that could not be
// read, under a summary line, while the search runs on a thread of its own.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "ui/toolkit/control_table.h"

namespace morvane::ui {

class Window;

const WindowTable& ResultsWindowTable();

// Opens the results window (or brings it forward), ends a search still
// running in it and searches the files for the signature the text holds.
// When the text is empty or no signature, the summary says so, naming the
// box by its caption, and nothing is searched. The window it returns is open.
Window* FindInFiles(std::string_view boxCaption, const Text& text, std::vector<std::filesystem::path> files);

// The same check alone, for a way in that asks for files only once the text
// is known to be a signature: false when it is not, the window having said why.
bool CheckSearchable(std::string_view boxCaption, const Text& text);

// True while a search runs in the results window.
bool SearchRunning();
// How many searches the window has let go of (closed, or replaced by another)
// are still reading their last block.
std::size_t SearchesEnding();

}  // namespace morvane::ui
