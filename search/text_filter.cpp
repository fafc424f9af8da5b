// The quick pass's tables and its loops over GBK and UTF-16LE, and its plain
// kernel over UTF-8.
//
// The loops keep one running sum per lane and take no branch per byte but
// the rare one that hands a region to the reader: in binary data breaks
// come at random, and a branch on each would be mispredicted at every other.
#include "search/text_filter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "search/character_table.h"
#include "search/gbk_pairs.h"
#include "search/text_readers.h"
#include "search/utf8_sequence.h"

namespace morvane::search {
namespace {

// What a region between two zero characters may score beyond its
// characters: the bonus of a C string, less that of one zero, which every
// check counts.
constexpr int kZeroCredit = TextJudge::kZeroBoundedBonus - TextJudge::kOneZeroBonus;
// A table entry below zero is a hard break: 128 below the credit it gives
// the region it ends.
constexpr std::int8_t kBreak = -128;
constexpr std::int8_t kZeroBreak = kZeroCredit - 128;
static_assert(kZeroCredit > 0 && kZeroCredit < 128);

struct Tables {
    // The sweep's entries: what a character adds at most, or a hard break.
    std::int8_t utf16[65536];
    // By a byte and the one before it (at before | byte << 8, as the two read
    // as one load): the most the character that ends at the byte can add, in
    // either reading of GBK.
    std::int8_t gbk[65536];
    std::uint8_t utf8[256];
    // The closer look's: what a character adds at most, losses too, or
    // kNever for no text. GBK's by a byte and the one before it, as above:
    // for the one-byte character there, and for the pair the two make.
    std::int16_t utf16Most[65536];
    std::int16_t utf8Most[65536];  // by code point, beyond it computed
    struct GbkMost {
        std::int16_t alone, pair;
    } gbkMost[65536];
    // The readers' hard breaks, for the walk back to a region's start.
    std::uint8_t gbkHardBreak[256];
    std::uint8_t utf8HardBreak[256];
};

// Far enough below any score to stay there: once past it a sum is held at it,
// so it never wraps however many losses add to it.
constexpr int kNever = -(1 << 14);
// A hard break that is not zero: what the source's first byte follows.
constexpr unsigned kNothingBefore = 0x01;

constexpr std::uint8_t kUtf8HardBreak = 1, kUtf8HanLead = 2, kUtf8Continuation = 4;  // the loop shifts by them

// A character's most for the sweep, never below zero.
std::int8_t Gain(RunEncoding encoding, char32_t c, std::uint16_t before = TextJudge::kAnyBefore) {
    return static_cast<std::int8_t>(std::clamp(TextJudge::MostWeight(encoding, c, before), 0, 127));
}

// A character's most for the closer look, or kNever for no text.
std::int16_t Most(RunEncoding encoding, char32_t c, std::uint16_t before = TextJudge::kAnyBefore) {
    const int most = TextJudge::MostWeight(encoding, c, before);
    return static_cast<std::int16_t>(most == TextJudge::kNoText ? kNever : std::max(most, kNever + 1));
}

std::uint16_t Bit(CharClass kind) { return static_cast<std::uint16_t>(1u << static_cast<unsigned>(kind)); }

// The kinds of the character that can end at a GBK byte in either reading,
// as TextJudge::MostWeight's `before`: a one-byte character's, any pair's
// it can end, or none (a run starts after it) where it can end a character
// that is no text.
std::array<std::uint16_t, 256> GbkKindsEndingAt() {
    const CodePage936& cp = Cp936();
    const GbkPairBytes& gbk = GbkPairs();
    const CharacterTable& table = CharacterTable::Get();
    std::array<std::uint16_t, 256> kinds{};
    for (unsigned last = 0; last < 256; ++last) {
        const std::uint16_t alone = GbkUnitOfCode(cp, last);
        if (!cp.IsLead(static_cast<std::uint8_t>(last))) kinds[last] |= Bit(alone == kNoUnit ? CharClass::None : table.Bmp(alone).kind);
        if (gbk.leadsPair[last]) kinds[last] |= Bit(CharClass::None);  // a lead byte alone
        for (unsigned lead = 0; lead < 256 && gbk.isTrail[last]; ++lead) {
            if (!gbk.leadsPair[lead]) continue;
            const std::uint16_t unit = GbkUnitOfCode(cp, lead * 256 + last);
            kinds[last] |= Bit(unit == kNoUnit ? CharClass::None : table.Bmp(unit).kind);
        }
    }
    return kinds;
}

Tables* Build() {
    const CodePage936& cp = Cp936();
    const GbkPairBytes& gbk = GbkPairs();
    auto* t = new Tables;
    for (std::uint32_t u = 0; u < 65536; ++u) {
        t->utf16[u] = IsUtf16Text(static_cast<std::uint16_t>(u)) ? Gain(RunEncoding::Utf16Le, u)
                      : u == 0                                     ? kZeroBreak
                                                                   : kBreak;
        t->utf16Most[u] = Most(RunEncoding::Utf16Le, u);
        t->utf8Most[u] = Most(RunEncoding::Utf8, u);
    }
    // GBK by the character that ends at each byte: a one-byte character,
    // after whatever can end at the byte before it, or a pair. A byte that
    // ends no text character adds nothing, and as a pair in one reading may
    // be part of another in the other, only a hard break ends a region.
    const std::array<std::uint16_t, 256> endingAt = GbkKindsEndingAt();
    for (unsigned before = 0; before < 256; ++before) {
        for (unsigned last = 0; last < 256; ++last) {
            const std::uint16_t alone = GbkUnitOfCode(cp, last);
            const bool pair = gbk.leadsPair[before] && gbk.isTrail[last];
            const std::uint16_t unit = pair ? GbkUnitOfCode(cp, before * 256 + last) : kNoUnit;
            const std::uint16_t kinds = IsGbkHardBreak(static_cast<std::uint8_t>(before)) ? Bit(CharClass::None)
                                                                                          : endingAt[before];
            const std::size_t at = last << 8 | before;
            t->gbkMost[at] = {alone == kNoUnit ? std::int16_t{kNever} : Most(RunEncoding::Gbk, alone, kinds),
                              unit == kNoUnit ? std::int16_t{kNever} : Most(RunEncoding::Gbk, unit)};
            if (IsGbkHardBreak(static_cast<std::uint8_t>(last)))
                t->gbk[at] = last == 0 ? kZeroBreak : kBreak;
            else
                t->gbk[at] = std::max(alone == kNoUnit ? 0 : Gain(RunEncoding::Gbk, alone, kinds),
                                      unit == kNoUnit ? 0 : Gain(RunEncoding::Gbk, unit));
        }
        t->gbkHardBreak[before] = IsGbkHardBreak(static_cast<std::uint8_t>(before));
        t->utf8HardBreak[before] = IsUtf8HardBreak(static_cast<std::uint8_t>(before));
    }
    for (unsigned b = 0; b < 256; ++b) {
        // The leads of every Chinese character's UTF-8: 3400 to 9FFF, F900 to
        // FAFF, 20000 to 3FFFF.
        const bool hanLead = (b >= 0xE3 && b <= 0xE9) || b == 0xEF || b == 0xF0;
        t->utf8[b] = static_cast<std::uint8_t>((IsUtf8HardBreak(static_cast<std::uint8_t>(b)) ? kUtf8HardBreak : 0) |
                                               (hanLead ? kUtf8HanLead : 0) |
                                               ((b & 0xC0) == 0x80 ? kUtf8Continuation : 0));
    }
    return t;
}

const Tables& Get() {
    static const Tables* tables = Build();
    return *tables;
}

// The code unit at `p`, read as one load.
inline std::uint16_t CodeUnitAt(const std::uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint16_t u;
        std::memcpy(&u, p, 2);
        return u;
    } else {
        return static_cast<std::uint16_t>(p[0] | p[1] << 8);
    }
}

// The start of the region of a lane of bytes that holds `at`, no earlier
// than `floor`: after the last of the lane's hard breaks before it.
std::uint64_t AfterHardBreak(const std::uint8_t* hard, const Window& w, std::uint64_t at, std::uint64_t floor) {
    while (at > floor && !hard[w.At(at - 1)]) --at;
    return at;
}

// The least sum that could make a run of a lane: the lane's threshold, less
// the bonus of the zero after it, which the region's end may bring.
int Trigger(int threshold) { return threshold - TextJudge::kOneZeroBonus; }

// The closer look's verdict from the best part's bound and the whole
// region's: a part with a zero on one side at most, or the whole between two.
bool Passes(int bestPart, int whole, int threshold, bool zeroBounded) {
    return bestPart + TextJudge::kOneZeroBonus >= threshold ||
           (zeroBounded && whole + TextJudge::kZeroBoundedBonus >= threshold);
}

// The sweep over a lane's positions, from window index `i` by `step` until
// `stop`: `entry(i)` is the table entry there. The sum of a region starts
// at zero after each break. Returns the index of the first break that ends
// a region to read: one whose sum reaches the trigger, or one between two
// zeros that `zeroed` keeps; it is asked at a zero break only when the sum
// with the zeros' credit reaches the trigger.
template <typename Entry, typename Zeroed>
std::size_t Sweep(std::size_t i, std::size_t stop, std::size_t step, int& sum, int trigger, Entry entry,
                  Zeroed zeroed) {
    // A break's entry is 128 below the credit it gives: with it, a sum that
    // reaches the trigger less 128 asks for a look.
    const int low = trigger - 128;
    for (; i < stop; i += step) {
        const int e = entry(i);
        const int next = sum + e;
        if ((e & ~(next - low)) < 0) [[unlikely]] {
            const int total = sum;
            sum = 0;
            if (total >= trigger || (e != kBreak && zeroed(i, total))) return i;
            continue;
        }
        sum = next & ~(e >> 31);  // a break ends the region
    }
    return i;
}

}  // namespace

SumFilter::SumFilter(RunEncoding encoding, bool oddOffset, const FilterSettings& settings)
    : minChars_(settings.minChars),
      threshold_(TextJudge::Threshold(encoding, oddOffset) + settings.shift),
      trigger_(Trigger(threshold_)) {}

void SumFilter::Start(std::uint64_t at, bool afterZero) {
    floor_ = at;
    floorAfterZero_ = afterZero;
    sum_ = 0;
}

std::uint64_t GbkFilter::Pass(const Window& w, std::uint64_t from, std::uint64_t limit) {
    const Tables& t = Get();
    const std::int8_t* table = t.gbk;
    const std::uint8_t* p = w.bytes;
    const std::size_t stop = limit - w.start;
    const std::size_t floor = floor_ > w.start ? floor_ - w.start : 0;
    const int trigger = trigger_;
    // A region between two zero bytes, long enough, whose sum with the bonus
    // of its zeros reaches the trigger.
    const auto zeroed = [&](std::size_t at, int) {
        const std::size_t start = RegionStart(w, w.start + at, w.start + floor) - w.start;
        const bool afterZero = start == floor ? floorAfterZero_ : p[start - 1] == 0;
        return afterZero && at - start >= minChars_;
    };
    int sum = sum_;  // kept in a register: stores to a member may alias the bytes
    std::size_t i = from - w.start;
    // The window holds the byte before every position but the source's first,
    // which follows nothing, as a position after a hard break does.
    if (i == 0 && stop > 0) {
        i = Sweep(0, 1, 1, sum, trigger, [&](std::size_t) { return table[p[0] << 8 | kNothingBefore]; }, zeroed);
        if (i == 0) {
            sum_ = sum;
            return w.start;
        }
    }
    i = Sweep(i, stop, 1, sum, trigger, [&](std::size_t k) { return table[CodeUnitAt(p + k - 1)]; }, zeroed);
    sum_ = sum;
    return w.start + i;
}

std::uint64_t GbkFilter::RegionStart(const Window& w, std::uint64_t at, std::uint64_t floor) const {
    return AfterHardBreak(Get().gbkHardBreak, w, at, floor);
}

std::uint64_t Utf16Filter::Pass(const Window& w, std::uint64_t from, std::uint64_t limit) {
    const std::int8_t* table = Get().utf16;
    const std::uint8_t* p = w.bytes;
    const std::size_t stop = limit - w.start;
    const std::size_t floor = floor_ > w.start ? floor_ - w.start : 0;
    const int trigger = trigger_;
    const auto unit = [&](std::size_t k) { return CodeUnitAt(p + k); };
    const auto zeroed = [&](std::size_t at, int) {
        const std::size_t start = RegionStart(w, w.start + at, w.start + floor) - w.start;
        const bool afterZero = start == floor ? floorAfterZero_ : unit(start - 2) == 0;
        return afterZero && (at - start) / 2 >= minChars_;
    };
    int sum = sum_;  // kept in a register: stores to a member may alias the bytes
    const std::size_t i =
        Sweep(from - w.start, stop, 2, sum, trigger, [&](std::size_t k) { return table[unit(k)]; }, zeroed);
    sum_ = sum;
    return w.start + i;
}

std::uint64_t Utf16Filter::RegionStart(const Window& w, std::uint64_t at, std::uint64_t floor) const {
    const std::int8_t* table = Get().utf16;
    while (at >= floor + 2 && table[CodeUnitAt(w.Pointer(at - 2))] >= 0) at -= 2;
    return at;
}

// Over every way to cut the bytes into characters (each reading of GBK is
// one): the best part ending at each byte (`part`, as the running sum of a
// part that starts afresh where it would fall below zero) and the best cut of
// the whole region so far (`whole`), each also one byte back for a pair.
bool GbkFilter::MayHoldRun(const Window& w, std::uint64_t start, std::uint64_t end, bool afterZero,
                           bool zeroAfter) const {
    if (end - start < minChars_) return false;
    const Tables& t = Get();
    const std::uint8_t* p = w.Pointer(start);
    const std::size_t n = end - start;
    // The byte before the region is a hard break, or there is none.
    const int first = t.gbkMost[p[0] << 8 | kNothingBefore].alone;
    int part = std::max(first, 0), partBack = 0, whole = first, wholeBack = 0, best = part;
    for (std::size_t i = 1; i < n; ++i) {
        const Tables::GbkMost most = t.gbkMost[CodeUnitAt(p + i - 1)];
        const int alone = most.alone, pair = most.pair;
        const int nextPart = std::max(std::max(part + alone, partBack + pair), 0);
        const int nextWhole = std::max(std::max(whole + alone, wholeBack + pair), kNever);
        partBack = part;
        part = nextPart;
        wholeBack = whole;
        whole = nextWhole;
        best = std::max(best, part);
    }
    return Passes(best, whole, threshold_, afterZero && zeroAfter);
}

bool Utf16Filter::MayHoldRun(const Window& w, std::uint64_t start, std::uint64_t end, bool afterZero,
                             bool zeroAfter) const {
    if ((end - start) / 2 < minChars_) return false;
    const Tables& t = Get();
    const std::uint8_t* p = w.Pointer(start);
    const std::size_t n = end - start;
    int part = 0, whole = 0, best = 0;
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        const int most = t.utf16Most[CodeUnitAt(p + i)];
        part = std::max(part + most, 0);
        whole = std::max(whole + most, kNever);
        best = std::max(best, part);
    }
    return Passes(best, whole, threshold_, afterZero && zeroAfter);
}

Utf8Filter::Utf8Filter(const FilterSettings& settings)
    : minChars_(settings.minChars), threshold_(TextJudge::Threshold(RunEncoding::Utf8, false) + settings.shift) {}

bool Utf8Filter::MayHoldRun(const Window& w, std::uint64_t start, std::uint64_t end, bool afterZero,
                            bool zeroAfter) const {
    if (end - start < minChars_) return false;
    const Tables& t = Get();
    const std::uint8_t* p = w.bytes;
    const std::size_t n = w.end - w.start, stop = end - w.start;
    int part = 0, whole = 0, best = 0;
    for (std::size_t i = start - w.start; i < stop;) {
        char32_t c = p[i];
        const std::size_t length = c < 0x80 ? 1 : Utf8SequenceAt(p + i, n - i, c);
        const int most = length == 0 ? kNever : c < 0x10000 ? t.utf8Most[c] : Most(RunEncoding::Utf8, c);
        part = std::max(part + most, 0);
        whole = std::max(whole + most, kNever);
        best = std::max(best, part);
        i += length == 0 ? 1 : length;
    }
    return Passes(best, whole, threshold_, afterZero && zeroAfter);
}

std::uint64_t Utf8Filter::Pass(const Window& w, std::uint64_t from, std::uint64_t limit) {
    return PassUtf8Wide(w, from, limit, anchored_);
}

std::uint64_t Utf8Filter::RegionStart(const Window& w, std::uint64_t at, std::uint64_t floor) const {
    return AfterHardBreak(Get().utf8HardBreak, w, at, floor);
}

std::uint64_t PassUtf8Plain(const Window& w, std::uint64_t from, std::uint64_t limit, bool& anchored) {
    const std::uint8_t* kind = Get().utf8;
    const std::uint8_t* p = w.bytes;
    const std::size_t stop = limit - w.start;
    unsigned seen = anchored;
    std::size_t i = from - w.start;
    for (; i < stop; ++i) {
        const unsigned here = kind[p[i]];
        // a Chinese character's lead, then two continuation bytes
        seen |= here >> 1 & kind[p[i + 1]] >> 2 & kind[p[i + 2]] >> 2 & 1;
        const unsigned hard = here & kUtf8HardBreak;
        if (hard & seen) break;
        seen &= ~hard;
    }
    anchored = seen;
    return w.start + i;
}

}  // namespace morvane::search
