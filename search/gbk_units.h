// Code page 936 for the text-run scanner: the code unit of each one-byte and
// two-byte character, and the characters the code page holds.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace morvane::search {

inline constexpr std::uint16_t kNoCharacter = 0xFFFF;  // a noncharacter, in no code page

struct GbkUnits {
    // 1 for a byte that is no character alone and can only lead a pair.
    std::array<std::uint8_t, 256> isLead{};
    // 1 for a byte that leads at least one character, and for a byte that
    // follows a lead in at least one: a lead and such a byte are read as one
    // pair, as the code page's decoders read them, character or not.
    std::array<std::uint8_t, 256> leadsPair{};
    std::array<std::uint8_t, 256> isTrail{};
    // unitOf[b] for a one-byte character b, unitOf[lead * 256 + trail] for a
    // pair; kNoCharacter where the bytes are no character.
    std::vector<std::uint16_t> unitOf;
    // 1 for each code unit that code page 936 can write.
    std::vector<std::uint8_t> held;
    // The bytes of each code unit that code page 936 can write: below 100 hex
    // one byte, else lead * 256 + trail; the first sequence where two give one.
    std::vector<std::uint16_t> bytesOf;
};

const GbkUnits& Gbk();

}  // namespace morvane::search
