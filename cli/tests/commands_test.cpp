// Every command against the core's function on the same bytes, with the
// input cut at every offset and read in blocks of every small size.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "cli/tests/memory_environment.h"
#include "cli/tests/test_texts.h"
#include "core/bytes.h"
#include "core/hex.h"
#include "core/literal.h"
#include "core/shaping.h"

namespace morvane::cli::testing {
namespace {

// One command line and how its expected result is made: `core` maps the input bytes, read as code
// page 936, to what the command should write, and `utf8`, when set, replaces converting that
// result to UTF-8 in the test without --raw.
struct CommandCase {
    std::vector<std::string> args;
    std::function<std::string(const std::string&)> core;
    // Where a text result goes to a UTF-8 terminal without passing through
    // code page 936: that text in UTF-8, or nothing when it cannot be UTF-8.
    std::function<std::optional<std::string>(const std::string&)> utf8 = nullptr;
};

// Each entry pairs the argument words with the core function of the same conversion; only the
// utf-16le unhex entry sets `utf8`, since its result comes from UTF-16 code units and can hold
// characters such as the emoji of a later case, which code page 936 lacks.
std::vector<CommandCase> CommandTable() {
    // Every call of a core function makes its own DetachedTies through this helper, so no such
    // object is shared between conversions or between cases.
    const auto ties = [] { return DetachedTies(); };
    return {
        {{"hex"}, [=](const std::string& t) { auto w = ties(); return TextToAnsiHex(t, w); }},
        {{"hex", "--pairs"}, [=](const std::string& t) { auto w = ties(); return SplitIntoPairs(TextToAnsiHex(t, w)); }},
        {{"hex", "--encoding", "gbk"}, [=](const std::string& t) { auto w = ties(); return TextToAnsiHex(t, w); }},
        {{"hex", "--encoding", "utf-16le"}, [](const std::string& t) { return TextToUnicodeHex(t); }},
        {{"hex", "--encoding=utf-16le", "--pairs"}, [](const std::string& t) { return SplitIntoPairs(TextToUnicodeHex(t)); }},
        {{"unhex"}, [=](const std::string& t) { auto w = ties(); return AnsiHexToText(t, w); }},
        {{"unhex", "--encoding", "utf-16le"}, [=](const std::string& t) { auto w = ties(); return UnicodeHexToText(t, w); },
         [=](const std::string& t) { auto w = ties(); return Utf8OfUnits(UnicodeHexToUnits(t, w)); }},
        {{"utf16-to-gbk"}, [=](const std::string& t) { auto w = ties(); return UnicodeHexToAnsiHex(t, w); }},
        {{"utf16-to-gbk", "--pairs"},
         [=](const std::string& t) { auto w = ties(); return SplitIntoPairs(UnicodeHexToAnsiHex(t, w)); }},
        {{"gbk-to-utf16"}, [=](const std::string& t) { auto w = ties(); return AnsiHexToUnicodeHex(t, w); }},
        {{"gbk-to-utf16", "--pairs"},
         [=](const std::string& t) { auto w = ties(); return SplitIntoPairs(AnsiHexToUnicodeHex(t, w)); }},
        {{"literal"}, [=](const std::string& t) { auto w = ties(); return FormatByteSetLiteral(ToByteSet(t), w); }},
        {{"unliteral"}, [](const std::string& t) { return ToText(ParseByteSetLiteral(t)); }},
        {{"pairs"}, [](const std::string& t) { return SplitIntoPairs(t); }},
        {{"pack"}, [](const std::string& t) { return RemoveSpaces(t); }},
    };
}

// True for hex runs that name utf-16le in any word, so the joined form "--encoding=utf-16le"
// counts too; {"unhex", "--encoding", "utf-16le"} gives false because args[0] must be "hex". args
// must not be empty.
bool IsUnicodeHex(const std::vector<std::string>& args) {
    return args[0] == "hex" &&
           std::any_of(args.begin(), args.end(), [](const std::string& a) { return a.find("utf-16le") != std::string::npos; });
}

// Bytes as hex digits through the core, so traces and mismatches show binary or code page 936
// input readably.
std::string Show(const std::string& bytes) {
    DetachedTies ties;
    return TextToAnsiHex(bytes, ties);
}

// Takes args by value and returns it with `more` appended: {"hex", "--pairs"} with {"--raw"} gives
// {"hex", "--pairs", "--raw"}.
std::vector<std::string> With(std::vector<std::string> args, std::initializer_list<std::string> more) {
    args.insert(args.end(), more);
    return args;
}

// The whole input in one piece, cut at each offset, and in blocks of 1 to 7 bytes.
void ExpectEveryCut(const std::vector<std::string>& args, const std::string& input, const TextEncoding& terminal,
                    const std::function<void(MemoryEnvironment&, int)>& check) {
    // A fresh MemoryEnvironment each time, so no output, error text or file carries from one way
    // of reading to the next.
    const auto run = [&](std::size_t blockSize, std::vector<std::size_t> cuts) {
        MemoryEnvironment env;
        env.input = input;
        env.terminal = terminal;
        env.blockSize = blockSize;
        env.cuts = std::move(cuts);
        const int status = env.Run(args);
        // The trace is set after Run, so it covers only the check, and it names the first cut
        // because each call gives at most one.
        SCOPED_TRACE("block size " + std::to_string(blockSize) + (env.cuts.empty() ? "" : ", cut at " + std::to_string(env.cuts[0])));
        check(env, status);
    };
    // One cut at each inner offset, with blocks of 65536 bytes so only the cut splits the input; a
    // 3-byte input is cut at 1 and at 2, and an input of 0 or 1 byte gets no cut.
    for (std::size_t k = 1; k < input.size(); ++k) run(1 << 16, {k});
    // Small blocks split two-byte code page 936 characters and longer UTF-8 sequences at every
    // alignment, so a decoder that loses its place between blocks shows here.
    for (std::size_t size = 1; size <= 7; ++size) run(size, {});
    // Last the whole input in one block; an n-byte input with n at least 1 gets n - 1 + 7 + 1
    // runs, 10 for n = 3.
    run(1 << 16, {});
}

// With --raw the input and the result are code page 936 bytes, so each command must match the
// core's function exactly, in every way of reading.
TEST(Commands, GiveTheCoresResultOnCodePage936Bytes) {
    for (const CommandCase& command : CommandTable()) {
        for (const std::string& input : SampleTexts()) {
            // With --raw the bytes of a literal are written whole; the window's text ends at a zero byte.
            const ByteSet parsed = ParseByteSetLiteral(input);
            // For unliteral the expected result is every parsed byte, zeros included, rather than
            // the core function's result.
            const std::string expected =
                command.args[0] == "unliteral" ? std::string(parsed.begin(), parsed.end()) : command.core(input);
            // The trace shows the command, its second word if any, and the input as hex.
            SCOPED_TRACE(command.args[0] + (command.args.size() > 1 ? " " + command.args[1] : "") + " on " + Show(input));
            // TextToUnicodeHex gives nothing for text that is not all characters; the stream fails instead.
            const bool fails = IsUnicodeHex(command.args) && expected.empty() && !input.empty();
            // The terminal is UTF-8, but with --raw the boundary does not convert, so its encoding
            // plays no part.
            ExpectEveryCut(With(command.args, {"--raw"}), input, TextEncoding::Utf8(), [&](MemoryEnvironment& env, int status) {
                if (fails) {
                    EXPECT_EQ(status, 1);
                    EXPECT_NE(env.standardError.find("not a code page 936 character"), std::string::npos) << env.standardError;
                } else {
                    ASSERT_EQ(status, 0) << env.standardError;
                    // Both sides go through Show so a difference prints as hex.
                    ASSERT_EQ(Show(env.standardOutput), Show(expected));
                }
            });
        }
    }
}

// Without --raw the input reaches the command as UTF-8 and text results leave as UTF-8, while hex
// digits pass as they are.
TEST(Commands, ConvertTextFromAndToUtf8AtTheBoundary) {
    for (const CommandCase& command : CommandTable()) {
        for (const std::string& gbk : SampleTexts()) {
            std::string input, expectedUtf8;
            // Samples with no UTF-8 form cannot be typed on a UTF-8 terminal and are skipped.
            if (!Convert(gbk, TextEncoding::Gbk(), TextEncoding::Utf8(), input)) continue;
            // The core still runs on the code page 936 original; the command must turn the UTF-8
            // input back into the same bytes before converting.
            const std::string expected = command.core(gbk);
            // These four commands write text, which the terminal gets in UTF-8; the others write
            // hex digits or a literal, compared with the core's result unchanged.
            const bool resultIsText = command.args[0] == "unhex" || command.args[0] == "unliteral" ||
                                      command.args[0] == "pairs" || command.args[0] == "pack";
            bool resultConverts = false;
            // For unhex with utf-16le the UTF-8 text comes straight from the code units; every
            // other result is converted from code page 936, and a failed conversion means the
            // command must fail too.
            if (command.utf8) {
                const auto utf8 = command.utf8(gbk);
                resultConverts = utf8.has_value();
                expectedUtf8 = utf8.value_or("");
            } else {
                resultConverts = Convert(expected, TextEncoding::Gbk(), TextEncoding::Utf8(), expectedUtf8);
            }
            // The same sign of a failing utf-16le hex as in the --raw test; such a case is skipped
            // rather than checked here.
            const bool hexFails = IsUnicodeHex(command.args) && expected.empty() && !gbk.empty();
            if (hexFails) continue;  // UTF-8 text always has a code page 936 form here
            SCOPED_TRACE(command.args[0] + " on " + Show(gbk));
            ExpectEveryCut(command.args, input, TextEncoding::Utf8(), [&](MemoryEnvironment& env, int status) {
                // A text result without a UTF-8 form must end with status 1 and a message naming a
                // byte offset in the result, not in the input.
                if (resultIsText && !resultConverts) {
                    ASSERT_EQ(status, 1);
                    ASSERT_NE(env.standardError.find("morvane-cli: the result: byte offset "), std::string::npos)
                        << env.standardError;
                } else {
                    ASSERT_EQ(status, 0) << env.standardError;
                    // Text results compare with their UTF-8 form, the rest with the core's own
                    // bytes.
                    ASSERT_EQ(env.standardOutput, resultIsText ? expectedUtf8 : expected);
                }
            });
        }
    }
}

// Hand-written cases beside the core comparison: whitespace between hex digits, gbk-to-utf16 with
// and without --strict, and several terminal encodings.
TEST(Commands, ReadSpacedHexKeepEveryCharacterAndConvertGbkHexToUtf16Hex) {
    // Maps each byte to the code unit of the same value, giving a one-byte encoding for
    // TextEncoding::SingleByte under the name the messages show.
    std::array<std::uint16_t, 256> latin1{};
    for (unsigned b = 0; b < 256; ++b) latin1[b] = static_cast<std::uint16_t>(b);
    const TextEncoding utf8 = TextEncoding::Utf8(), gbk = TextEncoding::Gbk();
    const TextEncoding singleByte = TextEncoding::SingleByte("code page 28591", latin1);
    // A case is one run: with status 0 `output` is the whole standard output, else the whole
    // standard error. Without --strict a lone lead byte becomes a question mark, so "41D6" gives
    // 41 00 then 3F 00.
    const struct {
        std::vector<std::string> args;
        TextEncoding terminal;
        std::string input;
        int status;
        std::string output;  // standard output, or standard error when the run fails
    } cases[] = {
        // Spaces, tabs and line breaks between digits are skipped.
        {{"unhex"}, utf8, "D6D0\n", 0, "中"},
        {{"unhex"}, utf8, "61 62 63", 0, "abc"},
        {{"unhex"}, utf8, "6162 63", 0, "abc"},
        {{"unhex"}, utf8, "61\r\n62\t63\n", 0, "abc"},
        {{"unhex", "--encoding", "utf-16le"}, utf8, "41 00 2D 4E\n", 0, "A中"},
        {{"utf16-to-gbk"}, utf8, "4100 2D4E", 0, "41D6D0"},
        // GBK hex to UTF-16LE hex.
        {{"gbk-to-utf16"}, utf8, "D6D0", 0, "2D4E"},
        {{"gbk-to-utf16"}, utf8, "41 D6 D0\n", 0, "41002D4E"},
        {{"gbk-to-utf16", "--pairs"}, utf8, "41D6D0", 0, "41 00 2D 4E"},
        {{"gbk-to-utf16"}, utf8, "41D6", 0, "41003F00"},
        {{"gbk-to-utf16", "--strict"}, utf8, "41D6D0\r\n", 0, "41002D4E"},
        {{"gbk-to-utf16", "--strict"}, utf8, "41 D6", 1,
         "morvane-cli: standard input: line 1, column 3: byte 20 is not a hex digit\n"},
        // UTF-16LE from and to a UTF-8 terminal, every character exactly.
        {{"hex", "--encoding", "utf-16le"}, utf8, "한é中", 0, "5CD5E9002D4E"},
        {{"hex", "--encoding", "utf-16le"}, utf8, "a\xF0\x9F\x98\x80" "b", 0, "61003DD800DE6200"},
        {{"hex", "--encoding", "utf-8"}, utf8, "한é中", 0, "ED959CC3A9E4B8AD"},
        {{"unhex", "--encoding", "utf-16le"}, utf8, "61003DD800DE6200", 0, "a\xF0\x9F\x98\x80" "b"},
        {{"unhex", "--encoding", "utf-16le"}, utf8, "5CD5E9002D4E", 0, "한é中"},
        {{"unhex", "--encoding", "utf-8"}, utf8, "ED959C", 0, "한"},
        {{"unhex", "--encoding", "utf-16le"}, utf8, "3DD84100", 1,
         "morvane-cli: the result: byte offset 0: U+D83D, a lone surrogate, has no UTF-8 form\n"},
        {{"unhex", "--encoding", "utf-16le"}, utf8, "410000DE", 1,
         "morvane-cli: the result: byte offset 2: U+DE00, a lone surrogate, has no UTF-8 form\n"},
        {{"unhex", "--encoding", "utf-16le"}, utf8, "41003DD8", 1,
         "morvane-cli: the result: byte offset 2: U+D83D, a lone surrogate, has no UTF-8 form\n"},
        // A one-byte terminal code page goes to and from UTF-16LE directly too.
        {{"hex", "--encoding", "utf-16le"}, singleByte, "\xE9", 0, "E900"},
        {{"unhex", "--encoding", "utf-16le"}, singleByte, "E900", 0, "\xE9"},
        {{"unhex", "--encoding", "utf-16le"}, singleByte, "2D4E", 1,
         "morvane-cli: the result: byte offset 0: U+4E2D has no form in code page 28591\n"},
        // A code page 936 terminal's text is code page 936, as with --raw.
        {{"hex", "--encoding", "utf-16le"}, gbk, "\xD6\xD0", 0, "2D4E"},
        {{"unhex", "--encoding", "utf-16le"}, gbk, "3DD8" "2D4E", 0, "?\xD6\xD0"},
        {{"unhex", "--encoding", "utf-16le", "--raw"}, utf8, "5CD5", 0, "?"},
    };
    // Every case runs at every cut and block size, and its status decides which stream is
    // compared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " on '" + c.input + "'");
        ExpectEveryCut(c.args, c.input, c.terminal, [&](MemoryEnvironment& env, int status) {
            ASSERT_EQ(status, c.status) << env.standardError;
            ASSERT_EQ(c.status == 0 ? env.standardOutput : env.standardError, c.output);
        });
    }
}

// The merge command against the core's MergeSignatures, given as arguments and as lines.
TEST(Commands, MergeSignaturesLeftToRightAsTheComparisonWindowDoes) {
    struct Case {
        std::vector<std::string> signatures;
        std::string expected;
    };
    const Case cases[] = {
        {{"8B45FC", "8B45F8"}, "8B45F?"},
        {{"8B 45 FC", "8B 45 F8"}, "8B 45 F?"},
        {{"8B45", "8B"}, "8B??"},
        {{"8B", "8B45FC"}, "8B"},
        {{"", "8B"}, ""},
        {{"8b", "8B"}, "8?"},
        {{"8B45F?", "8B44F0"}, "8B4?F?"},
        {{kZhong, B({0xD6, 0xD5})}, B({0xD6, '?'})},
        {{"8B45FC90", "8B45F890", "8B55FC91"}, "8B?5F?9?"},
        {{"AB\r", "AB"}, "AB?"},
    };
    // Three or more signatures fold left to right: "8B45FC90" with "8B45F890" gives "8B45F?90",
    // which with "8B55FC91" gives "8B?5F?9?".
    for (const Case& c : cases) {
        std::string expected = c.signatures[0];
        for (std::size_t k = 1; k < c.signatures.size(); ++k) expected = MergeSignatures(expected, c.signatures[k]);
        // The table is checked against the core first, so a failure here points at the table, not
        // at the command.
        ASSERT_EQ(expected, c.expected) << "the core agrees with the case";
        // As arguments.
        MemoryEnvironment args;
        // "--" ends the options, so every later word is a signature, the empty one too.
        std::vector<std::string> words = {"merge", "--raw", "--"};
        words.insert(words.end(), c.signatures.begin(), c.signatures.end());
        ASSERT_EQ(args.Run(words), 0) << args.standardError;
        EXPECT_EQ(args.standardOutput, expected);
        // As lines, with either line end, and cut everywhere; a carriage return
        // is only a line end before a line feed.
        if (c.signatures[0] == "AB\r") continue;
        for (const char* end : {"\n", "\r\n"}) {
            std::string lines;
            for (const std::string& s : c.signatures) lines += s + end;
            // Each list is read both with and without its last line end.
            for (const std::string& input : {lines, lines.substr(0, lines.size() - std::string(end).size())}) {
                // When the last signature is empty, dropping the final line end leaves the lines
                // without it; such cases are skipped for both inputs.
                if (c.signatures.back().empty()) continue;
                ExpectEveryCut({"merge", "--raw"}, input, TextEncoding::Utf8(), [&](MemoryEnvironment& env, int status) {
                    ASSERT_EQ(status, 0) << env.standardError;
                    ASSERT_EQ(env.standardOutput, expected) << Show(input);
                });
            }
        }
    }
}

// Zero and high bytes in the input pass through hex and literal one for one under --raw.
TEST(Commands, BinaryInputWithZeroBytesIsEncodedByteForByte) {
    const std::string binary("\0\x01\xFF\0\x80\0", 6);
    MemoryEnvironment hex;
    hex.input = binary;
    ASSERT_EQ(hex.Run({"hex", "--raw"}), 0);
    EXPECT_EQ(hex.standardOutput, "0001FF008000");
    MemoryEnvironment literal;
    literal.input = binary;
    ASSERT_EQ(literal.Run({"literal", "--raw"}), 0);
    // The literal lists each byte as a decimal value 0 to 255, zeros included.
    EXPECT_EQ(literal.standardOutput, "{0,1,255,0,128,0}");
    // The window ends the text at the first zero byte; --raw gives every byte back.
    MemoryEnvironment back;
    // The literal's zero value comes out only with --raw; the run below without it stops at the
    // zero and writes "A".
    back.input = "{65,0,66}";
    ASSERT_EQ(back.Run({"unliteral", "--raw"}), 0);
    EXPECT_EQ(back.standardOutput, std::string("A\0B", 3));
    MemoryEnvironment shown;
    shown.input = "{65,0,66}";
    ASSERT_EQ(shown.Run({"unliteral"}), 0);
    EXPECT_EQ(shown.standardOutput, "A");
}

// --encoding utf-8 hexes the text's UTF-8 bytes; on a UTF-8 terminal those are the input's own
// bytes.
TEST(Commands, Utf8EncodingRendersTheTextsUtf8Bytes) {
    const std::string zhongUtf8 = "\xE4\xB8\xAD";
    MemoryEnvironment hex;
    hex.input = "A" + zhongUtf8 + "\xF0\x9F\x98\x80";  // an emoji has no code page 936 form but a UTF-8 one
    ASSERT_EQ(hex.Run({"hex", "--encoding", "utf-8"}), 0) << hex.standardError;
    EXPECT_EQ(hex.standardOutput, "41E4B8ADF09F9880");
    MemoryEnvironment back;
    back.input = "41E4B8ADF09F9880";
    ASSERT_EQ(back.Run({"unhex", "--encoding", "utf-8"}), 0) << back.standardError;
    // unhex of the same digits gives back the input exactly, emoji included.
    EXPECT_EQ(back.standardOutput, hex.input);
    // With --raw the text side is code page 936.
    MemoryEnvironment raw;
    // kZhong is code page 936 text; with --raw it is read as such and converted, so its hex is E4
    // B8 AD, the bytes of zhongUtf8 above.
    raw.input = "A" + kZhong;
    ASSERT_EQ(raw.Run({"hex", "--encoding", "utf-8", "--raw"}), 0);
    EXPECT_EQ(raw.standardOutput, "41E4B8AD");
    MemoryEnvironment rawBack;
    rawBack.input = "41E4B8AD";
    // The way back writes code page 936 again, not UTF-8.
    ASSERT_EQ(rawBack.Run({"unhex", "--encoding", "utf-8", "--raw"}), 0);
    EXPECT_EQ(rawBack.standardOutput, "A" + kZhong);
    MemoryEnvironment broken;
    // E4 opens a three-byte sequence that ends after two, so the message names byte offset 1 of
    // the result, where the sequence starts.
    broken.input = "41E4B8";
    EXPECT_EQ(broken.Run({"unhex", "--encoding", "utf-8"}), 1);
    EXPECT_EQ(broken.standardError, "morvane-cli: the result: byte offset 1: not valid UTF-8\n");
}

// A line feed is added only when output is a terminal and something was written; the empty run
// writes nothing at all.
TEST(Commands, ATerminalGetsALineFeedAfterTheResultAndPipesDoNot) {
    MemoryEnvironment terminal;
    terminal.input = "A";
    terminal.outputIsTerminal = true;
    ASSERT_EQ(terminal.Run({"hex"}), 0);
    EXPECT_EQ(terminal.standardOutput, "41\n");
    MemoryEnvironment nothing;
    nothing.outputIsTerminal = true;
    ASSERT_EQ(nothing.Run({"hex"}), 0);
    EXPECT_EQ(nothing.standardOutput, "");
}

TEST(Commands, ASingleByteTerminalCodePageConvertsBothWays) {
    std::array<std::uint16_t, 256> latin1{};
    for (unsigned b = 0; b < 256; ++b) latin1[b] = static_cast<std::uint16_t>(b);
    latin1[0x81] = 0xFFFF;
    MemoryEnvironment env;
    env.terminal = TextEncoding::SingleByte("code page 28591", latin1);
    env.input = "\xB7";  // the middle dot, A1 A4 in code page 936
    // The one input byte becomes the character it maps to, then that character's two-byte code
    // page 936 form.
    ASSERT_EQ(env.Run({"hex"}), 0) << env.standardError;
    EXPECT_EQ(env.standardOutput, "A1A4");
    MemoryEnvironment back;
    back.terminal = env.terminal;
    back.input = "A1A4";
    ASSERT_EQ(back.Run({"unhex"}), 0) << back.standardError;
    EXPECT_EQ(back.standardOutput, "\xB7");
    MemoryEnvironment lacking;
    lacking.terminal = env.terminal;
    lacking.input = "D6D0";
    // D6 D0 is 中 in code page 936, U+4E2D, which the one-byte table has no byte for, so the run
    // fails at offset 0 of the result.
    EXPECT_EQ(lacking.Run({"unhex"}), 1);
    EXPECT_EQ(lacking.standardError, "morvane-cli: the result: byte offset 0: U+4E2D has no form in code page 28591\n");
}

}  // namespace
}  // namespace morvane::cli::testing
