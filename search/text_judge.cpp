// The judge's weights and thresholds, and how a run's score is summed.
#include "search/text_judge.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "search/character_table.h"
#include "core/code_page_936.h"

namespace morvane::search {
namespace {

// How many bits of random bytes a character takes in each encoding: its
// probability there is 2^-bits. A UTF-16LE unit made of ASCII bytes (zero or
// printable) is cheaper: zero is by far the most common byte of data and
// ASCII strings are everywhere, so such units are no rarity.
constexpr int kBitsPerByte = 8;
constexpr int kUnitWithZeroBits = 11;
constexpr int kAsciiPairBits = 13;

// Thresholds and the weight of a run's surroundings, in quarter bits, chosen
// from measurements on the corpus of scripts/strings-bench.sh (real texts
// planted into machine code, gzip output and random bytes): the lowest that
// keep the false finds of each encoding near 1 in 3 MiB of each kind.
constexpr int kThreshold[] = {
    /* Gbk */ 4 * 18,
    /* Utf16Le */ 4 * 11,
    /* Utf8 */ 4 * 18,
};
// Compilers align wide strings to two bytes.
constexpr int kOddOffsetPenalty = 4 * 2;
// A part cut from a longer stretch was picked as the best of many: each end
// cut from characters that go on costs this much. Measured on the corpus:
// two bits take the false finds of gzip output from 1.0 to 0.6 per MiB in
// UTF-16LE and from 0.6 to 0.4 in GBK, and cost 1 to 3 in a hundred of the
// texts planted bare.
constexpr int kCutEndPenalty = 4 * 2;

// A character seen this recently adds no evidence: filler and patterns
// repeat (CC CC CC reads as one common character in GBK, a run of spaces as
// likely text), text seldom does. Nor does a GBK pair that shares its lead or
// its trail byte with the pair before it: tables of 16-bit values (code page
// data, glyph tables) read so, text seldom does. Measured on the corpus, the
// false finds in gzip output go from 0.44 to 0.16 per MiB in GBK, and 1 to 2
// in a hundred bare texts are lost; in UTF-16LE and UTF-8 the same rule on
// code points finds no table and loses more.
constexpr std::size_t kRepeatWindow = 3;

constexpr std::size_t kKinds = 7;  // CharClass less None

struct KindModel {
    int start[kKinds];
    int follow[kKinds][kKinds];
};

constexpr int kKindCounts[kKinds + 1][kKinds] = {
#include "search/class_transitions.inc"
};

int QuarterBits(double probability) { return static_cast<int>(std::lround(-4.0 * std::log2(probability))); }

// -log2 of the chance of each kind, first and after each kind, with one
// count added to each cell so no sequence is impossible.
KindModel BuildKindModel() {
    KindModel m{};
    for (std::size_t row = 0; row <= kKinds; ++row) {
        double total = 0;
        for (int n : kKindCounts[row]) total += n + 1;
        for (std::size_t k = 0; k < kKinds; ++k) {
            const int cost = QuarterBits((kKindCounts[row][k] + 1) / total);
            if (row == 0)
                m.start[k] = cost;
            else
                m.follow[row - 1][k] = cost;
        }
    }
    return m;
}

const KindModel& Kinds() {
    static const KindModel model = BuildKindModel();
    return model;
}

bool IsPrintableAscii(unsigned b) { return b >= 0x20 && b < 0x7F; }

// UTF-16LE units whose two bytes are both printable ASCII: an ASCII string
// read two bytes at a time.
bool IsAsciiPair(char32_t unit) { return IsPrintableAscii(unit & 0xFF) && IsPrintableAscii(unit >> 8); }

// Units of ASCII bytes, zero included: also a wide ASCII string read one
// byte off (00 41 is the character 4100).
bool IsAsciiUnit(char32_t unit) {
    const unsigned low = unit & 0xFF, high = unit >> 8 & 0xFF;
    return unit < 0x10000 && (low == 0 || IsPrintableAscii(low)) && (high == 0 || IsPrintableAscii(high));
}

int NoiseBits(RunEncoding encoding, char32_t c) {
    switch (encoding) {
        case RunEncoding::Utf16Le:
            if (IsAsciiUnit(c)) return (c & 0xFF) == 0 || c < 0x100 ? kUnitWithZeroBits : kAsciiPairBits;
            return c < 0x10000 ? 2 * kBitsPerByte : 4 * kBitsPerByte;
        case RunEncoding::Utf8:
            return kBitsPerByte * (c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4);
        default:
            return c < 0x80 ? kBitsPerByte : 2 * kBitsPerByte;
    }
}


// Decodes UTF-8 that a run of another encoding may have cut at both ends:
// continuation bytes before the first whole character and a sequence cut
// short at the end are left out. False at any other fault.
bool DecodeUtf8(const std::vector<std::uint8_t>& bytes, std::vector<char32_t>& out) {
    out.clear();
    std::size_t i = 0;
    while (i < bytes.size() && i < 3 && (bytes[i] & 0xC0) == 0x80) ++i;
    while (i < bytes.size()) {
        const unsigned b = bytes[i];
        int n;
        char32_t c;
        char32_t least;
        if (b < 0x80) { n = 0; c = b; least = 0; }
        else if (b >= 0xC2 && b <= 0xDF) { n = 1; c = b & 0x1F; least = 0x80; }
        else if (b >= 0xE0 && b <= 0xEF) { n = 2; c = b & 0x0F; least = 0x800; }
        else if (b >= 0xF0 && b <= 0xF4) { n = 3; c = b & 0x07; least = 0x10000; }
        else return false;
        if (i + n >= bytes.size()) {
            for (std::size_t k = i + 1; k < bytes.size(); ++k)
                if ((bytes[k] & 0xC0) != 0x80) return false;
            return true;
        }
        for (int k = 1; k <= n; ++k) {
            const unsigned next = bytes[i + k];
            if ((next & 0xC0) != 0x80) return false;
            c = c << 6 | (next & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        out.push_back(c);
        i += n + 1;
    }
    return true;
}

// A character's place in its encoding's order: GBK's by its bytes (lead *
// 256 + trail), the others' by its code point.
std::uint32_t CodeOf(RunEncoding encoding, char32_t c) {
    if (encoding != RunEncoding::Gbk || c < 0x80 || c >= 0x10000) return c;
    return Cp936().BytesOf(static_cast<std::uint16_t>(c));
}

bool SharesAByte(std::uint32_t code, std::uint32_t previous) {
    return code >= 0x100 && previous >= 0x100 && ((code ^ previous) & 0xFF00 || (code ^ previous) & 0xFF) &&
           ((code >> 8) == (previous >> 8) || (code & 0xFF) == (previous & 0xFF));
}

// Walks the characters as a run of them sums its score: `take(index,
// follow, first)` for each, its weight after the characters before it and as
// the first of a run. False at a character that is no text.
template <typename Take>
bool WalkWeights(RunEncoding encoding, std::span<const char32_t> characters, Take take) {
    const CharacterTable& table = CharacterTable::Get();
    const KindModel& kinds = Kinds();
    std::array<char32_t, kRepeatWindow> recent{};
    std::size_t previousKind = kKinds;
    std::uint32_t previousCode = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        const std::uint32_t code = CodeOf(encoding, c);
        const CharacterInfo info = encoding == RunEncoding::Utf8 ? table.ForUtf8(c) : table.Of(c);
        if (info.kind == CharClass::None) return false;
        const std::size_t kind = static_cast<std::size_t>(info.kind) - 1;
        const int weight = 4 * NoiseBits(encoding, c) - info.surprise;
        const int first = weight - kinds.start[kind];
        int follow = previousKind == kKinds ? first : weight - kinds.follow[previousKind][kind];
        for (std::size_t k = 0; k < kRepeatWindow && k < i && follow > 0; ++k)
            if (recent[k] == c) follow = 0;
        if (encoding == RunEncoding::Gbk && i > 0 && SharesAByte(code, previousCode)) follow = std::min(follow, 0);
        take(i, follow, first);
        previousKind = kind;
        previousCode = code;
        recent[i % kRepeatWindow] = c;
    }
    return true;
}

// The kinds of characters a candidate holds, and whether its bytes read
// better as another encoding's text.
struct Mix {
    unsigned han = 0, ascii = 0, other = 0;
    bool asciiPairs = false;
};

Mix MixOf(RunEncoding encoding, std::span<const char32_t> characters) {
    Mix m;
    bool allAsciiPairs = encoding == RunEncoding::Utf16Le;
    for (char32_t c : characters) {
        // In UTF-16LE a Chinese character with a zero byte is more likely a
        // wide ASCII string read one byte off: it is not counted as one.
        if (IsHanCodePoint(c) && !(encoding == RunEncoding::Utf16Le && (c & 0xFF) == 0)) ++m.han;
        else if (c < 0x80) ++m.ascii;
        else ++m.other;
        allAsciiPairs = allAsciiPairs && IsAsciiPair(c);
    }
    m.asciiPairs = allAsciiPairs;
    return m;
}

}  // namespace

int TextJudge::Threshold(RunEncoding encoding, bool oddOffset) {
    const int base = kThreshold[encoding == RunEncoding::Utf16Le ? 1 : encoding == RunEncoding::Utf8 ? 2 : 0];
    return oddOffset && encoding == RunEncoding::Utf16Le ? base + kOddOffsetPenalty : base;
}

Evidence TextJudge::Weigh(RunEncoding encoding, std::span<const char32_t> characters) const {
    Evidence e;
    const bool text = WalkWeights(encoding, characters, [&](std::size_t i, int follow, int first) {
        e.score += i == 0 ? first : follow;
    });
    const Mix mix = MixOf(encoding, characters);
    e.han = mix.han;
    e.ascii = mix.ascii;
    e.other = mix.other;
    e.otherReading = !text || mix.asciiPairs;  // no text: cannot happen for a lane's own run
    return e;
}

void TextJudge::Weights(RunEncoding encoding, std::span<const char32_t> characters, std::span<int> follow,
                        std::span<int> first) const {
    WalkWeights(encoding, characters, [&](std::size_t i, int f, int s) {
        follow[i] = f;
        first[i] = s;
    });
}

int TextJudge::MostWeight(RunEncoding encoding, char32_t c, std::uint16_t before) {
    const CharacterTable& table = CharacterTable::Get();
    const CharacterInfo info = encoding == RunEncoding::Utf8 ? table.ForUtf8(c) : table.Of(c);
    if (info.kind == CharClass::None) return kNoText;
    const std::size_t kind = static_cast<std::size_t>(info.kind) - 1;
    const KindModel& kinds = Kinds();
    int cheapest = before & 1 ? kinds.start[kind] : 1 << 20;
    for (std::size_t k = 0; k < kKinds; ++k)
        if (before >> (k + 1) & 1) cheapest = std::min(cheapest, kinds.follow[k][kind]);
    return 4 * NoiseBits(encoding, c) - info.surprise - cheapest;
}

bool TextJudge::ReadsAsUtf8(std::span<const char32_t> gbk, int gbkScore) const {
    const CodePage936& cp = Cp936();
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 * gbk.size());
    for (char32_t c : gbk) {
        const std::uint16_t b = c < 0x80 ? static_cast<std::uint16_t>(c) : cp.BytesOf(static_cast<std::uint16_t>(c));
        if (b >= 0x100) bytes.push_back(static_cast<std::uint8_t>(b >> 8));
        bytes.push_back(static_cast<std::uint8_t>(b & 0xFF));
    }
    if (!DecodeUtf8(bytes, scratch_)) return false;
    const Evidence utf8 = Weigh(RunEncoding::Utf8, scratch_);
    return !utf8.otherReading && utf8.score >= gbkScore;
}

int TextJudge::Margin(const Candidate& candidate, int score) const {
    constexpr int kRefused = -1 << 20;
    if (candidate.characters.size() < settings_.minChars) return kRefused;
    const int characters = score;
    if (candidate.afterZero && candidate.terminated)
        score += kZeroBoundedBonus;
    else if (candidate.afterZero || candidate.terminated)
        score += kOneZeroBonus;
    score -= candidate.cutEnds * kCutEndPenalty;
    const int margin = score - Threshold(candidate.encoding, candidate.offset % 2 == 1) - settings_.thresholdShift;
    const Mix mix = MixOf(candidate.encoding, candidate.characters);
    if (mix.han == 0) {
        if (settings_.requireHan) return kRefused;
        // Plain ASCII is told as binutils' strings tells it, by length alone.
        if (mix.other == 0) return 0;
    }
    if (margin < 0 || mix.asciiPairs) return margin < 0 ? margin : kRefused;
    // The other reading costs a decoding: only a candidate that passes pays it.
    if (candidate.encoding == RunEncoding::Gbk && ReadsAsUtf8(candidate.characters, characters)) return kRefused;
    return margin;
}

int TextJudge::Margin(const Candidate& candidate) const {
    return Margin(candidate, Weigh(candidate.encoding, candidate.characters).score);
}

}  // namespace morvane::search
