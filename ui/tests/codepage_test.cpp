#include "ui/toolkit/codepage.h"

#include <gtest/gtest.h>

namespace morvane::ui {
namespace {

TEST(Codepage, TextCrossesTheWideBoundaryByteForByte) {
    const Text samples[] = {"", "AB", "\xD6\xD0\xCE\xC4", "\x81\x40", "A\r\nB\t\xB0\xA1", "\xA1\xA1 \xA3\xAC"};
    for (const Text& text : samples) {
        EXPECT_EQ(TextFromWide(WideFromText(text)), text);
    }
    EXPECT_EQ(WideFromText("\xD6\xD0"), L"\u4E2D");
    EXPECT_EQ(WideFromText("\x81\x40"), L"\u4E02");  // outside GB 2312, inside code page 936
}

TEST(Codepage, SourceLiteralsBecomeCodePage936) {
    EXPECT_EQ(Gbk("中a"), "\xD6\xD0" "a");
    EXPECT_EQ(Gbk("在你定位前有"), "\xD4\xDA\xC4\xE3\xB6\xA8\xCE\xBB\xC7\xB0\xD3\xD0");
    EXPECT_EQ(Gbk(""), "");
}

TEST(Codepage, PositionsMapBetweenBytesAndUtf16) {
    // a 中 b 😀 文 ?: a pair and a lone surrogate become "?" each unit
    const std::u16string units = u"a中b\U0001F600文\xDC00";
    const Text text = TextFromUnits(units);
    ASSERT_EQ(text, "a\xD6\xD0" "b??\xCE\xC4?");
    struct Case {
        std::size_t unit;
        std::size_t bytes;
    };
    // A unit inside the pair maps to the pair's start.
    for (const Case c : {Case{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 4}, {5, 6}, {6, 8}, {7, 9}, {99, 9}}) {
        EXPECT_EQ(ByteOffsetOfUnit(units, text, c.unit), c.bytes) << "unit " << c.unit;
    }
    // A byte inside a two-byte character or the pair maps to its start.
    for (const Case c : {Case{0, 0}, {1, 1}, {1, 2}, {2, 3}, {3, 4}, {3, 5}, {5, 6}, {5, 7}, {6, 8}, {7, 9}, {7, 40}}) {
        EXPECT_EQ(UnitOfByteOffset(units, text, c.bytes), c.unit) << "bytes " << c.bytes;
    }
}

// The boxes' own conversion gives, unit by unit and in any mixture, what the
// system's gives: best-fit characters, "?" for what the code page lacks, and
// surrogates as the system writes them.
TEST(Codepage, UnitsConvertAsTheSystemConvertsThem) {
    std::u16string mixture;
    for (std::uint32_t unit = 1; unit < 0x10000; ++unit) {
        const std::u16string one(1, static_cast<char16_t>(unit));
        ASSERT_EQ(TextFromUnits(one), TextFromWide(std::wstring(1, static_cast<wchar_t>(unit)))) << "unit " << unit;
        if (unit % 97 == 0 || unit < 0x100) mixture += one;
    }
    mixture += u"a\U0001F600\xD800" u"b\xDC00\r\n中";
    EXPECT_EQ(TextFromUnits(mixture), TextFromWide(std::wstring(mixture.begin(), mixture.end())));
    EXPECT_EQ(CodePageEncoder().pairBytes(), TextFromWide(L"\U0001F600").size());
    // Long texts convert in pieces; a pair across the edge of a piece stays one.
    for (const std::size_t before : {65535u, 65534u, 131071u}) {
        std::u16string units(before, u'中');
        units += u"\U0001F600\xD83D" u"a\xDE00";
        EXPECT_EQ(TextFromUnits(units), TextFromWide(std::wstring(units.begin(), units.end()))) << before;
    }
    // Runs of one-byte characters beside the others, and pairs at the edges
    // between them.
    for (const std::size_t before : {255u, 256u, 257u, 511u}) {
        std::u16string units(before, u'7');
        units += u"\U0001F600" + std::u16string(300, u'a') + u"中\xDC00" + std::u16string(255, u'b') + u"\U0001F600c";
        EXPECT_EQ(TextFromUnits(units), TextFromWide(std::wstring(units.begin(), units.end()))) << before;
    }
}

TEST(Codepage, UnitsCrossTheBoundaryLikeWideText) {
    const Text samples[] = {"", "4142 hex digits only", "\xD6\xD0\xCE\xC4", "A\r\nB\t\xB0\xA1", "\x80"};
    for (const Text& text : samples) {
        const std::wstring wide = WideFromText(text);
        EXPECT_EQ(UnitsFromText(text), std::u16string(wide.begin(), wide.end()));
        EXPECT_EQ(TextFromUnits(UnitsFromText(text)), TextFromWide(wide));
    }
}

}  // namespace
}  // namespace morvane::ui
