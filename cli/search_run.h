// What a search command (find, strings) sets up around its one pass: the
// sources named, the output, and the encodings of names and of lines.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/environment.h"
#include "search/source_walk.h"

namespace morvane::cli {

struct SearchRun {
    search::SourceRequest request;
    std::unique_ptr<Output> output;
    TextEncoding names;     // of paths and of the words given (code page 936 with --raw)
    TextEncoding terminal;  // of the report's lines (code page 936 with --raw)
};

SearchRun StartSearchRun(const std::vector<std::string>& sources, bool recursive, std::optional<std::uint32_t> pid,
                         bool raw, const std::string& outputPath, Environment& env);

}  // namespace morvane::cli
