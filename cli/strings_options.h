// The words of `morvane-cli strings`: sources, the runs wanted and the form of the report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/find_options.h"

namespace morvane::cli {

struct StringsOptions {
    unsigned minChars = 4;               // -n
    unsigned forms = 0;                  // --encoding (TextForm bits); none named: all three
    bool all = false;                    // --all: runs with no Chinese character too
    std::vector<std::string> sources;    // the operands
    bool recursive = false, json = false;
    std::optional<std::uint32_t> pid;
};

// The longest -n: a run is told in pieces of at most the scanner's cap.
inline constexpr unsigned kMostMinChars = 4096;

// Reads the words after "strings", with the options every command has
// (--raw, -o, --help).
WordsRead ParseStringsWords(const std::vector<std::string>& words, StringsOptions& options);

extern const char* const kStringsSynopsis;
extern const char* const kStringsHelp;     // the paragraph of the help
extern const char* const kStringsOptions;  // its options, one a line

}  // namespace morvane::cli
