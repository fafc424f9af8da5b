// The scanning kernels: each finds every place in one buffer where a pattern
// of a set matches. A plain one that runs anywhere and SIMD ones for x86
// processors that have the instructions; all give the same hits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "search/pattern_set.h"

namespace morvane::search {

struct RawHit {
    std::size_t start;      // in the buffer
    std::uint32_t pattern;  // index in the set
};

// Appends a RawHit for every pattern p and start s with startBegin <= s <
// startEnd and s + length(p) <= size where p matches data[s...]. Hits of one
// pattern come in order of start; those of different patterns may not.
using ScanFunction = void (*)(const PatternSet& set, const std::uint8_t* data, std::size_t size, std::size_t startBegin,
                              std::size_t startEnd, std::vector<RawHit>& hits);

struct Kernel {
    std::string_view name;
    ScanFunction scan;
};

// Every kernel this processor can run, the plain one first and the fastest last.
std::vector<Kernel> UsableKernels();
// The fastest usable kernel.
Kernel FastestKernel();

// The kernels themselves, for the dispatcher and the tests.
void ScanPlain(const PatternSet&, const std::uint8_t*, std::size_t, std::size_t, std::size_t, std::vector<RawHit>&);
#if defined(__x86_64__) || defined(__i386__)
void ScanSsse3(const PatternSet&, const std::uint8_t*, std::size_t, std::size_t, std::size_t, std::vector<RawHit>&);
void ScanAvx2(const PatternSet&, const std::uint8_t*, std::size_t, std::size_t, std::size_t, std::vector<RawHit>&);
#endif

}  // namespace morvane::search
