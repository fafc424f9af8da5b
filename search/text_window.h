// The bytes the scanner's lanes read: a window onto the source that holds
// the latest piece and what the lanes still need of the pieces before it.
#pragma once

#include <cstdint>

namespace morvane::search {

struct Window {
    const std::uint8_t* bytes = nullptr;  // the byte at offset `start`
    std::uint64_t start = 0, end = 0;     // offsets in the source
    bool last = false;                    // the source ends at `end` (or jumps there)

    std::uint8_t At(std::uint64_t offset) const { return bytes[offset - start]; }
    const std::uint8_t* Pointer(std::uint64_t offset) const { return bytes + (offset - start); }
};

}  // namespace morvane::search
