// A whole search: patterns over every source asked for, one read of each,
// with each hit placed (section, RVA and address in a PE file; module and
// offset in a process) and handed to a sink as a record. The command line's
// `find` and the windows' results list are sinks.
//
//     PatternSet patterns({ReadPattern("8B ?5 F? 89").pattern.value()});
//     SourceRequest request{.paths = {"a.dll", "dir"}, .recursive = true};
//     const SearchSummary summary = Search(patterns, request, RealSources(), sink);
//
// Search runs on the caller's thread until every source is read or the sink
// stops it (OnHit or OnProgress returning false); a window runs it on a worker
// thread and answers "stop" from OnProgress when the user cancels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/finder.h"
#include "search/pattern_set.h"
#include "search/sources.h"

namespace morvane::search {

struct SourceRequest {
    // Files (and with recursive, directories) in the order given; none, or
    // "-", means standard input.
    std::vector<std::string> paths;
    bool recursive = false;
    // The memory of this process instead of paths.
    std::optional<std::uint32_t> pid;
};

// Where a hit in a PE file lies once the image is mapped.
struct ImagePlace {
    std::string_view section;  // empty in the headers
    std::uint32_t rva = 0;
    std::uint64_t address = 0;  // at the image's preferred base
};

// Where a hit in a process's memory lies in the file mapped there.
struct ModulePlace {
    std::string_view module;
    std::uint64_t offset = 0;
};

struct FoundHit {
    std::string_view source;  // the path as given or found, "standard input", or "pid N"
    std::uint64_t offset = 0; // in the file or stream; for a process, the address
    std::uint32_t pattern = 0;
    std::optional<ImagePlace> image;    // in a PE file, outside its overlay
    std::optional<ModulePlace> module;  // in a process, where a file is mapped
    // The bytes matched and the context around them, as the Finder gives them.
    std::span<const std::uint8_t> before, match, after;
};

class ResultSink {
public:
    virtual ~ResultSink() = default;
    // A hit, in order of offset within each source. False stops the search.
    virtual bool OnHit(const FoundHit& hit) = 0;
    // A source that could not be opened or read (after some of it, maybe);
    // the search goes on with the next one.
    virtual void OnSourceError(std::string_view source, std::string_view reason) = 0;
    // A source read to its end (or to where the search stopped) with this many hits.
    virtual void OnSourceDone(std::string_view source, std::uint64_t hits) { (void)source, (void)hits; }
    // Regions of a process that went away or could not be read while it was
    // searched, skipped; called once per process when there were any.
    virtual void OnRegionsSkipped(std::string_view source, std::uint64_t regions, std::uint64_t bytes) {
        (void)source, (void)regions, (void)bytes;
    }
    // Bytes read so far of all sources, and the total when every size is
    // known beforehand (0 otherwise). Called after each block. False stops
    // the search.
    virtual bool OnProgress(std::uint64_t done, std::uint64_t total) { return (void)done, (void)total, true; }
};

struct SearchOptions {
    std::size_t context = 0;  // bytes shown on either side of each hit
    Kernel kernel = FastestKernel();
};

struct SearchSummary {
    std::uint64_t hits = 0;
    std::size_t sources = 0;        // searched, wholly or in part
    std::size_t failedSources = 0;  // reported to OnSourceError
    bool stopped = false;           // by the sink
};

SearchSummary Search(const PatternSet& patterns, const SourceRequest& request, SourceSystem& system, ResultSink& sink,
                     const SearchOptions& options = {});

}  // namespace morvane::search
