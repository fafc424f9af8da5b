// One search over every source: the walk hands each source's bytes to the
// finder, and each hit is placed and passed on.
#include "search/search.h"

namespace morvane::search {
namespace {

// Feeds the walk's source bytes to a Finder and, as its HitSink, turns each hit into a FoundHit
// for the result sink.
class FinderStream final : public SourceStream, private HitSink {
public:
    // finder_ is declared first, so it is built before the references are bound.
    FinderStream(const PatternSet& patterns, const SearchOptions& options, SourceWalk& walk, ResultSink& sink)
        : finder_(patterns, options.context, options.kernel), walk_(walk), sink_(sink) {}

    void Start(std::uint64_t offset) override { finder_.Start(offset); }
    bool Feed(std::span<const std::uint8_t> piece) override { return finder_.Feed(piece, *this); }
    bool Finish() override { return finder_.Finish(*this); }

private:
    // The source comes from the walk as it is when the hit arrives, and the image and module from
    // the walk's placement of the hit's offset.
    bool OnHit(const Hit& hit) override {
        FoundHit found;
        found.source = walk_.Source();
        found.offset = hit.offset;
        found.pattern = hit.pattern;
        found.before = hit.before, found.match = hit.match, found.after = hit.after;
        const Placement place = walk_.Place(hit.offset);
        found.image = place.image;
        found.module = place.module;
        // The hit returns whatever walk_.Counted makes of the sink's answer.
        return walk_.Counted(sink_.OnHit(found));
    }

    Finder finder_;
    SourceWalk& walk_;
    ResultSink& sink_;
};

}  // namespace

// The walk reads the request into the stream, whose hits reach the sink through OnHit; the summary
// is taken from the walk once reading ends.
SearchSummary Search(const PatternSet& patterns, const SourceRequest& request, SourceSystem& system, ResultSink& sink,
                     const SearchOptions& options) {
    SourceWalk walk(system, sink);
    FinderStream stream(patterns, options, walk, sink);
    walk.Read(request, stream);
    return walk.summary();
}

}  // namespace morvane::search
