// The words of strings, read through a table of its options, and its help.
#include "cli/strings_options.h"

#include <charconv>
#include <functional>
#include <string_view>

namespace morvane::cli {

const char* const kStringsSynopsis = "strings [OPTIONS] [-n MIN] [--encoding gbk|utf-16le|utf-8] [SOURCE...]";

// One paragraph, then the options: the manual page and the completion are
// made from help in this shape.
const char* const kStringsHelp =
    "Prints the Chinese text inside binary data: every run of at least MIN\n"
    "characters (4 by default) in GBK (code page 936), UTF-16LE (at even and odd\n"
    "offsets) and UTF-8, read in one pass, that holds a Chinese character and reads\n"
    "as text: runs are judged by how common their characters are in Chinese text,\n"
    "the mix of kinds of characters and what lies around them, so code, compressed\n"
    "data and random bytes stay quiet. Each line gives the source, the offset in\n"
    "hexadecimal, the encoding, the length in characters, in a PE file (exe, dll)\n"
    "the section and RVA, in a program the module mapped there, and after text=\n"
    "the text in the terminal's encoding to the end of the line (a backslash, a\n"
    "control character and a character the terminal cannot show are written as\n"
    "\\\\, \\t, \\n, \\r, \\xNN and \\u{XXXX}). A text longer than 4096 characters is\n"
    "told in pieces. With no SOURCE, or '-', it reads standard input. Exit status:\n"
    "0 a run was found, 1 none, 2 a bad option or a source that could not be read.\n";

const char* const kStringsOptions =
    "  -n, --min-length N  runs of at least N characters (1 to 4096; default 4)\n"
    "      --encoding E    gbk, utf-16le or utf-8, repeated or joined by commas;\n"
    "                      all three by default\n"
    "  -a, --all           also runs with no Chinese character, ASCII ones too\n"
    "                      (encoding ascii: the same bytes in GBK and UTF-8)\n"
    "  -r, --recursive     read the files of directories, and of theirs\n"
    "      --pid N         the memory of process N instead of files\n"
    "      --json          one JSON object a line: source, offset, encoding,\n"
    "                      length, text and, where they apply, section, rva,\n"
    "                      module, module_offset\n";

namespace {

bool ReadNumber(const std::string& text, std::uint64_t least, std::uint64_t most, std::uint64_t& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty() && value >= least && value <= most;
}

struct StringsOption {
    std::string_view longName;
    char shortName;  // 0: none
    bool takesValue;
    // Applies the option; returns a usage error or "".
    std::function<std::string(const std::string& value, StringsOptions&)> apply;
};

std::string AddForms(const std::string& value, StringsOptions& o) {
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

const StringsOption kOptions[] = {
    {"--min-length", 'n', true,
     [](const std::string& v, StringsOptions& o) {
         std::uint64_t n = 0;
         if (!ReadNumber(v, 1, kMostMinChars, n))
             return "option '--min-length' needs a number of characters from 1 to 4096, not '" + v + "'";
         o.minChars = static_cast<unsigned>(n);
         return std::string();
     }},
    {"--encoding", 0, true, AddForms},
    {"--all", 'a', false, [](const std::string&, StringsOptions& o) { return o.all = true, std::string(); }},
    {"--recursive", 'r', false, [](const std::string&, StringsOptions& o) { return o.recursive = true, std::string(); }},
    {"--json", 0, false, [](const std::string&, StringsOptions& o) { return o.json = true, std::string(); }},
    {"--pid", 0, true,
     [](const std::string& v, StringsOptions& o) {
         std::uint64_t pid = 0;
         if (!ReadNumber(v, 0, 0xFFFFFFFF, pid)) return "option '--pid' needs a process number, not '" + v + "'";
         o.pid = static_cast<std::uint32_t>(pid);
         return std::string();
     }},
};

const StringsOption* Lookup(const std::string& word) {
    for (const StringsOption& option : kOptions)
        if (word == option.longName || (option.shortName != 0 && word.size() == 2 && word[1] == option.shortName))
            return &option;
    return nullptr;
}

}  // namespace

std::string ParseStringsWords(const std::vector<std::string>& words, StringsOptions& options, bool& raw,
                              std::string& output, bool& help) {
    bool operandsOnly = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string word = words[i];
        if (operandsOnly || word == "-" || word.empty() || word[0] != '-') {
            options.sources.push_back(word);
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
        } else if (word.size() > 2 && word[0] == '-' && word[1] == 'n') {
            // -n8, as binutils strings takes it.
            value = word.substr(2);
            word.resize(2);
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
        const StringsOption* option = isOutput ? nullptr : Lookup(word);
        if (!isOutput && option == nullptr) return "unknown option '" + words[i] + "' for 'strings'";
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
    if (options.forms == 0) options.forms = kAllForms;
    if (options.pid && (!options.sources.empty() || options.recursive))
        return "--pid reads a process: name no files and no -r with it";
    return "";
}

}  // namespace morvane::cli
