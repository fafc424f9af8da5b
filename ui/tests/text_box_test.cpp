// The toolkit's own text box, driven with real keys and mouse under a real
// window: editing, selection, the clipboard, undo, the menu, Chinese input,
// the edit-control messages and bad input.
#include <windows.h>
#include <commctrl.h>
#include <imm.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ui/tests/gui_support.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/clipboard.h"
#include "ui/toolkit/codepage.h"
#include "ui/toolkit/text_box.h"
#include "ui/toolkit/window.h"

namespace morvane::ui {
namespace {

using testing::ClickMouse;
using testing::DragMouse;
using testing::Focus;
using testing::PointOfCharacter;
using testing::PressKeys;
using testing::PumpFor;
using testing::PumpUntil;
using testing::RightClickMouse;
using testing::TypeUnits;

int changes = 0;
void OnChanged(Window&) { ++changes; }

const ControlRow kControls[] = {
    {"编辑框_甲", ControlKind::EditBox, {10, 10, 304, 48}, "", {.font = {15}, .multiLine = true},
     {.textChanged = OnChanged}},
    {"编辑框_乙", ControlKind::EditBox, {10, 70, 304, 48}, "", {.font = {15}, .multiLine = true}},
    {"按钮_甲", ControlKind::Button, {10, 130, 80, 24}, "按钮"},
    {"编辑框_丙", ControlKind::EditBox, {200, 130, 24, 20}, "", {.hidden = true}},
};
// Tab goes from the first box to the button, then to the second box: not the
// order the controls were made in.
constexpr std::string_view kTabOrder[] = {"编辑框_甲", "按钮_甲", "编辑框_乙"};
const WindowTable kBoxWindow{
    .title = "文本框测试", .width = 360, .height = 220, .controls = kControls, .tabOrder = kTabOrder};

// What the box tells its parent: its commands, and the selections it reports.
std::vector<int> notifications;
std::vector<std::pair<LONG, LONG>> selectionReports;
LRESULT CALLBACK RecordNotifications(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR box) {
    if (message == WM_COMMAND && static_cast<DWORD_PTR>(lParam) == box) notifications.push_back(HIWORD(wParam));
    if (const auto* change = reinterpret_cast<const SELCHANGE*>(lParam);
        message == WM_NOTIFY && reinterpret_cast<DWORD_PTR>(change->nmhdr.hwndFrom) == box &&
        change->nmhdr.code == EN_SELCHANGE) {
        selectionReports.emplace_back(change->chrg.cpMin, change->chrg.cpMax);
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

class TextBoxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InitialiseToolkit());
        window = OpenWindow(kBoxWindow);
        ASSERT_NE(window, nullptr);
        SetWindowSubclass(window->hwnd(), RecordNotifications, 1, reinterpret_cast<DWORD_PTR>(box().hwnd()));
    }
    static void TearDownTestSuite() {
        if (Window* open = FindOpenWindow(kBoxWindow)) DestroyWindow(open->hwnd());
        ProcessPendingEvents();
    }
    void SetUp() override {
        ASSERT_TRUE(window && window->isOpen());
        box().setText("");
        other().setText("");
        SendMessageW(hwnd(), EM_EMPTYUNDOBUFFER, 0, 0);
        Focus(*window, box());
        ProcessPendingEvents();
        changes = 0;
        notifications.clear();
        selectionReports.clear();
    }
    static Control& box() { return (*window)["编辑框_甲"]; }
    static Control& other() { return (*window)["编辑框_乙"]; }
    static HWND hwnd() { return box().hwnd(); }
    static std::u16string units() { return TextBox::From(hwnd())->model().text(); }
    static Text T(const char* utf8) { return Gbk(utf8); }
    static DWORD SelectionEnd() {
        DWORD end = 0;
        SendMessageW(hwnd(), EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
        return end;
    }
    static void Type(const char* ascii) {
        for (const char* c = ascii; *c; ++c) PressKeys({static_cast<WORD>(VkKeyScanW(static_cast<wchar_t>(*c)) & 0xFF)});
    }

    static Window* window;
};
Window* TextBoxTest::window = nullptr;

TEST_F(TextBoxTest, TypingEditsAndRaisesTextChangedOncePerEdit) {
    Type("ab");
    PressKeys({VK_RETURN});
    Type("cd");
    EXPECT_EQ(box().text(), "ab\r\ncd");
    EXPECT_EQ(changes, 5);
    PressKeys({VK_LEFT});
    PressKeys({VK_BACK});  // c goes
    PressKeys({VK_DELETE});  // d goes
    EXPECT_EQ(box().text(), "ab\r\n");
    PressKeys({VK_BACK});  // the line break goes as a whole
    EXPECT_EQ(box().text(), "ab");
    PressKeys({VK_CONTROL, VK_BACK});
    EXPECT_EQ(box().text(), "");
    EXPECT_EQ(changes, 9);
    PressKeys({VK_BACK});  // nothing to delete: no change raised
    EXPECT_EQ(changes, 9);
}

TEST_F(TextBoxTest, KeysMoveAndSelect) {
    box().setText("one two three");
    PressKeys({VK_CONTROL, VK_END});
    PressKeys({VK_CONTROL, VK_SHIFT, VK_LEFT});
    EXPECT_EQ(box().selectionStart(), 8);
    EXPECT_EQ(box().selectionLength(), 5);
    PressKeys({VK_HOME});
    PressKeys({VK_SHIFT, VK_RIGHT});
    PressKeys({VK_SHIFT, VK_RIGHT});
    EXPECT_EQ(box().selectionStart(), 0);
    EXPECT_EQ(box().selectionLength(), 2);
    PressKeys({VK_SHIFT, VK_END});
    EXPECT_EQ(box().selectionLength(), 13);
    Type("x");  // typing replaces the selection
    EXPECT_EQ(box().text(), "x");
}

TEST_F(TextBoxTest, MouseSelects) {
    box().setText("alpha beta gamma");
    DragMouse(hwnd(), PointOfCharacter(hwnd(), 6), PointOfCharacter(hwnd(), 9));
    EXPECT_EQ(box().selectionStart(), 6);
    EXPECT_EQ(box().selectionLength(), 3);
    ClickMouse(hwnd(), PointOfCharacter(hwnd(), 12), 2);  // double click: the word
    EXPECT_EQ(box().selectionStart(), 11);
    EXPECT_EQ(box().selectionLength(), 5);
    ClickMouse(hwnd(), PointOfCharacter(hwnd(), 1));
    INPUT shift{};  // Shift held while clicking extends from the caret
    shift.type = INPUT_KEYBOARD;
    shift.ki.wVk = VK_SHIFT;
    SendInput(1, &shift, sizeof shift);
    ClickMouse(hwnd(), PointOfCharacter(hwnd(), 3));
    shift.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &shift, sizeof shift);
    PumpFor(50);
    EXPECT_EQ(box().selectionLength(), 2);
}

TEST_F(TextBoxTest, ClipboardBothWays) {
    box().setText(T("中文abc"));
    box().setSelectionStart(0);
    box().setSelectionLength(4);  // 中文 is four bytes
    PressKeys({VK_CONTROL, 'C'});
    EXPECT_EQ(ClipboardText(hwnd()), std::u16string(u"中文"));
    PressKeys({VK_END});
    PressKeys({VK_CONTROL, 'V'});
    EXPECT_EQ(box().text(), T("中文abc中文"));
    // What a user copies from elsewhere: characters the code page lacks read as "?".
    SetClipboardText(hwnd(), u"\U0001F600é字");
    PressKeys({VK_SHIFT, VK_INSERT});
    EXPECT_EQ(units(), u"中文abc中文\U0001F600é字");
    EXPECT_EQ(box().text(), T("中文abc中文??é字"));
    PressKeys({VK_SHIFT, VK_HOME});
    PressKeys({VK_SHIFT, VK_DELETE});  // cut
    EXPECT_EQ(box().text(), "");
    EXPECT_EQ(ClipboardText(hwnd()), std::u16string(u"中文abc中文\U0001F600é字"));
    PressKeys({VK_CONTROL, VK_INSERT});  // copy with nothing selected leaves the clipboard
    EXPECT_EQ(ClipboardText(hwnd()), std::u16string(u"中文abc中文\U0001F600é字"));
}

// A pasted text ends at its first NUL, wherever it falls among the blocks
// the NUL is looked for in.
TEST_F(TextBoxTest, PasteEndsAtTheFirstNulOrTheBlock) {
    const auto place = [&](const std::u16string& units) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, units.size() * sizeof(char16_t));
        ASSERT_NE(block, nullptr);
        std::memcpy(GlobalLock(block), units.data(), units.size() * sizeof(char16_t));
        GlobalUnlock(block);
        ASSERT_TRUE(OpenClipboard(hwnd()));
        EmptyClipboard();
        ASSERT_NE(SetClipboardData(CF_UNICODETEXT, block), nullptr);
        CloseClipboard();
    };
    for (const std::size_t nul : {0u, 1u, 255u, 256u, 257u, 700u}) {
        std::u16string units(nul, u'中');
        units += u'\0';
        units += u"after";
        place(units);
        EXPECT_EQ(ClipboardText(hwnd()), std::u16string(nul, u'中')) << nul;
    }
}

TEST_F(TextBoxTest, UndoAndRedoOverManySteps) {
    Type("one ");
    Type("two ");
    Type("three");
    PressKeys({VK_BACK});
    EXPECT_EQ(box().text(), "one two thre");
    const char* expected[] = {"one two three", "one two ", "one ", ""};
    for (const char* text : expected) {
        PressKeys({VK_CONTROL, 'Z'});
        EXPECT_EQ(box().text(), text);
    }
    EXPECT_FALSE(SendMessageW(hwnd(), EM_CANUNDO, 0, 0));
    for (int i = 0; i < 4; ++i) PressKeys({VK_CONTROL, 'Y'});
    EXPECT_EQ(box().text(), "one two thre");
}

TEST_F(TextBoxTest, ChineseInputAndSurrogatePairsAreSingleEdits) {
    TypeUnits(u"中文");
    EXPECT_EQ(box().text(), T("中文"));
    EXPECT_EQ(changes, 2);
    TypeUnits(u"\U0001F600");  // two units, one character
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(units(), u"中文\U0001F600");
    PressKeys({VK_LEFT});
    EXPECT_EQ(SelectionEnd(), 2u);  // the caret stepped over the pair at once
    PressKeys({VK_END});
    PressKeys({VK_BACK});
    EXPECT_EQ(units(), u"中文");
    // A composition committed by an input method arrives as characters too.
    SendMessageW(hwnd(), WM_IME_CHAR, L'字', 0);
    EXPECT_EQ(box().text(), T("中文字"));
}

TEST_F(TextBoxTest, ACommittedCompositionIsOneEditAndItsWindowsStandAtTheCaret) {
    box().setText("abc");
    PressKeys({VK_END});
    HIMC context = ImmGetContext(hwnd());
    ASSERT_NE(context, nullptr);
    COMPOSITIONFORM composition{};
    ASSERT_TRUE(ImmGetCompositionWindow(context, &composition));
    POINT caret{};
    GetCaretPos(&caret);
    EXPECT_EQ(composition.dwStyle, static_cast<DWORD>(CFS_POINT));
    EXPECT_EQ(composition.ptCurrentPos.x, caret.x);
    EXPECT_EQ(composition.ptCurrentPos.y, caret.y);
    EXPECT_GT(caret.x, 10);  // after the three letters
    CANDIDATEFORM candidates{};
    ASSERT_TRUE(ImmGetCandidateWindow(context, 0, &candidates));
    EXPECT_GT(candidates.ptCurrentPos.y, caret.y);  // just below the caret's line
    box().setText("");
    changes = 0;
    const wchar_t composed[] = L"中文字符";
    ASSERT_TRUE(ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(composed), sizeof composed - 2,
                                         nullptr, 0));
    ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
    ImmReleaseContext(hwnd(), context);
    PumpUntil([] { return changes > 0; }, 2000);
    EXPECT_EQ(box().text(), T("中文字符"));
    EXPECT_EQ(changes, 1);
}

// The menu runs its own loop: a timer reads it while it is open, then clicks
// its entry 删除.
struct MenuItem {
    Text caption;
    bool enabled;
};
std::vector<MenuItem> menuSeen;

void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND popup = FindWindowW(L"#32768", nullptr);
    if (!popup || !IsWindowVisible(popup)) return;
    KillTimer(nullptr, timer);
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
        wchar_t caption[32] = {};
        if (GetMenuStringW(menu, static_cast<UINT>(i), caption, 32, MF_BYPOSITION) == 0) continue;  // a separator
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        menuSeen.push_back({TextFromWide(caption), (state & (MF_GRAYED | MF_DISABLED)) == 0});
    }
    // A real click on 删除, the sixth entry counting the separator.
    RECT item{};
    if (!GetMenuItemRect(nullptr, menu, 5, &item)) return;
    std::vector<INPUT> click;
    for (DWORD flags : {DWORD{MOUSEEVENTF_MOVE}, DWORD{MOUSEEVENTF_LEFTDOWN}, DWORD{MOUSEEVENTF_LEFTUP}}) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dx = MulDiv((item.left + item.right) / 2, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = MulDiv((item.top + item.bottom) / 2, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
        click.push_back(input);
    }
    SendInput(static_cast<UINT>(click.size()), click.data(), sizeof(INPUT));
}

TEST_F(TextBoxTest, TheRightClickMenuOffersWhatCanBeDone) {
    box().setText("menu text");
    box().setSelectionStart(0);
    box().setSelectionLength(4);
    SetClipboardText(hwnd(), u"X");
    menuSeen.clear();
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, ReadOpenMenu);
    RightClickMouse(hwnd(), PointOfCharacter(hwnd(), 2));
    PumpUntil([] { return box().text() == " text"; }, 3000);
    KillTimer(nullptr, timer);
    const MenuItem expected[] = {{T("撤销"), false}, {T("剪切"), true}, {T("复制"), true},
                                 {T("粘贴"), true},  {T("删除"), true},  {T("全选"), true}};
    ASSERT_EQ(menuSeen.size(), std::size(expected));
    for (std::size_t i = 0; i < menuSeen.size(); ++i) {
        EXPECT_EQ(menuSeen[i].caption, expected[i].caption);
        EXPECT_EQ(menuSeen[i].enabled, expected[i].enabled) << expected[i].caption;
    }
    EXPECT_EQ(box().text(), " text");
    EXPECT_TRUE(SendMessageW(hwnd(), EM_CANUNDO, 0, 0));  // and the menu's next opening offers 撤销
}

// The box reports its selection (EN_SELCHANGE) whenever the selection, or
// the text before it, changes, and when it takes the focus; never otherwise.
TEST_F(TextBoxTest, ReportsEveryChangeOfItsSelection) {
    using Reports = std::vector<std::pair<LONG, LONG>>;
    struct Case {
        const char* what;
        std::pair<int, int> from;  // the selection before
        std::function<void()> act;
        Reports reported;
    };
    const auto key = [](WPARAM code) { return [code] { SendMessageW(hwnd(), WM_KEYDOWN, code, 0); }; };
    const Case cases[] = {
        {"a selection by message", {0, 0}, [] { SendMessageW(hwnd(), EM_SETSEL, 1, 3); }, {{1, 3}}},
        {"the same selection again", {1, 3}, [] { SendMessageW(hwnd(), EM_SETSEL, 1, 3); }, {}},
        {"End", {0, 0}, key(VK_END), {{5, 5}}},
        {"Shift+Left, as the model's own move", {5, 5},
         [] {
             TextBox::From(hwnd())->model().moveCaret(CaretMove::Left, true);
             SendMessageW(hwnd(), EM_SCROLLCARET, 0, 0);
         },
         {{4, 5}}},
        {"a typed character", {0, 0}, [] { SendMessageW(hwnd(), WM_CHAR, 'x', 0); }, {{1, 1}}},
        {"Delete after the caret", {1, 1}, key(VK_DELETE), {}},
        {"Backspace before it", {1, 1}, key(VK_BACK), {{0, 0}}},
        {"a write while the caret is at the start", {0, 0}, [] { box().setText("zz"); }, {}},
        {"a write that moves the caret to the start", {2, 4}, [] { box().setText("zz"); }, {{0, 0}}},
        {"the text before a selection replaced in place", {3, 5},
         [] {
             SendMessageW(hwnd(), EM_SETSEL, 0, 1);
             SendMessageW(hwnd(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"Q"));
         },
         {{0, 1}, {1, 1}}},
        {"the focus taken from the other box", {2, 2}, [] { SetFocus(other().hwnd()), SetFocus(hwnd()); }, {{2, 2}}},
        {"undo", {5, 5}, [] { SendMessageW(hwnd(), WM_CHAR, 'x', 0), SendMessageW(hwnd(), EM_UNDO, 0, 0); },
         {{6, 6}, {5, 5}}},
    };
    for (const Case& c : cases) {
        box().setText("ab cd");
        SendMessageW(hwnd(), EM_SETSEL, c.from.first, c.from.second);
        ProcessPendingEvents();
        selectionReports.clear();
        c.act();
        ProcessPendingEvents();
        EXPECT_EQ(selectionReports, c.reported) << c.what;
    }
}

// A box that is not shown keeps a written text as its bytes and makes its
// units only when asked for something else: it answers as a shown box does.
TEST_F(TextBoxTest, AHiddenBoxAnswersAsAShownOne) {
    Control& hidden = (*window)["编辑框_丙"];
    for (const Text& text : {Text("41 42\r\n43"), Gbk("中 a"), Text("x"), Text("")}) {
        hidden.setText(text);
        other().setText(text);
        EXPECT_EQ(hidden.text(), text);
        EXPECT_EQ(hidden.characterCount(), other().characterCount()) << text;
        wchar_t shown[32] = {};
        wchar_t held[32] = {};
        SendMessageW(other().hwnd(), WM_GETTEXT, 32, reinterpret_cast<LPARAM>(shown));
        hidden.setText("older");
        hidden.characterCount();  // makes the older text's units
        hidden.setText(text);     // and this one's are not made yet
        SendMessageW(hidden.hwnd(), WM_GETTEXT, 32, reinterpret_cast<LPARAM>(held));
        EXPECT_STREQ(held, shown);
        for (Control* written : {&hidden, &other()}) {
            written->setText("older");
            written->characterCount();
            written->setText(text);
            written->setSelectionStart(2);
            written->setSelectionLength(3);
        }
        EXPECT_EQ(hidden.selectionStart(), other().selectionStart()) << text;
        EXPECT_EQ(hidden.selectionLength(), other().selectionLength()) << text;
        EXPECT_EQ(hidden.selectedCharacterCount(), other().selectedCharacterCount()) << text;
        EXPECT_EQ(hidden.countsBeforeSelection().withoutSpaces, other().countsBeforeSelection().withoutSpaces) << text;
        EXPECT_EQ(hidden.text(), text);
    }
    EXPECT_EQ(other().characterCount(), 0);
    other().setText("ab c");
    EXPECT_EQ(other().characterCount(), 4);  // the shown box's own count, for the comparisons above
    EXPECT_FALSE(IsWindowVisible(hidden.hwnd()));
}

// Units written to a box stay exactly as they are, surrogates and all; its
// code page text and count follow them, and the write is one change.
TEST_F(TextBoxTest, UnitsGoInAndOutAsTheyAre) {
    struct Case {
        std::u16string units;
        std::int32_t characters;
    };
    const Case cases[] = {
        {u"a\U0001F600b", 3}, {u"\xD800x\xDC00", 3}, {u"한é中", 3}, {u"", 0}, {u"41 42", 5},
    };
    for (const Case& c : cases) {
        changes = 0;
        box().setUnits(c.units);
        EXPECT_EQ(box().units(), c.units);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(box().characterCount(), c.characters);
        EXPECT_EQ(box().text(), TextFromUnits(c.units));
        (*window)["编辑框_丙"].setUnits(c.units);  // a box that is not shown holds them alike
        EXPECT_EQ((*window)["编辑框_丙"].units(), c.units);
    }
}

// A Tab that reaches the box itself moves on in the window's own tab order.
TEST_F(TextBoxTest, ATabThatReachesTheBoxFollowsTheWindowsOrder) {
    SendMessageW(hwnd(), WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(GetFocus(), (*window)["按钮_甲"].hwnd());
    Focus(*window, other());
    SendMessageW(other().hwnd(), WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(GetFocus(), hwnd());  // round from the last stop to the first
    EXPECT_EQ(box().text(), "");    // and no tab typed on the way
}

TEST_F(TextBoxTest, AnswersTheEditControlMessages) {
    SendMessageW(hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"héllo wörld"));
    EXPECT_EQ(notifications, std::vector<int>{EN_CHANGE});
    EXPECT_EQ(changes, 1);  // the box's text-changed handler runs too
    EXPECT_EQ(SendMessageW(hwnd(), WM_GETTEXTLENGTH, 0, 0), 11);
    wchar_t buffer[6] = {};
    EXPECT_EQ(SendMessageW(hwnd(), WM_GETTEXT, 6, reinterpret_cast<LPARAM>(buffer)), 5);
    EXPECT_STREQ(buffer, L"héllo");
    EXPECT_FALSE(SendMessageW(hwnd(), EM_GETMODIFY, 0, 0));

    SendMessageW(hwnd(), EM_SETSEL, 6, 11);
    DWORD start = 0, end = 0;
    EXPECT_EQ(SendMessageW(hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end)),
              MAKELRESULT(6, 11));
    EXPECT_EQ(start, 6u);
    EXPECT_EQ(end, 11u);
    SendMessageW(hwnd(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"there"));
    EXPECT_EQ(units(), u"héllo there");
    EXPECT_TRUE(SendMessageW(hwnd(), EM_GETMODIFY, 0, 0));
    EXPECT_TRUE(SendMessageW(hwnd(), EM_CANUNDO, 0, 0));
    EXPECT_TRUE(SendMessageW(hwnd(), EM_UNDO, 0, 0));
    EXPECT_EQ(units(), u"héllo wörld");
    SendMessageW(hwnd(), EM_SETMODIFY, FALSE, 0);
    EXPECT_FALSE(SendMessageW(hwnd(), EM_GETMODIFY, 0, 0));
    SendMessageW(hwnd(), EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(SendMessageW(hwnd(), EM_CANUNDO, 0, 0));
    // Undo selected what it brought back; a replacement that cannot be undone goes there.
    SendMessageW(hwnd(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"!"));
    EXPECT_EQ(units(), u"héllo !");
    EXPECT_FALSE(SendMessageW(hwnd(), EM_CANUNDO, 0, 0));

    SendMessageW(hwnd(), EM_SETSEL, 0, -1);  // everything
    SendMessageW(hwnd(), WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(hwnd()), units());
    SendMessageW(hwnd(), EM_SETSEL, static_cast<WPARAM>(-1), 0);  // no selection, caret kept
    SendMessageW(hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, end);
    SendMessageW(hwnd(), EM_SETSEL, 0, 5);
    SendMessageW(hwnd(), WM_CUT, 0, 0);
    EXPECT_EQ(ClipboardText(hwnd()), std::u16string(u"héllo"));
    SendMessageW(hwnd(), WM_PASTE, 0, 0);
    SendMessageW(hwnd(), WM_PASTE, 0, 0);
    EXPECT_EQ(units(), u"héllohéllo !");
    SendMessageW(hwnd(), EM_SETSEL, 0, 10);
    SendMessageW(hwnd(), WM_CLEAR, 0, 0);
    EXPECT_EQ(units(), u" !");
    SendMessageW(hwnd(), EM_LIMITTEXT, 3, 0);  // accepted, yet nothing is ever cut short
    SendMessageW(hwnd(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"longer than three"));
    EXPECT_EQ(units(), u"longer than three !");

    // Many lines: the caret scrolls into view only when asked.
    std::wstring lines;
    for (int i = 0; i < 40; ++i) lines += L"line\r\n";
    SendMessageW(hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lines.c_str()));
    SendMessageW(hwnd(), EM_SETSEL, lines.size(), lines.size());
    EXPECT_EQ(SendMessageW(hwnd(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    SendMessageW(hwnd(), EM_SCROLLCARET, 0, 0);
    EXPECT_GT(SendMessageW(hwnd(), EM_GETFIRSTVISIBLELINE, 0, 0), 35);
    EXPECT_EQ(SendMessageW(hwnd(), EM_GETLINECOUNT, 0, 0), 41);

    notifications.clear();
    Focus(*window, other());
    Focus(*window, box());
    EXPECT_EQ(notifications, (std::vector<int>{EN_KILLFOCUS, EN_SETFOCUS}));
}

TEST_F(TextBoxTest, WheelAndCaretMovesScroll) {
    std::string lines;
    for (int i = 0; i < 30; ++i) lines += "line " + std::to_string(i) + "\r\n";
    box().setText(lines);
    PressKeys({VK_CONTROL, VK_END});
    const LRESULT bottom = SendMessageW(hwnd(), EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(bottom, 25);
    SendMessageW(hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(SendMessageW(hwnd(), EM_GETFIRSTVISIBLELINE, 0, 0), bottom - 3);
    PressKeys({VK_PRIOR});
    PressKeys({VK_PRIOR});
    EXPECT_LT(SendMessageW(hwnd(), EM_GETFIRSTVISIBLELINE, 0, 0), bottom - 3);
    PressKeys({VK_CONTROL, VK_HOME});
    EXPECT_EQ(SendMessageW(hwnd(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// How many pixels of the box's client area have the selection's colour.
int SelectionPixels(HWND box) {
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT client;
    GetClientRect(box, &client);
    HDC dc = GetDC(box);
    int count = 0;
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    for (int y = 0; y < client.bottom; y += 2) {
        for (int x = 0; x < client.right; x += 2) count += GetPixel(dc, x, y) == highlight;
    }
    ReleaseDC(box, dc);
    return count;
}

TEST_F(TextBoxTest, SelectionShowsOnlyWhileTheBoxHasTheFocus) {
    box().setText("selected words");
    box().setSelectionStart(0);
    box().setSelectionLength(8);
    EXPECT_GT(SelectionPixels(hwnd()), 20);
    Focus(*window, other());
    EXPECT_EQ(SelectionPixels(hwnd()), 0);
    EXPECT_EQ(box().selectionLength(), 8);  // hidden, not lost
    Focus(*window, box());
    EXPECT_GT(SelectionPixels(hwnd()), 20);
    GUITHREADINFO info{sizeof info};
    GetGUIThreadInfo(GetCurrentThreadId(), &info);
    EXPECT_EQ(info.hwndCaret, hwnd());
}

TEST_F(TextBoxTest, AnyBytesOfAnyLengthAreSafe) {
    // Lone lead bytes, bytes no character starts with, binary junk and a
    // long text: nothing is refused, lost or crashes.
    std::mt19937 random(7);
    Text junk(10 << 20, '\0');
    for (char& byte : junk) byte = static_cast<char>(1 + random() % 255);
    box().setText(junk);
    EXPECT_EQ(changes, 1);
    const Text read = box().text();
    EXPECT_GT(read.size(), junk.size() / 2);
    EXPECT_EQ(read.find('\0'), Text::npos);
    PressKeys({VK_CONTROL, VK_END});
    Type("z");
    EXPECT_EQ(box().text().back(), 'z');
    box().setText(std::string("\x81", 1));  // a lead byte alone
    EXPECT_FALSE(box().text().empty());
    SendMessageW(hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"a\xD800" L"b\xDC00"));  // lone surrogates
    EXPECT_EQ(box().text(), "a?b?");
    box().setSelectionStart(2);
    box().setSelectionLength(1);
    EXPECT_EQ(box().selectionStart(), 2);
    EXPECT_EQ(box().selectionLength(), 1);
    box().setSelectionStart(-5);
    box().setSelectionLength(1 << 30);
    EXPECT_EQ(box().selectionStart(), 0);
    EXPECT_EQ(box().selectionLength(), 4);
}

}  // namespace
}  // namespace morvane::ui
