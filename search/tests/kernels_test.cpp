// Every kernel this processor runs against the naive reference: random
// pattern sets over random bytes and real machine code, whole buffers and
// ranges of starts.
#include <gtest/gtest.h>

#include "search/kernel.h"
#include "search/tests/search_testing.h"

namespace morvane::search {
namespace {

using namespace testing;

// Runs one kernel over the whole buffer but only for starts in [startBegin, startEnd), turns each
// raw hit into a (start, pattern) pair and sorts them, so the comparison with the reference does
// not depend on the order a kernel reports hits in.
std::vector<Found> RunKernel(const Kernel& kernel, const PatternSet& set, std::span<const std::uint8_t> data,
                             std::size_t startBegin, std::size_t startEnd) {
    std::vector<RawHit> hits;
    kernel.scan(set, data.data(), data.size(), startBegin, startEnd, hits);
    std::vector<Found> found;
    for (const RawHit& h : hits) found.push_back({h.start, h.pattern});
    std::sort(found.begin(), found.end());
    return found;
}

// Keeps only the hits whose start lies in the half-open range [startBegin, startEnd); with
// startBegin == startEnd nothing is kept.
std::vector<Found> InRange(std::vector<Found> found, std::size_t startBegin, std::size_t startEnd) {
    std::erase_if(found, [&](const Found& f) { return f.offset < startBegin || f.offset >= startEnd; });
    return found;
}

// The plain kernel comes first among the usable ones, and the fastest is the last in that list.
TEST(Kernels, TheProcessorRunsThePlainKernelAndTheFastestIsUsable) {
    const auto kernels = UsableKernels();
    ASSERT_FALSE(kernels.empty());
    EXPECT_EQ(kernels.front().name, "plain");
    EXPECT_EQ(FastestKernel().name, kernels.back().name);
}

// A named maker of test data that draws from the test's shared generator, so each round gets fresh
// bytes.
struct DataCase {
    const char* name;
    std::vector<std::uint8_t> (*make)(std::mt19937&);
};

const DataCase kData[] = {
    {"random bytes", [](std::mt19937& rng) { return RandomBytes(rng, 1500); }},
    {"four byte values", [](std::mt19937& rng) { return RandomBytes(rng, 1500, 4); }},
    {"machine code", [](std::mt19937& rng) {
         const auto code = RealCode();
         // at runs from 0 to size - 2049, so the 2048-byte window always fits; RealCode must be
         // longer than 2048 bytes for the modulus to be nonzero.
         const std::size_t at = rng() % (code.size() - 2048);
         return std::vector<std::uint8_t>(code.begin() + at, code.begin() + at + 2048);
     }},
};

// Pattern counts on both sides of the change from anchors to buckets.
const std::size_t kCounts[] = {1, 2, 3, 4, 5, 8, 16, 40};

// Each usable kernel, each data source, each pattern count and two rounds, checked over the whole
// buffer and then over a random range of starts.
TEST(Kernels, AgreeWithTheReferenceOnRandomPatterns) {
    std::mt19937 rng(18);
    for (const Kernel& kernel : UsableKernels())
        for (const DataCase& data : kData)
            for (const std::size_t count : kCounts)
                for (int round = 0; round < 2; ++round) {
                    const auto bytes = data.make(rng);
                    const auto patterns = RandomPatterns(rng, bytes, count);
                    const PatternSet set(patterns);
                    const auto expected = ReferenceFind(patterns, bytes);
                    SCOPED_TRACE(std::string(kernel.name) + ", " + data.name + ", " + std::to_string(count) + " patterns, round " +
                                 std::to_string(round));
                    EXPECT_EQ(RunKernel(kernel, set, bytes, 0, bytes.size()), expected);
                    // A range of starts, its ends anywhere.
                    const std::size_t a = rng() % bytes.size(), b = a + rng() % (bytes.size() - a + 1);
                    EXPECT_EQ(RunKernel(kernel, set, bytes, a, b), InRange(expected, a, b));
                }
}

// Sizes from 0 to 100 include the empty buffer and buffers shorter than a pattern, where no hit
// may be reported.
TEST(Kernels, AgreeOnEveryBufferLengthNearTheVectorWidth) {
    // The last places of a buffer are scanned one at a time; lengths around
    // one and two vectors cross that border everywhere.
    std::mt19937 rng(7);
    for (const Kernel& kernel : UsableKernels())
        for (const std::size_t count : {1, 3, 9})
            for (std::size_t size = 0; size <= 100; ++size) {
                const auto bytes = RandomBytes(rng, size, 3);
                // The patterns come from separate random bytes, so they need not occur in the
                // scanned data at all.
                const auto patterns = RandomPatterns(rng, RandomBytes(rng, 64, 3), count, 8);
                SCOPED_TRACE(std::string(kernel.name) + ", size " + std::to_string(size));
                EXPECT_EQ(RunKernel(kernel, PatternSet(patterns), bytes, 0, size), ReferenceFind(patterns, bytes));
            }
}

TEST(Kernels, FindTheCasesThatMatter) {
    struct Case {
        const char* name;
        std::vector<const char*> patterns;
        std::vector<std::uint8_t> data;
        std::vector<Found> expected;
    };
    // Offsets: 55 at 0, 8B 45 F8 at 1, 89 45 FC at 4, 8B 55 F0 at 7, 89 C3 at 10; so "8B ?5 F?"
    // matches 8B 45 F8 at 1 and 8B 55 F0 at 7.
    const std::vector<std::uint8_t> code = {0x55, 0x8B, 0x45, 0xF8, 0x89, 0x45, 0xFC, 0x8B, 0x55, 0xF0, 0x89, 0xC3};
    const Case cases[] = {
        {"overlapping hits", {"AA AA"}, {0xAA, 0xAA, 0xAA}, {{0, 0}, {1, 0}}},
        {"one byte everywhere", {"AA"}, {0xAA, 0xAA, 0xAA}, {{0, 0}, {1, 0}, {2, 0}}},
        {"nibbles", {"8B ?5 F?"}, code, {{1, 0}, {7, 0}}},
        {"leading wildcards", {"?? ?? F8"}, code, {{1, 0}}},
        {"trailing wildcards", {"89 ?? ??"}, code, {{4, 0}}},
        {"a lone ? is a byte", {"8B ? F?"}, code, {{1, 0}, {7, 0}}},
        {"longer than the data", {"55 8B 45 F8 89 45 FC 8B 55 F0 89 C3 00"}, code, {}},
        {"the whole data", {"55 8B 45 F8 89 45 FC 8B 55 F0 89 C3"}, code, {{0, 0}}},
        {"two patterns at one place", {"8B 45", "8B ?5 F8"}, code, {{1, 0}, {1, 1}}},
        {"lower case", {"8b45f8"}, code, {{1, 0}}},
    };
    for (const Kernel& kernel : UsableKernels())
        for (const Case& c : cases) {
            std::vector<Pattern> patterns;
            for (const char* text : c.patterns) patterns.push_back(Read(text));
            // Padded far beyond a vector so the kernels' fast loops see the data too.
            for (const std::size_t pad : {0, 100}) {
                // Zero bytes in front shift each expected start by pad; none of the cases'
                // patterns can match inside or across the zeros.
                std::vector<std::uint8_t> data(pad, 0x00);
                data.insert(data.end(), c.data.begin(), c.data.end());
                std::vector<Found> expected;
                for (Found f : c.expected) expected.push_back({f.offset + pad, f.pattern});
                SCOPED_TRACE(std::string(kernel.name) + ": " + c.name + ", padded by " + std::to_string(pad));
                EXPECT_EQ(RunKernel(kernel, PatternSet(patterns), data, 0, data.size()), expected);
            }
        }
}

TEST(Kernels, AgreeOnAWholeProgram) {
    // Common machine code bytes (48 8B, 00 00) give many candidates; every
    // kernel must confirm exactly the reference's.
    const auto code = RealCode().first(128 * 1024);
    // The last pattern needs sixteen zero bytes followed by a byte whose high nibble is 4.
    const std::vector<Pattern> patterns = {Read("48 8B ?? 24"), Read("?? ?? 45 F8 ?? 89"), Read("E8 ?? ?? ?? ?? 48 8B"),
                                           Read("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 4?")};
    std::vector<Pattern> many = patterns;
    std::mt19937 rng(3);
    // Twelve more patterns, 4 to 15 bytes long, cut from the program itself.
    for (int i = 0; i < 12; ++i) many.push_back(RandomPattern(rng, code, 4 + rng() % 12));
    // Both sets must give more than 50 reference hits, so the kernels' checking of candidates is
    // really exercised.
    for (const std::vector<Pattern>& set : {patterns, many}) {
        const auto expected = ReferenceFind(set, code);
        EXPECT_GT(expected.size(), 50u);
        for (const Kernel& kernel : UsableKernels()) {
            SCOPED_TRACE(std::string(kernel.name) + ", " + std::to_string(set.size()) + " patterns");
            EXPECT_EQ(RunKernel(kernel, PatternSet(set), code, 0, code.size()), expected);
        }
    }
}

}  // namespace
}  // namespace morvane::search
