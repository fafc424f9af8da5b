// The in-memory text accumulator: a growable byte file with a current position.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/text.h"

namespace morvane {

// Grows in 1024-byte steps.
class MemoryFile {
public:
    void InsertText(std::string_view t);
    void SeekToStart();
    // From the position to the end, up to the first byte 00 or 1A; moves the
    // position past the bytes returned.
    Text ReadText();

private:
    std::vector<char> data_;
    std::size_t position_ = 0;
};

}  // namespace morvane
