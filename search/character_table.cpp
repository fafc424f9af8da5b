// The character table, built once from the code page and the frequency counts.
//
// A character's surprise is -log2 of its probability among the characters of
// its kind in real text (how the kinds follow one another is the judge's
// part). Chinese characters follow the counts of han_frequency.inc; the
// characters those counts lack share what is left by the code page's own
// layout: GB 2312 level 1 holds the most common characters, level 2 the next.
#include "search/character_table.h"

#include <cmath>
#include <cstdint>

#include "core/code_page_936.h"

namespace morvane::search {
namespace {

struct HanCount {
    std::uint32_t codePoint;
    std::uint32_t count;
};

constexpr HanCount kHanCounts[] = {
#include "search/han_frequency.inc"
};

// Within Chinese characters: the counted ones cover nearly all text; the rest
// by GB 2312 level.
constexpr double kCountedHanShare = 0.990;
constexpr double kLevel1HanShare = 0.006;
constexpr double kLevel2HanShare = 0.003;
constexpr double kOtherHanShare = 0.001;
// Within spaces, punctuation of Chinese text and other characters.
constexpr double kTabShare = 0.01;
constexpr double kCommonCjkPunctShare = 0.94;
constexpr double kUnlistedShare = 0.001;

// The punctuation that Chinese messages use most.
constexpr char32_t kCommonCjkPunct[] = {
    0xFF0C, 0x3002, 0x3001, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0x201C, 0x201D, 0x2018, 0x2019,
    0xFF08, 0xFF09, 0x300A, 0x300B, 0x3010, 0x3011, 0x2014, 0x2026, 0x00B7, 0x300C, 0x300D,
    0x300E, 0x300F, 0x3008, 0x3009, 0xFF5E, 0x3000,
};

constexpr int kLevel1Lead = 0xB0, kLevel2Lead = 0xD8, kLastLevel2Lead = 0xF7;

Surprise SurpriseOf(double probability) {
    return static_cast<Surprise>(std::lround(-4.0 * std::log2(probability)));
}

bool InRange(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

bool IsPrivateOrNoncharacter(char32_t c) {
    return InRange(c, 0xE000, 0xF8FF) || InRange(c, 0xFDD0, 0xFDEF) || (c & 0xFFFE) == 0xFFFE ||
           InRange(c, 0xF0000, 0x10FFFF);
}

bool IsCjkPunct(char32_t c) {
    return InRange(c, 0x3000, 0x303F) || InRange(c, 0xFF00, 0xFFEF) || InRange(c, 0x2010, 0x205E) ||
           c == 0x00B7;
}

// Characters a Chinese text may hold beyond the code page: Latin-1, general
// punctuation and currency signs.
bool IsExtraTextCharacter(char32_t c) {
    return InRange(c, 0x00A0, 0x00FF) || InRange(c, 0x2010, 0x2027) || InRange(c, 0x2030, 0x205E) ||
           InRange(c, 0x20A0, 0x20BF);
}

CharClass AsciiClass(char32_t c) {
    if (c == ' ' || c == '\t') return CharClass::Space;
    if (InRange(c, 'a', 'z') || InRange(c, 'A', 'Z')) return CharClass::Letter;
    if (InRange(c, '0', '9')) return CharClass::Digit;
    if (InRange(c, 0x21, 0x7E)) return CharClass::Punct;
    return CharClass::None;
}

std::vector<CharacterInfo> Build() {
    const CodePage936& cp = Cp936();
    std::vector<CharacterInfo> table(65536);

    // Which characters count as text, and their kind.
    unsigned otherCount = 0, rarePunctCount = 0;
    for (char32_t c = 0; c < 65536; ++c) {
        CharClass kind = CharClass::None;
        if (c < 0x80)
            kind = AsciiClass(c);
        else if (c < 0xA0 || InRange(c, 0xD800, 0xDFFF) || IsPrivateOrNoncharacter(c))
            kind = CharClass::None;
        else if (IsHanCodePoint(c))
            kind = CharClass::Han;
        else if (cp.BytesOf(static_cast<std::uint16_t>(c)) != kNoBytes || IsExtraTextCharacter(c))
            kind = IsCjkPunct(c) ? CharClass::CjkPunct : CharClass::Other;
        table[c].kind = kind;
        if (kind == CharClass::Other) ++otherCount;
        if (kind == CharClass::CjkPunct) ++rarePunctCount;
    }
    rarePunctCount -= static_cast<unsigned>(std::size(kCommonCjkPunct));

    for (char32_t c = 0; c < 0x80; ++c) {
        double p = 0;
        switch (table[c].kind) {
            case CharClass::Space: p = c == ' ' ? 1 - kTabShare : kTabShare; break;
            case CharClass::Letter: p = 1.0 / 52; break;
            case CharClass::Digit: p = 1.0 / 10; break;
            case CharClass::Punct: p = 1.0 / 32; break;
            default: continue;
        }
        table[c].surprise = SurpriseOf(p);
    }
    for (char32_t c = 0x80; c < 65536; ++c) {
        if (table[c].kind == CharClass::Other) table[c].surprise = SurpriseOf(1.0 / otherCount);
        if (table[c].kind == CharClass::CjkPunct)
            table[c].surprise = SurpriseOf((1 - kCommonCjkPunctShare) / rarePunctCount);
    }
    for (char32_t c : kCommonCjkPunct)
        table[c].surprise = SurpriseOf(kCommonCjkPunctShare / std::size(kCommonCjkPunct));

    // Chinese characters: counted ones by their count, the others by level.
    double total = 0;
    for (const HanCount& h : kHanCounts) total += h.count;
    std::vector<std::uint8_t> counted(65536, 0);
    for (const HanCount& h : kHanCounts) {
        if (h.codePoint >= 65536) continue;
        table[h.codePoint].surprise = SurpriseOf(kCountedHanShare * h.count / total);
        counted[h.codePoint] = 1;
    }
    std::vector<std::uint8_t> level(65536, 0);
    unsigned level1 = 0, level2 = 0, others = 0;
    for (unsigned lead = kLevel1Lead; lead <= kLastLevel2Lead; ++lead)
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            const std::uint16_t u = cp.UnitOfPair(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail));
            if (u != kNoUnit && IsHanCodePoint(u)) level[u] = lead < kLevel2Lead ? 1 : 2;
        }
    for (char32_t c = 0; c < 65536; ++c) {
        if (table[c].kind != CharClass::Han || counted[c]) continue;
        (level[c] == 1 ? level1 : level[c] == 2 ? level2 : others)++;
    }
    for (char32_t c = 0; c < 65536; ++c) {
        if (table[c].kind != CharClass::Han || counted[c]) continue;
        const double share = level[c] == 1 ? kLevel1HanShare / level1
                             : level[c] == 2 ? kLevel2HanShare / level2
                                             : kOtherHanShare / others;
        table[c].surprise = SurpriseOf(share);
    }
    return table;
}

}  // namespace

bool IsHanCodePoint(char32_t c) {
    return InRange(c, 0x3400, 0x4DBF) || InRange(c, 0x4E00, 0x9FFF) || InRange(c, 0xF900, 0xFAFF) ||
           InRange(c, 0x20000, 0x3FFFF);
}

const CharacterTable& CharacterTable::Get() {
    static const CharacterTable table(Build());
    return table;
}

CharacterInfo CharacterTable::Unlisted() {
    static const CharacterInfo unlisted{CharClass::Other, SurpriseOf(kUnlistedShare / 100000)};
    return unlisted;
}

CharacterInfo CharacterTable::Of(char32_t c) const {
    if (c < 65536) return bmp_[c];
    if (IsPrivateOrNoncharacter(c) || c > 0x10FFFF) return {};
    if (IsHanCodePoint(c)) return {CharClass::Han, SurpriseOf(kOtherHanShare / 60000)};
    return Unlisted();
}

CharacterInfo CharacterTable::ForUtf8(char32_t c) const {
    const CharacterInfo info = Of(c);
    if (info.kind != CharClass::None || c < 0xA0 || IsPrivateOrNoncharacter(c) || InRange(c, 0xD800, 0xDFFF))
        return info;
    return Unlisted();
}

}  // namespace morvane::search
