// Closing a stretch: the parts that read as text, judged and held for telling.
#include "search/text_stretch.h"

#include <array>
#include <iterator>
#include <span>
#include <utility>

namespace morvane::search {

Stretch::Stretch(RunEncoding encoding, unsigned lane, const TextJudge& judge, RunOrder& order,
                 const StretchRules& rules)
    : encoding_(encoding), lane_(lane), judge_(judge), order_(order), rules_(rules),
      characters_(new char32_t[kCapacity]), starts_(new std::uint64_t[kCapacity]), follow_(new int[kCapacity]),
      first_(new int[kCapacity]) {}

namespace {

bool AllAscii(std::span<const char32_t> characters) {
    for (char32_t c : characters)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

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
    if (!rules_.requireHan && AllAscii({characters_.get(), count})) {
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
    peaks_.clear();
    const auto keepPeak = [&] {
        if (peak > 0) peaks_.push_back({peakFrom, peakTo});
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
        if (sum <= 0) keepPeak();
    }
    keepPeak();
    // Each peak then widens over the ASCII glued to it that costs it nothing
    // (Widen), between its neighbours; a peak shorter than the least told
    // stays as it is, so two Chinese characters and the bytes around them
    // make no run. Where the wider part is no text, the peak is judged alone.
    for (std::size_t k = 0; k < peaks_.size(); ++k) {
        std::size_t a = peaks_[k].from, b = peaks_[k].to;
        const std::size_t floor = k > 0 ? peaks_[k - 1].to : 0;
        const std::size_t ceiling = k + 1 < peaks_.size() ? peaks_[k + 1].from : count;
        if (b - a >= rules_.minChars) Widen(a, b, floor, ceiling, first, follow);
        if (b - a >= rules_.minChars && !(cString && a == 0 && b == count) &&
            Tell(a, b, count, terminated, cut, score(a, b)))
            continue;
        const auto [p, q] = peaks_[k];
        if ((p != a || q != b) && q - p >= rules_.minChars && !(cString && p == 0 && q == count))
            Tell(p, q, count, terminated, cut, score(p, q));
    }
}

namespace {

// What a closing bracket glued after a run may cost it, in quarter bits.
// Measured on the corpus: any slack from 4 to 16 bits finds 1 to 2 in a
// hundred more of the texts planted bare whole than none (2 bits about half
// as many), with no more false finds.
constexpr int kClosingSlack = 4 * 8;

// Brackets and quotes, opening and closing: text closes what it opens, so a
// closing one glued after a run that left one open belongs to it.
constexpr std::pair<char32_t, char32_t> kBrackets[] = {
    {U'(', U')'}, {U'[', U']'}, {U'<', U'>'}, {U'{', U'}'}, {U'"', U'"'}, {U'\'', U'\''},
    {U'\uFF08', U'\uFF09'},  // full-width parentheses
    {U'\u201C', U'\u201D'},  // double quotation marks
    {U'\u2018', U'\u2019'},  // single quotation marks
    {U'\u300A', U'\u300B'},  // double angle brackets
    {U'\u300C', U'\u300D'},  // corner brackets
    {U'\u3010', U'\u3011'},  // black lenticular brackets
};
constexpr std::size_t kBracketKinds = std::size(kBrackets);

// Counts a character into the brackets left open: +1 opens, -1 closes.
// Returns the kind it closes, or kBracketKinds.
std::size_t CountBracket(char32_t c, std::array<int, kBracketKinds>& open) {
    for (std::size_t k = 0; k < kBracketKinds; ++k) {
        const auto [opening, closing] = kBrackets[k];
        if (opening == closing) {  // a straight quote closes the one left open
            if (c != opening) continue;
            open[k] = open[k] > 0 ? open[k] - 1 : open[k] + 1;
            return open[k] == 0 ? k : kBracketKinds;
        }
        if (c == opening) ++open[k];
        if (c == closing) return open[k]-- > 0 ? k : kBracketKinds;
    }
    return kBracketKinds;
}

}  // namespace

// Text glued to bytes keeps ASCII at its edges that a best part cuts off
// where it weighs nothing either way: a format or option before it ("%s：",
// "-h, --help   "), a mnemonic after it ("(_F)"). Measured on the corpus,
// 11 to 13 in a hundred more of the texts planted bare in GBK and UTF-8 are
// found whole, 5 in UTF-16LE, with no more false finds; letting a peak of
// fewer characters than the least told widen too made the false finds in
// machine code 0.28 per MiB in UTF-8 (from 0.06), and widening over other
// characters of no weight found 1 in a hundred more in UTF-16LE but as many
// fewer in GBK.
void Stretch::Widen(std::size_t& from, std::size_t& to, std::size_t floor, std::size_t ceiling,
                    std::span<const int> first, std::span<const int> follow) const {
    // Leftwards: the farthest start over ASCII characters that leaves the
    // score no lower. The gain is the score of [j, to) less that of [from, to).
    int gain = follow[from] - first[from];
    std::size_t best = from;
    for (std::size_t j = from; j > floor && characters_[j - 1] < 0x80;) {
        --j;
        if (first[j] + gain >= 0) best = j;
        gain += follow[j];
    }
    from = best;
    // Rightwards the same, and a closing bracket of one left open may cost
    // up to kClosingSlack.
    std::array<int, kBracketKinds> open{};
    for (std::size_t j = from; j < to; ++j) CountBracket(characters_[j], open);
    gain = 0;
    best = to;
    for (std::size_t j = to; j < ceiling; ++j) {
        const bool closes = CountBracket(characters_[j], open) < kBracketKinds;
        if (!closes && characters_[j] >= 0x80) break;
        gain += follow[j];
        if (gain >= (closes ? -kClosingSlack : 0)) best = j + 1;
    }
    to = best;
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
    if (encoding_ != RunEncoding::Utf16Le && AllAscii(characters)) {
        if (!rules_.tellsAscii) return false;
        told = RunEncoding::Ascii;
    }
    order_.Hold(TextRun{offset, end - offset, told, characters, cut && to == count, continued_ && from == 0, afterZero,
                        terminated, margin},
                lane_);
    return true;
}

}  // namespace morvane::search
