// The scan's quick pass, which spares the readers (text_readers.h) the
// regions that cannot hold a run. A region is what lies between two of a
// lane's hard breaks. It never decides what is text; it only says where the
// readers need not look, so the runs are the same with the pass as without.
//
// It looks twice. First, in one sweep over the bytes, at GBK and UTF-16LE as
// sums of the most each character could add to a run's score
// (TextJudge::MostWeight) where that is more than nothing, with what zero
// characters around the region could add; a region whose sum stays below
// the least a run of the lane needs is passed by. In GBK the sum takes every
// byte as a character's start, so it bounds both readings of the code page.
// A UTF-8 region is kept only if it holds the first three bytes of a Chinese
// character.
// Then, for each region kept, a closer look: its length, the best any part
// of it could score with the bounds' losses counted too (for GBK, the best
// over every way to cut the bytes into characters), and the whole region's
// score when zeros bound it.
#pragma once

#include <cstdint>

#include "search/text_judge.h"
#include "search/text_window.h"

namespace morvane::search {

class LaneFilter {
public:
    virtual ~LaneFilter() = default;
    // The byte or code unit size the lane steps by.
    virtual unsigned Unit() const = 0;
    // The pass starts afresh at `at`, the end of a hard break (or of what
    // the reader read), after a zero character or not.
    virtual void Start(std::uint64_t at, bool afterZero) = 0;
    // Looks at positions from `from` before `limit`; returns the position of
    // the first hard break that ends a region to read, or the position the
    // pass reached, at or past `limit`.
    virtual std::uint64_t Pass(const Window& window, std::uint64_t from, std::uint64_t limit) = 0;
    // The start of the region that holds the position `at`, no earlier than
    // `floor`: after the last hard break before `at`.
    virtual std::uint64_t RegionStart(const Window& window, std::uint64_t at, std::uint64_t floor) const = 0;
    // Whether the hard break that ends just before `at` is a zero character.
    virtual bool ZeroBefore(const Window& window, std::uint64_t at) const = 0;
    // The closer look at the region [start, end), which zero characters
    // may bound: whether a run may lie in it.
    virtual bool MayHoldRun(const Window& window, std::uint64_t start, std::uint64_t end, bool afterZero,
                            bool zeroAfter) const = 0;
};

// What every filter needs of the settings.
struct FilterSettings {
    unsigned minChars = 4;
    int shift = 0;  // the settings' change to every threshold, in quarter bits
};

// What the GBK and UTF-16LE sweeps keep: the lane's threshold and trigger,
// the sum of the open region, and where the pass started afresh.
class SumFilter : public LaneFilter {
public:
    void Start(std::uint64_t at, bool afterZero) override;

protected:
    SumFilter(RunEncoding encoding, bool oddOffset, const FilterSettings& settings);

    unsigned minChars_;
    int threshold_, trigger_;
    int sum_ = 0;  // of the open region
    std::uint64_t floor_ = 0;
    bool floorAfterZero_ = false;
};

class GbkFilter final : public SumFilter {
public:
    explicit GbkFilter(const FilterSettings& settings) : SumFilter(RunEncoding::Gbk, false, settings) {}
    unsigned Unit() const override { return 1; }
    std::uint64_t Pass(const Window& window, std::uint64_t from, std::uint64_t limit) override;
    std::uint64_t RegionStart(const Window& window, std::uint64_t at, std::uint64_t floor) const override;
    bool ZeroBefore(const Window& window, std::uint64_t at) const override { return window.At(at - 1) == 0; }
    bool MayHoldRun(const Window& window, std::uint64_t start, std::uint64_t end, bool afterZero,
                    bool zeroAfter) const override;
};

class Utf16Filter final : public SumFilter {
public:
    Utf16Filter(unsigned alignment, const FilterSettings& settings)
        : SumFilter(RunEncoding::Utf16Le, alignment == 1, settings) {}
    unsigned Unit() const override { return 2; }
    std::uint64_t Pass(const Window& window, std::uint64_t from, std::uint64_t limit) override;
    std::uint64_t RegionStart(const Window& window, std::uint64_t at, std::uint64_t floor) const override;
    bool ZeroBefore(const Window& window, std::uint64_t at) const override {
        return window.At(at - 1) == 0 && window.At(at - 2) == 0;
    }
    bool MayHoldRun(const Window& window, std::uint64_t start, std::uint64_t end, bool afterZero,
                    bool zeroAfter) const override;
};

class Utf8Filter final : public LaneFilter {
public:
    explicit Utf8Filter(const FilterSettings& settings);
    unsigned Unit() const override { return 1; }
    void Start(std::uint64_t, bool) override { anchored_ = false; }
    std::uint64_t Pass(const Window& window, std::uint64_t from, std::uint64_t limit) override;
    std::uint64_t RegionStart(const Window& window, std::uint64_t at, std::uint64_t floor) const override;
    bool ZeroBefore(const Window& window, std::uint64_t at) const override { return window.At(at - 1) == 0; }
    bool MayHoldRun(const Window& window, std::uint64_t start, std::uint64_t end, bool afterZero,
                    bool zeroAfter) const override;

private:
    unsigned minChars_;
    int threshold_;
    bool anchored_ = false;  // the open region holds a Chinese character's start
};

// The two kernels of the UTF-8 pass: a byte at a time, and (where the
// machine has them) sixteen at a time; the same answers.
std::uint64_t PassUtf8Plain(const Window& window, std::uint64_t from, std::uint64_t limit, bool& anchored);
std::uint64_t PassUtf8Wide(const Window& window, std::uint64_t from, std::uint64_t limit, bool& anchored);

}  // namespace morvane::search
