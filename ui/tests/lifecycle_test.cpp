// Start-up and the end of the program, through the program's own entry.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/compare_window.h"
#include "ui/live_conversion.h"
#include "ui/main_window.h"
#include "ui/start_up.h"
#include "ui/system_calls.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/window.h"

namespace morvane::ui {
namespace {

// Record shared by the timer callbacks, the failure recorder and the exit procedures; each test
// clears it first and compares the whole sequence, so the order of entries matters.
std::vector<std::string> steps;
// Chooses which window the timer callbacks close first; the test loop sets it before each run of
// the program.
bool mainClosesFirst = true;

// Replaces the failure report with an entry in steps, so the test can see that the report was made
// and in what order.
class FailureRecorder final : public SystemCalls {
public:
    void ReportStartUpFailure() override { steps.push_back("failure reported"); }
};

// Gives the handle of the open window built from the table, or nullptr when none is open; callers
// use it both to test whether a window is open and to post messages to it.
HWND WindowOf(const WindowTable& table) {
    Window* window = FindOpenWindow(table);
    return window ? window->hwnd() : nullptr;
}

// Second timer callback. Killing the timer makes it fire once, because a thread timer repeats
// until killed. It checks that only the survivor is open, records the result, then posts WM_CLOSE
// to the survivor; that close should end RunProgram.
void CALLBACK CloseSecond(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    const WindowTable& survivor = mainClosesFirst ? CompareWindowTable() : MainWindowTable();
    const WindowTable& closed = mainClosesFirst ? MainWindowTable() : CompareWindowTable();
    steps.push_back(WindowOf(closed) == nullptr && WindowOf(survivor) != nullptr ? "one window open" : "unexpected");
    PostMessageW(WindowOf(survivor), WM_CLOSE, 0, 0);
}

// First timer callback, dispatched by RunProgram's own message loop. It opens the comparison
// window, posts a close to the first window, and arms CloseSecond 100 ms later, so the queued
// close is handled before that check runs.
void CALLBACK OpenCompareThenCloseFirst(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    Window* main = FindOpenWindow(MainWindowTable());
    // SendMessageW runs the button's click handler before returning, so the comparison window
    // already exists when the next line looks for it.
    SendMessageW((*main)["按钮_对比特征码"].hwnd(), BM_CLICK, 0, 0);
    steps.push_back(WindowOf(CompareWindowTable()) ? "compare open" : "compare missing");
    PostMessageW(WindowOf(mainClosesFirst ? MainWindowTable() : CompareWindowTable()), WM_CLOSE, 0, 0);
    // With a null window, SetTimer ignores the id it is given and picks a new one; CloseSecond
    // receives that id and kills that timer.
    SetTimer(nullptr, 0, 100, CloseSecond);
}

// Runs both closing orders. The expected steps show that the exit procedure runs once, and only
// after the second window has closed.
TEST(Lifecycle, ProgramEndsWhenTheLastWindowClosesInEitherOrder) {
    for (const bool mainFirst : {true, false}) {
        mainClosesFirst = mainFirst;
        steps.clear();
        InitialiseToolkit();
        RegisterExitProcedure([] { steps.push_back("exit procedure"); });
        // The timer is armed before RunProgram, so its loop is what dispatches
        // OpenCompareThenCloseFirst.
        SetTimer(nullptr, 0, 100, OpenCompareThenCloseFirst);
        EXPECT_EQ(RunProgram(MainWindowTable()), 0);
        EXPECT_EQ(steps, (std::vector<std::string>{"compare open", "one window open", "exit procedure"}))
            << (mainFirst ? "main window closed first" : "comparison window closed first");
        // Once RunProgram has returned, no window built by the program is left open.
        EXPECT_EQ(OpenWindowCount(), 0);
    }
}

// Creation handler that destroys its own window, so opening any window built from a table that
// uses it fails.
void RefuseToOpen(Window& window) { DestroyWindow(window.hwnd()); }
const WindowTable kUnopenable{"x", 100, 100, {}, RefuseToOpen};

TEST(Lifecycle, MainWindowThatCannotBeCreatedIsReportedAndSkipsExitProcedures) {
    steps.clear();
    FailureRecorder recorder;
    // The recorder is a local, so the calls are switched back to nullptr as soon as RunProgram
    // returns, before the recorder leaves scope.
    UseSystemCalls(&recorder);
    RegisterExitProcedure([] { steps.push_back("exit procedure"); });
    EXPECT_NE(RunProgram(kUnopenable), 0);
    UseSystemCalls(nullptr);
    EXPECT_EQ(steps, std::vector<std::string>{"failure reported"});
    // Those procedures are gone for good: a later loop does not run them.
    Window* other = OpenWindow(CompareWindowTable());
    ASSERT_NE(other, nullptr);
    // The close is queued before the loop starts, so RunMessageLoop ends once the comparison
    // window has closed.
    PostMessageW(other->hwnd(), WM_CLOSE, 0, 0);
    RunMessageLoop();
    EXPECT_EQ(steps, std::vector<std::string>{"failure reported"});
}

// Conversion function that handles the queued WM_CLOSE in its middle, then returns a result the
// test expects to be dropped.
Text PumpThenAnswer(std::string_view, WindowTies& ties) {
    ties.ProcessPendingEvents();
    return "late";
}

// The user closes the window while a long conversion pumps its events.
TEST(Lifecycle, ClosingTheMainWindowDuringAConversionIsSafe) {
    InitialiseToolkit();
    Window* main = OpenWindow(MainWindowTable());
    ASSERT_NE(main, nullptr);
    // The close is posted but not handled yet; it is dispatched only inside the conversion's event
    // pump.
    PostMessageW(main->hwnd(), WM_CLOSE, 0, 0);
    {
        HandlerScope handler;  // as when a click or an edit runs it
        // After the conversion returns, the window is closed and 编辑框2 still reads empty, so the
        // late answer was not written to a closed window.
        ConvertForMode(*main, {.radio = "单选框_Ascii到文本", .convert = PumpThenAnswer});
        EXPECT_FALSE(main->isOpen());
        EXPECT_EQ((*main)["编辑框2"].text(), "");
    }
    // The open-window count is checked only after the handler scope ends and the queue is pumped,
    // not inside the scope, where main is still being read.
    ProcessPendingEvents();
    EXPECT_EQ(OpenWindowCount(), 0);
}

}  // namespace
}  // namespace morvane::ui
