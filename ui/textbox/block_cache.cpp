#include "ui/textbox/block_cache.h"

namespace morvane::ui {

void* BlockCache::take(std::size_t size) {
    const std::size_t wanted = AllocationSize(size);
    // Not more than a quarter larger (and a mebibyte): a small buffer must
    // not hold on to the room of a large one.
    const std::size_t most = wanted + wanted / 4 + kMinBlock;
    Slot* best = nullptr;
    for (Slot& slot : slots_) {
        if (slot.block && slot.size >= wanted && slot.size <= most && (!best || slot.size < best->size)) best = &slot;
    }
    if (!best) return nullptr;
    void* block = best->block;
    keptBytes_ -= best->size;
    *best = Slot{};
    return block;
}

BlockCache::ToFree BlockCache::keep(void* block, std::size_t size) {
    ToFree toFree{};
    std::size_t freed = 0;
    if (size < kMinBlock || size > maxBytes_) {
        toFree[freed++] = block;
        return toFree;
    }
    // Make room by letting the oldest blocks go.
    for (;;) {
        Slot* empty = nullptr;
        Slot* oldest = nullptr;
        for (Slot& slot : slots_) {
            if (!slot.block) empty = &slot;
            else if (!oldest || slot.age < oldest->age) oldest = &slot;
        }
        if (empty && keptBytes_ + size <= maxBytes_) {
            *empty = Slot{block, size, ++clock_};
            keptBytes_ += size;
            return toFree;
        }
        toFree[freed++] = oldest->block;
        keptBytes_ -= oldest->size;
        *oldest = Slot{};
    }
}

}  // namespace morvane::ui
