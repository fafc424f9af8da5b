// Maps arbitrary bytes as a module image in both layouts, looks exports up and
// unmaps again. The image and every mapping end flush against an inaccessible
// page, and every call into the image is stubbed, so fuzzed code never runs;
// what is checked is that no read or write leaves the image or the mapping,
// that the image is only read, that page access and function tables are asked
// for inside the mapping only, and that no memory or table is kept.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <span>

#include "skin/export_lookup.h"
#include "skin/fuzz/flush_region.h"
#include "skin/image_mapping.h"
#include "skin/page_access_plan.h"

namespace {

using namespace morvane;
using fuzzing::FlushRegion;

constexpr std::uintptr_t kFakeResolver = 0x1234;
// Far above any image of interest, and small enough that lookups walking a
// whole mapping stay quick.
constexpr std::size_t kMemoryLimit = std::size_t{1} << 20;

class StubbedSystem final : public SystemServices {
public:
    explicit StubbedSystem(bool entrySucceeds) : entrySucceeds_(entrySucceeds) {}
    // Whether anything reserved or registered is still held.
    bool HoldsAnything() const { return !regions_.empty() || !tables_.empty(); }

    // Preferred bases are ignored: fuzzed addresses may lie anywhere in this process.
    std::uintptr_t ReserveMemory(std::uintptr_t, std::size_t size) override {
        if (size == 0 || size > kMemoryLimit) return 0;
        auto region = std::make_unique<FlushRegion>(size);
        if (!region->Valid()) return 0;
        const auto base = reinterpret_cast<std::uintptr_t>(region->Data());
        regions_[base] = std::move(region);
        return base;
    }
    bool ReleaseMemory(std::uintptr_t address) override {
        const auto region = regions_.find(address);
        if (region == regions_.end()) return false;
        // A table the system could still read must be gone before its memory.
        const auto table = tables_.lower_bound(address);
        if (table != tables_.end() && *table - address < region->second->Size()) __builtin_trap();
        regions_.erase(region);
        return true;
    }
    // The pages are counted from the mapping's base, which this memory does
    // not align to the system's pages; the access itself is not applied.
    bool ProtectMemory(std::uintptr_t address, std::size_t size, PageAccess) override {
        const std::uintptr_t base = RegionBase(address, size);
        if ((address - base) % kPageSize != 0) __builtin_trap();
        return true;
    }
    bool AddFunctionTable(std::uintptr_t table, std::uint32_t count, std::uintptr_t base) override {
        if (count == 0 || RegionBase(table, std::size_t{count} * sizeof(pe::RuntimeFunction)) != base) __builtin_trap();
        if (!tables_.insert(table).second) __builtin_trap();
        return true;
    }
    void RemoveFunctionTable(std::uintptr_t table) override {
        if (tables_.erase(table) != 1) __builtin_trap();
    }
    std::uintptr_t OpenLibrary(const char* name) override { return name[0] != '\0' ? 1 : 0; }
    std::uintptr_t ProcedureByName(std::uintptr_t, const char* name) override { return std::strlen(name); }
    std::uintptr_t ProcedureByOrdinal(std::uintptr_t, std::uint16_t ordinal) override { return ordinal; }
    std::uintptr_t Call(std::uintptr_t proc, const CallWords&) override {
        if (proc == kFakeResolver) return 0;
        return entrySucceeds_ ? 1 : 0;
    }

private:
    // The base of the mapping that holds the size bytes at address; traps
    // when no mapping holds them all.
    std::uintptr_t RegionBase(std::uintptr_t address, std::size_t size) const {
        auto region = regions_.upper_bound(address);
        if (region == regions_.begin()) __builtin_trap();
        --region;
        const std::size_t offset = address - region->first;
        if (offset > region->second->Size() || size > region->second->Size() - offset) __builtin_trap();
        return region->first;
    }

    std::map<std::uintptr_t, std::unique_ptr<FlushRegion>> regions_;
    std::set<std::uintptr_t> tables_;
    bool entrySucceeds_;
};

template <class Format>
void MapLookUpAndUnmap(std::span<const std::uint8_t> image, bool withResolver, bool entrySucceeds) {
    StubbedSystem system(entrySucceeds);
    const Mapping mapping = MapImage<Format>(image, withResolver ? kFakeResolver : 0, 7, system);
    if (mapping.base != 0) {
        if (mapping.size == 0) __builtin_trap();
        for (const char* name : {"Add", "UseTwice", "1", "5", "-3", "", "05"}) FindExport<Format>(mapping, name);
        EntryAddressOf<Format>(mapping);
        // Relocations may have rewritten the headers themselves; then the
        // mapping is refused for unmapping and released directly.
        if (!UnmapImage<Format>(mapping, system)) ReleaseImage(mapping, system);
    }
    if (system.HoldsAnything()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The loader gets its own read-only copy of the bytes, ending at a guard page.
    FlushRegion copy(size);
    if (!copy.Valid()) return 0;
    if (size != 0) std::memcpy(copy.Data(), data, size);
    copy.MakeReadOnly();
    const std::span<const std::uint8_t> image(copy.Data(), size);

    const bool withResolver = (size & 1) != 0;
    const bool entrySucceeds = (size & 2) == 0;
    MapLookUpAndUnmap<pe::Pe32Format>(image, withResolver, entrySucceeds);
    MapLookUpAndUnmap<pe::Pe64Format>(image, withResolver, entrySucceeds);
    return 0;
}
