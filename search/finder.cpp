// The finder's bookkeeping around the kernels: the seam between pieces, the
// order of hits, and the bytes around them.
//
// A hit is reported once (1) every hit that starts before it is known, which
// holds when the stream has reached its start plus the longest pattern's
// length, and (2) its context has come; until then it waits in order. The
// finder keeps the stream's last bytes (the longest pattern's length plus
// twice the context) so a waiting hit's bytes can still be shown.
#include "search/finder.h"

#include <algorithm>
#include <cstring>

namespace morvane::search {
namespace {

// Hits of a piece are found for this many starts at a time, so a piece full
// of hits never holds many at once.
constexpr std::size_t kStretch = 16 * 1024;

bool Before(const RawHit& a, const RawHit& b) { return a.start != b.start ? a.start < b.start : a.pattern < b.pattern; }

}  // namespace

Finder::Finder(const PatternSet& patterns, std::size_t context, Kernel kernel)
    : patterns_(patterns), context_(context), kernel_(kernel), keep_(patterns.MaxLength() + 2 * context) {}

void Finder::Start(std::uint64_t offset) {
    start_ = end_ = offset;
    tail_.clear();
    waiting_.clear();
    stopped_ = false;
}

void Finder::Scan(const std::uint8_t* data, std::size_t size, std::size_t startBegin, std::size_t startEnd) {
    found_.clear();
    kernel_.scan(patterns_, data, size, startBegin, startEnd, found_);
    if (patterns_.size() > 1 && !std::is_sorted(found_.begin(), found_.end(), Before))
        std::sort(found_.begin(), found_.end(), Before);
}

bool Finder::Ready(const Waiting& hit, std::uint64_t known) const {
    const std::uint64_t length = patterns_[hit.pattern].size();
    return hit.offset + std::max<std::uint64_t>(patterns_.MaxLength(), length + context_) <= known;
}

void Finder::Gather(std::uint64_t from, std::uint64_t to, std::span<const std::uint8_t> piece,
                    std::vector<std::uint8_t>& out) const {
    out.clear();
    const std::uint64_t tailStart = end_ - tail_.size();
    if (from < end_) {
        const std::uint64_t stop = std::min(to, end_);
        out.insert(out.end(), tail_.begin() + static_cast<std::ptrdiff_t>(from - tailStart),
                   tail_.begin() + static_cast<std::ptrdiff_t>(stop - tailStart));
        from = stop;
    }
    if (from < to)
        out.insert(out.end(), piece.begin() + static_cast<std::ptrdiff_t>(from - end_),
                   piece.begin() + static_cast<std::ptrdiff_t>(to - end_));
}

void Finder::Report(const Waiting& hit, std::span<const std::uint8_t> piece, std::uint64_t known, HitSink& sink) {
    const std::uint64_t length = patterns_[hit.pattern].size();
    const std::uint64_t from = hit.offset - std::min<std::uint64_t>(context_, hit.offset - start_);
    const std::uint64_t to = std::min(known, hit.offset + length + context_);
    Gather(from, to, piece, shown_);
    const std::span<const std::uint8_t> all(shown_);
    const auto before = static_cast<std::size_t>(hit.offset - from);
    Hit report;
    report.offset = hit.offset;
    report.pattern = hit.pattern;
    report.before = all.first(before);
    report.match = all.subspan(before, static_cast<std::size_t>(length));
    report.after = all.subspan(before + static_cast<std::size_t>(length));
    if (!sink.OnHit(report)) stopped_ = true;
}

void Finder::Drain(std::span<const std::uint8_t> piece, std::uint64_t known, bool atEnd, HitSink& sink) {
    while (!waiting_.empty() && !stopped_ && (atEnd || Ready(waiting_.front(), known))) {
        Report(waiting_.front(), piece, known, sink);
        waiting_.pop_front();
    }
}

bool Finder::Feed(std::span<const std::uint8_t> piece, HitSink& sink) {
    if (stopped_) return false;
    if (piece.empty()) return true;
    const std::size_t n = piece.size();
    const std::uint64_t known = end_ + n;

    // Hits that start in the kept tail and end in this piece. They start
    // before any hit inside the piece but may start before hits still
    // waiting, so they join the waiting ones in order.
    const std::size_t carry = std::min(tail_.size(), patterns_.MaxLength() - 1);
    if (carry > 0) {
        seam_.assign(tail_.end() - static_cast<std::ptrdiff_t>(carry), tail_.end());
        const std::size_t reach = std::min(n, patterns_.MaxLength() - 1);
        seam_.insert(seam_.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(reach));
        Scan(seam_.data(), seam_.size(), 0, carry);
        for (const RawHit& h : found_) {
            if (h.start + patterns_[h.pattern].size() <= carry) continue;  // found with the pieces before
            const Waiting hit{end_ - carry + h.start, h.pattern};
            const auto at = std::upper_bound(waiting_.begin(), waiting_.end(), hit, [](const Waiting& a, const Waiting& b) {
                return a.offset != b.offset ? a.offset < b.offset : a.pattern < b.pattern;
            });
            waiting_.insert(at, hit);
        }
    }
    Drain(piece, known, false, sink);

    // Hits inside the piece: reported at once when nothing waits before them.
    for (std::size_t from = 0; from < n && !stopped_; from += kStretch) {
        Scan(piece.data(), n, from, std::min(n, from + kStretch));
        for (const RawHit& h : found_) {
            const Waiting hit{end_ + h.start, h.pattern};
            if (waiting_.empty() && Ready(hit, known)) Report(hit, piece, known, sink);
            else waiting_.push_back(hit);
            if (stopped_) break;
        }
    }
    if (stopped_) return false;

    // Keep the stream's last bytes for the next piece.
    if (n >= keep_) {
        tail_.assign(piece.end() - static_cast<std::ptrdiff_t>(keep_), piece.end());
    } else {
        tail_.insert(tail_.end(), piece.begin(), piece.end());
        if (tail_.size() > keep_) tail_.erase(tail_.begin(), tail_.end() - static_cast<std::ptrdiff_t>(keep_));
    }
    end_ = known;
    return true;
}

bool Finder::Finish(HitSink& sink) {
    if (!stopped_) Drain({}, end_, true, sink);
    waiting_.clear();
    return !stopped_;
}

}  // namespace morvane::search
