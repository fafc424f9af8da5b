// The lines of a search command's report (find, strings): held back and
// written in large pieces, names shown in the terminal's encoding, and
// messages for sources that failed, after the lines found before them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/environment.h"
#include "search/source_walk.h"

namespace morvane::cli {

class ReportLines {
public:
    // Names (paths, labels, modules) are in `names`; lines go out in `terminal`.
    ReportLines(Output& output, Environment& env, TextEncoding names, TextEncoding terminal);

    std::string Shown(std::string_view name) const;     // a name for a human line
    std::string JsonText(std::string_view name) const;  // a name as a JSON string
    // The same for the source of a line: its finds come one after another, so
    // its name is converted once for all of them.
    const std::string& ShownSource(std::string_view source) { return SourceNames(source).shown; }
    const std::string& JsonSource(std::string_view source) { return SourceNames(source).json; }
    const TextEncoding& Terminal() const { return terminal_; }

    // Where a find lies, the same in find and strings: in a PE file the section
    // (when it has one), the RVA and, if asked, the address; in a process the
    // module and the offset in it. As a human line's fields, or JSON members.
    void AppendImage(std::string& line, const search::ImagePlace& image, bool withAddress) const;
    void AppendModule(std::string& line, const search::ModulePlace& module) const;
    void AppendJsonImage(std::string& line, const search::ImagePlace& image, bool withAddress) const;
    void AppendJsonModule(std::string& line, const search::ModulePlace& module) const;

    // Ends the line and holds it back.
    void Add(std::string& line);
    // A source that could not be read; the run ends with status 2.
    void SourceFailed(std::string_view source, std::string_view reason);
    // Memory of a process that went away while it was read; `during` says when (" during the search").
    void RegionsSkipped(std::string_view source, std::uint64_t regions, std::uint64_t bytes, std::string_view during);
    void Error(std::string_view message) { env_.WriteError(message); }
    // Writes what is held back.
    void Flush();
    bool Failed() const { return failed_; }

private:
    struct Names {
        std::string source, shown, json;
    };
    const Names& SourceNames(std::string_view source);

    Output& output_;
    Environment& env_;
    TextEncoding names_, terminal_;
    std::string buffer_;
    std::optional<Names> source_;  // the last source named
    bool failed_ = false;
};

}  // namespace morvane::cli
