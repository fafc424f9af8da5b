// morvane-cli find over a system in memory: the report's lines and JSON,
// counts, --unique, --max and --context, texts in their encodings, the exit
// statuses, and patterns refused before any source is opened.
#include <gtest/gtest.h>

#include "cli/tests/memory_environment.h"
#include "cli/tests/test_texts.h"

namespace morvane::cli::testing {
namespace {

// Ten bytes used whole as code.bin and dir/a.bin, and cut to their first four as dir/b/c.bin; the
// expected offsets in the tests below are counted from the start of these bytes.
const std::string kCode = B({0x55, 0x8B, 0x45, 0xF8, 0x89, 0x45, 0xFC, 0x8B, 0x55, 0xF0});
// 中文 in each encoding, among other bytes.
const std::string kTexts = "A" + B({0xD6, 0xD0, 0xCE, 0xC4}) + "B" + B({0x2D, 0x4E, 0x87, 0x65}) + "C" +
                           B({0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87}) + "abc";

// One command line with what it must give: the exit status, the whole standard output and the
// whole standard error, which stays empty unless a case names it.
struct FindCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string output;
    std::string error = "";
};

// Every test that reads files starts from this same set. locked.bin has bytes but carries an error
// string, which comes out as the reason it could not be read. nowhere.bin is never added, so
// naming it gives "No such file or directory". dir holds a file one level down and one two levels
// down, for the -r walk.
void Prepare(MemoryEnvironment& env) {
    env.sources.files["code.bin"].bytes = kCode;
    env.sources.files["texts.bin"].bytes = kTexts;
    env.sources.files["dir/a.bin"].bytes = kCode;
    env.sources.files["dir/b/c.bin"].bytes = kCode.substr(0, 4);
    env.sources.files["locked.bin"] = {kCode, "Permission denied"};
}

// Status 0 means hits were found, and 1 means none were, or that --unique saw more than one.
// Status 2 means a source or argument failed, even when other sources gave hits. The offsets in
// texts.bin are "A" at 0, GBK at 0x1, "B" at 0x5, UTF-16LE at 0x6, "C" at 0xA, UTF-8 at 0xB and
// "abc" at 0x11, which is 17 in the JSON case.
TEST(Find, ReportsAsTheUserAsked) {
    const std::string zhongwen = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文 in the UTF-8 terminal
    // Three cases need a closer look. --max counts hits over all sources together, so with --max
    // 1, dir/a.bin is never reported. --unique keeps looking past --max, so it can say "at least
    // 2". Bytes that read the same in two encodings, such as "abc" in GBK and UTF-8, give one line
    // naming both.
    const FindCase cases[] = {
        {"one pattern", {"find", "8B ?5 F?", "code.bin"}, 0, "code.bin:0x1\ncode.bin:0x7\n"},
        {"packed, lower case", {"find", "8b?5f0", "code.bin"}, 0, "code.bin:0x7\n"},
        {"none", {"find", "8B ?5 F? 00", "code.bin"}, 1, ""},
        {"several patterns name theirs", {"find", "-e", "8B 45", "-e", "45 ??", "code.bin"}, 0,
         "code.bin:0x1 pattern=\"8B 45\"\ncode.bin:0x2 pattern=\"45 ??\"\ncode.bin:0x5 pattern=\"45 ??\"\n"},
        {"a directory, walked", {"find", "-r", "8B ?5", "dir"}, 0, "dir/a.bin:0x1\ndir/a.bin:0x7\ndir/b/c.bin:0x1\n"},
        {"a text in three encodings", {"find", "--text", zhongwen, "texts.bin"}, 0,
         "texts.bin:0x1 encoding=gbk\ntexts.bin:0x6 encoding=utf-16le\ntexts.bin:0xB encoding=utf-8\n"},
        {"a text in the encodings asked for", {"find", "--text", zhongwen, "--encoding", "utf-8,gbk", "texts.bin"}, 0,
         "texts.bin:0x1 encoding=gbk\ntexts.bin:0xB encoding=utf-8\n"},
        {"ASCII is the same in two encodings", {"find", "--text", "abc", "texts.bin"}, 0, "texts.bin:0x11 encoding=gbk,utf-8\n"},
        {"a text and a signature", {"find", "--text", "abc", "-e", "41", "texts.bin"}, 0,
         "texts.bin:0x0 pattern=41\ntexts.bin:0x11 pattern=abc encoding=gbk,utf-8\n"},
        {"context", {"find", "-C", "2", "8B ?5 F?", "code.bin"}, 0,
         "code.bin:0x1 context=55[8B45F8]8945\ncode.bin:0x7 context=45FC[8B55F0]\n"},
        {"json", {"find", "--json", "--context=1", "-e", "8B 45", "--text", "abc", "code.bin", "texts.bin"}, 0,
         "{\"source\":\"code.bin\",\"offset\":1,\"pattern\":\"8B 45\",\"context\":{\"before\":\"55\",\"match\":\"8B45\",\"after\":\"F8\"}}\n"
         "{\"source\":\"texts.bin\",\"offset\":17,\"pattern\":\"abc\",\"encoding\":\"gbk,utf-8\",\"context\":"
         "{\"before\":\"87\",\"match\":\"616263\",\"after\":\"\"}}\n"},
        {"count", {"find", "-c", "8B ?5", "code.bin", "texts.bin", "dir/a.bin"}, 0, "code.bin:2\ntexts.bin:0\ndir/a.bin:2\n"},
        {"count as json", {"find", "--count", "--json", "8B ?5", "code.bin"}, 0, "{\"source\":\"code.bin\",\"count\":2}\n"},
        {"max", {"find", "--max", "1", "8B ?5", "code.bin", "dir/a.bin"}, 0, "code.bin:0x1\n"},
        {"max 0 reads nothing", {"find", "-m", "0", "8B ?5", "code.bin"}, 1, ""},
        {"unique", {"find", "--unique", "8B ?5 F8", "code.bin"}, 0, "code.bin:0x1\n"},
        {"not unique", {"find", "--unique", "8B ?5", "code.bin"}, 1, "code.bin:0x1\ncode.bin:0x7\n",
         "morvane-cli: not unique: 2 hits\n"},
        {"unique looks past --max", {"find", "--unique", "-m", "1", "8B ?5", "code.bin"}, 1, "code.bin:0x1\n",
         "morvane-cli: not unique: at least 2 hits\n"},
        {"unique with none", {"find", "--unique", "00 11", "code.bin"}, 1, ""},
        {"an unreadable source among readable ones", {"find", "8B ?5 F8", "code.bin", "locked.bin", "nowhere.bin", "dir/a.bin"}, 2,
         "code.bin:0x1\ndir/a.bin:0x1\n",
         "morvane-cli: locked.bin: Permission denied\nmorvane-cli: nowhere.bin: No such file or directory\n"},
        {"a directory without -r", {"find", "8B", "dir"}, 2, "", "morvane-cli: dir: Is a directory\n"},
        {"a process that is not there", {"find", "--pid", "77", "8B"}, 2, "", "morvane-cli: pid 77: no such process\n"},
    };
    // Each case gets a fresh environment, so output, error text and the count of opened sources
    // never carry over from the case before.
    for (const FindCase& c : cases) {
        MemoryEnvironment env;
        Prepare(env);
        // The case name is added to each failure so the failing row can be found in the table.
        EXPECT_EQ(env.Run(c.args), c.status) << c.name;
        EXPECT_EQ(env.standardOutput, c.output) << c.name;
        EXPECT_EQ(env.standardError, c.error) << c.name;
    }
}

// The input is 10 + 3 + 10 = 23 bytes. The second copy of kCode starts at 0xD, so its hits fall at
// 0xD+1 = 0xE and 0xD+7 = 0x14. The three 0xAA bytes give two overlapping "AA AA" hits, at 0xA and
// 0xB.
TEST(Find, ReadsStandardInputStreamedAtEveryCut) {
    // Hits straddling every place a read can end, overlapping ones too.
    const std::string input = kCode + B({0xAA, 0xAA, 0xAA}) + kCode;
    // Cut runs from 0 to 23 inclusive, so cuts at the very start and the very end are tried too.
    // Each cut is tried with every block size, and each run must give the same six lines in offset
    // order.
    for (std::size_t cut = 0; cut <= input.size(); ++cut)
        for (const std::size_t block : {1, 2, 5}) {
            MemoryEnvironment env;
            env.input = input;
            env.cuts = {cut};
            env.blockSize = block;
            EXPECT_EQ(env.Run({"find", "-e", "8B ?5 F?", "-e", "AA AA"}), 0);
            EXPECT_EQ(env.standardOutput,
                      "standard input:0x1 pattern=\"8B ?5 F?\"\nstandard input:0x7 pattern=\"8B ?5 F?\"\n"
                      "standard input:0xA pattern=\"AA AA\"\nstandard input:0xB pattern=\"AA AA\"\n"
                      "standard input:0xE pattern=\"8B ?5 F?\"\nstandard input:0x14 pattern=\"8B ?5 F?\"\n")
                << "cut " << cut << ", blocks of " << block;
        }
}

// The expected lines are the same with and without --raw. Either way, the pattern comes back in
// the terminal's GBK bytes, while the encoding names say where each hit was found.
TEST(Find, ShowsTheTextAndNamesInTheTerminalsEncoding) {
    // A code page 936 terminal gives and gets code page 936 text; --raw takes the bytes as they are.
    const std::string zhongwenGbk = B({0xD6, 0xD0, 0xCE, 0xC4});
    for (const bool raw : {false, true}) {
        MemoryEnvironment env;
        Prepare(env);
        env.terminal = TextEncoding::Gbk();
        std::vector<std::string> args = {"find", "--text", zhongwenGbk, "-e", "41", "texts.bin"};
        if (raw) args.push_back("--raw");
        EXPECT_EQ(env.Run(args), 0);
        EXPECT_EQ(env.standardOutput, "texts.bin:0x0 pattern=41\n"
                                      "texts.bin:0x1 pattern=" + zhongwenGbk + " encoding=gbk\n"
                                      "texts.bin:0x6 pattern=" + zhongwenGbk + " encoding=utf-16le\n"
                                      "texts.bin:0xB pattern=" + zhongwenGbk + " encoding=utf-8\n");
    }
    // JSON is UTF-8 whatever the terminal.
    MemoryEnvironment env;
    Prepare(env);
    env.terminal = TextEncoding::Gbk();
    // Asking for gbk only leaves the one hit at offset 1. The JSON pattern value is the UTF-8 form
    // of the same two characters, not the GBK bytes that were passed in.
    EXPECT_EQ(env.Run({"find", "--json", "--text", zhongwenGbk, "--encoding", "gbk", "texts.bin"}), 0);
    EXPECT_EQ(env.standardOutput, "{\"source\":\"texts.bin\",\"offset\":1,\"pattern\":\"\xE4\xB8\xAD\xE6\x96\x87\",\"encoding\":\"gbk\"}\n");
}

// One argument list that must be refused, with the error text it must give.
struct Refusal {
    std::vector<std::string> args;
    std::string error;  // standard error, whole, or its first line for usage errors
};

TEST(Find, RefusesBadPatternsAndOptionsBeforeReadingAnySource) {
    const Refusal refusals[] = {
        {{"find", "8B 4G", "code.bin"}, "morvane-cli: pattern '8B 4G': column 5: 'G' is not a hex digit, '?' or space\n"},
        {{"find", "-e", "8B", "-e", "8B4", "code.bin"},
         "morvane-cli: pattern '8B4': column 3: a digit without its pair (a packed run needs an even number of digits)\n"},
        {{"find", "?? ??", "code.bin"}, "morvane-cli: pattern '?? ?\?': nothing but wildcards, which would match anywhere\n"},
        {{"find", "", "code.bin"}, "morvane-cli: pattern '': no bytes to find\n"},
        {{"find", "-f", "patterns.txt", "code.bin"},
         "morvane-cli: patterns.txt: line 3: pattern '8B ?5 X9': column 7: 'X' is not a hex digit, '?' or space\n"},
        {{"find", "-f", "empty.txt", "code.bin"}, "morvane-cli: empty.txt: no patterns in it\n"},
        {{"find", "-f", "missing.txt", "code.bin"}, "morvane-cli: missing.txt: cannot open: No such file or directory\n"},
        {{"find", "--text", "\xF0\x9F\x98\x80", "code.bin"},
         "morvane-cli: text '\xF0\x9F\x98\x80': byte offset 0: U+1F600 has no code page 936 form\n"},
        {{"find", "--text", "", "code.bin"}, "morvane-cli: --text needs a text to find\n"},
        {{"find", "--raw", "--text", "\x81", "--encoding", "utf-8", "code.bin"},
         "morvane-cli: text '\x81': byte offset 0: not valid code page 936\n"},
    };
    for (const Refusal& r : refusals) {
        MemoryEnvironment env;
        Prepare(env);
        env.files["patterns.txt"] = "8B 45\r\n\n8B ?5 X9\n";
        // Only spaces and empty lines, which the tool takes as a file with no patterns.
        env.files["empty.txt"] = " \n\n";
        EXPECT_EQ(env.Run(r.args), 2) << r.args[1];
        EXPECT_EQ(env.standardError, r.error) << r.args[1];
        EXPECT_EQ(env.standardOutput, "");
        EXPECT_EQ(env.sources.opened, 0u) << r.args[1];
    }
    // Usage errors are checked only by their first line of standard error, since more text may
    // follow it.
    const Refusal usage[] = {
        {{"find"}, "morvane-cli: find needs a pattern\n"},
        {{"find", "--pid", "12", "8B", "code.bin"}, "morvane-cli: --pid searches a process: name no files and no -r with it\n"},
        {{"find", "--pid", "x", "8B"}, "morvane-cli: option '--pid' needs a process number, not 'x'\n"},
        {{"find", "--encoding", "gbk", "8B"}, "morvane-cli: option '--encoding' applies to --text only\n"},
        {{"find", "--text", "a", "--encoding", "ucs-2"}, "morvane-cli: unknown encoding 'ucs-2' (gbk, utf-16le or utf-8)\n"},
        {{"find", "-C", "65537", "8B"}, "morvane-cli: option '--context' needs a number of bytes from 0 to 65536, not '65537'\n"},
        {{"find", "-m", "-1", "8B"}, "morvane-cli: option '--max' needs a number, not '-1'\n"},
        {{"find", "--frob", "8B"}, "morvane-cli: unknown option '--frob' for 'find'\n"},
        {{"find", "--json=yes", "8B"}, "morvane-cli: option '--json' takes no value\n"},
        {{"find", "-e"}, "morvane-cli: option '-e' needs a value\n"},
        {{"find", "8B", "-o"}, "morvane-cli: option '-o' needs a value\n"},
        {{"find", "--output=", "8B"}, "morvane-cli: option '--output' needs a file name\n"},
        {{"find", "--raw=1", "8B"}, "morvane-cli: unknown option '--raw=1' for 'find'\n"},
        {{"find", "-C8", "8B"}, "morvane-cli: unknown option '-C8' for 'find'\n"},  // only strings' -n is glued
        {{"find", "-f", "-"}, "morvane-cli: -f - reads the patterns from standard input, so name the sources to search\n"},
    };
    for (const Refusal& r : usage) {
        MemoryEnvironment env;
        Prepare(env);
        EXPECT_EQ(env.Run(r.args), 2) << r.args.back();
        // This keeps standard error up to and including its first newline. If there is no newline,
        // find gives npos, npos + 1 wraps to 0, and the compared text is empty.
        EXPECT_EQ(env.standardError.substr(0, env.standardError.find('\n') + 1), r.error) << r.args.back();
        EXPECT_EQ(env.sources.opened, 0u);
    }
}

// There are two regions. A hit in a module's region is reported with the module and its offset.
// The second region loses all but its first 0x20 bytes, and that loss must be reported while the
// search still exits 0.
TEST(Find, ReportsAProcessByAddressAndModuleAndCountsWhatWentAway) {
    // A module's region with a hit, and a heap region whose end goes away during the search.
    const auto region = [](std::uint64_t address, std::string module, std::uint64_t moduleOffset, std::string bytes,
                           std::size_t readable) {
        search::testing::FakeSources::Region r;
        r.region = {address, bytes.size(), std::move(module), moduleOffset};
        r.bytes = std::move(bytes);
        // The number of the region's bytes that can be read. SIZE_MAX leaves the whole region
        // readable.
        r.readable = readable;
        return r;
    };
    for (const bool json : {false, true}) {
        MemoryEnvironment env;
        // First region: "\x01" shifts kCode by one, so its hit lands at 0x400002 (4194306), or
        // module offset 0x1000+2 = 0x1002 (4098). Second region: 10 + 0x100 = 266 bytes with 32
        // readable, so 234 bytes are lost, and its hit at 0x7F0001 (8323073) is still found. It
        // has no module, so no module fields appear.
        env.sources.processes[9].regions = {region(0x400000, "/opt/app.bin", 0x1000, "\x01" + kCode, SIZE_MAX),
                                            region(0x7F0000, "", 0, kCode + std::string(0x100, '\0'), 0x20)};
        std::vector<std::string> args = {"find", "--pid", "9", "8B ?5 F8"};
        // --json goes right after "find", as the second argument.
        if (json) args.insert(args.begin() + 1, "--json");
        EXPECT_EQ(env.Run(args), 0);
        EXPECT_EQ(env.standardOutput,
                  json ? "{\"source\":\"pid 9\",\"offset\":4194306,\"pattern\":\"8B ?5 F8\",\"address\":4194306,"
                         "\"module\":\"/opt/app.bin\",\"module_offset\":4098}\n"
                         "{\"source\":\"pid 9\",\"offset\":8323073,\"pattern\":\"8B ?5 F8\",\"address\":8323073}\n"
                       : "pid 9:0x400002 module=/opt/app.bin module_offset=0x1002\npid 9:0x7F0001\n")
            << json;
        // The same warning is expected in text and in JSON mode, because it goes to standard
        // error.
        EXPECT_EQ(env.standardError, "morvane-cli: pid 9: 1 region (234 bytes) went away or could not be read during the "
                                     "search and were skipped\n");
    }
}

// find's own help must list each option with its argument name. The top-level help must show
// find's usage line.
TEST(Find, HelpListsEveryOption) {
    MemoryEnvironment env;
    EXPECT_EQ(env.Run({"find", "--help"}), 0);
    for (const char* option : {"-e PATTERN", "-f FILE", "--text TEXT", "--encoding E", "--recursive", "--pid N", "--context N",
                               "--json", "--count", "--unique", "--max N", "--raw", "--output FILE"})
        EXPECT_NE(env.standardOutput.find(option), std::string::npos) << option;
    // A separate environment, so the two help texts are checked one at a time.
    MemoryEnvironment whole;
    EXPECT_EQ(whole.Run({"--help"}), 0);
    EXPECT_NE(whole.standardOutput.find("morvane-cli find [OPTIONS] [--encoding gbk|utf-16le|utf-8] PATTERN [SOURCE...]"),
              std::string::npos);
}

}  // namespace
}  // namespace morvane::cli::testing
