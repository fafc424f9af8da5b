// The readers' decoding loops and the code page tables they read through.
#include "search/text_readers.h"

#include <algorithm>

#include "search/character_table.h"
#include "search/gbk_pairs.h"
#include "search/utf8_sequence.h"

namespace morvane::search {
namespace {

// A set of 16-bit codes, one bit each: 8 KiB, so it stays in the first-level
// cache however randomly the data picks its codes.
class CodeSet {
public:
    void Add(std::uint32_t code) { bits_[code >> 6] |= std::uint64_t{1} << (code & 63); }
    bool Has(std::uint32_t code) const { return bits_[code >> 6] >> (code & 63) & 1; }

private:
    std::uint64_t bits_[65536 / 64] = {};
};

struct Tables {
    // GBK characters that are text, by code: a one-byte character b at b,
    // a pair at lead * 256 + trail.
    CodeSet gbkText;
    CodeSet utf16Text;
    std::uint8_t gbkHardBreak[256] = {};
    std::uint8_t utf8HardBreak[256] = {};
};

Tables Build() {
    const CodePage936& cp = Cp936();
    const GbkPairBytes& gbk = GbkPairs();
    const CharacterTable& table = CharacterTable::Get();
    Tables t;
    for (std::uint32_t code = 0; code < 65536; ++code) {
        const std::uint16_t u = GbkUnitOfCode(cp, code);
        if (u != kNoUnit && table.Bmp(u).kind != CharClass::None) t.gbkText.Add(code);
        if (table.Bmp(code).kind != CharClass::None) t.utf16Text.Add(code);
    }
    for (unsigned b = 0; b < 256; ++b) {
        // No text, and no part of a pair in either reading.
        t.gbkHardBreak[b] = !t.gbkText.Has(b) && !gbk.leadsPair[b] && !gbk.isTrail[b];
        // A control, or a byte that no UTF-8 holds: it ends any sequence
        // begun and begins none.
        t.utf8HardBreak[b] = b < 0x80 ? !t.gbkText.Has(b) : b == 0xC0 || b == 0xC1 || b >= 0xF5;
    }
    return t;
}

// Built once for every scanner: a scanner per source must cost nothing to make.
const Tables& Get() {
    static const Tables tables = Build();
    return tables;
}

StretchRules Rules(const ReaderContext& c, bool tellsAscii, bool needsPair) {
    return StretchRules{c.minChars, c.requireHan, tellsAscii, needsPair};
}

}  // namespace

bool IsGbkHardBreak(std::uint8_t b) { return Get().gbkHardBreak[b]; }
bool IsUtf8HardBreak(std::uint8_t b) { return Get().utf8HardBreak[b]; }
bool IsUtf16Text(std::uint16_t unit) { return Get().utf16Text.Has(unit); }

GbkReader::GbkReader(const ReaderContext& c)
    : asTheyCome_(RunEncoding::Gbk, 0, c.judge, c.order, Rules(c, true, false)),
      oneOff_(RunEncoding::Gbk, 1, c.judge, c.order, Rules(c, false, true)) {}

void GbkReader::Resume(std::uint64_t at, bool afterZero) {
    asTheyCome_.Resume(afterZero);
    oneOff_.Resume(afterZero);
    at_[0] = at_[1] = resumedAt_ = at;
    clean_ = true;
}

std::uint64_t GbkReader::Read(const Window& window, std::uint64_t limit, bool toHardBreak) {
    // Hard breaks are no part of a pair in either reading: both stop after
    // the same one.
    const bool first = ReadGbk<false>(window, limit, toHardBreak);
    const bool second = ReadGbk<true>(window, limit, toHardBreak);
    clean_ = first && second;
    return Position();
}

std::uint64_t GbkReader::Position() const { return std::min(at_[0], at_[1]); }

std::uint64_t GbkReader::Earliest() const {
    return std::min(asTheyCome_.Open() ? asTheyCome_.Start() : at_[0], oneOff_.Open() ? oneOff_.Start() : at_[1]);
}

void GbkReader::End() {
    asTheyCome_.End();
    oneOff_.End();
}

// Both readings in one loop, told apart at compile time. One off, a pair
// starts only at a lead byte that follows a lead byte; a lead byte that
// follows none stands alone. Within a run of lead bytes the pairs so fall one
// byte off those of the other reading, and outside one the two readings agree.
template <bool kOneOff>
bool GbkReader::ReadGbk(const Window& w, std::uint64_t limit, bool toHardBreak) {
    const Tables& t = Get();
    const CodePage936& cp = Cp936();
    const GbkPairBytes& gbk = GbkPairs();
    Stretch& stretch = kOneOff ? oneOff_ : asTheyCome_;
    std::uint64_t& at = at_[kOneOff];
    const std::uint8_t* p = w.bytes;
    const std::size_t n = w.end - w.start, stop = limit - w.start;
    std::size_t i = at - w.start;
    bool hardBreak = false;
    while (i < stop) {
        const std::uint8_t b = p[i];
        bool pair = gbk.leadsPair[b] && i + 1 < n && gbk.isTrail[p[i + 1]];
        if constexpr (kOneOff) pair = pair && w.start + i > resumedAt_ && gbk.leadsPair[p[i - 1]];
        const std::uint32_t code = pair ? b * 256u + p[i + 1] : b;
        const std::size_t length = pair ? 2 : 1;
        if (t.gbkText.Has(code)) {
            stretch.Add(pair ? cp.UnitOfPair(b, p[i + 1]) : cp.UnitOfByte(b), w.start + i, w.start + i + length);
        } else {
            stretch.Break(code == 0);
            if (toHardBreak && t.gbkHardBreak[code & 0xFF] && !pair) {
                hardBreak = true;
                ++i;
                break;
            }
        }
        i += length;
    }
    at = w.start + i;
    return hardBreak;
}

SingleReader::SingleReader(RunEncoding encoding, unsigned lane, const ReaderContext& c, bool tellsAscii)
    : stretch_(encoding, lane, c.judge, c.order, Rules(c, tellsAscii, false)) {}

Utf16Reader::Utf16Reader(const ReaderContext& c, unsigned alignment)
    : SingleReader(RunEncoding::Utf16Le, 2 + alignment, c, true) {}

std::uint64_t Utf16Reader::Read(const Window& w, std::uint64_t limit, bool toHardBreak) {
    const Tables& t = Get();
    const std::uint8_t* p = w.bytes;
    const std::size_t n = w.end - w.start, stop = limit - w.start;
    std::size_t i = at_ - w.start;
    clean_ = false;
    while (i < stop && i + 2 <= n) {
        const std::uint16_t u = static_cast<std::uint16_t>(p[i] | p[i + 1] << 8);
        if (t.utf16Text.Has(u)) {
            stretch_.Add(u, w.start + i, w.start + i + 2);
            i += 2;
            continue;
        }
        stretch_.Break(u == 0);
        i += 2;
        if (toHardBreak) {
            clean_ = true;
            break;
        }
    }
    // A last byte alone is no code unit.
    if (w.last && i + 2 > n && i < stop) i = stop;
    at_ = w.start + i;
    return at_;
}

Utf8Reader::Utf8Reader(const ReaderContext& c) : SingleReader(RunEncoding::Utf8, 4, c, c.tellsAsciiInUtf8) {}

std::uint64_t Utf8Reader::Read(const Window& w, std::uint64_t limit, bool toHardBreak) {
    const Tables& t = Get();
    const CharacterTable& table = CharacterTable::Get();
    const std::uint8_t* p = w.bytes;
    const std::size_t n = w.end - w.start, stop = limit - w.start;
    std::size_t i = at_ - w.start;
    clean_ = false;
    while (i < stop) {
        const std::uint8_t b = p[i];
        if (b < 0x80) {
            if (t.gbkText.Has(b)) {
                stretch_.Add(b, w.start + i, w.start + i + 1);
                ++i;
                continue;
            }
        } else {
            char32_t c = 0;
            if (const std::size_t length = Utf8SequenceAt(p + i, n - i, c)) {
                if (table.ForUtf8(c).kind != CharClass::None)
                    stretch_.Add(c, w.start + i, w.start + i + length);
                else
                    stretch_.Break(false);
                i += length;
                continue;
            }
            // A byte that starts no whole sequence: the bytes after it are
            // read afresh.
        }
        stretch_.Break(b == 0);
        ++i;
        if (toHardBreak && t.utf8HardBreak[b]) {
            clean_ = true;
            break;
        }
    }
    at_ = w.start + i;
    return at_;
}

}  // namespace morvane::search
