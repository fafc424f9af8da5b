// Finding in files from the main and the comparison window: the box each of
// them searches, files dropped as the shell drops them, the system menu's
// item with the system's Open dialog, texts that are no signature, folders
// and files that cannot be read.
#include <windows.h>

#include <string>
#include <vector>

#include "ui/find/search_job.h"
#include "ui/results_window.h"
#include "ui/tests/find_fixture.h"
#include "ui/tests/gui_support.h"
#include "ui/toolkit/codepage.h"

namespace morvane::ui::testing {
namespace {

namespace fs = std::filesystem;

std::wstring Wide(std::string_view utf8) { return WideFromUtf8(utf8); }

// The boxes' texts and how often each was changed, to show a drop left them alone.
struct BoxesSeen {
    std::vector<Text> texts;
    std::vector<std::uint64_t> changes;
    bool operator==(const BoxesSeen&) const = default;
};

using FindInFiles = FindTest;

BOOL CALLBACK NoteEdit(HWND child, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    if (lstrcmpiW(name, L"Edit") != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

// The first edit box among a control's descendants.
HWND EditInside(HWND control) {
    HWND found = nullptr;
    EnumChildWindows(control, NoteEdit, reinterpret_cast<LPARAM>(&found));
    return found;
}

BoxesSeen SeeBoxes(std::initializer_list<Control*> boxes) {
    BoxesSeen seen;
    for (Control* box : boxes) {
        seen.texts.push_back(box->text());
        seen.changes.push_back(box->changeCount());
    }
    return seen;
}

// A file with the bytes of the pattern once, two zero bytes before it and one after.
std::wstring OneHitRow(const fs::path& file, const std::string& shown) {
    return file.wstring() + L"|0x2|||00 00 [" + Wide(shown) + L"] 00";
}

TEST_F(FindInFiles, DropOnTheMainWindowSearchesTheHexOfEachMode) {
    struct Case {
        const char* radio;  // none chosen when empty
        const char* source;
        const char* searched;
    };
    const Case table[] = {
        {"", "4142", "编辑框1"},
        {"单选框_文本到Ascii", "AB", "编辑框2"},
        {"单选框_Ascii到文本", "4142", "编辑框1"},
        {"单选框_文本到Unicode", "AB", "编辑框2"},
        {"单选框_Unicode到文本", "41004200", "编辑框1"},
        {"单选框_Ascii到Unicode", "41004200", "编辑框2"},
        {"单选框_Unicode到Ascii", "41004200", "编辑框2"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(*c.radio ? c.radio : "no mode");
        for (std::string_view radio : kModeRadios) at(radio).setChecked(0);
        source().setText(c.source);
        result().setText("");
        if (*c.radio) Click(c.radio);
        const std::string other = at(c.searched).name() == "编辑框1" ? "编辑框2" : "编辑框1";
        const std::string shown = find::ShownPattern(at(c.searched).text());
        ASSERT_FALSE(shown.empty());
        EXPECT_NE(at(other).text(), at(c.searched).text());
        const fs::path file = write("hit.bin", std::string(2, '\0') + BytesOfHex(shown) + std::string(1, '\0'));
        const BoxesSeen before = SeeBoxes({&source(), &result()});

        PostDroppedFiles(window->hwnd(), {file});
        ASSERT_TRUE(waitForSearch());
        EXPECT_EQ(summary(), Wide(shown + "：在 1 个文件中找到 1 处，唯一"));
        EXPECT_EQ(rows(), std::vector<std::wstring>{OneHitRow(file, shown)});
        EXPECT_EQ(SeeBoxes({&source(), &result()}), before);
    }
}

TEST_F(FindInFiles, DropOnTheComparisonWindowSearchesTheMergedSignatureOrTheFirst) {
    const fs::path file = write("code.bin", std::string("\x55\x8B\x45\xF8\x8B\x45\xFC", 7));
    struct Case {
        const char* first;
        const char* second;
        bool merge;
        const char* line;
        std::vector<std::wstring> rows;
    };
    const Case table[] = {
        {"8B45FC", "8B45F8", true, "8B 45 F?：在 1 个文件中找到 2 处",
         {file.wstring() + L"|0x1|||55 [8B 45 F8] 8B 45 FC", file.wstring() + L"|0x4|||55 8B 45 F8 [8B 45 FC]"}},
        {"8B 45 FC", "", false, "8B 45 FC：在 1 个文件中找到 1 处，唯一",
         {file.wstring() + L"|0x4|||55 8B 45 F8 [8B 45 FC]"}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.first);
        compareBox("编辑框_特征码1").setText(c.first);
        compareBox("编辑框_特征码2").setText(c.second);
        compareBox("编辑框_结果").setText("");
        if (c.merge) SendMessageW(compareBox("按钮_对比").hwnd(), BM_CLICK, 0, 0);
        const BoxesSeen before =
            SeeBoxes({&compareBox("编辑框_特征码1"), &compareBox("编辑框_特征码2"), &compareBox("编辑框_结果")});

        PostDroppedFiles(compare->hwnd(), {file}, {100, 100});
        ASSERT_TRUE(waitForSearch());
        EXPECT_EQ(summary(), Wide(c.line));
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(SeeBoxes({&compareBox("编辑框_特征码1"), &compareBox("编辑框_特征码2"), &compareBox("编辑框_结果")}),
                  before);
    }
}

TEST_F(FindInFiles, ATextThatIsNoSignatureIsSaidInOneLineAndNothingIsSearched) {
    const fs::path file = write("any.bin", "AB");
    struct Case {
        bool inCompareWindow;
        const char* radio;
        const char* first;  // 编辑框1 or 编辑框_特征码1
        const char* second;  // 编辑框_特征码2, merged into the result
        const char* line;
    };
    const Case table[] = {
        {false, "", "", "", "原文是空的，没有可查找的特征码"},
        {false, "单选框_文本到Ascii", "", "", "结果是空的，没有可查找的特征码"},
        {false, "单选框_Ascii到文本", "8B 中", "", "原文中没有可查找的特征码（第 4 列：不是十六进制数字、? 或空白）"},
        {false, "单选框_Ascii到文本", "8B 45F", "", "原文中没有可查找的特征码（第 6 列：连写的数字是单数个）"},
        {true, "", "8B 4G", "", "特征码1中没有可查找的特征码（第 5 列：不是十六进制数字、? 或空白）"},
        {true, "", "8B", "45", "结果中没有可查找的特征码（只有通配符）"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.line);
        // Rows of an earlier search, which the refusal must clear.
        source().setText("4142");
        for (std::string_view radio : kModeRadios) at(radio).setChecked(0);
        PostDroppedFiles(window->hwnd(), {file});
        ASSERT_TRUE(waitForSearch());
        ASSERT_EQ(rows().size(), 1u);

        Window& target = c.inCompareWindow ? *compare : *window;
        if (c.inCompareWindow) {
            compareBox("编辑框_特征码1").setText(c.first);
            compareBox("编辑框_特征码2").setText(c.second);
            if (*c.second) SendMessageW(compareBox("按钮_对比").hwnd(), BM_CLICK, 0, 0);
        } else {
            source().setText(c.first);
            if (*c.radio) Click(c.radio);
        }
        PostDroppedFiles(target.hwnd(), {file});
        ProcessPendingEvents();
        EXPECT_FALSE(SearchRunning());
        EXPECT_EQ(summary(), Wide(c.line));
        EXPECT_TRUE(rows().empty());
    }
}

TEST_F(FindInFiles, FoldersAreSearchedFileByFileAndUnreadableFilesSayWhy) {
    write("dir/a.bin", "AB");
    write("dir/sub/b.bin", std::string("\0AB", 3));
    const fs::path locked = write("locked.bin", "AB");
    const fs::path missing = folder / "gone.bin";
    HANDLE held = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    source().setText("4142");

    PostDroppedFiles(window->hwnd(), {folder / "dir", locked, missing});
    const bool ended = waitForSearch();
    CloseHandle(held);
    ASSERT_TRUE(ended);
    const std::vector<std::wstring> shown = rows();
    ASSERT_EQ(shown.size(), 4u);
    // Files found in a folder are named as the command line names them: the
    // folder as dropped, then the names within, joined by backslashes as the
    // dropped path is written.
    const std::wstring dropped = (folder / "dir").wstring();
    EXPECT_EQ(shown[0], dropped + L"\\a.bin|0x0|||[41 42]");
    EXPECT_EQ(shown[1], dropped + L"\\sub\\b.bin|0x1|||00 [41 42]");
    for (const auto& [row, file] : {std::pair{2, locked}, std::pair{3, missing}}) {
        const std::wstring prefix = file.wstring() + L"||||无法读取：";
        EXPECT_EQ(shown[row].rfind(prefix, 0), 0u) << shown[row];
        EXPECT_GT(shown[row].size(), prefix.size()) << "no reason given";
    }
    EXPECT_EQ(summary(), L"41 42：在 2 个文件中找到 2 处，2 个无法读取");
}

// Alt+Space opens the system menu, Up reaches its last item, Enter chooses it;
// in the Open dialog the folder is typed first, then two of its files. The
// main window searches its source box or, in a mode that makes hex, its result.
TEST_F(FindInFiles, SystemMenuItemAsksForFilesWithTheOpenDialogInBothWindows) {
    const fs::path first = write("one.bin", std::string("\x8B\x45", 2));
    const fs::path second = write("two.bin", std::string("\x00\x8B\x45", 3));
    struct Case {
        Window* target;
        const char* radio;   // main window: the mode, none when empty
        const char* source;  // 编辑框1, or 编辑框_特征码1
        const char* second;  // 编辑框_特征码2, merged into the result when given
        const wchar_t* pattern;
    };
    // "\x8B\x45" is a Chinese character, no signature: only its hex in the
    // result box can be searched.
    const Case table[] = {{window, "", "8B45", "", L"8B 45"},
                          {window, "单选框_文本到Ascii", "\x8B\x45", "", L"8B 45"},
                          {compare, "", "8B 45", "", L"8B 45"},
                          {compare, "", "8B 45", "8B 46", L"8B 4?"}};
    for (const Case& c : table) {
        Window* target = c.target;
        SCOPED_TRACE(target == window ? std::string("main window ") + c.radio : std::string("comparison window ") + c.second);
        for (std::string_view radio : kModeRadios) at(radio).setChecked(0);
        result().setText("");
        if (target == window) {
            source().setText(c.source);
            if (*c.radio) Click(c.radio);
        } else {
            compareBox("编辑框_特征码1").setText(c.source);
            compareBox("编辑框_特征码2").setText(c.second);
            compareBox("编辑框_结果").setText("");
            if (*c.second) SendMessageW(compareBox("按钮_对比").hwnd(), BM_CLICK, 0, 0);
        }
        // The item stands last, below a separator, in the window's own system menu.
        HMENU menu = GetSystemMenu(target->hwnd(), FALSE);
        const int items = GetMenuItemCount(menu);
        wchar_t caption[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(items - 1), caption, 64, MF_BYPOSITION);
        EXPECT_STREQ(caption, L"在文件中查找…");

        std::string failure;
        {
            Beside user([&] {
                auto typeInto = [](HWND dialog, const std::wstring& text) {
                    // The name box: an edit box, alone or inside a combo box.
                    HWND name = GetDlgItem(dialog, 0x47C);
                    if (!name) name = GetDlgItem(dialog, 0x480);
                    if (HWND inner = EditInside(name)) name = inner;
                    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
                    SendKeysNow({VK_RETURN});
                };
                if (!WaitForWindow(L"#32768", nullptr)) {
                    failure = "no system menu";
                    return;
                }
                SendKeysNow({VK_UP});
                SendKeysNow({VK_RETURN});
                HWND dialog = WaitForWindow(L"#32770", L"在文件中查找");
                if (!dialog) {
                    failure = "no Open dialog";
                    SendKeysNow({VK_ESCAPE});
                    SendKeysNow({VK_ESCAPE});
                    return;
                }
                typeInto(dialog, folder.wstring());
                Sleep(500);
                typeInto(dialog, L"\"one.bin\" \"two.bin\"");
                for (int i = 0; i < 100 && IsWindow(dialog); ++i) Sleep(50);
                if (IsWindow(dialog)) {
                    failure = "the Open dialog stayed open";
                    SendKeysNow({VK_ESCAPE});
                }
            });
            Focus(*target, target == window ? source() : compareBox("编辑框_特征码1"));
            PressKeys({VK_MENU, VK_SPACE});
            PumpUntil([&] { return results() && !IsWindow(FindWindowW(L"#32770", L"在文件中查找")); }, 15000);
        }
        ASSERT_EQ(failure, "");
        ASSERT_TRUE(waitForSearch());
        EXPECT_EQ(summary(), std::wstring(c.pattern) + L"：在 2 个文件中找到 2 处");
        EXPECT_EQ(rows(), (std::vector<std::wstring>{first.wstring() + L"|0x0|||[8B 45]",
                                                     second.wstring() + L"|0x1|||00 [8B 45]"}));
    }
}

TEST_F(FindInFiles, ResultsWindowStandsAboveOthersExactlyWhenTheMainWindowDoes) {
    const fs::path file = write("a.bin", "AB");
    source().setText("4142");
    PostDroppedFiles(window->hwnd(), {file});
    ASSERT_TRUE(waitForSearch());
    HWND resultsWindow = results()->hwnd();
    calls.topMostCalls.clear();

    Click("选择框_窗口置顶");
    compareBox("编辑框_特征码1").setText("41");
    PostDroppedFiles(compare->hwnd(), {file});  // a search from the other window keeps it so
    ASSERT_TRUE(waitForSearch());
    Click("选择框_窗口置顶");
    ASSERT_EQ(calls.topMostCalls.size(), 5u);
    const std::pair<HWND, bool> expected[] = {
        {window->hwnd(), true}, {resultsWindow, true}, {resultsWindow, true}, {window->hwnd(), false}, {resultsWindow, false}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(calls.topMostCalls[i].window, expected[i].first) << i;
        EXPECT_EQ(calls.topMostCalls[i].on, expected[i].second) << i;
    }
}

}  // namespace
}  // namespace morvane::ui::testing
