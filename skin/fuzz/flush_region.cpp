/*
 * Reserves the requested size rounded up to whole pages, plus one inaccessible guard page, then
 * opens only the rounded pages for reading and writing. The bytes are placed so that their last
 * one sits right before the guard. PageSize asks the system once and keeps the answer.
 */
#include "skin/fuzz/flush_region.h"

#include <sys/mman.h>
#include <unistd.h>

namespace morvane::fuzzing {
namespace {

std::size_t PageSize() {
    static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

FlushRegion::FlushRegion(std::size_t size) {
    const std::size_t page = PageSize();
    // For example, with size 5000 and 4096-byte pages, usable is 8192, the region is 12288 bytes
    // and the data starts at offset 3192.
    const std::size_t usable = (size + page - 1) / page * page;
    void* region = mmap(nullptr, usable + page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region == MAP_FAILED) return;
    // With size 0 the whole region is the guard page.
    if (usable != 0 && mprotect(region, usable, PROT_READ | PROT_WRITE) != 0) {
        munmap(region, usable + page);
        return;
    }
    region_ = region;
    length_ = usable + page;
    // The bytes end where the guard page begins.
    data_ = static_cast<std::uint8_t*>(region) + (usable - size);
    size_ = size;
}

FlushRegion::~FlushRegion() {
    if (region_ != nullptr) munmap(region_, length_);
}

void FlushRegion::MakeReadOnly() {
    // Never touches the guard page. A failed or zero-size region has no readable pages, so nothing
    // is changed.
    if (length_ > PageSize()) mprotect(region_, length_ - PageSize(), PROT_READ);
}

}  // namespace morvane::fuzzing
