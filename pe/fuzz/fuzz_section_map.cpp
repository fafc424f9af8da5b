// Reads arbitrary bytes as an image's start, as a file and as a mapped
// module, and checks what the map promises: it builds from no more bytes
// than HeaderBytesNeeded asks for, its sections never overlap, and every
// answer about a file offset or an RVA agrees with the others.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pe/section_map.h"

namespace {

using morvane::pe::HeaderBytesNeeded;
using morvane::pe::Location;
using morvane::pe::ReadSectionMap;
using morvane::pe::Section;
using morvane::pe::SectionMap;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

bool SameMap(const std::optional<SectionMap>& a, const std::optional<SectionMap>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    const auto as = a->Sections();
    const auto bs = b->Sections();
    return a->PreferredBase() == b->PreferredBase() && a->HeadersSize() == b->HeadersSize() &&
           a->LeftOut() == b->LeftOut() && as.size() == bs.size() && std::equal(as.begin(), as.end(), bs.begin());
}

// Every answer about one file offset agrees with the section it names.
void CheckFileOffset(const SectionMap& map, std::uint64_t offset) {
    const std::optional<Location> location = map.AtFileOffset(offset);
    if (!location) return;
    Check(location->address == map.PreferredBase() + location->rva);
    if (location->section == nullptr) {
        Check(offset < map.HeadersSize() && location->rva == offset);
        return;
    }
    Check(location->section->HoldsFileOffset(offset) && location->section->HoldsRva(location->rva));
    Check(map.SectionAtRva(location->rva) == location->section);
    Check(map.FileOffsetOfRva(location->rva) == offset);
}

void CheckMap(const SectionMap& map, std::uint64_t fileSize) {
    const auto sections = map.Sections();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const Section& s = sections[i];
        Check(std::uint64_t{s.rva} + s.memorySize <= std::uint64_t{1} << 32);
        Check(s.fileSize <= s.memorySize);
        Check(s.fileSize == 0 || s.fileOffset + s.fileSize <= fileSize);
        for (std::size_t j = i + 1; j < sections.size(); ++j) {
            const Section& t = sections[j];
            const bool fileOverlap = s.fileSize != 0 && t.fileSize != 0 && s.fileOffset < t.fileOffset + t.fileSize &&
                                     t.fileOffset < s.fileOffset + s.fileSize;
            const bool memoryOverlap = s.memorySize != 0 && t.memorySize != 0 &&
                                       std::uint64_t{s.rva} < std::uint64_t{t.rva} + t.memorySize &&
                                       std::uint64_t{t.rva} < std::uint64_t{s.rva} + s.memorySize;
            Check(!fileOverlap && !memoryOverlap);
        }
        // The edges of each section, where mistakes live.
        for (const std::uint64_t offset : {s.fileOffset, s.fileOffset + s.fileSize - 1, s.fileOffset + s.fileSize})
            CheckFileOffset(map, offset);
        for (const std::uint64_t rva : {std::uint64_t{s.rva}, std::uint64_t{s.rva} + s.memorySize - 1}) {
            const Section* holder = map.SectionAtRva(rva);
            if (s.memorySize != 0) Check(holder == &s);
        }
    }
    for (std::uint64_t offset = 0; offset < fileSize && offset < 4096; offset += 61) CheckFileOffset(map, offset);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::optional<SectionMap> map = ReadSectionMap(bytes, size);
    if (map) CheckMap(*map, size);

    // The bytes HeaderBytesNeeded asks for decide as the whole file does.
    const std::uint64_t needed = HeaderBytesNeeded(bytes);
    Check(needed <= morvane::pe::kMaxHeaderBytes);
    if (needed <= size)
        Check(SameMap(ReadSectionMap(bytes.first(static_cast<std::size_t>(needed)), size), map));
    else
        Check(!map);

    // As a mapped module: no file size, nothing cut.
    const std::optional<SectionMap> mapped = ReadSectionMap(bytes);
    Check(mapped.has_value() == map.has_value());
    return 0;
}
