// The words of find, read through a table of its options, and its help.
#include "cli/find_options.h"

#include "cli/option_words.h"

namespace morvane::cli {

// Shown in the program's command list and in find's usage hint and help.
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

// Printed after the help paragraph and before the options every command has.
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

// Splits NAMES at commas and or-s each name's bit into FORMS: "gbk,utf-8" adds 1 and 4, giving 5.
// Bits are only added, so repeated --encoding words accumulate and a name given twice is harmless.
std::string AddTextForms(const std::string& names, unsigned& forms) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = names.find(',', from);
        // The last name runs to the end of the string when no comma is left.
        const std::string name = names.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (name == "gbk") forms |= kGbkForm;
        else if (name == "utf-16le") forms |= kUtf16LeForm;
        else if (name == "utf-8") forms |= kUtf8Form;
        else return "unknown encoding '" + name + "' (gbk, utf-16le or utf-8)";
        // Bits already added stay in FORMS even when a later name is refused, but the run stops on
        // the error.
        if (comma == std::string::npos) return "";
        from = comma + 1;
    }
}

namespace {

// The first operand is the pattern unless -e, -f or --text gave them; the
// others are the sources. Returns a usage error or "".
std::string TakeOperands(const std::vector<std::string>& operands, FindOptions& options) {
    // Any of -e, -f or --text means every operand is a source.
    const bool patternsGiven = !options.patterns.empty() || !options.patternFiles.empty() || !options.texts.empty();
    std::size_t first = 0;
    if (!patternsGiven) {
        if (operands.empty()) return "find needs a pattern";
        options.patterns.push_back(operands[0]);
        first = 1;
    }
    // With no operands left, sources is empty and the search reads standard input.
    options.sources.assign(operands.begin() + static_cast<std::ptrdiff_t>(first), operands.end());
    // forms is still 0 unless --encoding was given, so this catches --encoding without --text.
    if (options.forms != 0 && options.texts.empty()) return "option '--encoding' applies to --text only";
    // None named means all three: kAllForms is 7.
    if (options.forms == 0) options.forms = kAllForms;
    // A process search takes its source from --pid alone.
    if (options.pid && (!options.sources.empty() || options.recursive))
        return "--pid searches a process: name no files and no -r with it";
    return "";
}

}  // namespace

WordsRead ParseFindWords(const std::vector<std::string>& words, FindOptions& options) {
    FindOptions& o = options;
    // Each entry binds a setter to a field of o; the reader calls it for each occurrence, so -e,
    // -f and --text append in the order given.
    const OptionWord table[] = {
        {"--regexp", 'e', OptionValue::kTaken, Appends(o.patterns)},
        {"--file", 'f', OptionValue::kTaken, Appends(o.patternFiles)},
        {"--text", 0, OptionValue::kTaken, Appends(o.texts)},
        {"--encoding", 0, OptionValue::kTaken, [&o](const std::string& v) { return AddTextForms(v, o.forms); }},
        {"--recursive", 'r', OptionValue::kNone, Sets(o.recursive)},
        {"--json", 0, OptionValue::kNone, Sets(o.json)},
        {"--count", 'c', OptionValue::kNone, Sets(o.count)},
        {"--unique", 0, OptionValue::kNone, Sets(o.unique)},
        {"--pid", 0, OptionValue::kTaken, SetsProcess(o.pid)},
        {"--context", 'C', OptionValue::kTaken,
         [&o](const std::string& v) {
             std::uint64_t n = 0;
             // ReadWholeNumber bounds the value from 0 to kMostContext, so -C 65537 is refused.
             if (!ReadWholeNumber(v, 0, kMostContext, n))
                 return "option '--context' needs a number of bytes from 0 to 65536, not '" + v + "'";
             o.context = static_cast<std::size_t>(n);
             return std::string();
         }},
        {"--max", 'm', OptionValue::kTaken,
         [&o](const std::string& v) {
             std::uint64_t n = 0;
             // Any 64-bit count is accepted; 0 makes RunFind return 1 before any source is read.
             if (!ReadWholeNumber(v, 0, UINT64_MAX, n)) return "option '--max' needs a number, not '" + v + "'";
             o.max = n;
             return std::string();
         }},
    };
    WordsRead read = ReadOptionWords(words, {"find", table, "a value"});
    // Operands are taken only after a clean read, so a help request or an option error is reported
    // before any missing pattern.
    if (!read.help && read.error.empty()) read.error = TakeOperands(read.operands, options);
    return read;
}

}  // namespace morvane::cli
