#include "core/hex.h"
#include "core/tests/byte_text.h"
#include "core/tests/platform_reference.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace morvane {
namespace {

constexpr std::size_t K = kBytesPerEventPump;

using testing::B;
using testing::ReferenceUtf16;

// Two characters in code page 936 bytes (this source file is UTF-8).
const std::string kZhong = "\xD6\xD0";  // U+4E2D
const std::string kKao = "\x81\x40";    // U+4E02

// The digit value rule, written out plainly as the reference for the decoders.
int ReferenceDigit(unsigned char c) {
    if (c >= 'a') return c - 87;
    if (c >= 'A') return c - 55;
    return c - 48;
}

std::string ReferenceDecode(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int v = ReferenceDigit(static_cast<unsigned char>(hex[i]));
        if (i + 1 < hex.size()) v = 16 * v + ReferenceDigit(static_cast<unsigned char>(hex[i + 1]));
        out.push_back(static_cast<char>(v & 0xFF));
    }
    return out;
}

std::string ReferenceHex(std::string_view bytes) {
    std::string hex;
    char pair[3];
    for (unsigned char b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        hex += pair;
    }
    return hex;
}

// Random GBK text from ranges every code page 936 table fills: ASCII
// (without 00), the first level of GB 2312 hanzi, and the two GBK hanzi
// extension blocks (without row FE, whose tail some tables leave empty).
std::string RandomGbkText(std::mt19937& rng, std::size_t characters) {
    std::string text;
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    auto pickTrail = [&](int low, int high) {
        int t;
        do t = pick(low, high); while (t == 0x7F);
        return t;
    };
    for (std::size_t i = 0; i < characters; ++i) {
        int lead = 0, trail = 0;
        switch (pick(0, 3)) {
            case 0: text.push_back(static_cast<char>(pick(1, 0x7F))); continue;
            case 1: lead = pick(0xB0, 0xD6), trail = pick(0xA1, 0xFE); break;
            case 2: lead = pick(0x81, 0xA0), trail = pickTrail(0x40, 0xFE); break;
            default: lead = pick(0xAA, 0xFD), trail = pickTrail(0x40, 0xA0); break;
        }
        text.push_back(static_cast<char>(lead));
        text.push_back(static_cast<char>(trail));
    }
    return text;
}

// Counts pumps and may ask the conversion to stop at one of them.
class ScriptedTies final : public WindowTies {
public:
    explicit ScriptedTies(long stopAtPump = 0) : stopAtPump_(stopAtPump) {}
    bool ProcessPendingEvents() override { return ++pumps != stopAtPump_; }

    long pumps = 0;

private:
    long stopAtPump_;
};

struct Case {
    std::string input;
    std::string expected;
};

TEST(HexToInt64, ReadsTheLastSixteenBytesInTwoSeparateHalves) {
    const struct {
        std::string digits;
        std::int64_t expected;
    } cases[] = {
        {"41", 65},
        {"ff", 255},
        {"", 0},
        {"0123456789ABCDEF", 0x0123456789ABCDEF},
        {"FFFFFFFFFFFFFFFF", -1},
        {"10000000000000000", 0},
        {"123456789ABCDEF0F", 0x23456789ABCDEF0F},
        // A negative digit value wraps inside the low half only.
        {" ", 0xFFFFFFF0},
        // 'G' * 16^7 overflows the low half to 0 and carries nothing upward.
        {"1G0000000", std::int64_t{1} << 32},
        {"G000000000000000", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(HexToInt64(c.digits), c.expected) << "'" << c.digits << "'";
}

TEST(HexPairsToBytes, DecodesEveryPieceByTheDigitRule) {
    // Every ordered pair of byte values, twice: the result spans two pump
    // blocks, and with a one-byte last piece three.
    std::string hex;
    for (int round = 0; round < 2; ++round)
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) hex += B({a, b});
    for (const std::string& input : {hex, hex + "7"}) {
        DetachedTies ties;
        const ByteSet bytes = HexPairsToBytes(input, ties);
        ASSERT_EQ(std::string(bytes.begin(), bytes.end()), ReferenceDecode(input));
    }
    // The one-byte last piece, for every byte value and at offsets on both
    // sides of where the bulk decoder hands over to the byte-wise one.
    for (int c = 0; c < 256; ++c) {
        for (std::size_t prefix : {0, 15, 16, 17, 33}) {
            DetachedTies ties;
            const std::string input = hex.substr(1000, 2 * prefix) + B({c});
            const ByteSet bytes = HexPairsToBytes(input, ties);
            ASSERT_EQ(std::string(bytes.begin(), bytes.end()), ReferenceDecode(input)) << c << " after " << prefix;
        }
    }
}

TEST(AnsiHexToText, ReadsPiecesOfTwoAndTurnsZeroBytesIntoLineFeeds) {
    const Case cases[] = {
        {"", ""},
        {"41", "A"},
        {"D6D0", kZhong},
        {"d6d0", kZhong},
        {"41D6D0", "A" + kZhong},
        {"414", B({0x41, 0x04})},
        {"4100", "A\n"},
        {"00", "\n"},
        {"4G", "P"},
        {"41 42", "AB"},  // a space between digits is skipped
        {std::string(64, '0') + "41", std::string(32, '\n') + "A"},
        {B({0xD6, 0xD0}), "i"},  // (16 * 127 + 121) mod 256
    };
    for (const auto& c : cases) {
        DetachedTies ties;
        EXPECT_EQ(AnsiHexToText(c.input, ties), c.expected) << "'" << c.input << "'";
    }
}

TEST(TextToAnsiHex, GivesTwoUpperCaseDigitsPerByte) {
    std::string everyByte;
    for (int b = 1; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
    const Case cases[] = {
        {"", ""},
        {"A", "41"},
        {kZhong, "D6D0"},
        {"A" + kZhong, "41D6D0"},
        {"A\tB", "410942"},
        {everyByte, ReferenceHex(everyByte)},
    };
    for (const auto& c : cases) {
        ScriptedTies ties;
        EXPECT_EQ(TextToAnsiHex(c.input, ties), c.expected);
        EXPECT_EQ(ties.pumps, 0) << "encoding handles no events";
    }
}

TEST(TextToUnicodeHex, ConvertsFromCodePage936AndGivesNothingForMalformedText) {
    const Case cases[] = {
        {"A", "4100"},
        {kZhong, "2D4E"},
        {"A" + kZhong, "41002D4E"},
        {"\n", "0A00"},
        {"", ""},
        {kKao, "024E"},  // in code page 936, not in GB 2312
        {"A" + kKao + "B", "4100024E4200"},
        {B({0x80}), "AC20"},      // the one-byte euro sign
        {B({0x41, 0xD6}), ""},    // a lone lead byte at the end
        {B({0xD6, 0xD0, 0x81}), ""},
        {B({0x81, 0x20, 0x41}), ""},  // a lead byte with no valid second byte
        {B({0xFF, 0x41}), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToUnicodeHex(c.input), c.expected) << ReferenceHex(c.input);
}

TEST(TextToUnicodeHex, AgreesWithThePlatformConverterOnArbitraryBytes) {
    ASSERT_EQ(ReferenceUtf16(kZhong), B({0x2D, 0x4E})) << "the reference converter must work";
    std::mt19937 rng(936);
    // Short texts of mostly high bytes, where lead bytes, pairs that are no
    // character and lone leads are common.
    const std::vector<int> mixed = {0x41, 0x20, 0x7F, 0x80, 0x81, 0x40, 0xA1, 0xA3, 0xB0, 0xD6, 0xD0, 0xFE, 0xFF, 0x30, 0xA0};
    // Longer texts in which any two of these bytes make a character, so that
    // long runs of lead bytes cross the 64-byte blocks of the converter.
    const std::vector<int> runs = {0xB0, 0xD6, 0xC1, 0x81, 0x81, 0xB0, 0x41, 0x40};
    for (int round = 0; round < 20000; ++round) {
        const bool longText = round % 4 == 0;
        const std::vector<int>& alphabet = longText ? runs : mixed;
        const int length = std::uniform_int_distribution<int>(1, longText ? 300 : 9)(rng);
        std::string text;
        for (int i = 0; i < length; ++i)
            text.push_back(static_cast<char>(alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)]));
        const auto reference = ReferenceUtf16(text);
        ASSERT_EQ(TextToUnicodeHex(text), reference ? ReferenceHex(*reference) : "") << ReferenceHex(text);
    }
}

TEST(UnicodeHexToText, DecodesCodeUnitsUpToTheFirstZeroUnit) {
    const Case cases[] = {
        {"4100", "A"},
        {"2D4E", kZhong},
        {"41002D4E", "A" + kZhong},
        {"41", ""},
        {"410042", "A"},
        {"410000004200", "A"},
        {"010E", "?"},
        {"024E", kKao},
        {"", ""},
    };
    for (const auto& c : cases) {
        DetachedTies ties;
        EXPECT_EQ(UnicodeHexToText(c.input, ties), c.expected) << "'" << c.input << "'";
    }
}

TEST(UnicodeHexToAnsiHex, GivesTheGbkHexOfTheSameText) {
    const Case cases[] = {
        {"41002D4E", "41D6D0"},
        {"4100", "41"},
        {"", ""},
    };
    for (const auto& c : cases) {
        ScriptedTies ties;
        EXPECT_EQ(UnicodeHexToAnsiHex(c.input, ties), c.expected);
    }
}

TEST(HexConversions, RoundTripRandomGbkTextsAgainstThePlatformConverter) {
    std::mt19937 rng(20240);
    for (int round = 0; round < 300; ++round) {
        const std::string text = RandomGbkText(rng, std::uniform_int_distribution<std::size_t>(0, 200)(rng));
        DetachedTies ties;
        const Text ansiHex = TextToAnsiHex(text, ties);
        ASSERT_EQ(ansiHex, ReferenceHex(text));
        ASSERT_EQ(AnsiHexToText(ansiHex, ties), text);

        const auto utf16 = ReferenceUtf16(text);
        ASSERT_TRUE(utf16.has_value()) << ReferenceHex(text);
        const Text unicodeHex = TextToUnicodeHex(text);
        ASSERT_EQ(unicodeHex, ReferenceHex(*utf16));
        ASSERT_EQ(UnicodeHexToText(unicodeHex, ties), text);
        ASSERT_EQ(UnicodeHexToAnsiHex(unicodeHex, ties), ansiHex);
    }
}

TEST(DecodingConversions, SkipSpacesTabsAndLineBreaksBetweenDigits) {
    // Every other character, the full-width space among them, keeps the digit rule.
    const struct {
        std::string hex;
        std::string text;
    } cases[] = {
        {"61 62 63", "abc"},
        {"6162 63", "abc"},
        {"61\r\n62\n63\t", "abc"},
        {" 6 1\t6\r2 ", "ab"},
        {"D6 D0 41", kZhong + "A"},
        {"   ", ""},
        {"41 4", B({0x41, 0x04})},            // an odd last digit is still a byte of its own
        {"41,42", B({0x41, 0xC4, 0x02})},    // ',' reads as -4: the pieces '41', ',4', '2'
        {"41" "\xA1\xA1" "42", B({0x41, 0xEA, 0x42})},  // the full-width space is a piece of its own
        {"4 G", "P"},
        {"00 41", "\nA"},
    };
    for (const auto& c : cases) {
        DetachedTies ties;
        EXPECT_EQ(AnsiHexToText(c.hex, ties), c.text) << "'" << c.hex << "'";
    }
    // The other decoders read hex the same way; the building block does not.
    DetachedTies ties;
    EXPECT_EQ(UnicodeHexToText("41 00 2D 4E", ties), "A" + kZhong);
    EXPECT_EQ(UnicodeHexToText("4100\r\n2D4E\r\n", ties), "A" + kZhong);
    EXPECT_EQ(UnicodeHexToAnsiHex("41 00\t2D 4E", ties), "41D6D0");
    EXPECT_EQ(AnsiHexToUnicodeHex("41 D6\nD0", ties), "41002D4E");
    EXPECT_EQ(UnicodeHexToUnits("61 00 62 00", ties), u"ab");
    const ByteSet pairs = HexPairsToBytes("41 42", ties);
    EXPECT_EQ(std::string(pairs.begin(), pairs.end()), B({0x41, 0x04, 0x02}));
}

TEST(DecodingConversions, SpacedHexDecodesLikeTheSameHexPackedAtAnyLength) {
    // Blanks in groups of every size and place, across the widths where the
    // bulk decoder hands over to the byte-wise one.
    std::mt19937 rng(2402);
    for (int round = 0; round < 400; ++round) {
        std::string packed, spaced;
        const int length = std::uniform_int_distribution<int>(0, 300)(rng);
        for (int i = 0; i < length; ++i) {
            const char digit = "0123456789ABCDEFabcdef"[std::uniform_int_distribution<int>(0, 21)(rng)];
            packed += digit;
            spaced += digit;
            if (std::uniform_int_distribution<int>(0, 9)(rng) == 0) spaced += " \t\r\n"[std::uniform_int_distribution<int>(0, 3)(rng)];
        }
        DetachedTies ties;
        ASSERT_EQ(AnsiHexToText(spaced, ties), AnsiHexToText(packed, ties)) << spaced;
    }
}

TEST(AnsiHexToUnicodeHex, GivesTheUtf16LeHexOfTheGbkCharacters) {
    const Case cases[] = {
        {"D6D0", "2D4E"},
        {"41D6D0", "41002D4E"},
        {"d6d0", "2D4E"},
        {"", ""},
        {"8140", "024E"},            // in code page 936, not in GB 2312
        {"80", "AC20"},
        {"41D6", "41003F00"},        // a lone lead byte at the end
        {"812041", "3F0020004100"},  // a lead byte whose pair is no character; the next byte read afresh
        {"FF41", "3F004100"},
        {"00", "0000"},              // a zero byte is the code unit 0000, not the end
        {"414", "41000400"},         // an odd last digit is a byte of its own
        {"4G", "5000"},
    };
    for (const auto& c : cases) {
        DetachedTies ties;
        EXPECT_EQ(AnsiHexToUnicodeHex(c.input, ties), c.expected) << "'" << c.input << "'";
    }
}

TEST(HexConversions, GbkHexToUtf16HexAndBackIsTheIdentityOnText) {
    std::mt19937 rng(936);
    for (int round = 0; round < 200; ++round) {
        const std::string text = RandomGbkText(rng, std::uniform_int_distribution<std::size_t>(0, 100)(rng));
        DetachedTies ties;
        const Text ansiHex = TextToAnsiHex(text, ties);
        const Text unicodeHex = AnsiHexToUnicodeHex(ansiHex, ties);
        ASSERT_EQ(unicodeHex, TextToUnicodeHex(text));
        ASSERT_EQ(UnicodeHexToAnsiHex(unicodeHex, ties), ansiHex);
    }
}

TEST(UnitsToUnicodeHex, WritesEveryCodeUnitExactly) {
    const struct {
        std::u16string units;
        std::string hex;
    } cases[] = {
        {u"\uD55C\u00E9\u4E2D", "5CD5E9002D4E"},  // 한é中: two of them outside code page 936
        {u"a\U0001F600b", "61003DD800DE6200"},      // a surrogate pair
        {u"\xD83D" u"A", "3DD84100"},               // a lone surrogate, kept as it is
        {u"A\xDE00", "410000DE"},
        {u"", ""},
        {std::u16string(1, u'\0'), "0000"},
    };
    for (const auto& c : cases) EXPECT_EQ(UnitsToUnicodeHex(c.units), c.hex) << c.hex;
    // Long texts go sixteen bytes at a time: every length around those
    // blocks, each unit in its place.
    const std::u16string unit = u"\uD55C\u00E9\u4E2D\U0001F600\u00FF";
    for (std::size_t repeats = 0; repeats <= 12; ++repeats) {
        for (std::size_t extra = 0; extra < unit.size(); ++extra) {
            std::u16string units;
            std::string hex;
            for (std::size_t r = 0; r < repeats; ++r) {
                units += unit;
                hex += "5CD5E9002D4E3DD800DEFF00";
            }
            units += unit.substr(0, extra);
            hex += std::string("5CD5E9002D4E3DD800DEFF00").substr(0, 4 * extra);
            EXPECT_EQ(UnitsToUnicodeHex(units), hex) << units.size() << " units";
        }
    }
}

TEST(UnicodeHexToUnits, ReadsCodeUnitsUpToTheFirstZeroUnit) {
    const struct {
        std::string hex;
        std::u16string units;
    } cases[] = {
        {"61003DD800DE6200", u"a\U0001F600b"},
        {"5CD5E9002D4E", u"\uD55C\u00E9\u4E2D"},
        {"3DD84100", u"\xD83D" u"A"},     // lone surrogates stay
        {"410000DE", u"A\xDE00"},
        {"410000004200", u"A"},          // the text ends at the code unit 0000
        {"410042", u"A"},                // the odd last byte is no unit
        {"41", u""},
        {"61 00\r\n62 00", u"ab"},
        {"", u""},
    };
    for (const auto& c : cases) {
        DetachedTies ties;
        EXPECT_EQ(UnicodeHexToUnits(c.hex, ties), c.units) << c.hex;
    }
    // Units there and back.
    DetachedTies ties;
    const std::u16string all = u"A\xD800\xDC00\xDBFF\xDFFF\xFFFF\x0080\xD83D";
    EXPECT_EQ(UnicodeHexToUnits(UnitsToUnicodeHex(all), ties), all);
}

TEST(DecodingConversions, PumpEventsOncePerBlockNotPerByte) {
    // Decoded lengths around the block size; one pump after every full block
    // that still has work behind it.
    const std::size_t lengths[] = {1, K - 1, K, K + 1, 3 * K + 5};
    for (std::size_t decoded : lengths) {
        const std::string hex(2 * decoded - decoded % 2, '4');
        ScriptedTies ties;
        const ByteSet bytes = HexPairsToBytes(hex, ties);
        EXPECT_EQ(bytes.size(), decoded);
        EXPECT_EQ(ties.pumps, static_cast<long>((decoded - 1) / K)) << decoded << " bytes";

        ScriptedTies textTies;
        EXPECT_EQ(AnsiHexToText(hex, textTies).size(), decoded);
        EXPECT_EQ(textTies.pumps, ties.pumps);
    }
}

TEST(DecodingConversions, StopWhenThePumpSaysTheResultIsNoLongerWanted) {
    const std::string hex(2 * (4 * K), 'A');
    ScriptedTies bytesTies(1);
    HexPairsToBytes(hex, bytesTies);
    EXPECT_EQ(bytesTies.pumps, 1);

    ScriptedTies textTies(2);
    AnsiHexToText(hex, textTies);
    EXPECT_EQ(textTies.pumps, 2);

    // A stopped UnicodeHexToAnsiHex does not go on to encode.
    ScriptedTies unicodeTies(1);
    EXPECT_EQ(UnicodeHexToAnsiHex(std::string(2 * (4 * K), '4'), unicodeTies), "");
    EXPECT_EQ(unicodeTies.pumps, 1);
}

}  // namespace
}  // namespace morvane
