// The walk over the sources with the text-run scanner as its stream: one
// scanner a stream, so nothing of one source runs into the next.
#include "search/text_search.h"

#include <memory>

namespace morvane::search {
namespace {

class ScannerStream final : public SourceStream, public TextRunSink {
public:
    ScannerStream(const ScanSettings& settings, SourceWalk& walk, TextRunResultSink& sink)
        : settings_(settings), walk_(walk), sink_(sink) {}

    void Start(std::uint64_t offset) override {
        scanner_ = std::make_unique<TextRunScanner>(settings_, *this);
        next_ = offset;
    }
    bool Feed(std::span<const std::uint8_t> piece) override {
        scanner_->Scan(piece, next_);
        next_ += piece.size();
        return !walk_.Stopped();
    }
    bool Finish() override {
        if (scanner_) scanner_->Finish();
        scanner_.reset();
        return !walk_.Stopped();
    }

private:
    void Take(const TextRun& run) override {
        // Runs the scanner still tells after the sink said stop are dropped.
        if (walk_.Stopped()) return;
        const Placement place = walk_.Place(run.offset);
        walk_.Counted(sink_.OnRun(FoundTextRun{walk_.Source(), run, place.image, place.module}));
    }

    ScanSettings settings_;
    SourceWalk& walk_;
    TextRunResultSink& sink_;
    std::unique_ptr<TextRunScanner> scanner_;
    std::uint64_t next_ = 0;  // the offset of the next piece's first byte
};

}  // namespace

SearchSummary FindTextRuns(const ScanSettings& settings, const SourceRequest& request, SourceSystem& system,
                           TextRunResultSink& sink) {
    SourceWalk walk(system, sink);
    ScannerStream stream(settings, walk, sink);
    walk.Read(request, stream);
    return walk.summary();
}

}  // namespace morvane::search
