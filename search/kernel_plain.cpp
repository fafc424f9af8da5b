// The plain kernel: byte by byte, each byte looked up in a table of the
// patterns whose rarest byte it could be. Portable, and the yardstick the
// SIMD kernels are tested against besides the naive reference.
#include "search/kernel.h"

#include <algorithm>

namespace morvane::search {

void ScanPlain(const PatternSet& set, const std::uint8_t* data, std::size_t size, std::size_t startBegin,
               std::size_t startEnd, std::vector<RawHit>& hits) {
    const ScanPlan& plan = set.plan();
    if (startBegin >= startEnd || startBegin >= size) return;
    // A pattern's rarest byte sits `rarest` after its start, so the bytes
    // that can hold one lie between these places.
    const std::size_t from = startBegin + plan.minPlain;
    const std::size_t to = std::min(size, startEnd + plan.maxPlain);
    for (std::size_t pos = from; pos < to; ++pos) {
        for (const std::uint32_t p : plan.candidates[data[pos]]) {
            const std::size_t offset = plan.rarest[p];
            if (pos < offset) continue;
            const std::size_t start = pos - offset;
            const Pattern& pattern = set[p];
            if (start < startBegin || start >= startEnd || pattern.size() > size - start) continue;
            if (pattern.MatchesAt(data + start)) hits.push_back({start, p});
        }
    }
}

}  // namespace morvane::search
