// The finder over streams cut into pieces anywhere: the same hits as the
// reference on the whole stream, in order, with their context, and a sink
// that stops the search.
#include <gtest/gtest.h>

#include "search/finder.h"
#include "search/tests/search_testing.h"

namespace morvane::search {
namespace {

using namespace testing;

struct Shown {
    std::uint64_t offset;
    std::uint32_t pattern;
    std::vector<std::uint8_t> before, match, after;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* out) {
    *out << "{offset " << s.offset << ", pattern " << s.pattern << ", " << s.before.size() << "+" << s.match.size() << "+"
         << s.after.size() << " bytes}";
}

class Collect final : public HitSink {
public:
    explicit Collect(std::size_t stopAfter = SIZE_MAX) : stopAfter_(stopAfter) {}
    bool OnHit(const Hit& hit) override {
        hits.push_back({hit.offset, hit.pattern, {hit.before.begin(), hit.before.end()}, {hit.match.begin(), hit.match.end()},
                        {hit.after.begin(), hit.after.end()}});
        return hits.size() < stopAfter_;
    }
    std::vector<Shown> hits;

private:
    std::size_t stopAfter_;
};

// What the hits must look like: the reference's, with their bytes around.
std::vector<Shown> Expected(const std::vector<Pattern>& patterns, std::span<const std::uint8_t> data, std::size_t context,
                            std::uint64_t base) {
    std::vector<Shown> shown;
    for (const Found& f : ReferenceFind(patterns, data)) {
        const std::size_t at = f.offset, length = patterns[f.pattern].size();
        const std::size_t from = at - std::min(at, context), to = std::min(data.size(), at + length + context);
        shown.push_back({base + at, f.pattern, {data.begin() + from, data.begin() + at},
                         {data.begin() + at, data.begin() + at + length}, {data.begin() + at + length, data.begin() + to}});
    }
    return shown;
}

// Feeds data in pieces that end at the given cuts and then every `block` bytes.
std::vector<Shown> FindInPieces(const PatternSet& set, std::span<const std::uint8_t> data, const std::vector<std::size_t>& cuts,
                                std::size_t block, std::size_t context, Kernel kernel, std::uint64_t base = 0) {
    Finder finder(set, context, kernel);
    Collect sink;
    finder.Start(base);
    std::size_t at = 0;
    while (at < data.size()) {
        std::size_t end = at + std::min(block, data.size() - at);
        for (const std::size_t cut : cuts)
            if (cut > at && cut < end) end = cut;
        finder.Feed(data.subspan(at, end - at), sink);
        at = end;
    }
    finder.Finish(sink);
    return sink.hits;
}

TEST(Finder, FindsWhatTheReferenceFindsAtEveryCut) {
    // Short data full of hits, cut once at every offset, and in blocks of
    // every size up to past the longest pattern, with and without context.
    std::mt19937 rng(20);
    for (const Kernel& kernel : UsableKernels())
        for (const std::size_t count : {1, 3, 6})
            for (int round = 0; round < 2; ++round) {
                const auto data = RandomBytes(rng, 160, 3);
                const auto patterns = RandomPatterns(rng, data, count, 12);
                const PatternSet set(patterns);
                for (const std::size_t context : {0, 4}) {
                    const auto expected = Expected(patterns, data, context, 0);
                    SCOPED_TRACE(std::string(kernel.name) + ", " + std::to_string(count) + " patterns, context " +
                                 std::to_string(context));
                    for (std::size_t cut = 0; cut <= data.size(); ++cut)
                        ASSERT_EQ(FindInPieces(set, data, {cut}, SIZE_MAX, context, kernel), expected) << "cut at " << cut;
                    for (std::size_t block = 1; block <= set.MaxLength() + 2; ++block)
                        ASSERT_EQ(FindInPieces(set, data, {}, block, context, kernel), expected) << "blocks of " << block;
                }
            }
}

TEST(Finder, FindsLongPatternsAcrossManySmallPieces) {
    // 64-byte patterns with wildcards at either end, over machine code cut
    // into random pieces smaller and larger than a pattern.
    std::mt19937 rng(64);
    const auto code = RealCode().subspan(20000, 20000);
    for (const std::size_t count : {1, 2, 16}) {
        std::vector<Pattern> patterns;
        for (std::size_t i = 0; i < count; ++i)
            patterns.push_back(RandomPattern(rng, code, 64 - i, i % 2 ? Ends::WildLead : Ends::WildTail));
        patterns.push_back(Read("48 8B"));  // short and common beside the long ones
        const PatternSet set(patterns);
        std::vector<std::size_t> cuts;
        for (std::size_t at = 0; at < code.size(); at += 1 + rng() % 100) cuts.push_back(at);
        const auto expected = Expected(patterns, code, 16, 0x140000000);
        EXPECT_GT(expected.size(), count);
        EXPECT_EQ(FindInPieces(set, code, cuts, SIZE_MAX, 16, FastestKernel(), 0x140000000), expected);
    }
}

TEST(Finder, CountsOffsetsFromTheStreamsStart) {
    const PatternSet set({Read("AA BB")});
    const std::vector<std::uint8_t> data = {0x00, 0xAA, 0xBB, 0xAA};
    Finder finder(set);
    Collect sink;
    finder.Start(0x7FFE0000);
    finder.Feed(data, sink);
    finder.Finish(sink);
    // A new stream forgets the last one's end: AA then BB is no hit across them.
    finder.Start(0x10);
    finder.Feed(std::vector<std::uint8_t>{0xBB}, sink);
    finder.Finish(sink);
    ASSERT_EQ(sink.hits.size(), 1u);
    EXPECT_EQ(sink.hits[0].offset, 0x7FFE0001u);
}

TEST(Finder, StopsWhenTheSinkSaysSo) {
    const PatternSet set({Read("AA"), Read("AA AA")});
    const std::vector<std::uint8_t> data(1000, 0xAA);
    for (const std::size_t stopAfter : {1, 2, 3, 500}) {
        Finder finder(set);
        Collect sink(stopAfter);
        finder.Start(0);
        bool going = true;
        for (std::size_t at = 0; at < data.size() && going; at += 7)
            going = finder.Feed(std::span(data).subspan(at, std::min<std::size_t>(7, data.size() - at)), sink);
        EXPECT_FALSE(going);
        EXPECT_FALSE(finder.Finish(sink));
        ASSERT_EQ(sink.hits.size(), stopAfter);
        // In order: both patterns at 0, both at 1, ...
        EXPECT_EQ(sink.hits.back().offset, (stopAfter - 1) / 2);
        EXPECT_EQ(sink.hits.back().pattern, (stopAfter - 1) % 2);
    }
}

}  // namespace
}  // namespace morvane::search
