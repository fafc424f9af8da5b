// The words of find, read through a table of its options, and its help.
#include "cli/find_options.h"

#include <charconv>
#include <functional>
#include <string_view>

namespace morvane::cli {

const char* const kFindSynopsis = "find [OPTIONS] [--encoding gbk|utf-16le|utf-8] PATTERN [SOURCE...]";

// One paragraph, then the options: the manual page and the completion are
// made from help in this shape.
const char* const kFindHelp =
    "Finds a signature, or a text in its encodings, in files, in standard input or\n"
    "in the memory of a running program, and prints each hit: the source and the\n"
    "offset in hexadecimal; in a PE file (exe, dll) also the section, the RVA and\n"
    "the address at the image's preferred base; in a program, the module mapped\n"
    "at the address and the offset in it. PATTERN is a signature as Morvane writes\n"
    "it: pairs (8B ?5 F? 89), packed (8B?5F?89), ?? or a lone ? for a whole byte, a\n"
    "? for one digit to match any value of that nibble, digits in either case.\n"
    "With -e, -f or --text there is no PATTERN operand. With no SOURCE, or '-', it\n"
    "reads standard input. Every hit is reported, overlapping ones too; several\n"
    "patterns are searched in one pass, and each hit names its own. Exit status:\n"
    "0 a hit was found (with --unique: exactly one), 1 none (with --unique: none\n"
    "or more than one), 2 a bad pattern or option, or a source that could not be\n"
    "read.\n";

const char* const kFindOptions =
    "  -e PATTERN          a signature; may be repeated\n"
    "  -f FILE             signatures from FILE, one a line (blank lines skipped)\n"
    "      --text TEXT     TEXT, typed in the terminal's encoding (with --raw, code\n"
    "                      page 936 bytes), in each encoding of --encoding; may\n"
    "                      be repeated\n"
    "      --encoding E    gbk, utf-16le or utf-8, repeated or joined by commas;\n"
    "                      all three by default\n"
    "  -r, --recursive     search the files of directories, and of theirs\n"
    "      --pid N         the memory of process N instead of files\n"
    "  -C, --context N     show N bytes before and after each hit (up to 65536)\n"
    "      --json          one JSON object a line: source, offset, pattern and,\n"
    "                      where they apply, encoding, section, rva, address,\n"
    "                      module, module_offset, context\n"
    "  -c, --count         the number of hits of each source instead\n"
    "      --unique        succeed only when there is exactly one hit in all\n"
    "  -m, --max N         stop after N hits\n";

namespace {

bool ReadNumber(const std::string& text, std::uint64_t most, std::uint64_t& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty() && value <= most;
}

struct FindOption {
    std::string_view longName;
    char shortName;  // 0: none
    bool takesValue;
    // Applies the option; returns a usage error or "".
    std::function<std::string(const std::string& value, FindOptions&)> apply;
};

std::string AddForms(const std::string& value, FindOptions& o) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = value.find(',', from);
        const std::string name = value.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (name == "gbk") o.forms |= kGbkForm;
        else if (name == "utf-16le") o.forms |= kUtf16LeForm;
        else if (name == "utf-8") o.forms |= kUtf8Form;
        else return "unknown encoding '" + name + "' (gbk, utf-16le or utf-8)";
        if (comma == std::string::npos) return "";
        from = comma + 1;
    }
}

const FindOption kOptions[] = {
    {"--regexp", 'e', true, [](const std::string& v, FindOptions& o) { return o.patterns.push_back(v), std::string(); }},
    {"--file", 'f', true, [](const std::string& v, FindOptions& o) { return o.patternFiles.push_back(v), std::string(); }},
    {"--text", 0, true, [](const std::string& v, FindOptions& o) { return o.texts.push_back(v), std::string(); }},
    {"--encoding", 0, true, AddForms},
    {"--recursive", 'r', false, [](const std::string&, FindOptions& o) { return o.recursive = true, std::string(); }},
    {"--json", 0, false, [](const std::string&, FindOptions& o) { return o.json = true, std::string(); }},
    {"--count", 'c', false, [](const std::string&, FindOptions& o) { return o.count = true, std::string(); }},
    {"--unique", 0, false, [](const std::string&, FindOptions& o) { return o.unique = true, std::string(); }},
    {"--pid", 0, true,
     [](const std::string& v, FindOptions& o) {
         std::uint64_t pid = 0;
         if (!ReadNumber(v, 0xFFFFFFFF, pid)) return "option '--pid' needs a process number, not '" + v + "'";
         o.pid = static_cast<std::uint32_t>(pid);
         return std::string();
     }},
    {"--context", 'C', true,
     [](const std::string& v, FindOptions& o) {
         std::uint64_t n = 0;
         if (!ReadNumber(v, kMostContext, n)) return "option '--context' needs a number of bytes from 0 to 65536, not '" + v + "'";
         o.context = static_cast<std::size_t>(n);
         return std::string();
     }},
    {"--max", 'm', true,
     [](const std::string& v, FindOptions& o) {
         std::uint64_t n = 0;
         if (!ReadNumber(v, UINT64_MAX, n)) return "option '--max' needs a number, not '" + v + "'";
         o.max = n;
         return std::string();
     }},
};

const FindOption* Lookup(const std::string& word) {
    for (const FindOption& option : kOptions)
        if (word == option.longName || (option.shortName != 0 && word.size() == 2 && word[1] == option.shortName))
            return &option;
    return nullptr;
}

}  // namespace

std::string ParseFindWords(const std::vector<std::string>& words, FindOptions& options, bool& raw, std::string& output,
                           bool& help) {
    std::vector<std::string> operands;
    bool operandsOnly = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string word = words[i];
        if (operandsOnly || word == "-" || word.empty() || word[0] != '-') {
            operands.push_back(word);
            continue;
        }
        if (word == "--") {
            operandsOnly = true;
            continue;
        }
        std::string value;
        bool hasValue = false;
        if (const auto equals = word.find('='); word.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = word.substr(equals + 1);
            word.resize(equals);
            hasValue = true;
        }
        if (word == "--help" || word == "-h") {
            help = true;
            return "";
        }
        if (word == "--raw" && !hasValue) {
            raw = true;
            continue;
        }
        const bool isOutput = word == "-o" || word == "--output";
        const FindOption* option = isOutput ? nullptr : Lookup(word);
        if (!isOutput && option == nullptr) return "unknown option '" + words[i] + "' for 'find'";
        const bool takesValue = isOutput || option->takesValue;
        if (!takesValue && hasValue) return "option '" + word + "' takes no value";
        if (takesValue && !hasValue) {
            if (i + 1 >= words.size()) return "option '" + word + "' needs a value";
            value = words[++i];
        }
        if (isOutput) {
            if (value.empty()) return "option '" + word + "' needs a file name";
            output = value;
            continue;
        }
        if (std::string error = option->apply(value, options); !error.empty()) return error;
    }
    // The first operand is the pattern unless -e, -f or --text gave them.
    const bool patternsGiven = !options.patterns.empty() || !options.patternFiles.empty() || !options.texts.empty();
    std::size_t first = 0;
    if (!patternsGiven) {
        if (operands.empty()) return "find needs a pattern";
        options.patterns.push_back(operands[0]);
        first = 1;
    }
    options.sources.assign(operands.begin() + static_cast<std::ptrdiff_t>(first), operands.end());
    if (options.forms != 0 && options.texts.empty()) return "option '--encoding' applies to --text only";
    if (options.forms == 0) options.forms = kAllForms;
    if (options.pid && (!options.sources.empty() || options.recursive))
        return "--pid searches a process: name no files and no -r with it";
    return "";
}

}  // namespace morvane::cli
