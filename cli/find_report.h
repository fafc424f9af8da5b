// The report of `morvane-cli find`: a line per hit (or per source with
// --count), as text for people or JSON for scripts, messages for sources
// that failed, and the exit status as grep users expect it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/environment.h"
#include "cli/find_options.h"
#include "cli/report_lines.h"
#include "search/search.h"

namespace morvane::cli {

// What a hit of one pattern says about it: the pattern as the user gave it
// and, for a text, the encodings whose bytes these are ("utf-16le", or
// "gbk,utf-8" for ASCII, whose bytes are the same in both).
struct PatternLabel {
    std::string text;
    std::string encoding;
};

class FindReport final : public search::ResultSink {
public:
    // showPattern: more than one pattern was given, so each hit names its own.
    // Names (paths, labels, modules) are in `names`; lines go out in `terminal`.
    FindReport(const FindOptions& options, std::vector<PatternLabel> labels, bool showPattern, Output& output,
               Environment& env, TextEncoding names, TextEncoding terminal);

    bool OnHit(const search::FoundHit& hit) override;
    void OnSourceError(std::string_view source, std::string_view reason) override;
    void OnSourceDone(std::string_view source, std::uint64_t hits) override;
    void OnRegionsSkipped(std::string_view source, std::uint64_t regions, std::uint64_t bytes) override;

    // Writes what is held back; the exit status of the whole run.
    int Finish();

private:
    const FindOptions& options_;
    std::vector<PatternLabel> labels_;
    struct LabelForms {
        std::string shown, json;  // the pattern as a human line's value, and as a JSON string
    };
    std::vector<LabelForms> labelForms_;  // by pattern, as labels_
    bool showPattern_;
    ReportLines lines_;
    std::uint64_t hits_ = 0, printed_ = 0, sourcePrinted_ = 0;
};

}  // namespace morvane::cli
