/*
 * Builds the signature comparison window from constant tables. Each control row gives a name,
 * kind, rectangle, text, settings and handlers, and the window table ties those rows to a title,
 * size, tab order, system menu and dropped-file handler. The button handlers reach the three edit
 * boxes by name: they read each box's text, reshape it with core functions and write it back.
 * CompareWindowTable hands out the one table.
 */
#include "ui/compare_window.h"

#include <string_view>

#include "core/shaping.h"
#include "ui/find_in_files.h"
#include "ui/main_commands.h"
#include "ui/skin_steps.h"
#include "ui/toolkit/window.h"

namespace morvane::ui {
namespace {

// Always taken in this order.
constexpr std::string_view kBoxes[] = {"编辑框_特征码1", "编辑框_特征码2", "编辑框_结果"};

void OnCompare(Window& window) {
    // The result box is emptied before the merge is computed and written into it.
    window["编辑框_结果"].setText("");
    window["编辑框_结果"].setText(MergeSignatures(window["编辑框_特征码1"].text(), window["编辑框_特征码2"].text()));
}

void OnSplitAll(Window& window) {
    for (std::string_view name : kBoxes) {
        const Text text = window[name].text();
        // A text that already has a space inside is left as it is; only texts without one are
        // split into pairs.
        if (!HasInnerSpace(text)) window[name].setText(SplitIntoPairs(text));
    }
}

void OnRemoveAllSpaces(Window& window) {
    for (std::string_view name : kBoxes) window[name].setText(RemoveSpaces(window[name].text()));
}

void OnClearAll(Window& window) {
    // Takes a skin tint step before the boxes are emptied, as the creation handler does.
    SkinTintStep();
    for (std::string_view name : kBoxes) window[name].setText("");
}

void OnCreated(Window&) { SkinTintStep(); }

constexpr Settings kBox{.font = {14}, .multiLine = true};
constexpr Settings kLabel{.verticallyCentred = true};
// Every edit box shares this handler, so Ctrl+A selects all in any of them.
constexpr Handlers kBoxHandlers{.keyPressed = SelectAllOnCtrlA};

constexpr ControlRow kControls[] = {
    {"透明标签_特征码_标签1", ControlKind::Label, {6, 24, 48, 24}, "特征码1：", kLabel},
    {"编辑框_特征码1", ControlKind::EditBox, {56, 8, 296, 56}, "", kBox, kBoxHandlers},
    {"透明标签_特征码_标签2", ControlKind::Label, {8, 96, 48, 24}, "特征码2：", kLabel},
    {"编辑框_特征码2", ControlKind::EditBox, {56, 72, 296, 56}, "", kBox, kBoxHandlers},
    {"透明标签_特征码_标签3", ControlKind::Label, {16, 152, 40, 24}, "结果：", kLabel},
    {"编辑框_结果", ControlKind::EditBox, {56, 136, 296, 56}, "", kBox, kBoxHandlers},
    {"按钮_去空格", ControlKind::Button, {43, 200, 72, 24}, "去空格", {}, {.clicked = OnRemoveAllSpaces}},
    {"按钮_22分开", ControlKind::Button, {115, 200, 72, 24}, "22分开", {}, {.clicked = OnSplitAll}},
    {"按钮_对比", ControlKind::Button, {188, 200, 72, 24}, "对比", {}, {.clicked = OnCompare}},
    {"按钮_清空", ControlKind::Button, {259, 200, 72, 24}, "清空", {}, {.clicked = OnClearAll}},
};

// The three boxes from the top, then the buttons from the left.
constexpr std::string_view kTabOrder[] = {
    "编辑框_特征码1", "编辑框_特征码2", "编辑框_结果", "按钮_去空格", "按钮_22分开", "按钮_对比", "按钮_清空",
};

constexpr MenuItem kSystemMenu[] = {{"在文件中查找…", OnFindInFilesFromCompare}};

// The tab order and system menu come from the tables above, and dropped files go to
// OnFilesDroppedOnCompare.
constexpr WindowTable kCompareWindow{.title = "对比特征码",
                                     .width = 380,
                                     .height = 259,
                                     .controls = kControls,
                                     .created = OnCreated,
                                     .tabOrder = kTabOrder,
                                     .filesDropped = OnFilesDroppedOnCompare,
                                     .systemMenu = kSystemMenu};

}  // namespace

const WindowTable& CompareWindowTable() { return kCompareWindow; }

}  // namespace morvane::ui
