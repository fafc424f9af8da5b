// Patterns compiled once for a search: each with the bytes the fast filter of
// the scanning kernels looks at, chosen where real data rarely agrees.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/pattern.h"

namespace morvane::search {

// How the kernels filter candidate places; built by PatternSet, read by the
// kernels (kernel_plain.cpp, kernel_simd.h).
struct ScanPlan {
    // Few patterns: each is looked for by two of its bytes, compared whole
    // blocks at a time; a place where both agree is compared in full.
    struct Anchors {
        std::uint32_t first = 0;  // offset of the first anchor in the pattern
        std::uint32_t delta = 0;  // the second anchor's distance after the first
        std::uint8_t value1 = 0, mask1 = 0, value2 = 0, mask2 = 0;
    };
    // Many patterns: each lends three bytes (a window) to one of eight
    // buckets; a table per nibble and window byte says which buckets accept
    // it, so one pass over the data serves every pattern.
    static constexpr std::size_t kBuckets = 8, kWindow = 3;
    enum class Strategy { Anchors, Buckets };

    Strategy strategy = Strategy::Anchors;
    std::vector<Anchors> anchors;          // one per pattern, for Anchors
    std::vector<std::uint32_t> window;     // offset of each pattern's window, for Buckets
    std::array<std::vector<std::uint32_t>, kBuckets> members;  // patterns of each bucket
    // Bit b of low[k][n] is set when bucket b accepts low nibble n in window byte k.
    std::array<std::array<std::uint8_t, 16>, kWindow> low{}, high{};

    // For the plain kernel: each pattern is looked for by its rarest byte,
    // and candidates[v] lists the patterns whose rarest byte accepts v.
    std::vector<std::uint32_t> rarest;
    std::array<std::vector<std::uint32_t>, 256> candidates;

    // Where a pattern's filter place lies, over all patterns (Anchors: first,
    // Buckets: window, plain: rarest), and how far past it the filter reads.
    std::uint32_t minFilter = 0, maxFilter = 0, maxReach = 0;
    std::uint32_t minPlain = 0, maxPlain = 0;
};

class PatternSet {
public:
    // Patterns of any number and length from 1 byte; none may be all wildcards.
    explicit PatternSet(std::vector<Pattern> patterns);

    std::size_t size() const { return patterns_.size(); }
    const Pattern& operator[](std::size_t index) const { return patterns_[index]; }
    std::size_t MaxLength() const { return maxLength_; }
    const ScanPlan& plan() const { return plan_; }

    // Up to this many patterns are searched by anchors, more by buckets.
    static constexpr std::size_t kMostAnchored = 4;

private:
    std::vector<Pattern> patterns_;
    std::size_t maxLength_ = 0;
    ScanPlan plan_;
};

}  // namespace morvane::search
