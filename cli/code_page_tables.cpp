/*
 * Builds the code page 936 tables both ways from the core's unit table: each one-byte character or
 * lead-trail pair to its UTF-16 code unit, and each code unit back to its bytes. Cp936 keeps the
 * result in a function-local static, so the tables are built once, on first use, and every caller
 * shares them.
 */
#include "cli/code_page_tables.h"

#include <cstring>

#include "core/cp936_units.h"

namespace morvane::cli {
namespace {

// Reads '0' to '9' and uppercase 'A' to 'F' only.
unsigned HexValue(char c) { return static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10); }

// The four digits are the code unit's low byte, then its high byte.
std::uint16_t UnitOfDigits(UnitDigits packed) {
    char d[4];
    std::memcpy(d, &packed, sizeof d);
    // Digits '4','1','0','0' give low 0x41 and high 0x00, so the unit is 0x0041.
    const unsigned low = HexValue(d[0]) * 16 + HexValue(d[1]);
    const unsigned high = HexValue(d[2]) * 16 + HexValue(d[3]);
    return static_cast<std::uint16_t>(high << 8 | low);
}

Cp936Tables Build() {
    const Cp936UnitTable& units = Cp936Units();
    Cp936Tables t;
    t.isLead = units.isLead;
    t.unitOf.assign(65536, kNoUnit);
    t.gbkOf.assign(65536, kNoGbk);
    for (unsigned b = 0; b < 256; ++b) {
        if (t.isLead[b]) continue;
        // A one-byte character's unit is in column 0 of its row of the table.
        const std::uint16_t u = UnitOfDigits(units.digits[b * 256]);
        t.unitOf[b] = u;
        // One-byte characters are entered first, so where a character also has a pair, the
        // one-byte form keeps the reverse entry.
        if (t.gbkOf[u] == kNoGbk) t.gbkOf[u] = static_cast<std::uint16_t>(b);
    }
    for (unsigned lead = 0; lead < 256; ++lead) {
        if (!t.isLead[lead]) continue;
        for (unsigned trail = 0; trail < 256; ++trail) {
            const UnitDigits d = units.digits[lead * 256 + trail];
            // Zero digits mark a pair with no character; its unitOf entry stays kNoUnit.
            if (d == 0) continue;
            const std::uint16_t u = UnitOfDigits(d);
            t.unitOf[lead * 256 + trail] = u;
            // Where two byte sequences give one character, the first one wins.
            if (t.gbkOf[u] == kNoGbk) t.gbkOf[u] = static_cast<std::uint16_t>(lead * 256 + trail);
        }
    }
    return t;
}

}  // namespace

const Cp936Tables& Cp936() {
    static const Cp936Tables tables = Build();
    return tables;
}

}  // namespace morvane::cli
