#include "ui/find_in_files.h"

#include <string_view>
#include <vector>

#include "ui/live_conversion.h"
#include "ui/main_window.h"
#include "ui/results_window.h"
#include "ui/system_calls.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/open_files_dialog.h"

namespace morvane::ui {
namespace {

// A box and the caption the user knows it by.
struct SearchedBox {
    std::string_view name;
    std::string_view caption;
};

// The result box when the mode makes hexadecimal of the source; otherwise the
// source box, which then holds the hexadecimal (or the mode is not chosen yet).
SearchedBox MainWindowBox(Window& window) {
    if (HexResultModeSelected(window)) return {"编辑框2", "结果"};
    return {"编辑框1", "原文"};
}

// The merged signature, or the first one while nothing is merged.
SearchedBox CompareWindowBox(Window& window) {
    if (window["编辑框_结果"].characterCount() != 0) return {"编辑框_结果", "结果"};
    return {"编辑框_特征码1", "特征码1"};
}

void SearchDropped(Window& window, SearchedBox box, std::span<const std::filesystem::path> files) {
    FindInFiles(box.caption, window[box.name].text(), {files.begin(), files.end()});
    FollowMainWindowTopMost();
}

void SearchChosen(Window& window, SearchedBox box) {
    const Text text = window[box.name].text();
    if (!CheckSearchable(box.caption, text)) {
        FollowMainWindowTopMost();
        return;
    }
    std::vector<std::filesystem::path> files = AskForFilesToOpen(window.hwnd(), "在文件中查找");
    if (files.empty()) return;
    FindInFiles(box.caption, text, std::move(files));
    FollowMainWindowTopMost();
}

}  // namespace

void OnFilesDroppedOnMain(Window& window, std::span<const std::filesystem::path> files) {
    SearchDropped(window, MainWindowBox(window), files);
}

void OnFindInFilesFromMain(Window& window) { SearchChosen(window, MainWindowBox(window)); }

void OnFilesDroppedOnCompare(Window& window, std::span<const std::filesystem::path> files) {
    SearchDropped(window, CompareWindowBox(window), files);
}

void OnFindInFilesFromCompare(Window& window) { SearchChosen(window, CompareWindowBox(window)); }

void FollowMainWindowTopMost() {
    Window* results = FindOpenWindow(ResultsWindowTable());
    if (!results) return;
    Window* main = FindOpenWindow(MainWindowTable());
    CurrentSystemCalls().SetTopMost(results->hwnd(), main && (*main)["选择框_窗口置顶"].checked() == 1);
}

}  // namespace morvane::ui
