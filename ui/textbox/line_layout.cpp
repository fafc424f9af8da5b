#include "ui/textbox/line_layout.h"

#include <algorithm>

namespace morvane::ui {
namespace {

// After an edit, lines are re-wrapped eagerly until they agree with the old
// ones, but no further than this many units past the edit: the rest is found
// again when someone asks for it.
constexpr std::size_t kEagerRewrap = 1 << 16;

}  // namespace

void LineLayout::setRule(const LineRule& rule) {
    rule_ = rule;
    reset();
}

void LineLayout::reset() {
    std::vector<std::uint32_t>{0}.swap(starts_);  // also gives back the memory of a long text's lines
    complete_ = false;
}

bool LineLayout::findNextLine() {
    if (complete_) return false;
    const std::size_t next = NextLineStart(text_, starts_.back(), rule_, widths_);
    if (next == kRunsToEnd) {
        complete_ = true;
        return false;
    }
    starts_.push_back(static_cast<std::uint32_t>(next));
    return true;
}

std::size_t LineLayout::lineOf(std::size_t index) {
    while (!complete_ && starts_.back() <= index && findNextLine()) {
    }
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), index);
    return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

bool LineLayout::hasLine(std::size_t line) {
    while (starts_.size() <= line && findNextLine()) {
    }
    return line < starts_.size();
}

std::size_t LineLayout::lineCount() {
    while (findNextLine()) {
    }
    return starts_.size();
}

std::size_t LineLayout::lineEnd(std::size_t line) {
    return hasLine(line + 1) ? starts_[line + 1] : text_.size();
}

std::size_t LineLayout::contentEnd(std::size_t line) {
    const std::size_t end = lineEnd(line);
    const bool hardBreak = end >= starts_[line] + 2 && text_[end - 2] == u'\r' && text_[end - 1] == u'\n' &&
                           line + 1 < starts_.size();
    return hardBreak ? end - 2 : end;
}

void LineLayout::noteEdit(std::size_t position, std::size_t removed, std::size_t inserted) {
    // A line's end depends on the characters up to the one that overflowed
    // it, which lies at most two line starts further on: so the edit may move
    // the starts of the line holding it and of the two lines before.
    const std::size_t edited = static_cast<std::size_t>(
        std::upper_bound(starts_.begin(), starts_.end(), position) - starts_.begin() - 1);
    const std::size_t keep = edited >= 2 ? edited - 2 : 0;  // starts_[0..keep] stay valid
    const std::int64_t delta = static_cast<std::int64_t>(inserted) - static_cast<std::int64_t>(removed);
    const std::size_t unchangedFrom = position + inserted;  // in the new text
    const bool oldComplete = complete_;

    // Old starts at or after the edit's old end (and past the kept lines) may be met again.
    std::size_t old = static_cast<std::size_t>(
        std::lower_bound(starts_.begin(), starts_.end(), position + removed) - starts_.begin());
    old = std::max(old, keep + 1);
    const std::int64_t oldFrontier = static_cast<std::int64_t>(starts_.back()) + delta;

    std::vector<std::uint32_t> fresh;
    std::size_t start = starts_[keep];
    for (;;) {
        const std::size_t next = NextLineStart(text_, start, rule_, widths_);
        if (next == kRunsToEnd) {
            starts_.resize(keep + 1);
            starts_.insert(starts_.end(), fresh.begin(), fresh.end());
            complete_ = true;
            return;
        }
        while (old < starts_.size() && static_cast<std::int64_t>(starts_[old]) + delta < static_cast<std::int64_t>(next))
            ++old;
        if (next >= unchangedFrom && old < starts_.size() &&
            static_cast<std::int64_t>(starts_[old]) + delta == static_cast<std::int64_t>(next)) {
            // From here on the old lines hold, shifted by the edit.
            for (std::size_t i = old; i < starts_.size(); ++i)
                starts_[i] = static_cast<std::uint32_t>(static_cast<std::int64_t>(starts_[i]) + delta);
            starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(keep + 1),
                          starts_.begin() + static_cast<std::ptrdiff_t>(old));
            starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(keep + 1), fresh.begin(), fresh.end());
            complete_ = oldComplete;
            return;
        }
        fresh.push_back(static_cast<std::uint32_t>(next));
        start = next;
        const bool pastOldLines = !oldComplete && static_cast<std::int64_t>(next) >= oldFrontier;
        if (pastOldLines || next > unchangedFrom + kEagerRewrap) {
            starts_.resize(keep + 1);
            starts_.insert(starts_.end(), fresh.begin(), fresh.end());
            complete_ = false;
            return;
        }
    }
}

}  // namespace morvane::ui
