// Large blocks of memory kept after they are freed, for the next allocation
// of about the same size. A keystroke in a box of megabytes converts the whole
// text into buffers of the same sizes as the keystroke before; a block taken
// fresh from the system has every page faulted in and zeroed again, which
// under Wine costs about as much as the conversion itself.
#pragma once

#include <array>
#include <cstddef>

namespace morvane::ui {

class BlockCache {
public:
    // Blocks smaller than this are left to the heap, which keeps them itself.
    static constexpr std::size_t kMinBlock = std::size_t{1} << 20;

    // How many bytes to allocate for a request of `size`: large requests are
    // rounded up to whole mebibytes, so a buffer one keystroke longer than the
    // block it follows still fits in it.
    static constexpr std::size_t AllocationSize(std::size_t size) {
        return size < kMinBlock ? size : (size + kMinBlock - 1) / kMinBlock * kMinBlock;
    }

    explicit constexpr BlockCache(std::size_t maxBytes) : maxBytes_(maxBytes) {}

    // A kept block of at least `size` bytes and not much more, or nullptr.
    void* take(std::size_t size);
    // Keeps a freed block of `size` bytes (as AllocationSize gave it). What
    // no longer fits, the block itself or older ones, is returned to be
    // freed; the rest of the array is nullptr.
    static constexpr std::size_t kSlots = 6;
    using ToFree = std::array<void*, kSlots>;
    ToFree keep(void* block, std::size_t size);

    std::size_t keptBytes() const { return keptBytes_; }

private:
    struct Slot {
        void* block = nullptr;
        std::size_t size = 0;
        std::size_t age = 0;  // when it was kept: the oldest leaves first
    };
    std::array<Slot, kSlots> slots_{};
    std::size_t maxBytes_;
    std::size_t keptBytes_ = 0;
    std::size_t clock_ = 0;
};

}  // namespace morvane::ui
