// The terminal boundary converts every character of the code page both ways.
#include <gtest/gtest.h>

#include "cli/tests/test_texts.h"
#include "core/code_page_936.h"

namespace morvane::cli::testing {
namespace {

TEST(Transcoder, Utf8AndCodePage936RoundTripEveryCharacter) {
    for (unsigned u = 1; u < 0x10000; ++u) {
        const std::uint16_t g = Cp936().BytesOf(static_cast<std::uint16_t>(u));
        if (g == kNoBytes) continue;
        const std::string gbk = g < 0x100 ? B({g}) : B({g >> 8, g & 0xFF});
        std::string utf8, back;
        ASSERT_TRUE(Convert(gbk, TextEncoding::Gbk(), TextEncoding::Utf8(), utf8)) << u;
        ASSERT_TRUE(Convert(utf8, TextEncoding::Utf8(), TextEncoding::Gbk(), back)) << u;
        ASSERT_EQ(back, gbk) << u;
    }
}

}  // namespace
}  // namespace morvane::cli::testing
