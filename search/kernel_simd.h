// The SIMD kernel, written once over a few vector operations (Ops) and
// compiled for each instruction set by a file that defines MORVANE_SIMD_TARGET
// and Ops first (kernel_ssse3.cpp, kernel_avx2.cpp). Everything here has
// internal linkage and carries the target attribute, so no code built for a
// newer processor leaks into code that runs on an older one.
//
// Anchors: each vector of data is compared with each pattern's two anchor
// bytes (masked); places where both agree are compared in full.
// Buckets: three shifted loads are looked up in per-nibble tables (a byte
// shuffle each), and the AND of the six lookups says which buckets of patterns
// may start their window at each place.
#pragma once

#include <algorithm>
#include <cstring>

#include "search/kernel.h"

namespace morvane::search {
namespace {

using V = Ops::V;
constexpr std::size_t kWidth = Ops::kWidth;

// A candidate: pattern p's filter place is at pos.
MORVANE_SIMD_TARGET inline void Check(const PatternSet& set, std::uint32_t p, std::size_t pos, std::size_t filter,
                                      const std::uint8_t* data, std::size_t size, std::size_t startBegin,
                                      std::size_t startEnd, std::vector<RawHit>& hits) {
    if (pos < filter) return;
    const std::size_t start = pos - filter;
    const Pattern& pattern = set[p];
    if (start < startBegin || start >= startEnd || pattern.size() > size - start) return;
    if (pattern.MatchesAt(data + start)) hits.push_back({start, p});
}

// The fast loops make no calls, so their vectors stay in registers: they
// note where the filter fired, up to this many places, and stop; the notes
// are then checked in full and the loop goes on.
constexpr std::size_t kNotes = 64;

// The loops ask for the data this far ahead of where they compare. The
// processor's own prefetcher stops at each 4 KiB page, and the page cache's
// pages lie anywhere in memory; the bucket loop does enough work per cache
// line that, left alone, it waits on memory more than it computes (16
// signatures ran 2.5 times slower without this). Asking never faults, even
// past the end of the data.
constexpr std::size_t kAhead = 2048, kLine = 64;

MORVANE_SIMD_TARGET inline void Prefetch(const std::uint8_t* data, std::size_t pos, std::size_t bytes) {
    for (std::size_t k = 0; k < bytes; k += kLine) __builtin_prefetch(data + pos + kAhead + k);
}

struct Note {
    std::size_t pos;      // of the vector
    std::uint32_t bits;   // places in it where the filter fired
    std::uint32_t which;  // the pattern (anchors) or the note's bucket bytes (buckets)
};

// Compares four vectors a round against every pattern's anchors; only a round
// where some anchor pair agrees is looked at place by place.
constexpr std::size_t kRound = 4;

template <std::size_t N, bool Masked>
MORVANE_SIMD_TARGET void AnchorLoop(const PatternSet& set, const std::uint8_t* data, std::size_t size,
                                    std::size_t startBegin, std::size_t startEnd, std::size_t& pos, std::size_t to,
                                    std::vector<RawHit>& hits) {
    const ScanPlan& plan = set.plan();
    V value1[N], mask1[N], value2[N], mask2[N];
    std::size_t delta[N];
    for (std::size_t p = 0; p < N; ++p) {
        const ScanPlan::Anchors& a = plan.anchors[p];
        value1[p] = Ops::Splat(a.value1), mask1[p] = Ops::Splat(a.mask1);
        value2[p] = Ops::Splat(a.value2), mask2[p] = Ops::Splat(a.mask2);
        delta[p] = a.delta;
    }
    const std::size_t reach = plan.maxReach;
    const auto agree = [&](std::size_t at, std::size_t p) MORVANE_SIMD_TARGET {
        const V one = Ops::Load(data + at), two = Ops::Load(data + at + delta[p]);
        if constexpr (Masked)
            return Ops::And(Ops::Eq(Ops::And(one, mask1[p]), value1[p]), Ops::Eq(Ops::And(two, mask2[p]), value2[p]));
        else
            return Ops::And(Ops::Eq(one, value1[p]), Ops::Eq(two, value2[p]));
    };
    Note notes[kNotes + kRound * N];
    while (pos < to && size - pos >= kWidth + reach) {
        std::size_t count = 0;
        // Whole rounds first, while they fit before both ends.
        for (; count < kNotes && to - pos >= kRound * kWidth && size - pos >= kRound * kWidth + reach; pos += kRound * kWidth) {
            Prefetch(data, pos, kRound * kWidth);
            V any = Ops::Splat(0);
            V found[kRound][N];
            for (std::size_t k = 0; k < kRound; ++k)
                for (std::size_t p = 0; p < N; ++p) {
                    found[k][p] = agree(pos + k * kWidth, p);
                    any = Ops::Or(any, found[k][p]);
                }
            if (Ops::Bits(any) == 0) continue;
            for (std::size_t k = 0; k < kRound; ++k)
                for (std::size_t p = 0; p < N; ++p) {
                    const std::uint32_t bits = Ops::Bits(found[k][p]);
                    notes[count] = {pos + k * kWidth, bits, static_cast<std::uint32_t>(p)};
                    count += bits != 0;
                }
        }
        // Then single vectors up to the ends.
        if (count < kNotes && (to - pos < kRound * kWidth || size - pos < kRound * kWidth + reach)) {
            for (; pos < to && size - pos >= kWidth + reach; pos += kWidth)
                for (std::size_t p = 0; p < N; ++p) {
                    const std::uint32_t bits = Ops::Bits(agree(pos, p));
                    notes[count] = {pos, bits, static_cast<std::uint32_t>(p)};
                    count += bits != 0;
                }
        }
        for (std::size_t i = 0; i < count; ++i)
            for (std::uint32_t bits = notes[i].bits; bits != 0; bits &= bits - 1)
                Check(set, notes[i].which, notes[i].pos + static_cast<std::size_t>(__builtin_ctz(bits)),
                      plan.anchors[notes[i].which].first, data, size, startBegin, startEnd, hits);
    }
}

template <std::size_t N>
MORVANE_SIMD_TARGET void AnchorLoop(const PatternSet& set, const std::uint8_t* data, std::size_t size,
                                    std::size_t startBegin, std::size_t startEnd, std::size_t& pos, std::size_t to,
                                    std::vector<RawHit>& hits) {
    // Anchors of whole bytes, the usual case, need no masking.
    bool masked = false;
    for (std::size_t p = 0; p < N; ++p) masked = masked || set.plan().anchors[p].mask1 != 0xFF || set.plan().anchors[p].mask2 != 0xFF;
    if (masked) AnchorLoop<N, true>(set, data, size, startBegin, startEnd, pos, to, hits);
    else AnchorLoop<N, false>(set, data, size, startBegin, startEnd, pos, to, hits);
}

MORVANE_SIMD_TARGET void BucketLoop(const PatternSet& set, const std::uint8_t* data, std::size_t size,
                                    std::size_t startBegin, std::size_t startEnd, std::size_t& pos, std::size_t to,
                                    std::vector<RawHit>& hits) {
    const ScanPlan& plan = set.plan();
    V low[ScanPlan::kWindow], high[ScanPlan::kWindow];
    for (std::size_t k = 0; k < ScanPlan::kWindow; ++k) {
        low[k] = Ops::Table(plan.low[k].data());
        high[k] = Ops::Table(plan.high[k].data());
    }
    const V nibble = Ops::Splat(0x0F);
    const std::size_t reach = ScanPlan::kWindow - 1;
    // Bit b of byte j: bucket b may start its window at pos + j.
    const auto accepted = [&](std::size_t at) MORVANE_SIMD_TARGET {
        V all = Ops::Splat(0xFF);
        for (std::size_t k = 0; k < ScanPlan::kWindow; ++k) {
            const V x = Ops::Load(data + at + k);
            const V lo = Ops::Lookup(low[k], Ops::And(x, nibble));
            const V hi = Ops::Lookup(high[k], Ops::And(Ops::ShiftRight4(x), nibble));
            all = Ops::And(all, Ops::And(lo, hi));
        }
        return all;
    };
    const V zero = Ops::Splat(0);
    Note notes[kNotes];
    alignas(32) std::uint8_t buckets[kNotes][kWidth];
    constexpr std::size_t kPair = 2;  // vectors a round: one test for both
    while (pos < to && size - pos >= kWidth + reach) {
        std::size_t count = 0;
        for (; count + kPair <= kNotes && pos < to && size - pos >= kWidth + reach;) {
            Prefetch(data, pos, kPair * kWidth);
            const bool pair = to - pos >= kPair * kWidth && size - pos >= kPair * kWidth + reach;
            const V first = accepted(pos);
            const V second = pair ? accepted(pos + kWidth) : zero;
            if (Ops::Bits(Ops::Eq(Ops::Or(first, second), zero)) != Ops::kAllBits) {
                const V found[kPair] = {first, second};
                for (std::size_t k = 0; k < kPair; ++k) {
                    const std::uint32_t bits = ~Ops::Bits(Ops::Eq(found[k], zero)) & Ops::kAllBits;
                    if (bits == 0) continue;
                    Ops::Store(buckets[count], found[k]);
                    notes[count] = {pos + k * kWidth, bits, static_cast<std::uint32_t>(count)};
                    ++count;
                }
            }
            pos += pair ? kPair * kWidth : kWidth;
        }
        for (std::size_t i = 0; i < count; ++i)
            for (std::uint32_t bits = notes[i].bits; bits != 0; bits &= bits - 1) {
                const auto j = static_cast<std::size_t>(__builtin_ctz(bits));
                for (unsigned b = buckets[notes[i].which][j]; b != 0; b &= b - 1)
                    for (const std::uint32_t p : plan.members[static_cast<std::size_t>(__builtin_ctz(b))])
                        Check(set, p, notes[i].pos + j, plan.window[p], data, size, startBegin, startEnd, hits);
            }
    }
}

MORVANE_SIMD_TARGET void ScanSimd(const PatternSet& set, const std::uint8_t* data, std::size_t size,
                                  std::size_t startBegin, std::size_t startEnd, std::vector<RawHit>& hits) {
    const ScanPlan& plan = set.plan();
    if (startBegin >= startEnd || startBegin >= size) return;
    // Filter places: pattern p's lies filter(p) after its start.
    std::size_t pos = startBegin + plan.minFilter;
    const std::size_t to = std::min(size, startEnd + plan.maxFilter);
    if (plan.strategy == ScanPlan::Strategy::Buckets) {
        BucketLoop(set, data, size, startBegin, startEnd, pos, to, hits);
    } else {
        switch (set.size()) {
            case 1: AnchorLoop<1>(set, data, size, startBegin, startEnd, pos, to, hits); break;
            case 2: AnchorLoop<2>(set, data, size, startBegin, startEnd, pos, to, hits); break;
            case 3: AnchorLoop<3>(set, data, size, startBegin, startEnd, pos, to, hits); break;
            default: AnchorLoop<4>(set, data, size, startBegin, startEnd, pos, to, hits); break;
        }
    }
    // The last places, where a whole vector no longer fits, one at a time.
    const bool anchored = plan.strategy == ScanPlan::Strategy::Anchors;
    for (; pos < to; ++pos)
        for (std::uint32_t p = 0; p < set.size(); ++p)
            Check(set, p, pos, anchored ? plan.anchors[p].first : plan.window[p], data, size, startBegin, startEnd, hits);
}

}  // namespace
}  // namespace morvane::search
