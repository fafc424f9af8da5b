// Reading an image's headers: the DOS and NT headers at its start, and its
// section table. Every offset is checked against the window read from; a
// header that lies outside it is absent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "pe/byte_window.h"
#include "pe/pe_format.h"

namespace morvane::pe {

template <class Format>
struct ImageHeaders {
    DosHeader dos;
    typename Format::Nt nt;

    bool HasSignatures() const { return dos.e_magic == kDosMagic && nt.Signature == kNtSignature; }
    std::uint64_t NtOffset() const { return static_cast<std::uint64_t>(dos.e_lfanew); }
    // Where the headers end when the optional header is the whole one of this
    // layout, as in every image the loader maps.
    std::uint64_t FullHeadersEnd() const { return NtOffset() + sizeof(typename Format::Nt); }
    // Where the section table begins by the format's own rule: right after
    // SizeOfOptionalHeader bytes of optional header.
    std::uint64_t SectionTableOffset() const {
        return NtOffset() + offsetof(typename Format::Nt, Optional) + nt.File.SizeOfOptionalHeader;
    }
    // NumberOfSections read as the unsigned count the format defines.
    std::size_t SectionCount() const { return static_cast<std::uint16_t>(nt.File.NumberOfSections); }
};

// Both headers, signatures unchecked; absent when e_lfanew is negative or
// either header lies outside view.
template <class Format>
std::optional<ImageHeaders<Format>> ReadImageHeaders(const ByteWindow& view) {
    const auto dos = view.Read<DosHeader>(0);
    if (!dos || dos->e_lfanew < 0) return std::nullopt;
    const auto nt = view.Read<typename Format::Nt>(static_cast<std::uint64_t>(dos->e_lfanew));
    if (!nt) return std::nullopt;
    return ImageHeaders<Format>{*dos, *nt};
}

// The count section headers from offset on; absent when any lies outside view.
std::optional<std::vector<SectionHeader>> ReadSectionTable(const ByteWindow& view, std::uint64_t offset,
                                                           std::size_t count);

// The optional header's Magic, which tells the two layouts apart; absent
// when the DOS header or the field lies outside view or e_lfanew is negative.
std::optional<std::uint16_t> ReadOptionalMagic(const ByteWindow& view);

}  // namespace morvane::pe
