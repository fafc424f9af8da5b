// Patterns read from arbitrary text and found in arbitrary bytes cut into
// arbitrary pieces, by every kernel, against the naive reference: the same
// hits, in order, with the same bytes around them.
//
// Input: a byte for the piece size, a byte for a cut, a byte for the context,
// then up to four pattern texts each ended by a line feed, then the data.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "search/finder.h"
#include "search/pattern.h"
#include "search/tests/search_testing.h"

namespace {

using namespace morvane::search;

void Require(bool condition) {
    if (!condition) std::abort();
}

struct Check final : HitSink {
    const std::vector<Pattern>* patterns;
    std::span<const std::uint8_t> data;
    std::size_t context = 0;
    std::vector<testing::Found> found;
    bool OnHit(const Hit& hit) override {
        found.push_back({hit.offset, hit.pattern});
        const std::size_t at = static_cast<std::size_t>(hit.offset), length = (*patterns)[hit.pattern].size();
        const std::size_t from = at - std::min(at, context), to = std::min(data.size(), at + length + context);
        Require(std::equal(hit.before.begin(), hit.before.end(), data.begin() + from, data.begin() + at) &&
                hit.before.size() == at - from);
        Require(std::equal(hit.match.begin(), hit.match.end(), data.begin() + at) && hit.match.size() == length);
        Require(std::equal(hit.after.begin(), hit.after.end(), data.begin() + at + length, data.begin() + to) &&
                hit.after.size() == to - at - length);
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t block = 1 + bytes[0] % 80, cut = bytes[1], context = bytes[2] % 9;
    std::string_view rest(reinterpret_cast<const char*>(bytes) + 3, size - 3);
    std::vector<Pattern> patterns;
    for (int i = 0; i < 4; ++i) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) break;
        const PatternReading reading = ReadPattern(rest.substr(0, end));
        if (reading.pattern) {
            Require(reading.pattern->size() > 0);
            patterns.push_back(*reading.pattern);
        } else {
            Require(!reading.fault.Describe().empty());
            Require(reading.fault.column <= end);
        }
        rest.remove_prefix(end + 1);
    }
    if (patterns.empty()) return 0;
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());
    const PatternSet set(patterns);
    const auto expected = testing::ReferenceFind(patterns, data);
    for (const Kernel& kernel : UsableKernels()) {
        Finder finder(set, context, kernel);
        Check check;
        check.patterns = &patterns;
        check.data = data;
        check.context = context;
        finder.Start(0);
        for (std::size_t at = 0; at < data.size();) {
            std::size_t end = at + std::min(block, data.size() - at);
            if (cut > at && cut < end) end = cut;
            finder.Feed(data.subspan(at, end - at), check);
            at = end;
        }
        finder.Finish(check);
        Require(check.found == expected);
    }
    return 0;
}
