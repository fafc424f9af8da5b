// The runs' waiting room: a sort of what is ready, the rest kept for later.
#include "search/run_order.h"

#include <algorithm>

namespace morvane::search {

void RunOrder::Hold(const TextRun& run, unsigned lane) {
    held_.push_back({run, lane, characters_.size()});
    characters_.insert(characters_.end(), run.characters.begin(), run.characters.end());
}

void RunOrder::Release(std::uint64_t watermark) {
    if (held_.empty()) return;
    const auto ready = std::partition(held_.begin(), held_.end(), [&](const Held& h) { return h.run.offset < watermark; });
    std::sort(held_.begin(), ready, [](const Held& a, const Held& b) {
        return a.run.offset != b.run.offset ? a.run.offset < b.run.offset : a.lane < b.lane;
    });
    for (auto h = held_.begin(); h != ready; ++h) {
        TextRun run = h->run;
        run.characters = {characters_.data() + h->first, run.characters.size()};
        sink_.Take(run);
    }
    // What waits moves to the front of the spare buffers, which then swap in:
    // after the first pieces the scan allocates nothing here.
    kept_.clear();
    keptCharacters_.clear();
    for (auto h = ready; h != held_.end(); ++h) {
        kept_.push_back({h->run, h->lane, keptCharacters_.size()});
        keptCharacters_.insert(keptCharacters_.end(), characters_.begin() + h->first,
                               characters_.begin() + h->first + h->run.characters.size());
    }
    held_.swap(kept_);
    characters_.swap(keptCharacters_);
}

}  // namespace morvane::search
