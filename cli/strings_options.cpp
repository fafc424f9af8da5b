// The words of strings, read through a table of its options, and its help.
#include "cli/strings_options.h"

#include "cli/option_words.h"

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

// Reads the words against the option table, where each handler returns the text that becomes
// read.error, empty when the value is accepted; the operands become the sources only after the
// options are read.
WordsRead ParseStringsWords(const std::vector<std::string>& words, StringsOptions& options) {
    StringsOptions& o = options;
    const OptionWord table[] = {
        // -n8 as well, as binutils strings takes it.
        {"--min-length", 'n', OptionValue::kTaken,
         [&o](const std::string& v) {
             std::uint64_t n = 0;
             // ReadWholeNumber bounds the value to 1 through kMostMinChars, so the cast to
             // unsigned keeps it whole, and a value such as "0" gets the message below.
             if (!ReadWholeNumber(v, 1, kMostMinChars, n))
                 return "option '--min-length' needs a number of characters from 1 to 4096, not '" + v + "'";
             o.minChars = static_cast<unsigned>(n);
             return std::string();
         },
         "a value", true},
        {"--encoding", 0, OptionValue::kTaken, [&o](const std::string& v) { return AddTextForms(v, o.forms); }},
        {"--all", 'a', OptionValue::kNone, Sets(o.all)},
        {"--recursive", 'r', OptionValue::kNone, Sets(o.recursive)},
        {"--json", 0, OptionValue::kNone, Sets(o.json)},
        {"--pid", 0, OptionValue::kTaken, SetsProcess(o.pid)},
    };
    WordsRead read = ReadOptionWords(words, {"strings", table, "a value"});
    // On help or an error, the options are returned as read, with no sources and no default forms
    // set.
    if (read.help || !read.error.empty()) return read;
    options.sources = read.operands;
    // Forms still 0 after reading means no --encoding was given, so all forms are scanned.
    if (options.forms == 0) options.forms = kAllForms;
    // --pid excludes both SOURCE operands and -r; this error is reported through read.error like
    // the option errors.
    if (options.pid && (!options.sources.empty() || options.recursive))
        read.error = "--pid reads a process: name no files and no -r with it";
    return read;
}

}  // namespace morvane::cli
