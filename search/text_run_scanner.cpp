// The scanner: a window over the source's pieces, and a lane per reading of
// the bytes (GBK both ways, UTF-16LE at each alignment, UTF-8), each a reader
// with the filter that spares it regions.
#include "search/text_run_scanner.h"

#include <algorithm>
#include <vector>

#include "search/run_order.h"
#include "search/text_filter.h"
#include "search/text_readers.h"

namespace morvane::search {
namespace {

// Pieces are read in chunks of at most this many bytes, so the window stays
// small whatever the size of the pieces the source comes in.
constexpr std::size_t kChunk = 256 * 1024;
// A region without a hard break that grows past this many bytes is read as
// it comes instead of kept for the filter's verdict at its end.
constexpr std::uint64_t kLongestRegion = 64 * 1024;
// A reader may read up to three bytes past the position it reads to.
constexpr std::uint64_t kLookahead = 3;
// The window keeps this many bytes before the earliest a lane needs: the
// hard break before a region, and the byte before a GBK pair.
constexpr std::uint64_t kBehind = 4;

// One lane: a reader, and the filter that spares it the regions that cannot
// hold a run (none when every region may: then it reads everything).
class Lane {
public:
    Lane(std::unique_ptr<Reader> reader, std::unique_ptr<LaneFilter> filter, unsigned alignment)
        : reader_(std::move(reader)), filter_(std::move(filter)), alignment_(alignment) {}

    // The source starts, or goes on after a jump, at `at`.
    void Restart(std::uint64_t at) {
        if (alignment_ < 2 && at % 2 != alignment_) ++at;
        at_ = at;
        reading_ = filter_ == nullptr;
        reader_->Resume(at, false);
        if (filter_) Begin(at, false);
    }

    void Advance(const Window& w, std::uint64_t limit) {
        while (at_ < limit) {
            if (reading_) {
                at_ = reader_->Read(w, limit, filter_ != nullptr);
                if (filter_ && reader_->Clean()) {
                    reading_ = false;
                    Begin(at_, filter_->ZeroBefore(w, at_));
                }
                continue;
            }
            const std::uint64_t hit = filter_->Pass(w, at_, limit);
            if (hit >= limit) {
                at_ = hit;
                break;
            }
            // The region that the hard break at `hit` ends may hold text.
            const std::uint64_t start = filter_->RegionStart(w, hit, floor_);
            const std::uint64_t end = hit + filter_->Unit();
            const bool afterZero = AfterZero(w, start), zeroAfter = filter_->ZeroBefore(w, end);
            if (filter_->MayHoldRun(w, start, hit, afterZero, zeroAfter)) {
                reader_->Resume(start, afterZero);
                reader_->Read(w, end, true);
            }
            at_ = end;
            Begin(end, zeroAfter);
        }
        if (reading_) return;
        regionStart_ = filter_->RegionStart(w, at_, floor_);
        if (at_ - regionStart_ > kLongestRegion) {
            reader_->Resume(regionStart_, AfterZero(w, regionStart_));
            reading_ = true;
            at_ = reader_->Read(w, limit, true);
        }
    }

    // The source ends (or jumps) at the window's end: the rest is read.
    void Finish(const Window& w) {
        if (!reading_) {
            regionStart_ = filter_->RegionStart(w, at_, floor_);
            reader_->Resume(regionStart_, AfterZero(w, regionStart_));
        }
        reader_->Read(w, w.end, false);
        reader_->End();
        at_ = w.end;
    }

    // Where the earliest run this lane may still tell starts; the window
    // keeps the bytes from there.
    std::uint64_t Earliest() const { return reading_ ? reader_->Earliest() : regionStart_; }

private:
    // The filter starts over at `at`, the end of a hard break.
    void Begin(std::uint64_t at, bool afterZero) {
        floor_ = regionStart_ = at;
        floorAfterZero_ = afterZero;
        filter_->Start(at, afterZero);
    }

    bool AfterZero(const Window& w, std::uint64_t start) const {
        return start == floor_ ? floorAfterZero_ : filter_->ZeroBefore(w, start);
    }

    std::unique_ptr<Reader> reader_;
    std::unique_ptr<LaneFilter> filter_;
    unsigned alignment_;  // of UTF-16LE code units; 2 for a lane of bytes
    bool reading_ = false;  // the reader reads on to the region's end
    std::uint64_t at_ = 0;
    // No region starts before where the filter began: the reader read to
    // there, or the source starts there.
    std::uint64_t floor_ = 0;
    bool floorAfterZero_ = false;
    std::uint64_t regionStart_ = 0;  // of the open region, while filtering
};

}  // namespace

struct TextRunScanner::Lanes {
    Lanes(const ScanSettings& settings, TextRunSink& sink)
        : judge(JudgeSettings{settings.minChars, !settings.all, settings.thresholdShift}),
          order(sink),
          context{judge, order, settings.minChars, !settings.all, !settings.gbk} {
        // Every region may hold a run when runs need no Chinese character.
        const bool filter = settings.filter && !settings.all;
        const FilterSettings fs{settings.minChars, settings.thresholdShift};
        if (settings.gbk)
            lanes.emplace_back(std::make_unique<GbkReader>(context),
                               filter ? std::make_unique<GbkFilter>(fs) : nullptr, 2);
        for (unsigned alignment = 0; alignment < 2 && settings.utf16le; ++alignment)
            lanes.emplace_back(std::make_unique<Utf16Reader>(context, alignment),
                               filter ? std::make_unique<Utf16Filter>(alignment, fs) : nullptr, alignment);
        if (settings.utf8)
            lanes.emplace_back(std::make_unique<Utf8Reader>(context), filter ? std::make_unique<Utf8Filter>(fs) : nullptr,
                               2);
    }

    std::uint64_t End() const { return start + bytes.size(); }
    Window View(bool last) const { return Window{bytes.data(), start, End(), last}; }

    std::uint64_t Earliest() const {
        std::uint64_t earliest = End();
        for (const Lane& lane : lanes) earliest = std::min(earliest, lane.Earliest());
        return earliest;
    }

    void Restart(std::uint64_t offset) {
        bytes.clear();
        start = offset;
        for (Lane& lane : lanes) lane.Restart(offset);
        open = true;
    }

    // Adds bytes to the window, first letting go of those no lane needs.
    void Append(std::span<const std::uint8_t> chunk) {
        const std::uint64_t earliest = Earliest();
        const std::uint64_t keep = std::max(start, earliest > kBehind ? earliest - kBehind : 0);
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep - start));
        start = keep;
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    }

    void Advance() {
        if (End() < start + kLookahead) return;
        const Window w = View(false);
        for (Lane& lane : lanes) lane.Advance(w, w.end - kLookahead);
        order.Release(Earliest());
    }

    void Close() {
        const Window w = View(true);
        for (Lane& lane : lanes) lane.Finish(w);
        order.ReleaseAll();
        open = false;
    }

    TextJudge judge;
    RunOrder order;
    ReaderContext context;
    std::vector<Lane> lanes;
    std::vector<std::uint8_t> bytes;  // the window: the source's bytes from `start`
    std::uint64_t start = 0;
    bool open = false;
};

TextRunScanner::TextRunScanner(const ScanSettings& settings, TextRunSink& sink)
    : lanes_(std::make_unique<Lanes>(settings, sink)) {}

TextRunScanner::~TextRunScanner() = default;

void TextRunScanner::Scan(std::span<const std::uint8_t> piece, std::uint64_t offset) {
    Lanes& l = *lanes_;
    // A piece that does not start where the last one ended (a gap between
    // memory regions) ends what came before, as the source's end would.
    if (l.open && offset != l.End()) l.Close();
    if (!l.open) l.Restart(offset);
    while (!piece.empty()) {
        const std::size_t n = std::min(piece.size(), kChunk);
        l.Append(piece.first(n));
        l.Advance();
        piece = piece.subspan(n);
    }
}

void TextRunScanner::Finish() {
    if (lanes_->open) lanes_->Close();
}

}  // namespace morvane::search
