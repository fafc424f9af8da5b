// morvane-cli strings over a system in memory: the report's lines and JSON,
// the encodings and lengths asked for, text for each terminal and --raw, the
// exit statuses, standard input at every cut, and words refused.
#include <gtest/gtest.h>

#include "cli/tests/memory_environment.h"
#include "cli/tests/test_texts.h"

namespace morvane::cli::testing {
namespace {

// strings reports no run in these bytes, as the code.bin case shows. Each sample sits between
// copies of them, so the expected offsets below count their 11 bytes.
const std::string kCode = B({0x55, 0x8B, 0x45, 0xF8, 0x89, 0x45, 0xFC, 0x8B, 0x55, 0xF0, 0xC3});
const std::string kZero = std::string(1, '\0');
// 文件已保存 in GBK, 正在下载更新 in UTF-16LE after one odd byte, 连接已断开 in UTF-8.
const std::string kSavedGbk = B({0xCE, 0xC4, 0xBC, 0xFE, 0xD2, 0xD1, 0xB1, 0xA3, 0xB4, 0xE6});
const std::string kDownloading = B({0x63, 0x6B, 0x28, 0x57, 0x0B, 0x4E, 0x7D, 0x8F, 0xF4, 0x66, 0xB0, 0x65});
const std::string kSaved = "文件已保存", kDownloadingText = "正在下载更新", kLost = "连接已断开";
// Offsets traced: the GBK run starts after 11 + 1 bytes, at 0xC; the UTF-16LE run starts after 12
// + 10 + 1 + 11 + 1 = 35, at 0x23; the UTF-8 run starts after 35 + 12 + 2 + 11 = 60, at 0x3C. The
// whole is 87 bytes.
const std::string kThree = kCode + kZero + kSavedGbk + kZero + kCode + B({0x90}) + kDownloading + kZero + kZero + kCode +
                           kLost + kZero + kCode;
// 路径 C:\程序\配置 in GBK, then ASCII alone, then 打开文件失败ä in UTF-8 (ä is not in code page 936).
const std::string kPath = "路径 C:\\程序\\配置";
// The GBK path starts at 12 (0xC) and is 17 bytes and 11 characters long. hello world starts at 12
// + 17 + 1 = 30 (0x1E), and the UTF-8 run starts at 30 + 11 + 1 + 11 + 1 = 54 (0x36).
const std::string kMixed = kCode + kZero + "\xC2\xB7\xBE\xB6 C:\\\xB3\xCC\xD0\xF2\\\xC5\xE4\xD6\xC3" + kZero +
                           "hello world" + kZero + kCode + kZero + "打开文件失败ä" + kZero + kCode;

// One invocation and all it must leave: the exit status, the whole of standard output, and the
// whole of standard error, which must stay empty unless error is given.
struct StringsCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string output;
    std::string error = "";
};

// nowhere.bin is never added, so it reads as a missing file. locked.bin is given the failure that
// the expected message reports for it.
void Prepare(MemoryEnvironment& env) {
    env.sources.files["three.bin"].bytes = kThree;
    env.sources.files["mixed.bin"].bytes = kMixed;
    env.sources.files["code.bin"].bytes = kCode + kCode + kZero + kCode;
    env.sources.files["dir/a.bin"].bytes = kThree;
    env.sources.files["dir/b/c.bin"].bytes = kCode + kZero + kSavedGbk;
    env.sources.files["locked.bin"] = {kThree, "Permission denied"};
}

TEST(Strings, ReportsTheRunsAsTheUserAsked) {
    // Exit status 0 means a run was reported. Status 1 means the sources were read but none held a
    // run: code.bin, or -n6 against runs of five characters. Status 2 means a source failed, even
    // when other sources gave runs.
    const StringsCase cases[] = {
        {"three encodings in one pass", {"strings", "three.bin"}, 0,
         "three.bin:0xC encoding=gbk length=5 text=" + kSaved + "\n"
         "three.bin:0x23 encoding=utf-16le length=6 text=" + kDownloadingText + "\n"
         "three.bin:0x3C encoding=utf-8 length=5 text=" + kLost + "\n"},
        {"the encodings asked for", {"strings", "--encoding", "utf-8,utf-16le", "three.bin"}, 0,
         "three.bin:0x23 encoding=utf-16le length=6 text=" + kDownloadingText + "\n"
         "three.bin:0x3C encoding=utf-8 length=5 text=" + kLost + "\n"},
        {"a longer minimum", {"strings", "-n", "6", "three.bin"}, 0,
         "three.bin:0x23 encoding=utf-16le length=6 text=" + kDownloadingText + "\n"},
        {"a minimum glued to -n", {"strings", "-n6", "--encoding=gbk", "three.bin"}, 1, ""},
        {"json", {"strings", "--json", "--encoding", "gbk", "three.bin"}, 0,
         "{\"source\":\"three.bin\",\"offset\":12,\"encoding\":\"gbk\",\"length\":5,\"text\":\"" + kSaved + "\"}\n"},
        {"backslashes escaped, ASCII alone not told", {"strings", "mixed.bin"}, 0,
         "mixed.bin:0xC encoding=gbk length=11 text=路径 C:\\\\程序\\\\配置\n"
         "mixed.bin:0x36 encoding=utf-8 length=7 text=打开文件失败ä\n"},
        {"--all tells ASCII runs too", {"strings", "--all", "--encoding", "gbk", "mixed.bin"}, 0,
         "mixed.bin:0xC encoding=gbk length=11 text=路径 C:\\\\程序\\\\配置\n"
         "mixed.bin:0x1E encoding=ascii length=11 text=hello world\n"},
        {"machine code alone", {"strings", "code.bin"}, 1, ""},
        {"a directory, walked", {"strings", "-r", "--encoding", "gbk", "dir"}, 0,
         "dir/a.bin:0xC encoding=gbk length=5 text=" + kSaved + "\n"
         "dir/b/c.bin:0xC encoding=gbk length=5 text=" + kSaved + "\n"},
        {"an unreadable source among readable ones", {"strings", "--encoding", "gbk", "locked.bin", "nowhere.bin", "three.bin"}, 2,
         "three.bin:0xC encoding=gbk length=5 text=" + kSaved + "\n",
         "morvane-cli: locked.bin: Permission denied\nmorvane-cli: nowhere.bin: No such file or directory\n"},
        {"nothing found and a source that failed", {"strings", "code.bin", "nowhere.bin"}, 2, "",
         "morvane-cli: nowhere.bin: No such file or directory\n"},
        {"a directory without -r", {"strings", "dir"}, 2, "", "morvane-cli: dir: Is a directory\n"},
        {"a process that is not there", {"strings", "--pid", "77"}, 2, "", "morvane-cli: pid 77: no such process\n"},
    };
    // Each case gets a fresh environment, so files, outputs and the count of opened sources never
    // carry over from an earlier case.
    for (const StringsCase& c : cases) {
        MemoryEnvironment env;
        Prepare(env);
        EXPECT_EQ(env.Run(c.args), c.status) << c.name;
        EXPECT_EQ(env.standardOutput, c.output) << c.name;
        EXPECT_EQ(env.standardError, c.error) << c.name;
    }
}

// --raw on a UTF-8 terminal writes code page 936 just as a code page 936 terminal does, so both
// runs must produce the very same bytes.
TEST(Strings, ShowsTextInTheTerminalsEncodingOrAsCodePage936WithEscapes) {
    // ä has no code page 936 form: a code page 936 terminal and --raw get an escape.
    const std::string gbkLine = "mixed.bin:0x36 encoding=utf-8 length=7 text=\xB4\xF2\xBF\xAA\xCE\xC4\xBC\xFE\xCA\xA7\xB0\xDC\\u{00E4}\n";
    for (const bool raw : {false, true}) {
        MemoryEnvironment env;
        Prepare(env);
        env.terminal = raw ? TextEncoding::Utf8() : TextEncoding::Gbk();
        std::vector<std::string> args = {"strings", "--encoding", "utf-8", "mixed.bin"};
        if (raw) args.push_back("--raw");
        EXPECT_EQ(env.Run(args), 0);
        EXPECT_EQ(env.standardOutput, gbkLine) << raw;
    }
    // A one-byte terminal shows what it has and escapes the rest.
    std::array<std::uint16_t, 256> latin1{};
    for (unsigned b = 0; b < 256; ++b) latin1[b] = static_cast<std::uint16_t>(b);
    MemoryEnvironment env;
    Prepare(env);
    env.terminal = TextEncoding::SingleByte("code page 28591", latin1);
    EXPECT_EQ(env.Run({"strings", "--encoding", "utf-8", "mixed.bin"}), 0);
    EXPECT_EQ(env.standardOutput, "mixed.bin:0x36 encoding=utf-8 length=7 text=\\u{6253}\\u{5F00}\\u{6587}\\u{4EF6}"
                                  "\\u{5931}\\u{8D25}\xE4\n");
    // JSON is UTF-8 whatever the terminal.
    MemoryEnvironment json;
    Prepare(json);
    json.terminal = TextEncoding::Gbk();
    // The terminal is code page 936 here, yet the text must come out as plain UTF-8 with ä
    // unescaped.
    EXPECT_EQ(json.Run({"strings", "--json", "--encoding", "utf-8", "mixed.bin"}), 0);
    EXPECT_EQ(json.standardOutput,
              "{\"source\":\"mixed.bin\",\"offset\":54,\"encoding\":\"utf-8\",\"length\":7,\"text\":\"打开文件失败ä\"}\n");
}

// In a process the offset is an address: 0x400000 + 12 = 0x40000C, which is 4194316 in JSON. The
// module offset adds the same 12 to 0x1000, giving 0x100C, which is 4108.
TEST(Strings, ReportsAProcessByAddressAndModule) {
    // A module's region with a GBK text, and a heap region with a UTF-8 one whose end goes away.
    const auto region = [](std::uint64_t address, const std::string& module, std::uint64_t moduleOffset,
                           const std::string& bytes, std::size_t readable) {
        search::testing::FakeSources::Region r;
        r.region.address = address;
        r.region.size = bytes.size();
        r.region.module = module;
        r.region.moduleOffset = moduleOffset;
        r.bytes = bytes;
        r.readable = readable;
        return r;
    };
    for (const bool json : {false, true}) {
        MemoryEnvironment env;
        // The heap region is 11 + 1 + 15 + 1 + 256 = 284 bytes, with only its first 0x30 (48)
        // bytes readable. That still covers the UTF-8 run, which ends at byte 27.
        env.sources.processes[9].regions = {
            region(0x400000, "/opt/app.bin", 0x1000, kCode + kZero + kSavedGbk + kZero + kCode, SIZE_MAX),
            region(0x7F0000, "", 0, kCode + kZero + kLost + kZero + std::string(0x100, '\0'), 0x30)};
        std::vector<std::string> args = {"strings", "--pid", "9"};
        // --json is put before --pid, not after the process number.
        if (json) args.insert(args.begin() + 1, "--json");
        EXPECT_EQ(env.Run(args), 0);
        EXPECT_EQ(env.standardOutput,
                  json ? "{\"source\":\"pid 9\",\"offset\":4194316,\"encoding\":\"gbk\",\"length\":5,"
                         "\"module\":\"/opt/app.bin\",\"module_offset\":4108,\"text\":\"" + kSaved + "\"}\n"
                         "{\"source\":\"pid 9\",\"offset\":8323084,\"encoding\":\"utf-8\",\"length\":5,\"text\":\"" +
                             kLost + "\"}\n"
                       : "pid 9:0x40000C encoding=gbk length=5 module=/opt/app.bin module_offset=0x100C text=" + kSaved +
                             "\npid 9:0x7F000C encoding=utf-8 length=5 text=" + kLost + "\n")
            << json;
        // 284 - 48 = 236: the tail that could not be read is reported once on standard error, and
        // the exit status stays 0 because runs were found.
        EXPECT_EQ(env.standardError, "morvane-cli: pid 9: 1 region (236 bytes) went away or could not be read and were "
                                     "skipped\n");
    }
}

// The output must not depend on where reads end. Each cut from 0 to 87, with blocks of 1, 3 and 64
// bytes, must give the lines of the whole input. Blocks of 1 byte split every multi-byte
// character, including each UTF-16LE unit.
TEST(Strings, ReadsStandardInputStreamedAtEveryCut) {
    MemoryEnvironment whole;
    whole.input = kThree;
    // With no source named, standard input is read and reported as "standard input". The "-" in
    // the loop below must behave the same.
    ASSERT_EQ(whole.Run({"strings"}), 0);
    EXPECT_EQ(whole.standardOutput, "standard input:0xC encoding=gbk length=5 text=" + kSaved + "\n"
                                    "standard input:0x23 encoding=utf-16le length=6 text=" + kDownloadingText + "\n"
                                    "standard input:0x3C encoding=utf-8 length=5 text=" + kLost + "\n");
    for (std::size_t cut = 0; cut <= kThree.size(); ++cut)
        for (const std::size_t block : {1, 3, 64}) {
            MemoryEnvironment env;
            env.input = kThree;
            env.cuts = {cut};
            env.blockSize = block;
            EXPECT_EQ(env.Run({"strings", "-"}), 0);
            EXPECT_EQ(env.standardOutput, whole.standardOutput) << "cut " << cut << ", blocks of " << block;
        }
}

// sources.opened staying at 0 shows that each refusal comes before any source is opened. Only the
// first line of standard error is compared.
TEST(Strings, RefusesBadWordsBeforeReadingAnySource) {
    const std::pair<std::vector<std::string>, std::string> refusals[] = {
        {{"strings", "-n", "0", "three.bin"}, "morvane-cli: option '--min-length' needs a number of characters from 1 to 4096, not '0'\n"},
        {{"strings", "-n", "4097"}, "morvane-cli: option '--min-length' needs a number of characters from 1 to 4096, not '4097'\n"},
        {{"strings", "--encoding", "ucs-2"}, "morvane-cli: unknown encoding 'ucs-2' (gbk, utf-16le or utf-8)\n"},
        {{"strings", "--pid", "12", "three.bin"}, "morvane-cli: --pid reads a process: name no files and no -r with it\n"},
        {{"strings", "--pid", "x"}, "morvane-cli: option '--pid' needs a process number, not 'x'\n"},
        {{"strings", "--frob"}, "morvane-cli: unknown option '--frob' for 'strings'\n"},
        {{"strings", "--all=yes"}, "morvane-cli: option '--all' takes no value\n"},
        {{"strings", "-n"}, "morvane-cli: option '-n' needs a value\n"},
    };
    for (const auto& [args, error] : refusals) {
        MemoryEnvironment env;
        Prepare(env);
        // args.back() labels which refusal failed.
        EXPECT_EQ(env.Run(args), 2) << args.back();
        EXPECT_EQ(env.standardError.substr(0, env.standardError.find('\n') + 1), error) << args.back();
        EXPECT_EQ(env.standardOutput, "");
        EXPECT_EQ(env.sources.opened, 0u);
    }
}

// Each option must appear with its argument placeholder, as written in the help text.
TEST(Strings, HelpListsEveryOption) {
    MemoryEnvironment env;
    EXPECT_EQ(env.Run({"strings", "--help"}), 0);
    for (const char* option : {"--min-length N", "--encoding E", "--all", "--recursive", "--pid N", "--json", "--raw",
                               "--output FILE"})
        EXPECT_NE(env.standardOutput.find(option), std::string::npos) << option;
    MemoryEnvironment whole;
    EXPECT_EQ(whole.Run({"--help"}), 0);
    // The help of the whole program must carry the usage line of strings.
    EXPECT_NE(whole.standardOutput.find("morvane-cli strings [OPTIONS] [-n MIN] [--encoding gbk|utf-16le|utf-8] [SOURCE...]"), std::string::npos);
}

}  // namespace
}  // namespace morvane::cli::testing
