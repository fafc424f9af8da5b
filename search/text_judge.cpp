// The judge's weights and thresholds, and how a run's score is summed.
#include "search/text_judge.h"

#include "search/character_table.h"

namespace morvane::search {
namespace {

// How many bits of random bytes a character takes in each encoding: its
// probability there is 2^-bits. A UTF-16LE unit with a zero byte is cheaper:
// zero is by far the most common byte of data, so such units are no rarity.
constexpr int kBitsPerByte = 8;
constexpr int kUnitWithZeroBits = 11;

// Thresholds, in quarter bits, chosen from scripts/strings-bench.sh's corpus.
constexpr int kThreshold[] = {
    /* Gbk */ 4 * 20,
    /* Utf16Le */ 4 * 20,
    /* Utf8 */ 4 * 16,
};
constexpr int kOddOffsetPenalty = 4 * 6;
constexpr int kTerminatorBonus = 4 * 4;

int NoiseBits(RunEncoding encoding, char32_t c) {
    switch (encoding) {
        case RunEncoding::Utf16Le:
            if (c < 0x100 || (c & 0xFF) == 0) return kUnitWithZeroBits;
            return c < 0x10000 ? 2 * kBitsPerByte : 4 * kBitsPerByte;
        case RunEncoding::Utf8:
            return kBitsPerByte * (c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4);
        default:
            return c < 0x80 ? kBitsPerByte : 2 * kBitsPerByte;
    }
}

}  // namespace

int TextJudge::Threshold(RunEncoding encoding, bool oddOffset) {
    const int base = kThreshold[encoding == RunEncoding::Utf16Le ? 1 : encoding == RunEncoding::Utf8 ? 2 : 0];
    return oddOffset && encoding == RunEncoding::Utf16Le ? base + kOddOffsetPenalty : base;
}

Evidence TextJudge::Weigh(const Candidate& candidate) const {
    const CharacterTable& table = CharacterTable::Get();
    Evidence e;
    char32_t previous = 0;
    for (char32_t c : candidate.characters) {
        const CharacterInfo info = candidate.encoding == RunEncoding::Utf8 ? table.ForUtf8(c) : table.Of(c);
        int weight = 4 * NoiseBits(candidate.encoding, c) - info.surprise;
        // A character repeated is the mark of filler (CC CC CC reads as one
        // common character in GBK), so a repeat adds no evidence for text.
        if (c == previous && weight > 0) weight = 0;
        e.score += weight;
        previous = c;
        if (info.kind == CharClass::Han) ++e.han;
        else if (c < 0x80) ++e.ascii;
        else ++e.other;
    }
    if (candidate.terminated) e.score += kTerminatorBonus;
    return e;
}

int TextJudge::Margin(const Candidate& candidate) const {
    constexpr int kRefused = -1 << 20;
    if (candidate.characters.size() < settings_.minChars) return kRefused;
    const Evidence e = Weigh(candidate);
    if (e.han == 0) {
        if (settings_.requireHan) return kRefused;
        // Plain ASCII is told as binutils' strings tells it, by length alone.
        if (e.other == 0) return 0;
    }
    return e.score - Threshold(candidate.encoding, candidate.offset % 2 == 1) - settings_.thresholdShift;
}

}  // namespace morvane::search
