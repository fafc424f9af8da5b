// Memory for the loader fuzzer whose last byte lies directly before an
// inaccessible page, so a read or write even one byte past the end faults at
// once instead of landing in slack that happens to be readable.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvane::fuzzing {

class FlushRegion {
public:
    // size zero-filled, read-write bytes (none for 0), ending at a guard page.
    explicit FlushRegion(std::size_t size);
    ~FlushRegion();
    FlushRegion(const FlushRegion&) = delete;
    FlushRegion& operator=(const FlushRegion&) = delete;

    // False when the system had no memory to give.
    bool Valid() const { return data_ != nullptr; }
    std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    // From here on the bytes can only be read.
    void MakeReadOnly();

private:
    void* region_ = nullptr;
    std::size_t length_ = 0;  // of the region, guard page included
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace morvane::fuzzing
