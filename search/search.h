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
//
// What a caller gets, in the order the sources are read:
//   ReadPattern (pattern.h)   the text read exactly as `morvane-cli find` reads
//                             it, or a PatternFault with the column of the fault
//   OnHit(FoundHit)           a record per hit: source, offset, pattern index,
//                             section/RVA/address in a PE file, module in a
//                             process, and SearchOptions::context bytes either side
//   OnSourceError             a record per source that could not be read, with
//                             the reason, in its turn among the hits
//   OnProgress(done, total)   bytes read of all sources, after each block
// Every view and span a sink is handed lives only for that call: a sink that
// keeps a record (a window handing rows to its own thread) copies it.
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
#include "search/source_walk.h"

namespace morvane::search {

struct FoundHit {
    std::string_view source;  // the path as given or found, "standard input", or "pid N"
    std::uint64_t offset = 0; // in the file or stream; for a process, the address
    std::uint32_t pattern = 0;
    std::optional<ImagePlace> image;    // in a PE file, outside its overlay
    std::optional<ModulePlace> module;  // in a process, where a file is mapped
    // The bytes matched and the context around them, as the Finder gives them.
    std::span<const std::uint8_t> before, match, after;
};

class ResultSink : public SourceEvents {
public:
    // A hit, in order of offset within each source. False stops the search.
    virtual bool OnHit(const FoundHit& hit) = 0;
};

struct SearchOptions {
    std::size_t context = 0;  // bytes shown on either side of each hit
    Kernel kernel = FastestKernel();
};

SearchSummary Search(const PatternSet& patterns, const SourceRequest& request, SourceSystem& system, ResultSink& sink,
                     const SearchOptions& options = {});

}  // namespace morvane::search
