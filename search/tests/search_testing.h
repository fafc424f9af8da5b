// What the search's tests share: the naive reference matcher, random patterns
// drawn from the data they are searched in, and the data itself (random bytes
// and real machine code).
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "search/pattern.h"

extern const unsigned char search_test_dll[];
extern const std::size_t search_test_dll_size;

namespace morvane::search::testing {

struct Found {
    std::uint64_t offset;
    std::uint32_t pattern;
    bool operator==(const Found&) const = default;
    auto operator<=>(const Found&) const = default;
};

// Obviously correct: every pattern at every place, in order of place.
inline std::vector<Found> ReferenceFind(const std::vector<Pattern>& patterns, std::span<const std::uint8_t> data,
                                        std::uint64_t base = 0) {
    std::vector<Found> found;
    for (std::size_t s = 0; s < data.size(); ++s)
        for (std::size_t p = 0; p < patterns.size(); ++p) {
            const Pattern& pattern = patterns[p];
            if (pattern.size() > data.size() - s) continue;
            bool all = true;
            for (std::size_t k = 0; k < pattern.size() && all; ++k)
                all = (data[s + k] & pattern.masks[k]) == pattern.values[k];
            if (all) found.push_back({base + s, static_cast<std::uint32_t>(p)});
        }
    return found;
}

inline std::span<const std::uint8_t> RealCode() { return {search_test_dll, search_test_dll_size}; }

inline std::vector<std::uint8_t> RandomBytes(std::mt19937& rng, std::size_t size, unsigned alphabet = 256) {
    std::vector<std::uint8_t> bytes(size);
    // A small alphabet gives dense, overlapping hits.
    for (auto& b : bytes) b = static_cast<std::uint8_t>(alphabet == 256 ? rng() : 0x8B + rng() % alphabet);
    return bytes;
}

enum class Ends { Any, WildLead, WildTail };

// A pattern of `length` bytes copied from a random place of data (so it
// occurs there at least), with free nibbles and whole-byte wildcards mixed in;
// now and then one byte changed so it may occur nowhere.
inline Pattern RandomPattern(std::mt19937& rng, std::span<const std::uint8_t> data, std::size_t length, Ends ends = Ends::Any) {
    Pattern p;
    const std::size_t at = data.size() > length ? rng() % (data.size() - length) : 0;
    for (std::size_t k = 0; k < length; ++k) {
        const std::uint8_t b = k < data.size() ? data[at + k] : static_cast<std::uint8_t>(rng());
        static constexpr std::uint8_t kMasks[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0x0F, 0x00, 0x00};
        std::uint8_t mask = kMasks[rng() % std::size(kMasks)];
        if ((ends == Ends::WildLead && k < 2) || (ends == Ends::WildTail && k + 2 >= length)) mask = 0;
        p.values.push_back(b & mask);
        p.masks.push_back(mask);
    }
    if (std::all_of(p.masks.begin(), p.masks.end(), [](std::uint8_t m) { return m == 0; })) {
        const std::size_t k = length / 2;
        p.masks[k] = 0xFF;
        p.values[k] = k < data.size() ? data[at + k] : 0;
    }
    if (rng() % 5 == 0) {
        const std::size_t k = rng() % length;
        p.values[k] = static_cast<std::uint8_t>((p.values[k] + 1 + rng() % 15) & p.masks[k]);
    }
    return p;
}

inline std::vector<Pattern> RandomPatterns(std::mt19937& rng, std::span<const std::uint8_t> data, std::size_t count,
                                           std::size_t maxLength = 64) {
    std::vector<Pattern> patterns;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t length = 1 + rng() % maxLength;
        const Ends ends = static_cast<Ends>(rng() % 3);
        patterns.push_back(RandomPattern(rng, data, length, length >= 3 ? ends : Ends::Any));
    }
    return patterns;
}

inline Pattern Read(const std::string& text) { return *ReadPattern(text).pattern; }

}  // namespace morvane::search::testing
