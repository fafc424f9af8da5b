// Which bytes begin and end code page 936 pairs, read off the core's table.
#include "search/gbk_pairs.h"

namespace morvane::search {
namespace {

GbkPairBytes Build() {
    const CodePage936& cp = Cp936();
    GbkPairBytes t;
    for (unsigned lead = 0; lead < 256; ++lead) {
        if (!cp.IsLead(static_cast<std::uint8_t>(lead))) continue;
        for (unsigned trail = 0; trail < 256; ++trail) {
            if (cp.UnitOfPair(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)) == kNoUnit) continue;
            t.leadsPair[lead] = 1;
            t.isTrail[trail] = 1;
        }
    }
    return t;
}

}  // namespace

const GbkPairBytes& GbkPairs() {
    static const GbkPairBytes pairs = Build();
    return pairs;
}

}  // namespace morvane::search
