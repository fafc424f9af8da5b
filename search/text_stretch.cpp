// Closing a stretch: the parts that read as text, judged and held for telling.
#include "search/text_stretch.h"

#include <span>

namespace morvane::search {

Stretch::Stretch(RunEncoding encoding, unsigned lane, const TextJudge& judge, RunOrder& order,
                 const StretchRules& rules)
    : encoding_(encoding), lane_(lane), judge_(judge), order_(order), rules_(rules),
      characters_(new char32_t[kCapacity]), starts_(new std::uint64_t[kCapacity]), follow_(new int[kCapacity]),
      first_(new int[kCapacity]) {}

bool Stretch::IsWholeAscii(std::size_t count) const {
    for (std::size_t i = 0; i < count; ++i)
        if (characters_[i] >= 0x80) return false;
    return true;
}

void Stretch::Close(bool terminated, bool cut) {
    const std::size_t count = count_;
    const bool han = han_;
    count_ = 0;
    han_ = false;
    if (count >= rules_.minChars && (han || !rules_.requireHan)) Judge(count, terminated, cut);
    continued_ = cut;
}

void Stretch::Judge(std::size_t count, bool terminated, bool cut) {
    // ASCII, when runs without a Chinese character are asked for, is told
    // whole by its length, as binutils' strings tells it.
    if (!rules_.requireHan && IsWholeAscii(count)) {
        Tell(0, count, count, terminated, cut, 0);
        return;
    }
    const std::span<int> follow(follow_.get(), count), first(first_.get(), count);
    judge_.Weights(encoding_, std::span<const char32_t>(characters_.get(), count), follow, first);
    const auto score = [&](std::size_t from, std::size_t to) {
        int sum = first[from];
        for (std::size_t i = from + 1; i < to; ++i) sum += follow[i];
        return sum;
    };
    // A C string is judged whole first.
    const bool cString = afterZero_ && terminated;
    if (cString && Tell(0, count, count, terminated, cut, score(0, count))) return;
    // Then the parts that score best: the best run that ends at each
    // character either goes on from the one before or starts afresh there,
    // and each stretch of such runs that stays above zero gives its peak. A
    // zero character at an end counts there as it counts for the judge, so
    // text that ends a C string keeps its end.
    int sum = 0, peak = 0;
    std::size_t from = 0, peakFrom = 0, peakTo = 0;
    bool open = false;
    const auto tellPeak = [&] {
        if (peak > 0 && peakTo - peakFrom >= rules_.minChars && !(cString && peakFrom == 0 && peakTo == count))
            Tell(peakFrom, peakTo, count, terminated, cut, score(peakFrom, peakTo));
        peak = 0;
        open = false;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const int fresh = first[i] + (i == 0 && afterZero_ ? TextJudge::kOneZeroBonus : 0);
        if (!open || fresh >= sum + follow[i]) {
            sum = fresh;
            from = i;
            open = true;
        } else {
            sum += follow[i];
        }
        const int value = sum + (i + 1 == count && terminated ? TextJudge::kOneZeroBonus : 0);
        if (value > peak) {
            peak = value;
            peakFrom = from;
            peakTo = i + 1;
        }
        if (sum <= 0) tellPeak();
    }
    tellPeak();
}

// Judges characters [from, to) of a closing stretch of `count`, which score
// `score`, and holds them as a run if they read as text.
bool Stretch::Tell(std::size_t from, std::size_t to, std::size_t count, bool terminated, bool cut, int score) {
    const std::span<const char32_t> characters(characters_.get() + from, to - from);
    const std::uint64_t offset = starts_[from];
    const std::uint64_t end = to < count ? starts_[to] : end_;
    // A run of two-byte characters spans more bytes than characters.
    if (rules_.needsPair && end - offset == characters.size()) return false;
    const bool afterZero = afterZero_ && from == 0;
    terminated = terminated && to == count;
    const int cutEnds = (from > 0) + (to < count);
    const int margin =
        judge_.Margin(Candidate{encoding_, characters, offset, afterZero, terminated, cutEnds}, score);
    if (margin < 0) return false;
    RunEncoding told = encoding_;
    if (encoding_ != RunEncoding::Utf16Le) {
        bool ascii = true;
        for (char32_t c : characters) ascii = ascii && c < 0x80;
        if (ascii) {
            if (!rules_.tellsAscii) return false;
            told = RunEncoding::Ascii;
        }
    }
    order_.Hold(TextRun{offset, end - offset, told, characters, cut && to == count, continued_ && from == 0, afterZero,
                        terminated, margin},
                lane_);
    return true;
}

}  // namespace morvane::search
