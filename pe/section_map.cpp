/*
 * Builds a SectionMap from an image's first bytes for either PE layout, and tells a caller that
 * reads in blocks how many of those bytes it needs. HeaderBytesNeeded grows its figure from the
 * DOS header to the NT headers to the end of the section table, and answers 0 once the bytes show
 * there can be no map. ReadSectionMap picks the layout by the optional header's magic and turns
 * each table entry into a Section. It marks entries whose memory span wraps or whose file or
 * memory span overlaps another's, and keeps the rest in table order. Lookups then binary search
 * two index vectors, sorted by file offset and by RVA, which are built once the kept sections are
 * final.
 */
#include "pe/section_map.h"

#include <algorithm>
#include <cstring>

#include "pe/image_headers.h"

namespace morvane::pe {
namespace {

// One past the highest RVA: a memory span may end exactly here but not beyond it.
constexpr std::uint64_t kRvaLimit = std::uint64_t{1} << 32;

// Needing more than kMaxHeaderBytes decides as well: there will be no map.
std::uint64_t Capped(std::uint64_t needed) { return needed > kMaxHeaderBytes ? 0 : needed; }

// Takes the larger of the two ends, so the figure covers the whole section table even where it
// lies beyond the headers' own end.
template <class Format>
std::uint64_t HeadersEnd(const ImageHeaders<Format>& headers) {
    return std::max(headers.FullHeadersEnd(),
                    headers.SectionTableOffset() + sizeof(SectionHeader) * headers.SectionCount());
}

// While this layout's headers cannot be read from the bytes so far, asks for the whole NT headers
// at ntOffset (for example 0x80 + 248 = 0x178 for PE32); once they can be read, asks for the end
// of the headers and section table.
template <class Format>
std::uint64_t NeededFor(const ByteWindow& view, std::uint64_t ntOffset) {
    const auto headers = ReadImageHeaders<Format>(view);
    if (!headers) return Capped(ntOffset + sizeof(typename Format::Nt));
    return Capped(HeadersEnd(*headers));
}

// strnlen stops at the eighth byte, so a name that fills all eight bytes with no NUL is kept
// whole.
std::string SectionName(const SectionHeader& header) {
    return std::string(header.Name, strnlen(header.Name, sizeof header.Name));
}

// A section as the map holds it, or nothing when its memory span would wrap.
std::optional<Section> MapSection(const SectionHeader& header, std::optional<std::uint64_t> fileSize) {
    // memorySize and fileSize start at 0; fileOffset keeps PointerToRawData even when the section
    // ends up with no raw data.
    Section section{SectionName(header), header.VirtualAddress, 0, header.PointerToRawData, 0, header.Characteristics};
    // A pointer of 0 would make the headers the section's data.
    if (header.SizeOfRawData != 0 && header.PointerToRawData != 0) section.fileSize = header.SizeOfRawData;
    // Raw data running past the file's end is cut there.
    if (fileSize) {
        // These are the bytes the file holds from the section's offset on, or 0 when the section
        // starts at or past the end. For a 0x1000-byte file, offset 0xE00 and SizeOfRawData 0x400,
        // present is 0x200, so fileSize becomes 0x200.
        const std::uint64_t present = section.fileOffset < *fileSize ? *fileSize - section.fileOffset : 0;
        section.fileSize = std::min(section.fileSize, present);
    }
    // Raw data longer than VirtualSize still lands in memory, so the span covers both. The cut
    // fileSize is used here, so raw data the file lacks never widens the span.
    const std::uint64_t memorySize = std::max<std::uint64_t>(header.VirtualSize, section.fileSize);
    // For example, rva 0xFFFFFF00 with a memory size of 0x200 ends at 0x1_0000_0100, which is past
    // 2^32, so the section is left out. Passing this check also makes the narrowing below
    // lossless.
    if (section.rva + memorySize > kRvaLimit) return std::nullopt;
    section.memorySize = static_cast<std::uint32_t>(memorySize);
    return section;
}

// index is the entry's position in the section table, so a mark lands on the right candidate after
// sorting.
struct Span {
    std::uint64_t start;
    std::uint64_t size;
    std::size_t index;
};

// Marks every span that overlaps another one. Sorted by start, a span
// overlaps an earlier one when it starts before the furthest end so far, and
// a later one when it ends after the next start.
void MarkOverlaps(std::vector<Span> spans, std::vector<bool>& overlapping) {
    // This sorts a copy, so the caller's spans stay untouched. After sorting, no later span starts
    // before the next one, so the next start is the only one to test for a later overlap.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    std::uint64_t furthestEnd = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const std::uint64_t end = spans[i].start + spans[i].size;
        const bool overlapsEarlier = i > 0 && spans[i].start < furthestEnd;
        // For example, [0x400,0x600) and [0x500,0x700): the first ends past 0x500 and the second
        // starts before the furthest end 0x600, so both are marked. Spans that merely touch are
        // not marked.
        const bool overlapsLater = i + 1 < spans.size() && end > spans[i + 1].start;
        if (overlapsEarlier || overlapsLater) overlapping[spans[i].index] = true;
        furthestEnd = std::max(furthestEnd, end);
    }
}

// Indexes of the sections holding bytes, ordered by where those bytes begin.
template <class Start, class Size>
std::vector<std::size_t> IndexBy(const std::vector<Section>& sections, Start start, Size size) {
    std::vector<std::size_t> index;
    // Zero-size sections are skipped, so a lookup never finds them even though Sections() still
    // lists them.
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (size(sections[i]) != 0) index.push_back(i);
    // Kept spans with bytes never overlap, so no two starts are equal and the order is total.
    std::sort(index.begin(), index.end(),
              [&](std::size_t a, std::size_t b) { return start(sections[a]) < start(sections[b]); });
    return index;
}

// The section among index whose span holds value, by binary search: the
// spans in the map never overlap.
template <class Start, class Holds>
const Section* FindIn(const std::vector<Section>& sections, const std::vector<std::size_t>& index, std::uint64_t value,
                      Start start, Holds holds) {
    // upper_bound gives the first span that starts after value. The span before it is the last one
    // starting at or before value, and the only one that could hold it. For example, with starts
    // 0x1000 and 0x3000 and value 0x2500, the candidate is the 0x1000 span, found only if its size
    // exceeds 0x1500.
    const auto after = std::upper_bound(index.begin(), index.end(), value,
                                        [&](std::uint64_t v, std::size_t i) { return v < start(sections[i]); });
    if (after == index.begin()) return nullptr;
    const Section& candidate = sections[*(after - 1)];
    return holds(candidate, value) ? &candidate : nullptr;
}

const auto kFileStart = [](const Section& s) { return s.fileOffset; };
const auto kFileSize = [](const Section& s) { return s.fileSize; };
const auto kRvaStart = [](const Section& s) { return std::uint64_t{s.rva}; };
const auto kMemorySize = [](const Section& s) { return std::uint64_t{s.memorySize}; };

// Holds what ReadSectionMap keeps from either layout's headers once they pass the checks below.
struct MapHeaders {
    bool is64;
    std::uint64_t preferredBase;
    std::uint32_t sizeOfHeaders;
    std::vector<SectionHeader> table;
};

template <class Format>
std::optional<MapHeaders> ReadMapHeaders(const ByteWindow& view) {
    using Nt = typename Format::Nt;
    const auto headers = ReadImageHeaders<Format>(view);
    if (!headers || !headers->HasSignatures()) return std::nullopt;
    // ImageBase, the alignments and SizeOfHeaders lie in the fixed fields.
    constexpr std::size_t kFixedFields = offsetof(Nt, Optional.DataDirectories) - offsetof(Nt, Optional);
    // kFixedFields is 96 for PE32 (120 - 24) and 112 for PE32+ (136 - 24).
    if (headers->nt.File.SizeOfOptionalHeader < kFixedFields) return std::nullopt;
    // This is the same limit that HeaderBytesNeeded applies, so both agree that such headers give
    // no map.
    if (HeadersEnd(*headers) > kMaxHeaderBytes) return std::nullopt;
    auto table = ReadSectionTable(view, headers->SectionTableOffset(), headers->SectionCount());
    if (!table) return std::nullopt;
    return MapHeaders{Format::kMagic == kPe32PlusMagic, Format::ImageBase(headers->nt),
                      headers->nt.Optional.SizeOfHeaders, std::move(*table)};
}

}  // namespace

std::optional<Location> SectionMap::AtFileOffset(std::uint64_t offset) const {
    // Below headersSize_, file offsets equal RVAs; the cast is lossless because headersSize_ is
    // 32-bit.
    if (offset < headersSize_) {
        const auto rva = static_cast<std::uint32_t>(offset);
        return Location{nullptr, rva, preferredBase_ + rva};
    }
    const Section* section = FindIn(sections_, byFileOffset_, offset, kFileStart,
                                    [](const Section& s, std::uint64_t o) { return s.HoldsFileOffset(o); });
    if (section == nullptr) return std::nullopt;
    // Inside the memory span, which covers all the raw data and ends by 2^32.
    const auto rva = static_cast<std::uint32_t>(section->rva + (offset - section->fileOffset));
    // For example, a section at rva 0x1000 with raw data from file offset 0x400 maps offset 0x450
    // to rva 0x1050 and address base + 0x1050.
    return Location{section, rva, preferredBase_ + rva};
}

const Section* SectionMap::SectionAtRva(std::uint64_t rva) const {
    return FindIn(sections_, byRva_, rva, kRvaStart, [](const Section& s, std::uint64_t r) { return s.HoldsRva(r); });
}

std::optional<std::uint64_t> SectionMap::FileOffsetOfRva(std::uint64_t rva) const {
    // headersSize_ ends before any kept section's bytes, so here the file offset equals the RVA.
    if (rva < headersSize_) return rva;
    const Section* section = SectionAtRva(rva);
    // RVAs past the raw data, in the uninitialised tail, have no file bytes. For example, with rva
    // 0x1000 and fileSize 0x200, rva 0x1300 lies 0x300 in, so it is absent.
    if (section == nullptr || rva - section->rva >= section->fileSize) return std::nullopt;
    return section->fileOffset + (rva - section->rva);
}

std::uint64_t HeaderBytesNeeded(std::span<const std::uint8_t> start) {
    const ByteWindow view(start);
    const auto dos = view.Read<DosHeader>(0);
    // If not even a DOS header has been read, ask for those 64 bytes first.
    if (!dos) return sizeof(DosHeader);
    // 0 means nothing more needs reading, because these bytes already show there is no map.
    if (dos->e_magic != kDosMagic || dos->e_lfanew < 0) return 0;
    const auto ntOffset = static_cast<std::uint64_t>(dos->e_lfanew);
    const auto magic = ReadOptionalMagic(view);
    // Asking for the longer headers at once saves a round for either layout.
    if (!magic) return Capped(ntOffset + sizeof(NtHeaders64));
    if (*magic == kPe32Magic) return NeededFor<Pe32Format>(view, ntOffset);
    if (*magic == kPe32PlusMagic) return NeededFor<Pe64Format>(view, ntOffset);
    // An unknown magic also decides: there is no map.
    return 0;
}

std::optional<SectionMap> ReadSectionMap(std::span<const std::uint8_t> start, std::optional<std::uint64_t> fileSize) {
    const ByteWindow view(start);
    const auto magic = ReadOptionalMagic(view);
    std::optional<MapHeaders> headers;
    if (magic == kPe32Magic) headers = ReadMapHeaders<Pe32Format>(view);
    if (magic == kPe32PlusMagic) headers = ReadMapHeaders<Pe64Format>(view);
    // A magic of neither layout, or one that cannot be read, leaves headers empty.
    if (!headers) return std::nullopt;

    const std::size_t count = headers->table.size();
    // candidates and damaged run parallel to the section table; a wrapping entry stays empty and
    // is marked at once.
    std::vector<std::optional<Section>> candidates(count);
    std::vector<bool> damaged(count, false);
    std::vector<Span> fileSpans;
    std::vector<Span> memorySpans;
    for (std::size_t i = 0; i < count; ++i) {
        candidates[i] = MapSection(headers->table[i], fileSize);
        if (!candidates[i]) {
            damaged[i] = true;
            continue;
        }
        // Zero-size spans are not entered, so an empty section is never judged to overlap.
        if (candidates[i]->fileSize != 0) fileSpans.push_back({candidates[i]->fileOffset, candidates[i]->fileSize, i});
        if (candidates[i]->memorySize != 0) memorySpans.push_back({candidates[i]->rva, candidates[i]->memorySize, i});
    }
    // File and memory are checked separately; an overlap in either one leaves the section out
    // whole.
    MarkOverlaps(std::move(fileSpans), damaged);
    MarkOverlaps(std::move(memorySpans), damaged);

    SectionMap map;
    map.is64_ = headers->is64;
    map.preferredBase_ = headers->preferredBase;
    // This starts at SizeOfHeaders and is lowered below to the earliest start of any kept section
    // that holds bytes; left-out sections do not lower it. For example, SizeOfHeaders 0x7FFFFFFF
    // with the first raw data at 0x400 gives 0x400.
    map.headersSize_ = headers->sizeOfHeaders;
    for (std::size_t i = 0; i < count; ++i) {
        if (damaged[i]) {
            ++map.leftOut_;
            continue;
        }
        const Section& section = *candidates[i];
        // The headers end where the first section begins, in the file or in memory.
        if (section.fileSize != 0 && section.fileOffset < map.headersSize_)
            map.headersSize_ = static_cast<std::uint32_t>(section.fileOffset);
        if (section.memorySize != 0 && section.rva < map.headersSize_) map.headersSize_ = section.rva;
        map.sections_.push_back(section);
    }
    // The indexes point into sections_, not into the table, so they can only be built once the
    // loop has filled it.
    map.byFileOffset_ = IndexBy(map.sections_, kFileStart, kFileSize);
    map.byRva_ = IndexBy(map.sections_, kRvaStart, kMemorySize);
    return map;
}

}  // namespace morvane::pe
