#include "ui/results_window.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/find/find_results.h"
#include "ui/find/search_job.h"
#include "ui/find/search_run.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/clipboard.h"
#include "ui/toolkit/codepage.h"
#include "ui/toolkit/list_view.h"
#include "ui/toolkit/progress_bar.h"
#include "ui/toolkit/window.h"

namespace morvane::ui {
namespace {

// How often the window takes what the search has found, and how long a
// search runs before its progress bar shows.
constexpr int kTakePeriodMs = 100;
constexpr ULONGLONG kProgressAfterMs = 300;

// The search the window shows; there is one window, so one of these.
struct Session {
    find::FindResults results;
    std::unique_ptr<find::SearchRun> run;
    // Searches told to stop that may still be reading their last block: the
    // window never waits for them, and lets go of each once it has ended.
    std::vector<std::unique_ptr<find::SearchRun>> stopping;
    ULONGLONG startedAt = 0;
    std::string shownSummary;  // what the summary label holds, so that it is only rewritten on a change
};

Session& TheSession() {
    static Session session;
    return session;
}

void ShowProgress(Window& window) {
    const Session& session = TheSession();
    const find::SearchProgress& progress = session.results.progress();
    ProgressBar bar(window["进度条_查找"]);
    const bool longRunning = session.run && GetTickCount64() - session.startedAt >= kProgressAfterMs;
    bar.show(progress.bytesSearched, progress.bytesPlanned);
    bar.setVisible(longRunning && !progress.finished);
}

void ShowResults(Window& window) {
    Session& session = TheSession();
    ListView(window["列表_命中"]).showRows();
    if (std::string summary = session.results.summary(); summary != session.shownSummary) {
        window["透明标签_摘要"].setText(Gbk(summary));
        session.shownSummary = std::move(summary);
    }
    ShowProgress(window);
}

void TakeFound(Window& window) {
    Session& session = TheSession();
    if (session.run) {
        find::SearchRun::Batch batch = session.run->take();
        const bool finished = batch.progress.finished;
        session.results.add(std::move(batch));
        if (finished) {
            session.run.reset();
            window["时钟_查找"].setPeriod(0);
        }
    }
    ShowResults(window);
}

void OnTakeTick(Window& window) { TakeFound(window); }

void CopySelectedRows(Window& window) {
    const std::string text = TheSession().results.copyText(ListView(window["列表_命中"]).selectedRows());
    if (text.empty()) return;
    const std::wstring wide = WideFromUtf8(text);
    SetClipboardText(window.hwnd(), std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

bool OnListKey(Window& window, Control& list, KeyEvent key) {
    if (key.modifiers != kCtrl) return true;
    switch (key.key) {
        case 'A':
            ListView(list).selectAllRows();
            return false;
        case 'C':
            CopySelectedRows(window);
            return false;
        default:
            return true;
    }
}

// Esc ends a running search and keeps what it found; with none running it closes the window.
void OnEscape(Window& window) {
    Session& session = TheSession();
    if (session.run) {
        session.run->stop();
        return;  // the next take shows it ended
    }
    PostMessageW(window.hwnd(), WM_CLOSE, 0, 0);
}

void OnCreated(Window& window) { ListView(window["列表_命中"]).setRowSource(&TheSession().results); }

// Ends the search the window shows without waiting for it, keeping nothing
// of it; and lets go of those ended before.
void EndSearch(Window& window) {
    Session& session = TheSession();
    std::erase_if(session.stopping, [](const auto& run) { return run->finished(); });
    if (session.run) {
        session.run->stop();
        session.stopping.push_back(std::move(session.run));
    }
    window["时钟_查找"].setPeriod(0);
}

// Closing ends the search; what it found goes with the window.
void OnClosed(Window& window) {
    Session& session = TheSession();
    EndSearch(window);
    ListView(window["列表_命中"]).setRowSource(nullptr);
    session.results.refuse("");
    session.shownSummary.clear();
}

constexpr MenuItem kListMenu[] = {{"复制", CopySelectedRows}};

constexpr ListColumn kColumns[] = {
    {"文件", 180}, {"偏移", 72}, {"节", 50}, {"RVA", 64}, {"上下文", 230},
};

constexpr ControlRow kControls[] = {
    {"透明标签_摘要", ControlKind::Label, {8, 6, 618, 20}, "", {.verticallyCentred = true}},
    {"列表_命中", ControlKind::ListView, {8, 30, 618, 270}, "", {.columns = kColumns, .contextMenu = kListMenu},
     {.keyPressed = OnListKey}},
    {"进度条_查找", ControlKind::ProgressBar, {8, 306, 618, 14}, "", {.hidden = true}},
    {"时钟_查找", ControlKind::Timer, {}, "", {}, {.tick = OnTakeTick}},
};

constexpr WindowTable kResultsWindow{.title = "查找结果",
                                     .width = 640,
                                     .height = 360,
                                     .controls = kControls,
                                     .created = OnCreated,
                                     .escapePressed = OnEscape,
                                     .closed = OnClosed};

Window* OpenResults() {
    Window* window = OpenWindow(kResultsWindow);
    if (window) SetFocus((*window)["列表_命中"].hwnd());
    return window;
}

std::string RefusalLine(std::string_view boxCaption, const Text& text) {
    const std::string box(boxCaption);
    if (text.empty()) return box + "是空的，没有可查找的特征码";
    const std::optional<find::PatternRefusal> refusal = find::RefusalOf(text);
    if (!refusal) return {};
    if (refusal->column == 0) return box + "中没有可查找的特征码（" + refusal->what + "）";
    return box + "中没有可查找的特征码（第 " + std::to_string(refusal->column) + " 列：" + refusal->what + "）";
}

}  // namespace

const WindowTable& ResultsWindowTable() { return kResultsWindow; }

bool CheckSearchable(std::string_view boxCaption, const Text& text) {
    const std::string refusal = RefusalLine(boxCaption, text);
    if (refusal.empty()) return true;
    if (Window* window = OpenResults()) {
        EndSearch(*window);
        TheSession().results.refuse(refusal);
        ShowResults(*window);
    }
    return false;
}

Window* FindInFiles(std::string_view boxCaption, const Text& text, std::vector<std::filesystem::path> files) {
    if (!CheckSearchable(boxCaption, text)) return FindOpenWindow(kResultsWindow);
    Window* window = OpenResults();
    if (!window) return nullptr;
    EndSearch(*window);
    Session& session = TheSession();
    session.results.start(find::ShownPattern(text));
    session.startedAt = GetTickCount64();
    session.run = std::make_unique<find::SearchRun>(text, std::move(files), find::kRowLimit);
    ShowResults(*window);
    (*window)["时钟_查找"].setPeriod(kTakePeriodMs);
    return window;
}

bool SearchRunning() { return TheSession().run != nullptr; }

std::size_t SearchesEnding() {
    const auto& stopping = TheSession().stopping;
    const auto ending = std::count_if(stopping.begin(), stopping.end(), [](const auto& run) { return !run->finished(); });
    return static_cast<std::size_t>(ending);
}

}  // namespace morvane::ui
