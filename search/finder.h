// Finds a set of patterns in a stream of bytes handed over in pieces of any
// size: hits that straddle pieces are found, overlapping hits are all
// reported, in order of offset, each with the bytes around it when asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "search/kernel.h"
#include "search/pattern_set.h"

namespace morvane::search {

struct Hit {
    std::uint64_t offset = 0;    // of the hit's first byte, counted as the stream's Start said
    std::uint32_t pattern = 0;   // index in the PatternSet
    // The bytes matched and up to `context` bytes on either side (fewer at the
    // ends of the stream). Valid only during the call that reports the hit.
    std::span<const std::uint8_t> before, match, after;
};

class HitSink {
public:
    virtual ~HitSink() = default;
    // Returns false to stop the search.
    virtual bool OnHit(const Hit& hit) = 0;
};

class Finder {
public:
    // Context: bytes to hand over on either side of each hit. The kernel is
    // the fastest one this processor runs unless a test names another.
    explicit Finder(const PatternSet& patterns, std::size_t context = 0, Kernel kernel = FastestKernel());

    // Begins a stream whose first byte has this offset (0 for a file, the
    // address for a region of memory). Forgets any stream before it.
    void Start(std::uint64_t offset);
    // Searches the next piece. Returns false once the sink has stopped the search.
    bool Feed(std::span<const std::uint8_t> piece, HitSink& sink);
    // The stream has ended: reports the hits that waited for bytes after them.
    bool Finish(HitSink& sink);

    bool stopped() const { return stopped_; }

private:
    struct Waiting {
        std::uint64_t offset;
        std::uint32_t pattern;
    };
    void Scan(const std::uint8_t* data, std::size_t size, std::size_t startBegin, std::size_t startEnd);
    // Whether every hit before this one is known and its context has come.
    bool Ready(const Waiting& hit, std::uint64_t known) const;
    void Report(const Waiting& hit, std::span<const std::uint8_t> piece, std::uint64_t known, HitSink& sink);
    // Reports the waiting hits that are ready, in order; all of them at the end.
    void Drain(std::span<const std::uint8_t> piece, std::uint64_t known, bool atEnd, HitSink& sink);
    // Copies stream bytes [from, to) from the kept tail and the current piece.
    void Gather(std::uint64_t from, std::uint64_t to, std::span<const std::uint8_t> piece, std::vector<std::uint8_t>& out) const;

    const PatternSet& patterns_;
    std::size_t context_;
    Kernel kernel_;
    std::size_t keep_;                  // bytes of the stream's end kept between pieces
    std::vector<std::uint8_t> tail_;    // the last keep_ bytes before the current piece
    std::vector<std::uint8_t> seam_;    // tail and the new piece's start, for hits across the cut
    std::vector<RawHit> found_;
    std::deque<Waiting> waiting_;       // found hits not yet reported, in order
    std::vector<std::uint8_t> shown_;   // a hit's bytes with its context
    std::uint64_t start_ = 0;           // offset of the stream's first byte
    std::uint64_t end_ = 0;             // offset after the last byte fed, before the current piece
    bool stopped_ = false;
};

}  // namespace morvane::search
