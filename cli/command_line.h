// The commands, their options and their help.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/find_options.h"
#include "cli/strings_options.h"

namespace morvane::cli {

enum class Command { Hex, Unhex, Utf16ToGbk, GbkToUtf16, Literal, Unliteral, Pairs, Pack, Merge, Find, Strings };
enum class HexEncoding { Gbk, Utf16Le, Utf8 };

struct Options {
    Command command = Command::Hex;
    HexEncoding encoding = HexEncoding::Gbk;
    bool pairs = false, raw = false, strict = false;
    std::string output;               // empty: standard output
    std::vector<std::string> operands;  // the input file, or the signatures of merge
    FindOptions find;                   // the words of find
    StringsOptions strings;             // the words of strings
};

// What the words ask for: a run, a help text or version line to print, or a
// usage error.
struct Parsed {
    std::optional<Options> options;
    std::string print;  // help or version, for standard output
    std::string error;  // for standard error, with the usage
};

Parsed ParseCommandLine(const std::vector<std::string>& args);
// The usage line and where to read more: a command's own when it is one,
// else the program's.
std::string UsageHint(std::string_view command = {});

}  // namespace morvane::cli
