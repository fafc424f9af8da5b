// The scanner's four lanes (GBK, UTF-16LE at even and at odd offsets, UTF-8),
// each a decoder with its state kept between pieces, and the collector that
// gathers a lane's run and hands it to the judge.
#include "search/text_run_scanner.h"

#include <algorithm>
#include <vector>

#include "search/character_table.h"
#include "search/gbk_units.h"
#include "search/run_order.h"

namespace morvane::search {
namespace {

// Where a lane's open run stands. The lanes' loops keep it in local
// variables (registers) and hand it back to the collector between pieces.
struct RunCursor {
    std::size_t count = 0;  // characters so far
    std::uint64_t start = 0, end = 0;
    bool afterZero = false;
    bool prevZero = false;   // the lane's last step was a zero character
    bool continued = false;  // the run goes on from a piece cut at the cap
};

// One lane's open run. Characters go into a buffer of fixed size, so the
// scan allocates nothing as it goes.
class RunCollector {
public:
    // `decode`, where given, turns what the lane stores into code units
    // when a run is judged (the GBK lane stores its bytes).
    RunCollector(RunEncoding encoding, unsigned lane, const TextJudge& judge, RunOrder& order, bool tellsAscii,
                 unsigned minChars, const std::uint16_t* decode = nullptr)
        : encoding_(encoding), lane_(lane), judge_(judge), order_(order), tellsAscii_(tellsAscii), minChars_(minChars),
          decode_(decode), characters_(new char32_t[kCapacity]) {}

    // One step of a lane: a character, or a byte or unit that is no text (a
    // zero character among them). Written with few branches, as the lanes'
    // loops run it at every position and in binary data text and no text
    // alternate at random.
    void Step(RunCursor& r, char32_t c, bool text, bool zero, std::uint64_t at, std::uint64_t end) {
        characters_[r.count] = c;  // overwritten unless it is text
        const bool fresh = r.count == 0;
        r.start = fresh ? at : r.start;
        r.afterZero = fresh ? r.prevZero && !r.continued : r.afterZero;
        r.end = text ? end : r.end;
        if ((!text && r.count >= minChars_) || (text && r.count + 1 == kCapacity)) [[unlikely]] {
            r = text ? Tell(r, r.count + 1, false, true) : Tell(r, r.count, zero, false);
        } else {
            r.count = text ? r.count + 1 : 0;
            r.continued = r.continued && text;
        }
        r.prevZero = zero;
    }

    void Step(char32_t c, bool text, bool zero, std::uint64_t at, std::uint64_t end) { Step(cursor, c, text, zero, at, end); }
    void Add(char32_t c, std::uint64_t start, std::uint64_t end) { Step(c, true, false, start, end); }
    void Break() { Step(0, false, false, 0, 0); }

    // The source ends or jumps: what lay before is no longer next to anything.
    void Forget() {
        Break();
        cursor.prevZero = false;
    }

    // Where the earliest run this lane may still tell starts, if it has one open.
    std::uint64_t OpenStart() const { return cursor.count > 0 ? cursor.start : UINT64_MAX; }

    RunCursor cursor;

private:
    // Judges the run of `count` characters and tells it if it is text;
    // returns the cursor for what follows (a piece cut at the cap continues).
    RunCursor Tell(RunCursor r, std::size_t count, bool terminated, bool cut) {
        RunCursor next;
        next.continued = cut;
        if (count < minChars_) return next;
        if (decode_ != nullptr)
            for (std::size_t k = 0; k < count; ++k) characters_[k] = decode_[characters_[k]];
        const std::span<const char32_t> characters(characters_.get(), count);
        const Candidate candidate{encoding_, characters, r.start, r.afterZero, terminated};
        const int margin = judge_.Margin(candidate);
        if (margin < 0) return next;
        RunEncoding told = encoding_;
        if (encoding_ != RunEncoding::Utf16Le && IsAscii(characters)) {
            if (!tellsAscii_) return next;
            told = RunEncoding::Ascii;
        }
        order_.Hold(TextRun{r.start, r.end - r.start, told, characters, cut, r.continued, r.afterZero, terminated, margin},
                    lane_);
        return next;
    }

    static bool IsAscii(std::span<const char32_t> characters) {
        for (char32_t c : characters)
            if (c >= 0x80) return false;
        return true;
    }

    RunEncoding encoding_;
    unsigned lane_;  // ranks runs of one offset
    const TextJudge& judge_;
    RunOrder& order_;
    bool tellsAscii_;  // GBK and UTF-8 read ASCII alike: only one lane tells it
    unsigned minChars_;
    const std::uint16_t* decode_;
    static constexpr std::size_t kCapacity = TextRunScanner::kMaxRunCharacters;
    std::unique_ptr<char32_t[]> characters_;
};

// A set of 16-bit codes, one bit each: 8 KiB, so it stays in the first-level
// cache however randomly the data picks its codes.
class CodeSet {
public:
    void Add(std::uint32_t code) { bits_[code >> 6] |= std::uint64_t{1} << (code & 63); }
    bool Has(std::uint32_t code) const { return bits_[code >> 6] >> (code & 63) & 1; }

private:
    std::uint64_t bits_[65536 / 64] = {};
};

// GBK bytes that continue a run, by their code: a one-byte character b at b,
// a pair at lead * 256 + trail.
CodeSet BuildGbkTextCodes() {
    const GbkUnits& gbk = Gbk();
    const CharacterTable& table = CharacterTable::Get();
    CodeSet codes;
    for (std::uint32_t code = 0; code < 65536; ++code) {
        const std::uint16_t u = gbk.unitOf[code];
        if (u != kNoCharacter && table.Bmp(u).kind != CharClass::None) codes.Add(code);
    }
    return codes;
}

CodeSet BuildUtf16TextUnits() {
    const CharacterTable& table = CharacterTable::Get();
    CodeSet units;
    for (std::uint32_t u = 0; u < 65536; ++u)
        if (table.Bmp(u).kind != CharClass::None) units.Add(u);
    return units;
}

// Built once for every scanner: a scanner per source must cost nothing to make.
const CodeSet& GbkTextCodes() {
    static const CodeSet codes = BuildGbkTextCodes();
    return codes;
}

const CodeSet& Utf16TextUnits() {
    static const CodeSet units = BuildUtf16TextUnits();
    return units;
}

}  // namespace

struct TextRunScanner::Lanes {
    Lanes(const ScanSettings& settings, TextRunSink& sink)
        : settings(settings),
          judge(JudgeSettings{settings.minChars, !settings.all, settings.thresholdShift}),
          order(sink),
          gbkRun(RunEncoding::Gbk, 0, judge, order, true, settings.minChars, Gbk().unitOf.data()),
          utf16Runs{RunCollector(RunEncoding::Utf16Le, 1, judge, order, true, settings.minChars),
                    RunCollector(RunEncoding::Utf16Le, 2, judge, order, true, settings.minChars)},
          utf8Run(RunEncoding::Utf8, 3, judge, order, !settings.gbk, settings.minChars),
          isLead(Gbk().isLead),
          gbkText(GbkTextCodes()),
          utf16Text(Utf16TextUnits()),
          table(CharacterTable::Get()) {}

    void Scan(const std::uint8_t* p, std::size_t n, std::uint64_t base) {
        if (settings.gbk) ScanGbk(p, n, base);
        if (settings.utf16le) {
            ScanUtf16(0, p, n, base);
            ScanUtf16(1, p, n, base);
        }
        if (settings.utf8) ScanUtf8(p, n, base);
        // A run yet to be found starts in a lane's open run or in the
        // partial character (at most three bytes) at the piece's end.
        const std::uint64_t end = base + n;
        std::uint64_t watermark = end > 3 ? end - 3 : 0;
        for (const RunCollector* run : {&gbkRun, &utf16Runs[0], &utf16Runs[1], &utf8Run})
            watermark = std::min(watermark, run->OpenStart());
        order.Release(watermark);
    }

    // Ends every run and forgets partial characters: the source ends or jumps.
    void EndAll() {
        gbkRun.Forget();
        hasLead = false;
        for (int a = 0; a < 2; ++a) {
            utf16Runs[a].Forget();
            hasByte[a] = false;
        }
        utf8Run.Forget();
        utf8Need = 0;
    }

    void Finish() {
        EndAll();
        order.ReleaseAll();
    }

    void ScanGbk(const std::uint8_t* p, std::size_t n, std::uint64_t base) {
        std::size_t i = 0;
        if (hasLead && n > 0) {
            hasLead = false;
            // A pair that is no character leaves its second byte to be read
            // afresh; a character takes it.
            const std::uint32_t code = leadByte * 256u + p[0];
            const bool text = gbkText.Has(code);
            gbkRun.Step(code, text, false, leadOffset, leadOffset + 2);
            i = text ? 1 : 0;
        }
        RunCursor r = gbkRun.cursor;
        const std::uint8_t* lead = isLead.data();
        while (i + 1 < n) {
            const std::uint8_t b = p[i];
            const bool isLeadByte = lead[b];
            const std::uint32_t code = isLeadByte ? b * 256u + p[i + 1] : b;
            const bool text = gbkText.Has(code);
            const std::size_t length = isLeadByte && text ? 2 : 1;
            gbkRun.Step(r, code, text, b == 0, base + i, base + i + length);
            i += length;
        }
        gbkRun.cursor = r;
        if (i < n) {
            const std::uint8_t b = p[i];
            if (isLead[b]) {
                hasLead = true;
                leadByte = b;
                leadOffset = base + i;
                return;
            }
            gbkRun.Step(b, gbkText.Has(b), b == 0, base + i, base + i + 1);
        }
    }

    // Lane `a` reads the code units that start at offsets a, a + 2, a + 4...
    void ScanUtf16(int a, const std::uint8_t* p, std::size_t n, std::uint64_t base) {
        std::size_t i = 0;
        if (hasByte[a] && n > 0) {
            hasByte[a] = false;
            Utf16Unit(a, static_cast<std::uint16_t>(pendingByte[a] | p[0] << 8), base - 1);
            i = 1;
        } else if (base % 2 != static_cast<unsigned>(a)) {
            i = 1;
        }
        RunCollector& run = utf16Runs[a];
        RunCursor r = run.cursor;
        for (; i + 1 < n; i += 2) {
            const std::uint16_t u = static_cast<std::uint16_t>(p[i] | p[i + 1] << 8);
            run.Step(r, u, utf16Text.Has(u), u == 0, base + i, base + i + 2);
        }
        run.cursor = r;
        if (i < n) {
            hasByte[a] = true;
            pendingByte[a] = p[i];
        }
    }

    void Utf16Unit(int a, std::uint16_t u, std::uint64_t at) { utf16Runs[a].Step(u, utf16Text.Has(u), u == 0, at, at + 2); }

    void ScanUtf8(const std::uint8_t* p, std::size_t n, std::uint64_t base) {
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t b = p[i];
            if (utf8Need > 0) {
                if (b >= utf8Low && b <= utf8High) {
                    utf8Point = utf8Point << 6 | (b & 0x3Fu);
                    utf8Low = 0x80;
                    utf8High = 0xBF;
                    if (--utf8Need == 0) Utf8Character(utf8Point, utf8Start, base + i + 1);
                    continue;
                }
                // A sequence cut short: the run ends before it, and this
                // byte is read afresh.
                utf8Need = 0;
                utf8Run.Break();
            }
            if (b < 0x80) {
                // ASCII: the same characters as GBK's
                utf8Run.Step(b, gbkText.Has(b), b == 0, base + i, base + i + 1);
            } else if (b >= 0xC2 && b <= 0xDF) {
                StartUtf8(1, b & 0x1Fu, 0x80, 0xBF, base + i);
            } else if (b >= 0xE0 && b <= 0xEF) {
                // No overlong forms (E0 80..9F) and no surrogates (ED A0..BF).
                StartUtf8(2, b & 0x0Fu, b == 0xE0 ? 0xA0 : 0x80, b == 0xED ? 0x9F : 0xBF, base + i);
            } else if (b >= 0xF0 && b <= 0xF4) {
                // Nothing overlong (F0 80..8F) and nothing past 10FFFF (F4 90..).
                StartUtf8(3, b & 0x07u, b == 0xF0 ? 0x90 : 0x80, b == 0xF4 ? 0x8F : 0xBF, base + i);
            } else {
                utf8Run.Break();
            }
        }
    }

    void StartUtf8(int need, std::uint32_t bits, std::uint8_t low, std::uint8_t high, std::uint64_t at) {
        utf8Need = need;
        utf8Point = bits;
        utf8Low = low;
        utf8High = high;
        utf8Start = at;
    }

    void Utf8Character(char32_t c, std::uint64_t start, std::uint64_t end) {
        if (table.ForUtf8(c).kind != CharClass::None)
            utf8Run.Add(c, start, end);
        else
            utf8Run.Break();
    }

    ScanSettings settings;
    TextJudge judge;
    RunOrder order;
    RunCollector gbkRun;
    RunCollector utf16Runs[2];
    RunCollector utf8Run;
    const std::array<std::uint8_t, 256>& isLead;
    const CodeSet& gbkText;
    const CodeSet& utf16Text;
    const CharacterTable& table;

    // A lead byte that ended the last piece.
    bool hasLead = false;
    std::uint8_t leadByte = 0;
    std::uint64_t leadOffset = 0;
    // The first byte of a code unit that ended the last piece, per alignment.
    bool hasByte[2] = {false, false};
    std::uint8_t pendingByte[2] = {0, 0};
    // A UTF-8 sequence begun: bytes still needed, the bits so far, the range
    // the next byte must lie in, and where the sequence began.
    int utf8Need = 0;
    std::uint32_t utf8Point = 0;
    std::uint8_t utf8Low = 0x80, utf8High = 0xBF;
    std::uint64_t utf8Start = 0;
};

TextRunScanner::TextRunScanner(const ScanSettings& settings, TextRunSink& sink)
    : lanes_(std::make_unique<Lanes>(settings, sink)) {}

TextRunScanner::~TextRunScanner() = default;

void TextRunScanner::Scan(std::span<const std::uint8_t> piece, std::uint64_t offset) {
    if (started_ && offset != next_) lanes_->EndAll();
    started_ = true;
    next_ = offset + piece.size();
    lanes_->Scan(piece.data(), piece.size(), offset);
}

void TextRunScanner::Finish() {
    lanes_->Finish();
    started_ = false;
}

}  // namespace morvane::search
