// The quick pass only spares the readers regions that cannot hold a run: a
// scan with it tells exactly the runs of a scan that reads every region, on
// bytes of every kind, at thresholds lowered until noise passes too, and
// with the source cut into pieces.
#include "search/text_filter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "search/tests/scan_helpers.h"

namespace morvane::search::testing {
namespace {

// Random bytes, stretches dense with zeros as machine code is, ASCII, and
// texts in every encoding, bare and as C strings, at random offsets.
Bytes MixedBytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    const std::string texts[] = {"正在读取配置文件", "错误：无法打开文件“%s”（权限不足）。", "Usage: %s [选项] 文件...",
                                 "参数无效", "连接已断开，正在重试"};
    Bytes out;
    while (out.size() < size) {
        const unsigned kind = rng() % 6;
        const std::size_t n = 8 + rng() % 200;
        if (kind == 0)
            for (std::size_t k = 0; k < n; ++k) out.push_back(static_cast<std::uint8_t>(rng()));
        else if (kind == 1)
            for (std::size_t k = 0; k < n; ++k) out.push_back(rng() % 3 ? 0 : static_cast<std::uint8_t>(rng()));
        else if (kind == 2)
            for (std::size_t k = 0; k < n; ++k) out.push_back(static_cast<std::uint8_t>(0x20 + rng() % 95));
        else {
            const std::string& t = texts[rng() % std::size(texts)];
            const Bytes body = kind == 3 ? GbkBytes(t) : kind == 4 ? Utf16LeBytes(t) : Utf8Bytes(t);
            const bool cString = rng() % 2;
            if (cString) out.insert(out.end(), kind == 4 ? 2 : 1, 0);
            out.insert(out.end(), body.begin(), body.end());
            if (cString) out.insert(out.end(), kind == 4 ? 2 : 1, 0);
        }
    }
    out.resize(size);
    return out;
}

TEST(TextFilter, ChangesNoRun) {
    const Bytes data = MixedBytes(48 * 1024, 19);
    std::mt19937 rng(936);
    std::vector<std::size_t> cuts;
    for (std::size_t at = rng() % 5000; at < data.size(); at += 1 + rng() % 9000) cuts.push_back(at);
    const struct {
        unsigned minChars;
        int shift;  // lowered thresholds let noise through, so the bounds are tried near their edge
    } settings[] = {{4, 0}, {4, -40}, {4, -120}, {1, -60}, {9, -20}};
    for (const auto& s : settings) {
        SCOPED_TRACE("minimum " + std::to_string(s.minChars) + ", shift " + std::to_string(s.shift));
        ScanSettings plain;
        plain.minChars = s.minChars;
        plain.thresholdShift = s.shift;
        plain.filter = false;
        ScanSettings filtered = plain;
        filtered.filter = true;
        const auto expected = ScanWhole(data, plain);
        EXPECT_GT(expected.size(), 10u);
        EXPECT_EQ(ScanWhole(data, filtered), expected);
        EXPECT_EQ(ScanCut(data, cuts, filtered), expected);
    }
}

// A region with no hard break that outgrows what the window keeps for the
// pass is read as it comes; the runs in and after it are the same.
TEST(TextFilter, ChangesNoRunAfterARegionTooLongToKeep) {
    Bytes data(100 * 1024, 'A');  // ASCII in GBK, CJK units in UTF-16LE: no hard break in either
    const Bytes text = Join({Bytes{0}, GbkBytes("正在读取配置文件"), Bytes{0}});
    data.insert(data.begin() + 90 * 1024, text.begin(), text.end());
    data.insert(data.end(), text.begin(), text.end());
    ScanSettings plain;
    plain.filter = false;
    const auto expected = ScanWhole(data, plain);
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(ScanWhole(data), expected);
    EXPECT_EQ(ScanCut(data, {1000, 70 * 1024, 90 * 1024 + 3}), expected);
}

// The UTF-8 pass's two kernels give the same answers from every start, over
// bytes dense with Chinese characters' leads, continuation bytes and breaks.
TEST(TextFilter, Utf8KernelsAgree) {
    std::mt19937 rng(8);
    const std::uint8_t pool[] = {0xE4, 0xE5, 0xE9, 0xEA, 0xEF, 0xF0, 0xE2, 0x80, 0x8F, 0xBF, 0xA5, 0x00, 0x0A, 0x1F,
                                 0xC0, 0xF5, 0xFF, 0x41, 0x20, 0x7F, 0x09, 0xC2, 0xED};
    Bytes data(4096);
    for (std::uint8_t& b : data) b = pool[rng() % std::size(pool)];
    const Window w{data.data(), 1000, 1000 + data.size(), false};
    const std::uint64_t limit = w.end - 3;
    for (std::uint64_t from = w.start; from < limit; from += 1 + rng() % 5) {
        for (bool anchored : {false, true}) {
            bool plainAnchored = anchored, wideAnchored = anchored;
            const std::uint64_t plain = PassUtf8Plain(w, from, limit, plainAnchored);
            const std::uint64_t wide = PassUtf8Wide(w, from, limit, wideAnchored);
            ASSERT_EQ(wide, plain) << "from " << from;
            ASSERT_EQ(wideAnchored, plainAnchored) << "from " << from;
        }
    }
}

}  // namespace
}  // namespace morvane::search::testing
