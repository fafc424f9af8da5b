// Bad input, bad options and files that cannot be read or written: the
// message, the exit status, and no partial output file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "cli/command_line.h"
#include "cli/system_environment.h"
#include "cli/tests/memory_environment.h"
#include "cli/tests/test_texts.h"

namespace morvane::cli::testing {
namespace {

// One run: its arguments, standard input, expected exit status and whole standard error.
struct ErrorCase {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string message;  // standard error, whole
};

// Runs `check` on a fresh environment for every place the input can be cut,
// so no result depends on where a block ends.
template <class Check>
void AtEveryCut(const std::string& input, const TextEncoding& terminal, Check check) {
    // Cuts go from 0 to input.size() inclusive, so both ends count: "414" is tried with cuts at 0,
    // 1, 2 and 3. The block size is MemoryEnvironment's own, and `check` calls Run itself, so it
    // can read the environment afterwards.
    for (std::size_t cut = 0; cut <= input.size(); ++cut) {
        MemoryEnvironment env;
        env.terminal = terminal;
        env.input = input;
        env.cuts = {cut};
        check(env, cut);
    }
}

// Every cut on a UTF-8 terminal must give the same status and the same error text, byte for byte.
void ExpectStatusAndMessage(const ErrorCase& c) {
    AtEveryCut(c.input, TextEncoding::Utf8(), [&](MemoryEnvironment& env, std::size_t cut) {
        EXPECT_EQ(env.Run(c.args), c.status) << c.input;
        EXPECT_EQ(env.standardError, c.message) << c.input << " cut at " << cut;
    });
}

// Strict decoders stop at the first bad place and name it by line and column, both counted from 1.
TEST(Errors, StrictDecodersNameTheLineAndColumnOfTheFirstBadCharacter) {
    const ErrorCase cases[] = {
        {{"unhex", "--strict"}, "41D6D0", 0, ""},
        {{"unhex", "--strict"}, "41 42", 1, "morvane-cli: standard input: line 1, column 3: byte 20 is not a hex digit\n"},
        {{"unhex", "--strict"}, "41G2", 1, "morvane-cli: standard input: line 1, column 3: 'G' is not a hex digit\n"},
        {{"unhex", "--strict"}, "D6D0\r\n41\n", 0, ""},  // line ends are skipped
        {{"unhex", "--strict"}, "D6D0\n4 1", 1, "morvane-cli: standard input: line 2, column 2: byte 20 is not a hex digit\n"},
        {{"unhex", "--strict"}, "D6\nD\n0\t", 1, "morvane-cli: standard input: line 3, column 2: byte 09 is not a hex digit\n"},
        {{"unhex", "--strict"}, "414", 1, "morvane-cli: standard input: line 1, column 4: an odd number of hex digits\n"},
        {{"unhex", "--strict"}, "41\xE4\xB8\xAD", 1,
         "morvane-cli: standard input: line 1, column 3: character D6 D0 is not a hex digit\n"},
        {{"unhex", "--strict", "--encoding", "utf-16le"}, "4100x", 1,
         "morvane-cli: standard input: line 1, column 5: 'x' is not a hex digit\n"},
        {{"utf16-to-gbk", "--strict"}, "2D4E2", 1,
         "morvane-cli: standard input: line 1, column 6: an odd number of hex digits\n"},
        {{"unliteral", "--strict"}, "{65,214,208}", 0, ""},
        {{"unliteral", "--strict"}, "{", 0, ""},
        {{"unliteral", "--strict"}, "", 1, "morvane-cli: standard input: line 1, column 1: the literal should open with '{'\n"},
        {{"unliteral", "--strict"}, "[65]", 1,
         "morvane-cli: standard input: line 1, column 1: '[' where the literal should open with '{'\n"},
        {{"unliteral", "--strict"}, "{65,,66}", 1,
         "morvane-cli: standard input: line 1, column 5: ',' where a decimal value 0 to 255 should stand\n"},
        {{"unliteral", "--strict"}, "{65,256}", 1, "morvane-cli: standard input: line 1, column 7: a value above 255\n"},
        {{"unliteral", "--strict"}, "{65, 66}", 1,
         "morvane-cli: standard input: line 1, column 5: byte 20 where a decimal value 0 to 255 should stand\n"},
        {{"unliteral", "--strict"}, "{65,66", 1,
         "morvane-cli: standard input: line 1, column 7: the literal ends without its closing '}'\n"},
        {{"unliteral", "--strict"}, "{65}\r\n", 0, ""},
        {{"unliteral", "--strict"}, "{65}\n}", 1, "morvane-cli: standard input: line 2, column 1: '}' after the closing '}'\n"},
        {{"unliteral", "--strict"}, "{65\n,66}", 1,
         "morvane-cli: standard input: line 1, column 4: byte 0A where ',' or '}' should follow\n"},
        {{"unliteral", "--strict"}, "{\xE4\xB8\xAD}", 1,
         "morvane-cli: standard input: line 1, column 2: character D6 D0 where a decimal value 0 to 255 should stand\n"},
    };
    for (const ErrorCase& c : cases) ExpectStatusAndMessage(c);
}

// Without --strict the same literal passes, the empty place giving a zero byte: "{65,,66}" becomes
// A, 0, B.
TEST(Errors, LenientDecodersAcceptWhatStrictOnesReject) {
    MemoryEnvironment env;
    env.input = "{65,,66}";
    ASSERT_EQ(env.Run({"unliteral", "--raw"}), 0);
    EXPECT_EQ(env.standardOutput, std::string("A\0B", 3));
}

// Line ends may fall anywhere between digits: "41D\r\n6D0\n" still gives 41 D6 D0, the pair D6
// joined across the CRLF.
TEST(Errors, StrictDecodersReadHexAndLiteralsAcrossLineEnds) {
    const struct {
        std::vector<std::string> args;
        std::string input, output;
    } cases[] = {
        {{"unhex", "--strict", "--raw"}, "41D\r\n6D0\n", "\x41\xD6\xD0"},
        {{"utf16-to-gbk", "--strict"}, "4100\n2D4E\n", "41D6D0"},
        {{"unliteral", "--strict", "--raw"}, "{65,66}\n", "AB"},
    };
    for (const auto& c : cases) {
        AtEveryCut(c.input, TextEncoding::Utf8(), [&](MemoryEnvironment& env, std::size_t cut) {
            ASSERT_EQ(env.Run(c.args), 0) << env.standardError;
            EXPECT_EQ(env.standardOutput, c.output) << c.input << " cut at " << cut;
        });
    }
}

// Usage errors exit with 2, write nothing to standard output, and end with the hint for the named
// command, or the general one when no command is known.
TEST(Errors, UnknownCommandsAndOptionsGiveTheUsageAndStatus2) {
    // The usage shown is the command's own once the command is known.
    const struct {
        std::vector<std::string> args;
        std::string message;
        std::string_view usageOf;
    } cases[] = {
        {{}, "morvane-cli: no command given\n", ""},
        {{"frobnicate"}, "morvane-cli: unknown command 'frobnicate'\n", ""},
        {{"hex", "--frob"}, "morvane-cli: unknown option '--frob' for 'hex'\n", "hex"},
        {{"hex", "--strict"}, "morvane-cli: unknown option '--strict' for 'hex'\n", "hex"},
        {{"literal", "--pairs"}, "morvane-cli: unknown option '--pairs' for 'literal'\n", "literal"},
        {{"hex", "--encoding", "latin-1"}, "morvane-cli: unknown encoding 'latin-1' (gbk, utf-16le or utf-8)\n", "hex"},
        {{"hex", "--encoding"}, "morvane-cli: option '--encoding' needs gbk, utf-16le or utf-8\n", "hex"},
        {{"hex", "-o"}, "morvane-cli: option '-o' needs a file name\n", "hex"},
        {{"hex", "--output="}, "morvane-cli: option '--output' needs a file name\n", "hex"},
        // A value on a flag of the conversions makes it a word they do not know.
        {{"hex", "--pairs=1"}, "morvane-cli: unknown option '--pairs=1' for 'hex'\n", "hex"},
        {{"unhex", "--raw=yes"}, "morvane-cli: unknown option '--raw=yes' for 'unhex'\n", "unhex"},
        {{"hex", "a", "b"}, "morvane-cli: 'hex' reads one input, 2 given\n", "hex"},
        {{"merge", "8B"}, "morvane-cli: merge needs two or more signatures, or none to read lines\n", "merge"},
        {{"help", "frob"}, "morvane-cli: unknown command 'frob'\n", ""},
    };
    // A fresh environment per case, with no input given.
    for (const auto& c : cases) {
        MemoryEnvironment env;
        EXPECT_EQ(env.Run(c.args), 2);
        EXPECT_EQ(env.standardError, c.message + UsageHint(c.usageOf));
        EXPECT_EQ(env.standardOutput, "");
    }
}

// The hint in full: the command's synopsis line and where its help is.
TEST(Errors, AUsageErrorPointsAtTheCommandsOwnHelp) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"find", "--bogus", "41"},
         "morvane-cli: unknown option '--bogus' for 'find'\n"
         "Usage: morvane-cli find [OPTIONS] [--encoding gbk|utf-16le|utf-8] PATTERN [SOURCE...]\n"
         "Try 'morvane-cli find --help'.\n"},
        {{"hex", "--frob"},
         "morvane-cli: unknown option '--frob' for 'hex'\n"
         "Usage: morvane-cli hex [--encoding gbk|utf-16le|utf-8] [--pairs] [FILE]\n"
         "Try 'morvane-cli hex --help'.\n"},
        {{"frobnicate"},
         "morvane-cli: unknown command 'frobnicate'\n"
         "Usage: morvane-cli COMMAND [OPTIONS] [FILE]\n"
         "Try 'morvane-cli --help'.\n"},
    };
    for (const auto& [args, message] : cases) {
        MemoryEnvironment env;
        EXPECT_EQ(env.Run(args), 2);
        EXPECT_EQ(env.standardError, message);
    }
}

// Input errors name a byte offset in standard input, result errors one in what the command would
// write; every cut must give the same offset.
TEST(Errors, TextThatIsNotValidInTheTerminalsEncodingNamesTheByteOffset) {
    const ErrorCase cases[] = {
        {{"hex"}, "AB\xFF", 1, "morvane-cli: standard input: byte offset 2: not valid UTF-8\n"},
        {{"hex"}, "AB\xE4\xB8", 1, "morvane-cli: standard input: byte offset 2: not valid UTF-8\n"},
        {{"hex"}, "\xED\xA0\x80", 1, "morvane-cli: standard input: byte offset 0: not valid UTF-8\n"},
        {{"hex"}, "\xC0\xAF", 1, "morvane-cli: standard input: byte offset 0: not valid UTF-8\n"},
        {{"literal"}, "A\xF0\x9F\x98\x80", 1, "morvane-cli: standard input: byte offset 1: U+1F600 has no code page 936 form\n"},
        {{"pack"}, "ab\xE0\xB8\x81", 1, "morvane-cli: standard input: byte offset 2: U+0E01 has no code page 936 form\n"},
        {{"hex", "--raw", "--encoding", "utf-16le"}, "A" + kZhong + "\x81", 1,
         "morvane-cli: standard input: byte offset 3: not a code page 936 character, so the text has no UTF-16LE form\n"},
        {{"unhex"}, "41D6", 1, "morvane-cli: the result: byte offset 1: not valid code page 936\n"},
        {{"pairs"}, "A\xE4\xB8\xAD", 1, "morvane-cli: the result: byte offset 1: not valid code page 936\n"},
        {{"merge"}, "8B\n", 1, "morvane-cli: merge: two or more signatures are needed, 1 given\n"},
    };
    for (const ErrorCase& c : cases) ExpectStatusAndMessage(c);
}

// On a code page 936 terminal the text is checked as code page 936 both ways unless --raw, which
// passes the same bytes through unchanged.
TEST(Errors, ACodePage936TerminalsTextIsCheckedUnlessRaw) {
    const struct {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string output, message;
    } cases[] = {
        {{"hex"}, "A\xD6\xD0", 0, "41D6D0", ""},
        {{"hex"}, "A\xD6\xD0\xFF", 1, "", "morvane-cli: standard input: byte offset 3: not valid code page 936\n"},
        {{"hex", "--raw"}, "A\xD6\xD0\xFF", 0, "41D6D0FF", ""},
        {{"unhex"}, "41D6D0", 0, "A\xD6\xD0", ""},
        {{"unhex"}, "41D6", 1, "", "morvane-cli: the result: byte offset 1: not valid code page 936\n"},
        {{"unhex", "--raw"}, "41D6", 0, "A\xD6", ""},
    };
    for (const auto& c : cases) {
        // The output is compared only on success; the error text is compared always, and must be
        // empty on success.
        AtEveryCut(c.input, TextEncoding::Gbk(), [&](MemoryEnvironment& env, std::size_t cut) {
            EXPECT_EQ(env.Run(c.args), c.status) << c.input;
            if (c.status == 0) {
                EXPECT_EQ(env.standardOutput, c.output) << c.input << " cut at " << cut;
            }
            EXPECT_EQ(env.standardError, c.message) << c.input << " cut at " << cut;
        });
    }
}

// One environment serves both runs, so the second sees the files map as the first left it.
TEST(Errors, AFailedRunLeavesNoOutputFileAndAGoodOneWritesItWhole) {
    MemoryEnvironment env;
    env.input = "AB\xFF";
    // FF is not valid UTF-8, so the run fails and out.txt must not appear.
    EXPECT_EQ(env.Run({"hex", "-o", "out.txt"}), 1);
    EXPECT_EQ(env.files.count("out.txt"), 0u);
    env.input = "AB";
    EXPECT_EQ(env.Run({"hex", "--output=out.txt"}), 0);
    // The good run writes the whole result to the file and nothing to standard output.
    EXPECT_EQ(env.files["out.txt"], "4142");
    EXPECT_EQ(env.standardOutput, "");
    MemoryEnvironment missing;
    // A missing input is named with its reason, and the status is 1.
    EXPECT_EQ(missing.Run({"hex", "nowhere.txt"}), 1);
    EXPECT_EQ(missing.standardError, "morvane-cli: nowhere.txt: cannot open: No such file or directory\n");
}

// Output closes after 1000 bytes of a 3 MiB input: the run ends with status 0 and no message, and
// no more than those bytes arrive.
TEST(Errors, AClosedPipeEndsTheRunQuietly) {
    MemoryEnvironment env;
    env.input = std::string(3 << 20, 'A');
    env.closeOutputAfter = 1000;
    EXPECT_EQ(env.Run({"hex"}), 0);
    EXPECT_EQ(env.standardError, "");
    EXPECT_LE(env.standardOutput.size(), 1000u);
}

// The system's own files: the output goes under a temporary name and is
// renamed when whole, so a failure leaves nothing behind, not even the temporary.
class SystemFiles : public ::testing::Test {
protected:
    // The directory's name joins the random seed and the test name, so runs and tests do not share
    // one; anything left from an earlier run is removed first.
    void SetUp() override {
        directory_ = std::filesystem::temp_directory_path() /
                     ("morvane-cli-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(directory_);
        std::filesystem::create_directories(directory_);
    }
    // Everything goes at the end, output and temporaries alike, so FileCount sees only this test's
    // files.
    void TearDown() override { std::filesystem::remove_all(directory_); }
    std::string Path(const char* name) const { return (directory_ / name).string(); }
    void WriteFile(const char* name, const std::string& bytes) const {
        std::ofstream(directory_ / name, std::ios::binary) << bytes;
    }
    std::string ReadFile(const char* name) const {
        std::ifstream in(directory_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Counts the entries directly in the directory, temporaries included.
    std::size_t FileCount() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(directory_), {}));
    }
    std::filesystem::path directory_;
};

TEST_F(SystemFiles, WriteTheOutputWholeOrNotAtAll) {
    const auto env = MakeSystemEnvironment();
    // Hexing doubles each byte, so 1 MiB of 'A' plus D6 D0 gives 2 × 1048578 digits, the last four
    // "D6D0" starting at 2 MiB.
    WriteFile("in.txt", std::string(1 << 20, 'A') + "\xD6\xD0");
    EXPECT_EQ(cli::Run({"hex", "--raw", Path("in.txt"), "-o", Path("out.txt")}, *env), 0);
    EXPECT_EQ(ReadFile("out.txt").size(), 2u * ((1 << 20) + 2));
    EXPECT_EQ(ReadFile("out.txt").substr(2 << 20), "D6D0");
    // The bad byte comes after the first blocks have been written.
    WriteFile("bad.txt", std::string(1 << 20, 'A') + "\xFF");
    // The bad byte lies past the first blocks, so output was already written under the temporary
    // name when the run fails.
    EXPECT_EQ(cli::Run({"hex", Path("bad.txt"), "-o", Path("bad-out.txt")}, *env), 1);
    EXPECT_FALSE(std::filesystem::exists(directory_ / "bad-out.txt"));
    // An existing file stays as it was when the run fails.
    EXPECT_EQ(cli::Run({"hex", Path("bad.txt"), "-o", Path("out.txt")}, *env), 1);
    // The earlier output keeps its size, the whole good result.
    EXPECT_EQ(ReadFile("out.txt").size(), 2u * ((1 << 20) + 2));
    // in.txt, bad.txt and out.txt are all that remain.
    EXPECT_EQ(FileCount(), 3u) << "no temporary file is left";
}

TEST_F(SystemFiles, AnUnwritableOutputOrUnreadableInputFailsNamingIt) {
    const auto env = MakeSystemEnvironment();
    WriteFile("in.txt", "AB");
    const std::string inMissingDirectory = Path("no-such-directory/out.txt");
    // The output's directory is missing; the run fails and does not make it.
    EXPECT_EQ(cli::Run({"hex", Path("in.txt"), "-o", inMissingDirectory}, *env), 1);
    EXPECT_FALSE(std::filesystem::exists(directory_ / "no-such-directory"));
    // With the input missing no output file is made, not even an empty one.
    EXPECT_EQ(cli::Run({"hex", Path("missing.txt"), "-o", Path("out.txt")}, *env), 1);
    EXPECT_FALSE(std::filesystem::exists(directory_ / "out.txt")) << "a missing input makes no output file";
    // Only in.txt remains.
    EXPECT_EQ(FileCount(), 1u);
}

}  // namespace
}  // namespace morvane::cli::testing
