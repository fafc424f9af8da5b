// Code page 936 as the text-run scanner reads bytes: which bytes begin a
// pair and which can end one, derived once from the core's table
// (core/code_page_936.h), which stays the one home of the code page's characters.
#pragma once

#include <array>
#include <cstdint>

#include "core/code_page_936.h"

namespace morvane::search {

struct GbkPairBytes {
    // 1 for a byte that leads at least one character, and for a byte that
    // follows a lead in at least one: a lead and such a byte are read as one
    // pair, as the code page's decoders read them, character or not.
    std::array<std::uint8_t, 256> leadsPair{};
    std::array<std::uint8_t, 256> isTrail{};
};

const GbkPairBytes& GbkPairs();

// The character of a code as the scanner writes codes (below 100 hex one
// byte, else lead * 256 + trail); kNoUnit where the bytes are none.
inline std::uint16_t GbkUnitOfCode(const CodePage936& cp, std::uint32_t code) {
    if (code < 0x100) return cp.IsLead(static_cast<std::uint8_t>(code)) ? kNoUnit : cp.UnitOfByte(static_cast<std::uint8_t>(code));
    const auto lead = static_cast<std::uint8_t>(code >> 8);
    return cp.IsLead(lead) ? cp.UnitOfPair(lead, static_cast<std::uint8_t>(code & 0xFF)) : kNoUnit;
}

}  // namespace morvane::search
