// Choosing the filter bytes of each pattern from how common bytes are.
#include "search/pattern_set.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "search/byte_frequency.h"

namespace morvane::search {
namespace {

// A free byte gets 1.0 since it accepts every value; fixed bytes take their share from
// AcceptedShare.
std::vector<double> Shares(const Pattern& p) {
    std::vector<double> shares(p.size());
    for (std::size_t k = 0; k < p.size(); ++k) shares[k] = p.masks[k] == 0 ? 1.0 : AcceptedShare(p.values[k], p.masks[k]);
    return shares;
}

ScanPlan::Anchors ChooseAnchors(const Pattern& p) {
    const std::vector<double> shares = Shares(p);
    std::size_t best = 0;
    // The comparison is strict, so among equal shares the earliest offset wins.
    for (std::size_t k = 1; k < p.size(); ++k)
        if (shares[k] < shares[best]) best = k;
    // The second anchor: the rarest other byte that is not free; none when
    // the pattern holds one fixed byte only.
    std::size_t second = best;
    // While second equals best no other anchor is chosen yet; the first fixed byte found takes the
    // place, and after that only a rarer one does.
    for (std::size_t k = 0; k < p.size(); ++k)
        if (k != best && p.masks[k] != 0 && (second == best || shares[k] < shares[second])) second = k;
    // The two are ordered so delta cannot be negative: best 5 and second 2 give first 2, delta 3,
    // and value1 from offset 2.
    const std::size_t first = std::min(best, second), last = std::max(best, second);
    ScanPlan::Anchors a;
    a.first = static_cast<std::uint32_t>(first);
    a.delta = static_cast<std::uint32_t>(last - first);
    a.value1 = p.values[first], a.mask1 = p.masks[first];
    a.value2 = p.values[last], a.mask2 = p.masks[last];
    return a;
}

// The window of three bytes (fewer in a shorter pattern) that data matches least often.
std::uint32_t ChooseWindow(const Pattern& p) {
    const std::vector<double> shares = Shares(p);
    std::size_t best = 0;
    double bestShare = 2;
    const std::size_t lastStart = p.size() > ScanPlan::kWindow ? p.size() - ScanPlan::kWindow : 0;
    // Windows start at every offset up to size - 3; a pattern shorter than three bytes tries start
    // 0 only, with a shorter window.
    for (std::size_t a = 0; a <= lastStart; ++a) {
        double share = 1;
        // A window's share is the product of its bytes' shares: 0.5, 0.1 and 0.2 give 0.01.
        for (std::size_t k = a; k < std::min(p.size(), a + ScanPlan::kWindow); ++k) share *= shares[k];
        if (share < bestShare) bestShare = share, best = a;
    }
    return static_cast<std::uint32_t>(best);
}

void PlanBuckets(const std::vector<Pattern>& patterns, ScanPlan& plan) {
    const std::size_t n = patterns.size();
    plan.window.resize(n);
    for (std::size_t i = 0; i < n; ++i) plan.window[i] = ChooseWindow(patterns[i]);
    // Patterns whose windows hold similar bytes share a bucket, so its
    // nibble tables accept few byte values besides theirs.
    const auto windowBytes = [&](std::size_t i) {
        std::array<std::uint16_t, ScanPlan::kWindow> key{};
        for (std::size_t k = 0; k < ScanPlan::kWindow; ++k) {
            const std::size_t at = plan.window[i] + k;
            // Mask over value per window byte, and 0 past the pattern's end, so sorting compares
            // masks before values.
            key[k] = at < patterns[i].size() ? static_cast<std::uint16_t>(patterns[i].masks[at] << 8 | patterns[i].values[at]) : 0;
        }
        return key;
    };
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // A stable sort by window bytes puts patterns with like windows next to each other and keeps
    // input order among equal keys.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return windowBytes(a) < windowBytes(b); });
    // perBucket rounds n / 8 up: n = 20 gives 3, so ranks 18 and 19 land in bucket 6, and the
    // bucket index stays below 8.
    const std::size_t perBucket = (n + ScanPlan::kBuckets - 1) / ScanPlan::kBuckets;
    for (std::size_t rank = 0; rank < n; ++rank) {
        const std::size_t i = order[rank], bucket = rank / perBucket;
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << bucket);
        plan.members[bucket].push_back(static_cast<std::uint32_t>(i));
        for (std::size_t k = 0; k < ScanPlan::kWindow; ++k) {
            const std::size_t at = plan.window[i] + k;
            const std::uint8_t value = at < patterns[i].size() ? patterns[i].values[at] : 0;
            const std::uint8_t mask = at < patterns[i].size() ? patterns[i].masks[at] : 0;
            // Sets the bucket's bit for each nibble value that agrees with the pattern's nibble
            // under its mask; a free nibble, including one past the pattern's end, accepts all 16.
            for (unsigned nibble = 0; nibble < 16; ++nibble) {
                if ((nibble & mask & 0xF) == (value & 0xF)) plan.low[k][nibble] |= bit;
                if ((nibble & (mask >> 4)) == (value >> 4)) plan.high[k][nibble] |= bit;
            }
        }
    }
}

}  // namespace

PatternSet::PatternSet(std::vector<Pattern> patterns) : patterns_(std::move(patterns)) {
    if (patterns_.empty()) throw std::invalid_argument("a search needs a pattern");
    for (const Pattern& p : patterns_) {
        // A pattern with no fixed bit would match at every place, so it is refused like an empty
        // one.
        if (p.size() == 0 || std::all_of(p.masks.begin(), p.masks.end(), [](std::uint8_t m) { return m == 0; }))
            throw std::invalid_argument("a pattern needs a fixed bit");
        maxLength_ = std::max(maxLength_, p.size());
    }
    const std::size_t n = patterns_.size();
    // Up to kMostAnchored patterns are filtered by anchors, so five patterns already use buckets.
    plan_.strategy = n <= kMostAnchored ? ScanPlan::Strategy::Anchors : ScanPlan::Strategy::Buckets;
    std::vector<std::uint32_t> filter(n);
    if (plan_.strategy == ScanPlan::Strategy::Anchors) {
        for (const Pattern& p : patterns_) {
            plan_.anchors.push_back(ChooseAnchors(p));
            // maxReach is the farthest any second anchor lies past its first.
            plan_.maxReach = std::max(plan_.maxReach, plan_.anchors.back().delta);
        }
        for (std::size_t i = 0; i < n; ++i) filter[i] = plan_.anchors[i].first;
    } else {
        PlanBuckets(patterns_, plan_);
        // The bucket filter reads the window bytes at window, window + 1 and window + 2.
        plan_.maxReach = ScanPlan::kWindow - 1;
        filter = plan_.window;
    }
    // The smallest and largest offset into a pattern at which the filter reads, over all patterns.
    plan_.minFilter = *std::min_element(filter.begin(), filter.end());
    plan_.maxFilter = *std::max_element(filter.begin(), filter.end());

    for (std::size_t i = 0; i < n; ++i) {
        const Pattern& p = patterns_[i];
        const std::vector<double> shares = Shares(p);
        // The plain kernel's data is built whatever the strategy; among equal shares the earliest
        // byte is taken.
        const auto rarest = static_cast<std::uint32_t>(std::min_element(shares.begin(), shares.end()) - shares.begin());
        plan_.rarest.push_back(rarest);
        // Pattern i is listed under every byte its rarest byte accepts: value 50 with mask F0
        // lists it under 50 to 5F.
        for (unsigned v = 0; v < 256; ++v)
            if ((v & p.masks[rarest]) == p.values[rarest]) plan_.candidates[v].push_back(static_cast<std::uint32_t>(i));
    }
    plan_.minPlain = *std::min_element(plan_.rarest.begin(), plan_.rarest.end());
    plan_.maxPlain = *std::max_element(plan_.rarest.begin(), plan_.rarest.end());
}

}  // namespace morvane::search
