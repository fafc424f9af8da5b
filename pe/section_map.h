// Where each byte of a PE image lies: file offset <-> RVA <-> section, and
// the address at the image's preferred base, for reporting a hit in a file as
// "section, RVA, address" and an address in a mapped module as a section.
//
// A map is built from the image's first bytes alone (the headers and the
// section table), so a reader that takes a file in blocks can build it before
// the first block is searched. How many bytes that takes is asked of the
// bytes themselves, since the section table may lie anywhere up to
// kMaxHeaderBytes:
//
//     std::vector<std::uint8_t> start = ReadFirst(4096);
//     while (HeaderBytesNeeded(start) > start.size() && start.size() < fileSize)
//         start = ReadFirst(HeaderBytesNeeded(start));
//     const std::optional<SectionMap> map = ReadSectionMap(start, fileSize);
//
// A file that is no PE image, or whose headers are damaged, gets no map at
// all and is still searched as plain bytes. Damage confined to single
// sections leaves the sound sections mapped (see ReadSectionMap).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace morvane::pe {

// The most bytes from an image's start that its headers and section table
// may span: room for the NT headers far out and a full table of 65,535
// sections. Images whose headers reach further get no map.
inline constexpr std::uint64_t kMaxHeaderBytes = std::uint64_t{4} << 20;

struct Section {
    // The header's eight name bytes up to the first NUL (images carry no longer names).
    std::string name;
    // Where the section lies in memory, relative to the base. The span covers
    // VirtualSize and any raw data beyond it (the file alignment's padding),
    // and never wraps past 2^32.
    std::uint32_t rva = 0;
    std::uint32_t memorySize = 0;
    // Where its raw data lies in the file; fileSize 0 when it has none (a
    // section of uninitialised data, or one whose data lies past the file's
    // end). Raw data running past the file's end is cut at the end.
    std::uint64_t fileOffset = 0;
    std::uint64_t fileSize = 0;
    std::uint32_t characteristics = 0;

    bool HoldsRva(std::uint64_t value) const { return value >= rva && value - rva < memorySize; }
    bool HoldsFileOffset(std::uint64_t offset) const { return offset >= fileOffset && offset - fileOffset < fileSize; }
    bool operator==(const Section&) const = default;
};

// Where a byte of the file lies once the image is mapped.
struct Location {
    const Section* section = nullptr;  // nullptr: in the headers, before every section
    std::uint32_t rva = 0;
    std::uint64_t address = 0;  // at the preferred base
};

class SectionMap {
public:
    bool Is64() const { return is64_; }
    std::uint64_t PreferredBase() const { return preferredBase_; }
    // File offsets and RVAs below this hold the headers, which lie at the
    // same offsets in the file and in memory: SizeOfHeaders, cut where the
    // first section begins.
    std::uint32_t HeadersSize() const { return headersSize_; }
    // The sound sections, in the order of the section table.
    std::span<const Section> Sections() const { return sections_; }
    // How many sections of the table were left out as damaged.
    std::size_t LeftOut() const { return leftOut_; }

    // The section, RVA and address of a file offset; absent between
    // sections, past the last one's raw data (an overlay such as a symbol
    // table or a signature) and in sections left out.
    std::optional<Location> AtFileOffset(std::uint64_t offset) const;
    // The section holding an RVA of the mapped image; nullptr in the headers,
    // between sections and past the last one.
    const Section* SectionAtRva(std::uint64_t rva) const;
    // Where the byte at an RVA comes from in the file; absent for bytes that
    // the file does not hold (uninitialised data, gaps).
    std::optional<std::uint64_t> FileOffsetOfRva(std::uint64_t rva) const;

private:
    friend std::optional<SectionMap> ReadSectionMap(std::span<const std::uint8_t>, std::optional<std::uint64_t>);

    bool is64_ = false;
    std::uint64_t preferredBase_ = 0;
    std::uint32_t headersSize_ = 0;
    std::vector<Section> sections_;
    std::size_t leftOut_ = 0;
    // Indexes into sections_ of those holding bytes, by file offset and by RVA.
    std::vector<std::size_t> byFileOffset_;
    std::vector<std::size_t> byRva_;
};

// How many bytes from the image's start ReadSectionMap needs, judged from the
// first bytes read so far. When the figure is no more than start.size(),
// those bytes decide: more would not change the map. It grows at most three
// times (DOS header, NT headers, section table) and never past kMaxHeaderBytes.
std::uint64_t HeaderBytesNeeded(std::span<const std::uint8_t> start);

// The map of the image whose first bytes are start: of a file, with fileSize
// its whole length when known; of a mapped module, the bytes from its base
// and no file size.
//
// No map when the bytes are no image or its headers are damaged: no "MZ",
// a negative e_lfanew, no "PE\0\0", an optional header of neither layout or
// shorter than its fixed fields, or headers and section table that reach
// past start or past kMaxHeaderBytes.
//
// Otherwise every section is mapped unless it is damaged itself, and then it
// is left out whole, never guessed at: a section whose memory span would wrap
// past 2^32, and every section whose raw data or memory span overlaps
// another's, since no byte can be told to belong to one of them. A section
// with no raw data (SizeOfRawData or PointerToRawData 0) holds RVAs only; a
// zero-size section holds nothing but is listed.
std::optional<SectionMap> ReadSectionMap(std::span<const std::uint8_t> start,
                                         std::optional<std::uint64_t> fileSize = std::nullopt);

}  // namespace morvane::pe
