// The scanner: texts it must find whole in each encoding and at any cut of
// the source, and byte sequences that decode but must not be reported.
#include "search/text_run_scanner.h"

#include <gtest/gtest.h>

#include <string>

#include "search/tests/scan_helpers.h"

namespace morvane::search::testing {
namespace {

const Bytes kZero{0};
const Bytes kZeroUnit{0, 0};

Bytes Encoded(RunEncoding encoding, const std::string& text) {
    switch (encoding) {
        case RunEncoding::Utf16Le: return Utf16LeBytes(text);
        case RunEncoding::Utf8: return Utf8Bytes(text);
        default: return GbkBytes(text);
    }
}

// A C string of the encoding: the text and its zero character.
Bytes CString(RunEncoding encoding, const std::string& text) {
    return Join({Encoded(encoding, text), encoding == RunEncoding::Utf16Le ? kZeroUnit : kZero});
}

struct FindCase {
    const char* name;
    RunEncoding encoding;
    Bytes before;  // bytes in front of the text
    std::string text;
    Bytes after;
};

// Machine code from a function's start, as compilers lay it out.
const Bytes kCode{0x55, 0x48, 0x89, 0xE5, 0x48, 0x83, 0xEC, 0x20, 0x89, 0x7D, 0xEC, 0x48, 0x8B, 0x45, 0xF8,
                  0xE8, 0x10, 0x20, 0x00, 0x00, 0x8B, 0x45, 0xEC, 0xC9, 0xC3, 0xCC, 0xCC, 0xCC};

std::vector<FindCase> FindCases() {
    const Bytes oddPad{0x90, 0x00, 0x00};  // puts a UTF-16LE text at an odd offset
    std::vector<FindCase> cases;
    for (RunEncoding e : {RunEncoding::Gbk, RunEncoding::Utf16Le, RunEncoding::Utf8}) {
        const Bytes zero = e == RunEncoding::Utf16Le ? kZeroUnit : kZero;
        cases.push_back({"four characters, the least told", e, Join({kCode, zero}), "打开文件", zero});
        cases.push_back({"Chinese with ASCII and full-width punctuation", e, Join({kCode, zero}),
                         "错误：无法打开文件“%s”（权限不足）。", Join({zero, kCode})});
        cases.push_back({"a text ended by a byte that is no text", e, Join({zero, zero}),
                         "正在读取数据库的配置文件", Join({Bytes{0x01, 0x00, 0x00, 0x00}, kCode})});
        cases.push_back({"at the very start of the source", e, {}, "找不到指定的文件，请检查路径是否正确", zero});
        cases.push_back({"at the very end of the source", e, Join({kCode, zero}), "找不到指定的文件，请检查路径是否正确", {}});
    }
    cases.push_back({"UTF-16LE at an odd offset", RunEncoding::Utf16Le, oddPad, "无法创建临时文件", kZeroUnit});
    cases.push_back({"UTF-16LE at an odd offset after code", RunEncoding::Utf16Le, Join({kCode, Bytes{0x00}, kZeroUnit}),
                     "参数无效", kZeroUnit});
    return cases;
}

TEST(TextRunScanner, FindsEachTextWholeAtItsOffset) {
    for (const FindCase& c : FindCases()) {
        SCOPED_TRACE(c.name + std::string(" in encoding ") + std::to_string(static_cast<int>(c.encoding)));
        const Bytes text = Encoded(c.encoding, c.text);
        const Bytes data = Join({c.before, text, c.after});
        const auto runs = ScanWhole(data);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].offset, c.before.size());
        EXPECT_EQ(runs[0].byteLength, text.size());
        EXPECT_EQ(runs[0].encoding, c.encoding);
        EXPECT_EQ(runs[0].text, FromUtf8(c.text));
    }
}

// The case's text, between its bytes, is found alone, whole and at its
// offset.
void ExpectFoundAlone(const FindCase& c) {
    const Bytes text = Encoded(c.encoding, c.text);
    const auto runs = ScanWhole(Join({c.before, text, c.after}));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].offset, c.before.size());
    EXPECT_EQ(runs[0].encoding, c.encoding);
    EXPECT_EQ(runs[0].text, FromUtf8(c.text));
}

// Text glued to bytes that happen to decode, with no zero around it: the run
// is the text, trimmed of its neighbours, at its own offset.
TEST(TextRunScanner, FindsTextGluedToBytesThatDecode) {
    const Bytes rareGbk{0x81, 0x40, 0x82, 0x41};  // two of the code page's rarest characters
    const Bytes rareUnits{0x5A, 0x4E, 0xE4, 0x4F};  // two CJK units no text uses
    const FindCase cases[] = {
        // The stray lead byte takes the text's first byte as the bytes come;
        // read one byte off, the text is whole.
        {"GBK after a stray lead byte", RunEncoding::Gbk, {0x01, 0x81}, "正在读取配置文件", {0x01}},
        {"GBK after two stray lead bytes", RunEncoding::Gbk, {0x01, 0x81, 0x82}, "正在读取配置文件", {0x01}},
        {"GBK between rare characters", RunEncoding::Gbk, rareGbk, "正在读取配置文件", rareGbk},
        {"UTF-16LE between rare code units", RunEncoding::Utf16Le, rareUnits, "无法打开文件", rareUnits},
        {"UTF-8 after a sequence cut short", RunEncoding::Utf8, {0x01, 0xE5, 0x80}, "连接已断开，正在重试", {0xFF}},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFoundAlone(c);
    }
}

// The edges of a glued text: ASCII at either end of it (a format, an option,
// a mnemonic) that weighs no less than nothing stays in the run, and so does a
// closing bracket of one the text opened; a rare ASCII character glued after
// it does not join it.
TEST(TextRunScanner, KeepsTheEdgesOfAGluedText) {
    const Bytes rareGbk{0x81, 0x40, 0x82, 0x41};
    const Bytes rareUnits{0x5A, 0x4E, 0xE4, 0x4F};
    const FindCase cases[] = {
        {"GBK led by a format", RunEncoding::Gbk, rareGbk, "%s：不当的存档符号表名称", rareGbk},
        {"GBK led by an option", RunEncoding::Gbk, rareGbk, "-h, --help               打印此帮助并退出", rareGbk},
        {"GBK ended by a mnemonic", RunEncoding::Gbk, rareGbk, "缩放以适应大小(_F)", rareGbk},
        {"UTF-8 led by a format", RunEncoding::Utf8, {0xFF}, "%s: 无效进程定义", {0xFF}},
        {"UTF-8 ended by a mnemonic", RunEncoding::Utf8, {0xFF}, "鼠标经过时捕获(_H)", {0xFF}},
        {"UTF-16LE led by an option", RunEncoding::Utf16Le, rareUnits, "--context        显示安全上下文", rareUnits},
        {"GBK and a rare ASCII character after it", RunEncoding::Gbk, rareGbk, "参数太多", Join({Bytes{'`', '^'}, rareGbk})},
        {"UTF-8 and a rare ASCII character after it", RunEncoding::Utf8, {0xFF}, "正在读取配置文件", {'`', '^', 0xFF}},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFoundAlone(c);
    }
}

// Every place a source can be cut into two pieces, and into pieces of one
// byte: the runs are those of the whole.
TEST(TextRunScanner, FindsTheSameRunsAtEveryCut) {
    for (const FindCase& c : FindCases()) {
        SCOPED_TRACE(c.name);
        const Bytes data = Join({c.before, Encoded(c.encoding, c.text), c.after});
        const auto whole = ScanWhole(data);
        ASSERT_EQ(whole.size(), 1u);
        for (std::size_t cut = 0; cut <= data.size(); ++cut) ASSERT_EQ(ScanCut(data, {cut}), whole) << "cut at " << cut;
        std::vector<std::size_t> everyByte;
        for (std::size_t at = 1; at < data.size(); ++at) everyByte.push_back(at);
        EXPECT_EQ(ScanCut(data, everyByte), whole);
    }
}

// Lanes of different encodings find runs at nearby offsets: they come in the
// order of their offsets, not in the order the lanes read the pieces.
TEST(TextRunScanner, TellsRunsByOffsetHoweverTheSourceIsCut) {
    ScanSettings all;
    all.all = true;
    all.minChars = 1;
    const Bytes data{0x30, 0x00, 0x00, 0x00, 0x7A, 0x00, 0x00, 0xD5, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00};
    const auto whole = ScanWhole(data, all);
    std::vector<std::pair<std::uint64_t, RunEncoding>> order;
    for (const FoundRun& r : whole) order.emplace_back(r.offset, r.encoding);
    EXPECT_EQ(order, (std::vector<std::pair<std::uint64_t, RunEncoding>>{{0, RunEncoding::Ascii},
                                                                         {0, RunEncoding::Utf16Le},
                                                                         {4, RunEncoding::Ascii},
                                                                         {4, RunEncoding::Utf16Le}}));
    EXPECT_EQ(ScanCut(data, {4, 11}, all), whole);
    for (std::size_t cut = 0; cut <= data.size(); ++cut) EXPECT_EQ(ScanCut(data, {cut}, all), whole) << "cut at " << cut;
}

// Found by the fuzz target: zeros around an ASCII letter and a pair that
// reads as UTF-16LE, cut every few bytes with the quick pass on, told the
// same runs as one plain read of the whole.
TEST(TextRunScanner, QuickPassOverCutsTellsWhatAPlainWholeReadTells) {
    ScanSettings quick;
    quick.all = true;
    quick.minChars = 1;
    ScanSettings plain = quick;
    plain.filter = false;
    const Bytes data{0x00, 0x00, 0x00, 0x7A, 0x00, 0x00, 0xD5, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00};
    const auto whole = ScanWhole(data, plain);
    EXPECT_FALSE(whole.empty());
    EXPECT_EQ(ScanCut(data, {4, 8, 12}, quick), whole);
    for (std::size_t cut = 0; cut <= data.size(); ++cut) EXPECT_EQ(ScanCut(data, {cut}, quick), whole) << "cut at " << cut;
}

TEST(TextRunScanner, FindsTextsOfEveryEncodingInOnePass) {
    const Bytes data = Join({kCode, kZero, CString(RunEncoding::Gbk, "文件已保存"), kCode, kZeroUnit,
                             CString(RunEncoding::Utf16Le, "正在下载更新"), kCode, kZero,
                             CString(RunEncoding::Utf8, "连接已断开")});
    std::vector<RunEncoding> found;
    for (const FoundRun& r : ScanWhole(data)) found.push_back(r.encoding);
    EXPECT_EQ(found, (std::vector<RunEncoding>{RunEncoding::Gbk, RunEncoding::Utf16Le, RunEncoding::Utf8}));
}

struct QuietCase {
    const char* name;
    Bytes bytes;
};

std::vector<QuietCase> QuietCases() {
    Bytes filler(64, 0xCC);  // int3 padding reads as 烫 in GBK
    Bytes debugHeap(64, 0xCD);
    Bytes rareGbk;           // valid pairs of the code page's rarest characters
    for (int k = 0; k < 12; ++k) rareGbk.insert(rareGbk.end(), {static_cast<std::uint8_t>(0x81 + k), static_cast<std::uint8_t>(0x40 + 3 * k)});
    Bytes rareUnits;         // valid CJK code units that no text uses
    for (std::uint16_t u : {0x9F4A, 0x4E5A, 0x9E1D, 0x4FE4, 0x7F4C, 0x56D6, 0x8C8E, 0x9C5B})
        rareUnits.insert(rareUnits.end(), {static_cast<std::uint8_t>(u & 0xFF), static_cast<std::uint8_t>(u >> 8)});
    return {
        {"machine code", Join({kZero, kCode, kCode, kZero})},
        {"int3 filler between zeros", Join({kZero, filler, kZero})},
        {"a debug heap's fill between zeros", Join({kZeroUnit, debugHeap, kZeroUnit})},
        {"valid GBK pairs of rare characters", Join({kZero, rareGbk, kZero})},
        {"valid UTF-16LE units of rare characters", Join({kZeroUnit, rareUnits, kZeroUnit})},
        {"an ASCII text read two bytes at a time", Join({kZero, Utf8Bytes("Hello, World! Open the file."), kZero})},
        {"a table of small numbers", Join({Bytes{1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 0x10, 0, 0x20, 0, 0x40, 0}})},
        {"a three-character text, below the minimum", Join({kZero, GbkBytes("文件夹"), kZero})},
        // 16-bit values of one high byte, as a code page's data holds them:
        // every pair shares its trail byte.
        {"a table that reads as GBK", Bytes{0x07, 0xCC, 0xBD, 0xC2, 0xBD, 0xCA, 0xBD, 0xC6, 0xBD, 0xCE, 0xBD, 0xC1,
                                           0xBD, 0xC9, 0xBD, 0xC5, 0xBD, 0xCD, 0xBD, 0xC3, 0xBD, 0x07}},
    };
}

TEST(TextRunScanner, ReportsNothingForBytesThatOnlyDecode) {
    for (const QuietCase& c : QuietCases()) {
        const auto runs = ScanWhole(c.bytes);
        EXPECT_TRUE(runs.empty()) << c.name << ": " << runs.size() << " runs, first at " << runs[0].offset;
    }
}

TEST(TextRunScanner, TellsUtf8TextAsUtf8OnlyThoughItsBytesAreValidGbk) {
    const auto runs = ScanWhole(Join({kZero, CString(RunEncoding::Utf8, "_open_osfhandle 失败，文件句柄无效")}));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].encoding, RunEncoding::Utf8);
}

TEST(TextRunScanner, MinimumLengthCountsCharacters) {
    const Bytes data = Join({kZero, CString(RunEncoding::Gbk, "文件夹")});
    ScanSettings three;
    three.minChars = 3;
    ASSERT_EQ(ScanWhole(data, three).size(), 1u);
    three.minChars = 4;
    EXPECT_TRUE(ScanWhole(data, three).empty());
}

TEST(TextRunScanner, AllTellsAsciiRunsOnceAndWideAsciiAsUtf16) {
    ScanSettings all;
    all.all = true;
    const Bytes data = Join({kZero, Utf8Bytes("kernel32.dll"), kZero, kZeroUnit, Utf16LeBytes("Settings"), kZeroUnit});
    const auto runs = ScanWhole(data, all);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].encoding, RunEncoding::Ascii);
    EXPECT_EQ(runs[0].text, U"kernel32.dll");
    EXPECT_EQ(runs[1].encoding, RunEncoding::Utf16Le);
    EXPECT_EQ(runs[1].text, U"Settings");
    // Without --all neither holds a Chinese character.
    EXPECT_TRUE(ScanWhole(data).empty());
}

TEST(TextRunScanner, TellsAnAsciiRunAsUtf8WhenGbkIsNotRead) {
    ScanSettings utf8Only;
    utf8Only.all = true;
    utf8Only.gbk = utf8Only.utf16le = false;
    const auto runs = ScanWhole(Join({kZero, Utf8Bytes("kernel32.dll"), kZero}), utf8Only);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].encoding, RunEncoding::Ascii);
}

TEST(TextRunScanner, TellsARunLongerThanTheCapInPieces) {
    std::string text;
    while (FromUtf8(text).size() < TextRunScanner::kMaxRunCharacters + 100) text += "请检查网络连接是否正常，然后重试。";
    const Bytes body = Utf16LeBytes(text);
    const auto runs = ScanWhole(Join({kZeroUnit, body, kZeroUnit}));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].offset, 2u);
    EXPECT_EQ(runs[0].text.size(), TextRunScanner::kMaxRunCharacters);
    EXPECT_TRUE(runs[0].continues);
    EXPECT_FALSE(runs[0].continued);
    EXPECT_EQ(runs[1].offset, runs[0].offset + runs[0].byteLength);
    EXPECT_TRUE(runs[1].continued);
    EXPECT_FALSE(runs[1].continues);
    EXPECT_EQ(runs[0].text + runs[1].text, FromUtf8(text));
}

TEST(TextRunScanner, APieceThatJumpsEndsTheOpenRuns) {
    const Bytes first = Join({kZero, GbkBytes("正在连接服务器")});
    const Bytes second = Join({GbkBytes("请稍候"), kZero});
    KeepingSink sink;
    TextRunScanner scanner({}, sink);
    scanner.Scan(first, 0x1000);
    scanner.Scan(second, 0x9000);  // another memory region
    scanner.Finish();
    ASSERT_EQ(sink.runs.size(), 1u);
    EXPECT_EQ(sink.runs[0].offset, 0x1001u);
    EXPECT_EQ(sink.runs[0].text, FromUtf8("正在连接服务器"));
}

}  // namespace
}  // namespace morvane::search::testing
