// The results window's rows against `morvane-cli find --json` on the same
// files: a system DLL nobody here wrote (hits in its sections, with RVAs),
// a file with hits at both ends, and a folder, under a name in Chinese.
#include <windows.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ui/tests/find_fixture.h"
#include "ui/tests/gui_support.h"
#include "ui/toolkit/codepage.h"

namespace morvane::ui::testing {
namespace {

namespace fs = std::filesystem;

using FindRowsLikeTheCommandLine = FindTest;

// The value of a key in one line of find --json: a string unescaped, or a number's digits.
std::optional<std::string> Field(const std::string& line, std::string_view key) {
    std::string opening(1, '"');
    opening.append(key).append("\":");
    std::size_t at = line.find(opening);
    if (at == std::string::npos) return std::nullopt;
    at += opening.size();
    std::string value;
    if (line[at] != '"') {
        while (at < line.size() && line[at] >= '0' && line[at] <= '9') value += line[at++];
        return value;
    }
    for (++at; at < line.size() && line[at] != '"'; ++at) {
        if (line[at] != '\\') {
            value += line[at];
            continue;
        }
        const char escaped = line[++at];
        if (escaped != 'u') {
            value += escaped;
            continue;
        }
        // find writes \u00NN only for control characters and stray bytes.
        value += static_cast<char>(std::stoul(line.substr(at + 1, 4), nullptr, 16));
        at += 4;
    }
    return value;
}

std::string Hex(const std::string& digits) {
    std::ostringstream out;
    out << "0x" << std::uppercase << std::hex << std::stoull(digits);
    return out.str();
}

// "5589" as "55 89".
std::string Spaced(const std::string& digits) {
    std::string out;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        if (!out.empty()) out += ' ';
        out += digits.substr(i, 2);
    }
    return out;
}

// A line of find --json as the results window shows its row.
std::wstring RowOf(const std::string& line) {
    const std::string before = Spaced(Field(line, "before").value_or(""));
    const std::string after = Spaced(Field(line, "after").value_or(""));
    const std::optional<std::string> rva = Field(line, "rva");
    const std::string row = Field(line, "source").value_or("?") + "|" + Hex(Field(line, "offset").value_or("0")) + "|" +
                            Field(line, "section").value_or("") + "|" + (rva ? Hex(*rva) : "") + "|" + before +
                            (before.empty() ? "[" : " [") + Spaced(Field(line, "match").value_or("")) + "]" +
                            (after.empty() ? "" : " " + after);
    return WideFromUtf8(row);
}

std::wstring Quoted(const std::wstring& word) { return L"\"" + word + L"\""; }

// What the command line prints for these arguments, a line each; nothing when it could not run.
std::vector<std::string> CommandLineLines(const fs::path& folder, const std::vector<std::wstring>& arguments) {
    const fs::path program = fs::path(MORVANE_CLI_PROGRAM).make_preferred();
    const fs::path output = folder / "find.json";
    std::wstring command = Quoted(L"Z:" + program.wstring());
    if (GetFileAttributesW(program.c_str()) != INVALID_FILE_ATTRIBUTES) command = Quoted(program.wstring());
    for (const std::wstring& argument : arguments) command += L" " + Quoted(argument);

    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    // Shared: Wine may close the ended child's copy of the handle a moment after it ends.
    HANDLE out = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, CREATE_ALWAYS,
                             0, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "no file for the command line's output: " << GetLastError();
        return {};
    }
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = out;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &start, &process);
    CloseHandle(out);
    if (!started) {
        ADD_FAILURE() << "CreateProcess failed: " << GetLastError();
        return {};
    }
    WaitForSingleObject(process.hProcess, 60000);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    EXPECT_EQ(status, 0u) << "morvane-cli's exit status";
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    std::vector<std::string> lines;
    std::ifstream in(output, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(FindRowsLikeTheCommandLine, EveryRowOfDroppedFilesAndAFolder) {
    if (std::string_view(MORVANE_CLI_PROGRAM).empty()) GTEST_SKIP() << "no morvane-cli beside this build";
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    const fs::path dll = folder / WideFromUtf8("系统 库.dll");
    ASSERT_TRUE(CopyFileW((fs::path(system) / L"bcrypt.dll").c_str(), dll.c_str(), FALSE));
    // 48 8B ?? 24 at the very start, in the middle and at the very end.
    const fs::path ends = write("ends.bin", std::string("\x48\x8B\x05\x24\x00\x48\x8B\x4C\x24\x48\x8B\xFF\x24", 13));
    write(WideFromUtf8("目录/a.bin"), std::string("\x01\x48\x8B\x00\x24", 5));
    write(WideFromUtf8("目录/下/b.bin"), std::string("\x48\x8B\x10\x24\x02", 5));
    const fs::path directory = folder / WideFromUtf8("目录");
    const std::string pattern = "48 8B ?? 24";
    for (std::string_view radio : kModeRadios) at(radio).setChecked(0);
    source().setText(pattern);

    PostDroppedFiles(window->hwnd(), {dll, ends, directory});
    ASSERT_TRUE(waitForSearch(60000));
    const std::vector<std::wstring> shown = rows();

    const std::vector<std::string> lines = CommandLineLines(
        folder, {L"find", L"--json", L"-C", L"8", L"-r", L"-e", WideFromUtf8(pattern), dll.wstring(), ends.wstring(), directory.wstring()});
    ASSERT_FALSE(lines.empty()) << "morvane-cli did not run: " << MORVANE_CLI_PROGRAM;
    std::vector<std::wstring> expected;
    for (const std::string& line : lines) expected.push_back(RowOf(line));
    EXPECT_EQ(shown, expected);

    // The comparison says something only if the DLL was placed in its sections.
    std::size_t inSections = 0;
    for (const std::string& line : lines) inSections += Field(line, "section").has_value();
    EXPECT_GT(inSections, 0u);
    EXPECT_GT(lines.size(), inSections + 3) << "the made files' hits are missing";
    EXPECT_EQ(summary().rfind(L"48 8B ?? 24：在 4 个文件中找到 " + std::to_wstring(lines.size()) + L" 处", 0), 0u)
        << summary();
}

}  // namespace
}  // namespace morvane::ui::testing
