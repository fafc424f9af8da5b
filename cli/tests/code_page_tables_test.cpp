// The terminal boundary converts exactly as the core's conversions do.
#include <gtest/gtest.h>

#include <vector>

#include "cli/code_page_tables.h"
#include "cli/tests/test_texts.h"
#include "core/bytes.h"
#include "core/hex.h"

namespace morvane::cli::testing {
namespace {

TEST(Cp936Tables, CodeUnitsToBytesAgreeWithTheCoresConversion) {
    // Every code unit but 0000 (which ends a text), the surrogates and the
    // line feed, each followed by a line feed, in one conversion.
    ByteSet units;
    std::vector<unsigned> order;
    for (unsigned u = 1; u < 0x10000; ++u) {
        if ((u >= 0xD800 && u <= 0xDFFF) || u == '\n') continue;
        for (const unsigned unit : {u, unsigned{'\n'}}) {
            units.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            units.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        order.push_back(u);
    }
    const Text converted = WideBytesToText(units);
    std::size_t start = 0;
    for (const unsigned u : order) {
        const std::size_t end = converted.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        const std::string bytes = converted.substr(start, end - start);
        start = end + 1;
        const std::uint16_t g = Cp936().gbkOf[u];
        if (g != kNoGbk) {
            ASSERT_EQ(bytes, g < 0x100 ? B({g}) : B({g >> 8, g & 0xFF})) << u;
        } else {
            // No exact form: the core writes '?' or, with the system's best fit
            // on Windows, some other character, but never one that reads back as u.
            ASSERT_FALSE(bytes.empty()) << u;
            const std::uint16_t back = bytes.size() == 1 ? Cp936().unitOf[static_cast<unsigned char>(bytes[0])]
                                                         : Cp936().unitOf[static_cast<unsigned char>(bytes[0]) * 256u +
                                                                          static_cast<unsigned char>(bytes[1])];
            ASSERT_NE(back, u) << u;
        }
    }
}

TEST(Cp936Tables, BytesToCodeUnitsAgreeWithTheUtf16HexConversion) {
    // Every one-byte character and every pair, through TextToUnicodeHex.
    for (unsigned lead = 0; lead < 256; ++lead) {
        for (unsigned trail = 0; trail < (Cp936().isLead[lead] ? 256u : 1u); ++trail) {
            const std::string bytes = Cp936().isLead[lead] ? B({static_cast<int>(lead), static_cast<int>(trail)})
                                                           : B({static_cast<int>(lead)});
            const std::uint16_t unit = Cp936().unitOf[Cp936().isLead[lead] ? lead * 256 + trail : lead];
            const Text hex = TextToUnicodeHex(bytes);
            if (unit == kNoUnit) {
                ASSERT_EQ(hex, "") << lead << " " << trail;
                continue;
            }
            char expected[5];
            std::snprintf(expected, sizeof expected, "%02X%02X", unit & 0xFF, unit >> 8);
            ASSERT_EQ(hex, lead == 0 ? "0000" : expected) << lead << " " << trail;
        }
    }
}

TEST(Transcoder, Utf8AndCodePage936RoundTripEveryCharacter) {
    for (unsigned u = 1; u < 0x10000; ++u) {
        const std::uint16_t g = Cp936().gbkOf[u];
        if (g == kNoGbk) continue;
        const std::string gbk = g < 0x100 ? B({g}) : B({g >> 8, g & 0xFF});
        std::string utf8, back;
        ASSERT_TRUE(Convert(gbk, TextEncoding::Gbk(), TextEncoding::Utf8(), utf8)) << u;
        ASSERT_TRUE(Convert(utf8, TextEncoding::Utf8(), TextEncoding::Gbk(), back)) << u;
        ASSERT_EQ(back, gbk) << u;
    }
}

}  // namespace
}  // namespace morvane::cli::testing
