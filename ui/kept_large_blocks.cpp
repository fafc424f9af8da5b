// The program's operator new and delete: large blocks go through a
// BlockCache, so the whole-text buffers of one keystroke reuse the pages of
// the keystroke before instead of having fresh ones faulted in and zeroed.
// Linked into the program and into what measures or tests it as a whole.
#include <windows.h>

#include <cstdlib>
#include <new>

#include "ui/textbox/block_cache.h"

namespace {

// Enough for the buffers of one conversion of a text of tens of megabytes.
constexpr std::size_t kMaxKeptBytes = sizeof(void*) == 8 ? std::size_t{256} << 20 : std::size_t{64} << 20;

// A slim lock needs no constructor, so blocks freed before main or after
// exit find it ready.
SRWLOCK cacheLock = SRWLOCK_INIT;

class CacheLock {
public:
    CacheLock() { AcquireSRWLockExclusive(&cacheLock); }
    ~CacheLock() { ReleaseSRWLockExclusive(&cacheLock); }
    CacheLock(const CacheLock&) = delete;
    CacheLock& operator=(const CacheLock&) = delete;
};
constinit morvane::ui::BlockCache cache(kMaxKeptBytes);

void* Allocate(std::size_t size) {
    if (size >= morvane::ui::BlockCache::kMinBlock) {
        CacheLock lock;
        if (void* block = cache.take(size)) return block;
    }
    if (void* block = std::malloc(morvane::ui::BlockCache::AllocationSize(size == 0 ? 1 : size))) return block;
    throw std::bad_alloc();
}

void Release(void* block, std::size_t size) {
    if (!block) return;
    if (size < morvane::ui::BlockCache::kMinBlock) {
        std::free(block);
        return;
    }
    morvane::ui::BlockCache::ToFree toFree;
    {
        CacheLock lock;
        toFree = cache.keep(block, morvane::ui::BlockCache::AllocationSize(size));
    }
    for (void* old : toFree) std::free(old);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }

// Every block came from malloc, so a delete that is not told the size frees it.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::size_t size) noexcept { Release(block, size); }
void operator delete[](void* block, std::size_t size) noexcept { Release(block, size); }
