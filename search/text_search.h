// Text runs over every source asked for: the same sources and walk as a
// search for patterns (source_walk.h), each source read once by the text-run
// scanner, each run placed (section and RVA in a PE file; module and offset
// in a process) and handed to a sink as a record. `morvane-cli strings` is a sink.
//
//     SourceRequest request{.paths = {"a.dll"}};
//     const SearchSummary summary = FindTextRuns(ScanSettings{}, request, RealSources(), sink);
//
// The sink gets OnRun for each run in order of offset within each source,
// OnSourceError and OnProgress as a search's sink does (source_walk.h). Every
// view and span it is handed, the run's characters too, lives only for that
// call: a sink that keeps a run copies it.
#pragma once

#include <optional>
#include <string_view>

#include "search/source_walk.h"
#include "search/text_run_scanner.h"

namespace morvane::search {

struct FoundTextRun {
    std::string_view source;  // the path as given or found, "standard input", or "pid N"
    const TextRun& run;       // offset: in the file or stream; for a process, the address
    std::optional<ImagePlace> image;    // in a PE file, outside its overlay
    std::optional<ModulePlace> module;  // in a process, where a file is mapped
};

class TextRunResultSink : public SourceEvents {
public:
    // A run, in order of offset within each source. False stops the search.
    virtual bool OnRun(const FoundTextRun& found) = 0;
};

SearchSummary FindTextRuns(const ScanSettings& settings, const SourceRequest& request, SourceSystem& system,
                           TextRunResultSink& sink);

}  // namespace morvane::search
