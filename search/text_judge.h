// Decides whether a run of valid characters is text or bytes that happen to
// decode: nearly any two bytes are some character in GBK or UTF-16LE, so
// validity alone says little. The judge weighs each character's probability
// in real Chinese text against its probability in random bytes (a
// log-likelihood ratio, in quarter bits), adds what is known of the run's
// surroundings, and compares the sum with a threshold per encoding.
#pragma once

#include <cstdint>
#include <span>

#include "search/text_run.h"

namespace morvane::search {

// A run as a lane of the scanner found it, before judging.
struct Candidate {
    RunEncoding encoding = RunEncoding::Gbk;  // Gbk, Utf16Le or Utf8
    std::span<const char32_t> characters;
    std::uint64_t offset = 0;
    bool terminated = false;  // a zero character follows it
};

// What the judge measures of a candidate.
struct Evidence {
    int score = 0;  // quarter bits; positive favours text
    unsigned han = 0;
    unsigned ascii = 0;
    unsigned other = 0;  // neither ASCII nor Chinese characters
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
    explicit TextJudge(const JudgeSettings& settings) : settings_(settings) {}

    Evidence Weigh(const Candidate& candidate) const;
    bool IsText(const Candidate& candidate) const { return Margin(candidate) >= 0; }
    // The score less the candidate's threshold; negative for a candidate that
    // is no text, whatever its score, when it is too short or lacks the
    // Chinese character the settings ask for.
    int Margin(const Candidate& candidate) const;
    // The score a candidate of this encoding and alignment needs.
    static int Threshold(RunEncoding encoding, bool oddOffset);

private:
    JudgeSettings settings_;
};

}  // namespace morvane::search
