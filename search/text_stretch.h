// What a lane of the scanner gathers between two characters that are no
// text (a stretch), and what becomes of it when it closes: the parts of it
// that read as text are judged and handed on as runs.
//
// Text often lies glued to bytes that happen to decode (a field before a
// string, code after it), so a stretch is not judged only whole: its
// characters' weights pick the parts that score best, and each is judged on
// its own with the score it has as a run, after widening over the ASCII
// glued to it that costs it nothing. A stretch between two zero
// characters (a C string) is judged whole first, so a rare character at
// either end of a real string stays in it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "search/character_table.h"
#include "search/run_order.h"
#include "search/text_judge.h"
#include "search/text_run.h"

namespace morvane::search {

struct StretchRules {
    unsigned minChars = 4;
    bool requireHan = true;
    // Runs of ASCII characters only are told (as Ascii): GBK and UTF-8 read
    // them alike, so only one of their lanes tells them.
    bool tellsAscii = true;
    // Only runs that hold a two-byte character are told: the lane reads GBK
    // one byte off, and what it shares with the other reading is told there.
    bool needsPair = false;
};

class Stretch {
public:
    // Memory stays bounded: a longer stretch closes at this many characters
    // and goes on as a new one.
    static constexpr std::size_t kCapacity = 4096;

    Stretch(RunEncoding encoding, unsigned lane, const TextJudge& judge, RunOrder& order, const StretchRules& rules);

    // A character that continues the stretch, from byte `at` to `end`.
    void Add(char32_t c, std::uint64_t at, std::uint64_t end) {
        if (count_ == 0) afterZero_ = prevZero_ && !continued_;
        characters_[count_] = c;
        starts_[count_] = at;
        end_ = end;
        han_ = han_ || IsHanCodePoint(c);
        if (++count_ == kCapacity) Close(false, true);
    }
    // A character that is no text; `zero` for a zero character.
    void Break(bool zero) {
        if (count_ > 0) Close(zero, false);
        continued_ = false;
        prevZero_ = zero;
    }
    // The source ends or jumps: no zero follows the stretch, and what comes
    // next follows none.
    void End() { Break(false); }
    // Starts afresh after bytes that were passed over unread, the last of
    // them a zero character or not.
    void Resume(bool afterZero) {
        End();
        prevZero_ = afterZero;
    }

    bool Open() const { return count_ > 0; }
    std::uint64_t Start() const { return starts_[0]; }

private:
    void Close(bool terminated, bool cut);
    void Judge(std::size_t count, bool terminated, bool cut);
    bool Tell(std::size_t from, std::size_t to, std::size_t count, bool terminated, bool cut, int score);
    // Moves a best part's ends [from, to) out over the glued ASCII that adds
    // to its score or costs nothing, within [floor, ceiling).
    void Widen(std::size_t& from, std::size_t& to, std::size_t floor, std::size_t ceiling, std::span<const int> first,
               std::span<const int> follow) const;

    RunEncoding encoding_;
    unsigned lane_;  // ranks runs of one offset
    const TextJudge& judge_;
    RunOrder& order_;
    StretchRules rules_;

    std::unique_ptr<char32_t[]> characters_;
    std::unique_ptr<std::uint64_t[]> starts_;  // each character's first byte
    std::unique_ptr<int[]> follow_, first_;  // the characters' weights (TextJudge::Weights)
    struct Part {
        std::size_t from, to;
    };
    std::vector<Part> peaks_;  // the best parts of a closing stretch, reused
    std::size_t count_ = 0;
    std::uint64_t end_ = 0;  // after the last character's last byte
    bool han_ = false;
    bool afterZero_ = false;
    bool prevZero_ = false;   // the last step was a zero character
    bool continued_ = false;  // the stretch goes on from one closed at the capacity
};

}  // namespace morvane::search
