// The one reader of a command's words: operands, "--", "--name=value",
// the options every command has (--help, --raw, -o) and a table of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::cli {

enum class OptionValue {
    kNone,   // a flag: "--name=value" is "takes no value"
    kBare,   // a flag of the conversions: "--name=value" is an unknown option
    kTaken,  // "--name value" or "--name=value"
};

// Applies an option to the command's settings; returns a usage error or "".
using ApplyOption = std::function<std::string(const std::string& value)>;

struct OptionWord {
    std::string_view longName;
    char shortName = 0;  // 0: none
    OptionValue value = OptionValue::kNone;
    ApplyOption apply;
    // What a missing value is called: "option 'NAME' needs ...".
    std::string_view needs = "a value";
    bool joined = false;  // the short form may carry its value: -n8
};

struct CommandWords {
    std::string_view command;             // named in "unknown option '...' for 'COMMAND'"
    std::span<const OptionWord> options;  // the command's own
    std::string_view outputNeeds;         // what a missing -o value is called
};

struct WordsRead {
    std::vector<std::string> operands;
    bool raw = false;
    std::string output;  // -o; empty: standard output
    bool help = false;   // --help or -h: the words after it are not read
    std::string error;   // a usage error; empty when the words are sound
};

// The apply steps most options need.
ApplyOption Sets(bool& flag);                        // a flag
ApplyOption Appends(std::vector<std::string>& list);  // a value that may be repeated
ApplyOption SetsProcess(std::optional<std::uint32_t>& pid);  // --pid N

WordsRead ReadOptionWords(std::span<const std::string> words, const CommandWords& command);

// A decimal number from least to most and nothing else.
bool ReadWholeNumber(const std::string& text, std::uint64_t least, std::uint64_t most, std::uint64_t& value);

}  // namespace morvane::cli
