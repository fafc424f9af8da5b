// Code page 936 against UTF-16 code units, both ways, from the same table the
// conversions use, so text crosses the terminal boundary exactly as the
// windows' conversions see it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace morvane::cli {

inline constexpr std::uint16_t kNoUnit = 0xFFFF;  // a noncharacter, never in code page 936
inline constexpr std::uint16_t kNoGbk = 0xFFFF;   // FF leads no pair

struct Cp936Tables {
    // A byte that is no character alone and can only start a pair.
    std::array<std::uint8_t, 256> isLead{};
    // unitOf[b] for a one-byte character, unitOf[lead * 256 + trail] for a pair.
    std::vector<std::uint16_t> unitOf;
    // The bytes of a code unit: below 100 hex one byte, else lead * 256 + trail.
    std::vector<std::uint16_t> gbkOf;
};

const Cp936Tables& Cp936();

}  // namespace morvane::cli
