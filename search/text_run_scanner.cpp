// The scanner's four lanes (GBK, UTF-16LE at even and at odd offsets, UTF-8),
// each a byte-at-a-time decoder with its state kept between pieces, and the
// collector that gathers a lane's run and hands it to the judge.
#include "search/text_run_scanner.h"

#include <vector>

#include "search/character_table.h"
#include "search/gbk_units.h"

namespace morvane::search {
namespace {

// One lane's open run. Characters go into a buffer of fixed size, so the
// scan allocates nothing as it goes.
class RunCollector {
public:
    RunCollector(RunEncoding encoding, const TextJudge& judge, TextRunSink& sink, bool tellsAscii)
        : encoding_(encoding), judge_(judge), sink_(sink), tellsAscii_(tellsAscii),
          characters_(TextRunScanner::kMaxRunCharacters) {}

    void Add(char32_t c, std::uint64_t start, std::uint64_t end) {
        if (count_ == 0) {
            start_ = start;
            afterZero_ = !continued_ && zeroSeen_ && start == zeroEnd_;
        }
        characters_[count_++] = c;
        end_ = end;
        if (count_ == characters_.size()) Tell(false, true);
    }

    // The run ends at a byte or unit that is no text.
    void Break() {
        if (count_ != 0) Tell(false, false);
        continued_ = false;
    }

    // The run ends at a zero character, which ends at `end`.
    void Zero(std::uint64_t end) {
        if (count_ != 0) Tell(true, false);
        continued_ = false;
        zeroSeen_ = true;
        zeroEnd_ = end;
    }

    // The source ends or jumps: what lay before is no longer next to anything.
    void Forget() {
        Break();
        zeroSeen_ = false;
    }

private:
    void Tell(bool terminated, bool cut) {
        const std::span<const char32_t> characters(characters_.data(), count_);
        const Candidate candidate{encoding_, characters, start_, afterZero_, terminated};
        count_ = 0;
        const bool wasContinued = continued_;
        continued_ = cut;
        const int margin = judge_.Margin(candidate);
        if (margin < 0) return;
        RunEncoding told = encoding_;
        if (encoding_ != RunEncoding::Utf16Le && IsAscii(characters)) {
            if (!tellsAscii_) return;
            told = RunEncoding::Ascii;
        }
        sink_.Take(TextRun{start_, end_ - start_, told, characters, cut, wasContinued, afterZero_, terminated, margin});
    }

    static bool IsAscii(std::span<const char32_t> characters) {
        for (char32_t c : characters)
            if (c >= 0x80) return false;
        return true;
    }

    RunEncoding encoding_;
    const TextJudge& judge_;
    TextRunSink& sink_;
    bool tellsAscii_;  // GBK and UTF-8 read ASCII alike: only one lane tells it
    std::vector<char32_t> characters_;
    std::size_t count_ = 0;
    std::uint64_t start_ = 0, end_ = 0;
    bool continued_ = false;
    bool afterZero_ = false;
    bool zeroSeen_ = false;       // a zero character ended at zeroEnd_
    std::uint64_t zeroEnd_ = 0;
};

constexpr std::uint16_t kNotText = kNoCharacter;

// Code units of GBK bytes that continue a run: unitOf with the characters
// that are no text taken out, so one lookup decides.
std::vector<std::uint16_t> GbkTextUnits() {
    const GbkUnits& gbk = Gbk();
    const CharacterTable& table = CharacterTable::Get();
    std::vector<std::uint16_t> units(gbk.unitOf);
    for (std::uint16_t& u : units)
        if (u != kNoCharacter && table.Bmp(u).kind == CharClass::None) u = kNotText;
    return units;
}

std::vector<std::uint8_t> Utf16TextUnits() {
    const CharacterTable& table = CharacterTable::Get();
    std::vector<std::uint8_t> text(65536);
    for (std::uint32_t u = 0; u < 65536; ++u) text[u] = table.Bmp(u).kind != CharClass::None;
    return text;
}

}  // namespace

struct TextRunScanner::Lanes {
    Lanes(const ScanSettings& settings, TextRunSink& sink)
        : settings(settings),
          judge(JudgeSettings{settings.minChars, !settings.all, settings.thresholdShift}),
          gbkRun(RunEncoding::Gbk, judge, sink, true),
          utf16Runs{RunCollector(RunEncoding::Utf16Le, judge, sink, true),
                    RunCollector(RunEncoding::Utf16Le, judge, sink, true)},
          utf8Run(RunEncoding::Utf8, judge, sink, !settings.gbk),
          isLead(Gbk().isLead),
          gbkText(GbkTextUnits()),
          utf16Text(Utf16TextUnits()),
          table(CharacterTable::Get()) {}

    void Scan(const std::uint8_t* p, std::size_t n, std::uint64_t base) {
        if (settings.gbk) ScanGbk(p, n, base);
        if (settings.utf16le) {
            ScanUtf16(0, p, n, base);
            ScanUtf16(1, p, n, base);
        }
        if (settings.utf8) ScanUtf8(p, n, base);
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

    void ScanGbk(const std::uint8_t* p, std::size_t n, std::uint64_t base) {
        std::size_t i = 0;
        if (hasLead && n > 0) {
            hasLead = false;
            GbkPair(leadByte, p[0], leadOffset);
            // A pair that is no character leaves its second byte to be read
            // afresh; a character takes it.
            i = gbkRunTookTrail ? 1 : 0;
        }
        while (i < n) {
            const std::uint8_t b = p[i];
            if (!isLead[b]) {
                const std::uint16_t u = gbkText[b];
                if (u != kNotText)
                    gbkRun.Add(u, base + i, base + i + 1);
                else if (b == 0)
                    gbkRun.Zero(base + i + 1);
                else
                    gbkRun.Break();
                ++i;
                continue;
            }
            if (i + 1 == n) {
                hasLead = true;
                leadByte = b;
                leadOffset = base + i;
                return;
            }
            GbkPair(b, p[i + 1], base + i);
            i += gbkRunTookTrail ? 2 : 1;
        }
    }

    void GbkPair(std::uint8_t lead, std::uint8_t trail, std::uint64_t at) {
        const std::uint16_t u = gbkText[lead * 256u + trail];
        gbkRunTookTrail = u != kNotText;
        if (gbkRunTookTrail)
            gbkRun.Add(u, at, at + 2);
        else
            gbkRun.Break();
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
        for (; i + 1 < n; i += 2) {
            const std::uint16_t u = static_cast<std::uint16_t>(p[i] | p[i + 1] << 8);
            if (utf16Text[u])
                run.Add(u, base + i, base + i + 2);
            else if (u == 0)
                run.Zero(base + i + 2);
            else
                run.Break();
        }
        if (i < n) {
            hasByte[a] = true;
            pendingByte[a] = p[i];
        }
    }

    void Utf16Unit(int a, std::uint16_t u, std::uint64_t at) {
        if (utf16Text[u])
            utf16Runs[a].Add(u, at, at + 2);
        else if (u == 0)
            utf16Runs[a].Zero(at + 2);
        else
            utf16Runs[a].Break();
    }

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
                const std::uint16_t u = gbkText[b];  // ASCII: the same characters as GBK's
                if (u != kNotText)
                    utf8Run.Add(b, base + i, base + i + 1);
                else if (b == 0)
                    utf8Run.Zero(base + i + 1);
                else
                    utf8Run.Break();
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
    RunCollector gbkRun;
    RunCollector utf16Runs[2];
    RunCollector utf8Run;
    const std::array<std::uint8_t, 256>& isLead;
    const std::vector<std::uint16_t> gbkText;
    const std::vector<std::uint8_t> utf16Text;
    const CharacterTable& table;

    // A lead byte that ended the last piece.
    bool hasLead = false;
    std::uint8_t leadByte = 0;
    std::uint64_t leadOffset = 0;
    bool gbkRunTookTrail = false;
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
    lanes_->EndAll();
    started_ = false;
}

}  // namespace morvane::search
