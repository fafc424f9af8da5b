// The words of `morvane-cli find`: patterns, texts, sources and the form of the report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/option_words.h"

namespace morvane::cli {

// The encodings --text looks for; none named means all three.
enum TextForm : unsigned { kGbkForm = 1, kUtf16LeForm = 2, kUtf8Form = 4, kAllForms = 7 };

struct FindOptions {
    std::vector<std::string> patterns;      // -e, or the first operand
    std::vector<std::string> patternFiles;  // -f: one signature a line
    std::vector<std::string> texts;         // --text
    unsigned forms = 0;                     // --encoding
    std::vector<std::string> sources;       // the other operands
    bool recursive = false, json = false, count = false, unique = false;
    std::optional<std::uint32_t> pid;
    std::size_t context = 0;
    std::optional<std::uint64_t> max;
};

inline constexpr std::size_t kMostContext = 65536;

// Adds the encodings named in NAMES (gbk, utf-16le, utf-8, joined by commas)
// to FORMS; returns a usage error or "".
std::string AddTextForms(const std::string& names, unsigned& forms);

// Reads the words after "find", with the options every command has (--raw,
// -o, --help).
WordsRead ParseFindWords(const std::vector<std::string>& words, FindOptions& options);

extern const char* const kFindSynopsis;
extern const char* const kFindHelp;     // the paragraph of the help
extern const char* const kFindOptions;  // its options, one a line

}  // namespace morvane::cli
