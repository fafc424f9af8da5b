/*
 * Reads the section table and the optional header's Magic through a ByteWindow, so a part outside
 * the window gives an absent result.
 */
#include "pe/image_headers.h"

namespace morvane::pe {

std::optional<std::vector<SectionHeader>> ReadSectionTable(const ByteWindow& view, std::uint64_t offset,
                                                           std::size_t count) {
    // The whole table is checked before anything is allocated for it.
    if (!view.Contains(offset, std::uint64_t{sizeof(SectionHeader)} * count)) return std::nullopt;
    std::vector<SectionHeader> sections(count);
    // Contains already covered the whole table, so each Read here is present; header i sits at
    // offset plus i times its size.
    for (std::size_t i = 0; i < count; ++i) sections[i] = *view.Read<SectionHeader>(offset + sizeof(SectionHeader) * i);
    return sections;
}

std::optional<std::uint16_t> ReadOptionalMagic(const ByteWindow& view) {
    // Magic lies at one offset in both layouts, so one read serves either before the layout is
    // known.
    static_assert(offsetof(NtHeaders32, Optional.Magic) == offsetof(NtHeaders64, Optional.Magic));
    const auto dos = view.Read<DosHeader>(0);
    if (!dos || dos->e_lfanew < 0) return std::nullopt;
    return view.Read<std::uint16_t>(static_cast<std::uint64_t>(dos->e_lfanew) + offsetof(NtHeaders32, Optional.Magic));
}

}  // namespace morvane::pe
