// Decides whether a run of valid characters is text or bytes that happen to
// decode: nearly any two bytes are some character in GBK or UTF-16LE, so
// validity alone says little. The judge weighs the run's probability as real
// Chinese text (each character's frequency, and how the kinds of characters
// follow one another) against its probability as random bytes: a
// log-likelihood ratio in quarter bits. It adds what lies around the run
// (zero characters before and after it, as programs keep strings) and
// compares the sum with a threshold per encoding.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "search/text_run.h"

namespace morvane::search {

// A run as a lane of the scanner found it, before judging.
struct Candidate {
    RunEncoding encoding = RunEncoding::Gbk;  // Gbk, Utf16Le or Utf8
    std::span<const char32_t> characters;
    std::uint64_t offset = 0;
    bool afterZero = false;   // a zero character comes just before it
    bool terminated = false;  // a zero character follows it
    // How many of its ends (0 to 2) were cut from characters that go on:
    // the part of a longer stretch that scores best.
    int cutEnds = 0;
};

// What the judge measures of a candidate's characters.
struct Evidence {
    int score = 0;  // quarter bits; positive favours text
    unsigned han = 0;
    unsigned ascii = 0;
    unsigned other = 0;  // neither ASCII nor Chinese characters
    // The bytes read better as another encoding's text (GBK bytes that are
    // UTF-8, UTF-16LE units that are pairs of ASCII characters).
    bool otherReading = false;
};

struct JudgeSettings {
    unsigned minChars = 4;
    bool requireHan = true;  // false: runs without a Chinese character count too
    // Added to every threshold, in quarter bits: measurements lower it to see
    // the candidates just below the line.
    int thresholdShift = 0;
};

class TextJudge {
public:
    // What a zero character next to a run adds to its score, in quarter bits:
    // on one side, and on both (the shape of a C string). One side is common
    // in machine code (60% of the runs that code yields follow a zero); both
    // are rare there (5%) and rarer still in compressed or random bytes
    // (0.1%).
    static constexpr int kOneZeroBonus = 4 * 2;
    static constexpr int kZeroBoundedBonus = 4 * 16;

    explicit TextJudge(const JudgeSettings& settings) : settings_(settings) {}

    const JudgeSettings& Settings() const { return settings_; }

    // The evidence of the characters alone.
    Evidence Weigh(RunEncoding encoding, std::span<const char32_t> characters) const;
    // What each character adds to the score of a run of `characters`: as one
    // that follows the characters before it (`follow`), and as the first of
    // a run (`first`). A run's score is its first character's `first` and
    // the others' `follow`: the sum Weigh makes.
    void Weights(RunEncoding encoding, std::span<const char32_t> characters, std::span<int> follow,
                 std::span<int> first) const;
    // The most a character can add to the score of any run, wherever it
    // stands: a bound that lets a scan pass over bytes that cannot add up to
    // text. kNoText for a character that is no text.
    // `before` narrows the bound to the kinds of character that may come
    // just before it: a bit per CharClass, and bit 0 (None) for a run that
    // starts with it.
    static constexpr int kNoText = -(1 << 20);
    static constexpr std::uint16_t kAnyBefore = 0xFF;
    static int MostWeight(RunEncoding encoding, char32_t c, std::uint16_t before = kAnyBefore);
    bool IsText(const Candidate& candidate) const { return Margin(candidate) >= 0; }
    // The score with the run's surroundings, less its threshold; negative for
    // a candidate that is no text, whatever its score, when it is too short,
    // lacks the Chinese character the settings ask for, or reads better as
    // another encoding. The score is the characters' (as Weigh sums it), or
    // the given one (as the caller summed Weights).
    int Margin(const Candidate& candidate) const;
    int Margin(const Candidate& candidate, int score) const;
    // The score a candidate of this encoding and alignment needs, before the
    // settings' shift.
    static int Threshold(RunEncoding encoding, bool oddOffset);

private:
    bool ReadsAsUtf8(std::span<const char32_t> gbk, int gbkScore) const;

    JudgeSettings settings_;
    mutable std::vector<char32_t> scratch_;  // another reading of a candidate's bytes
};

}  // namespace morvane::search
