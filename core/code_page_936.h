// Code page 936 (GBK) in one place: how the Text operations cut a text into
// character units, and the code page's own table of characters, both ways,
// that every conversion and every boundary of the program reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>


namespace morvane {

// Character units as the Text operations walk them: a byte of 0x80 or above
// leads a two-byte unit, by the high bit alone (so 0x80 and 0xFF lead too).
constexpr bool IsLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// 1 or 2; a lone lead byte at the end also reports 2, callers check for it.
constexpr std::size_t UnitLength(char c) { return IsLeadByte(c) ? 2 : 1; }

constexpr bool IsLoneLeadByte(std::string_view t, std::size_t i) {
    return IsLeadByte(t[i]) && i + 1 == t.size();
}

inline constexpr std::uint16_t kNoUnit = 0xFFFF;   // a noncharacter, never in the code page
inline constexpr std::uint16_t kNoBytes = 0xFFFF;  // FF leads no character

// The code page's characters. Built once, from the platform's own conversion
// of code page 936 to UTF-16LE, so it says exactly what that conversion says.
class CodePage936 {
public:
    // A byte that is no character alone, so it can only start a two-byte one
    // (81..FE, and FF, which starts none).
    bool IsLead(std::uint8_t b) const { return isLead_[b] != 0; }

    // The code unit of a one-byte character, or of the pair lead, trail; kNoUnit when none.
    std::uint16_t UnitOfByte(std::uint8_t b) const { return unitOf_[b * 256u]; }
    std::uint16_t UnitOfPair(std::uint8_t lead, std::uint8_t trail) const { return unitOf_[lead * 256u + trail]; }
    // The character that starts with `first`, `next` being the byte after it
    // (anything, when first is no lead): one read for both kinds of character.
    std::uint16_t UnitAt(std::uint8_t first, std::uint8_t next) const { return unitOf_[first * 256u + next]; }

    // The bytes of a code unit: below 0x100 one byte, else lead * 256 + trail;
    // kNoBytes when the code page has no character for it. Where two byte
    // sequences read as one unit, the first in byte order is the one written.
    std::uint16_t BytesOf(std::uint16_t unit) const { return bytesOf_[unit]; }

    // Set when the lead bytes are exactly LeadLow()..LeadHigh(), so a range test finds them.
    bool LeadsContiguous() const { return leadsContiguous_; }
    std::uint8_t LeadLow() const { return leadLow_; }
    std::uint8_t LeadHigh() const { return leadHigh_; }

private:
    friend CodePage936 BuildCodePage936();
    std::array<std::uint8_t, 256> isLead_{};
    // [lead * 256 + trail] for a pair; a one-byte character b fills the whole
    // row b, which no pair uses since b leads none.
    std::vector<std::uint16_t> unitOf_;
    std::vector<std::uint16_t> bytesOf_;
    bool leadsContiguous_ = false;
    std::uint8_t leadLow_ = 0, leadHigh_ = 0;
};

const CodePage936& Cp936();

}  // namespace morvane
