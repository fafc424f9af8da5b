// The scanner: texts it must find whole in each encoding, at any cut.
#include "search/text_run_scanner.h"

#include <gtest/gtest.h>

#include "search/tests/scan_helpers.h"

namespace morvane::search::testing {
namespace {

TEST(TextRunScanner, FindsAGbkTextBetweenZeros) {
    const Bytes data = Join({Bytes{0}, GbkBytes("打开文件失败"), Bytes{0}});
    const auto runs = ScanWhole(data);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].offset, 1u);
    EXPECT_EQ(runs[0].encoding, RunEncoding::Gbk);
    EXPECT_EQ(runs[0].text, FromUtf8("打开文件失败"));
}

}  // namespace
}  // namespace morvane::search::testing
