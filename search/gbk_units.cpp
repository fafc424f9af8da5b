// Read off the core's code page 936 table, so the scanner sees the code page
// exactly as the conversions do. The core keeps each character as the four
// hex digits of its UTF-16LE bytes; the code unit is read back from them.
#include "search/gbk_units.h"

#include <cstring>

#include "core/cp936_units.h"

namespace morvane::search {
namespace {

unsigned DigitValue(char c) { return static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10); }

std::uint16_t UnitOfDigits(morvane::UnitDigits packed) {
    char d[4];
    std::memcpy(d, &packed, sizeof d);
    const unsigned low = DigitValue(d[0]) * 16 + DigitValue(d[1]);
    const unsigned high = DigitValue(d[2]) * 16 + DigitValue(d[3]);
    return static_cast<std::uint16_t>(high << 8 | low);
}

GbkUnits Build() {
    const morvane::Cp936UnitTable& core = morvane::Cp936Units();
    GbkUnits t;
    t.isLead = core.isLead;
    t.unitOf.assign(65536, kNoCharacter);
    t.held.assign(65536, 0);
    t.bytesOf.assign(65536, 0);
    for (unsigned b = 0; b < 256; ++b) {
        if (t.isLead[b]) continue;
        const std::uint16_t u = UnitOfDigits(core.digits[b * 256]);
        t.unitOf[b] = u;
        if (!t.held[u]) t.bytesOf[u] = static_cast<std::uint16_t>(b);
        t.held[u] = 1;
    }
    for (unsigned lead = 0; lead < 256; ++lead) {
        if (!t.isLead[lead]) continue;
        for (unsigned trail = 0; trail < 256; ++trail) {
            const morvane::UnitDigits d = core.digits[lead * 256 + trail];
            if (d == 0) continue;
            const std::uint16_t u = UnitOfDigits(d);
            t.unitOf[lead * 256 + trail] = u;
            t.leadsPair[lead] = 1;
            t.isTrail[trail] = 1;
            if (!t.held[u]) t.bytesOf[u] = static_cast<std::uint16_t>(lead * 256 + trail);
            t.held[u] = 1;
        }
    }
    return t;
}

}  // namespace

const GbkUnits& Gbk() {
    static const GbkUnits units = Build();
    return units;
}

}  // namespace morvane::search
