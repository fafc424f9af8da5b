// The report of `morvane-cli strings`: a line per run, as text for people or
// JSON for scripts, messages for sources that failed, and the exit status.
#pragma once

#include <cstdint>
#include <string>

#include "cli/environment.h"
#include "cli/report_lines.h"
#include "cli/strings_options.h"
#include "cli/transcoder.h"
#include "search/text_search.h"

namespace morvane::cli {

class StringsReport final : public search::TextRunResultSink {
public:
    // Names (paths, modules) are in `names`; lines go out in `terminal`, the
    // runs' text too (code page 936 with --raw).
    StringsReport(const StringsOptions& options, Output& output, Environment& env, TextEncoding names,
                  TextEncoding terminal);

    bool OnRun(const search::FoundTextRun& found) override;
    void OnSourceError(std::string_view source, std::string_view reason) override;
    void OnRegionsSkipped(std::string_view source, std::uint64_t regions, std::uint64_t bytes) override;

    // Writes what is held back; the exit status of the whole run.
    int Finish();

private:
    void AppendText(std::string& out, std::span<const char32_t> characters) const;
    static void AppendCharacter(std::string& out, char32_t c, const CharacterWriter& writer);

    const StringsOptions& options_;
    ReportLines lines_;
    CharacterWriter terminal_, utf8_;  // the runs' text in lines, and in JSON
    std::uint64_t runs_ = 0;
};

// The name of a run's encoding in the report: gbk, utf-16le, utf-8, or ascii
// for a run of ASCII bytes (the same in GBK and UTF-8).
std::string_view EncodingName(search::RunEncoding encoding);

}  // namespace morvane::cli
