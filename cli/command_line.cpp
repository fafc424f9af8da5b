/*
 * Turns the words after the program name into a Parsed: help or version text to print, a usage
 * error, or the Options of a run. One table, kCommands, gives each command's name, synopsis, help
 * and the conversion options it accepts, and drives command lookup, both help texts and the usage
 * hint. find and strings read their words through their own parsers; every other command goes
 * through ReadConversionWords. --raw and -o come back from the option reader for every command and
 * are copied into Options last.
 */
#include "cli/command_line.h"

#include <string_view>

#include "cli/find_options.h"
#include "cli/option_words.h"
#include "cli/strings_options.h"

namespace morvane::cli {
namespace {

// Bit flags, or-ed per command, naming which of --encoding, --pairs and --strict a conversion
// accepts; find and strings leave them 0 and parse their own options.
enum Allowed : unsigned { kEncoding = 1, kPairs = 2, kStrict = 4 };

struct CommandInfo {
    std::string_view name;
    Command command;
    unsigned allowed;
    std::string_view synopsis;
    std::string_view help;
};

// The order here is the order of the command list in the whole help; names are matched exactly, so
// there are no abbreviations.
const CommandInfo kCommands[] = {
    {"hex", Command::Hex, kEncoding | kPairs, "hex [--encoding gbk|utf-16le|utf-8] [--pairs] [FILE]",
     "Text to the hexadecimal form of its bytes: GBK (code page 936) by default,\n"
     "or UTF-16LE (low byte first, four digits a code unit), or UTF-8.\n"
     "UTF-16LE and UTF-8 render every character the terminal gives; with --raw\n"
     "or a code page 936 terminal, utf-16le needs text that is all code page 936\n"
     "characters.\n"},
    {"unhex", Command::Unhex, kEncoding | kStrict, "unhex [--encoding gbk|utf-16le|utf-8] [--strict] [FILE]",
     "Hexadecimal back to text, two characters a byte. Without --strict spaces,\n"
     "tabs and line breaks between digits are skipped, any other character is\n"
     "read as a digit by the window's rule (a G gives an odd value), an odd last\n"
     "digit is a byte of its own, and with gbk a 00 byte becomes a line feed.\n"
     "With utf-16le the text ends at the first 0000 code unit and every character\n"
     "goes to the terminal as it is (a lone surrogate, which no terminal can\n"
     "hold, fails); with --raw or a code page 936 terminal a character code\n"
     "page 936 lacks becomes '?'.\n"},
    {"utf16-to-gbk", Command::Utf16ToGbk, kPairs | kStrict, "utf16-to-gbk [--pairs] [--strict] [FILE]",
     "UTF-16LE hexadecimal to GBK hexadecimal of the same text (the window's\n"
     "Unicode到Ascii mode); a character code page 936 lacks becomes '?'.\n"},
    {"gbk-to-utf16", Command::GbkToUtf16, kPairs | kStrict, "gbk-to-utf16 [--pairs] [--strict] [FILE]",
     "GBK hexadecimal to UTF-16LE hexadecimal of the same characters (the\n"
     "window's Ascii到Unicode mode); a byte sequence that is no code page 936\n"
     "character becomes '?' (3F00).\n"},
    {"literal", Command::Literal, 0, "literal [FILE]",
     "Text to a byte-set literal: {65,214,208} for A中; no text gives {.\n"},
    {"unliteral", Command::Unliteral, kStrict, "unliteral [--strict] [FILE]",
     "Byte-set literal back to text. Without --strict the first character is\n"
     "dropped whatever it is, each comma-separated item is read as the decimal\n"
     "number at its start (low 8 bits), and the text ends at the first 00 byte\n"
     "(with --raw every byte is written).\n"},
    {"pairs", Command::Pairs, 0, "pairs [FILE]",
     "Splits text into pairs of bytes joined by single spaces: 41D6D0 gives 41 D6 D0.\n"},
    {"pack", Command::Pack, 0, "pack [FILE]", "Removes every half-width space: 41 D6 D0 gives 41D6D0.\n"},
    {"find", Command::Find, 0, kFindSynopsis, kFindHelp},
    {"strings", Command::Strings, 0, kStringsSynopsis, kStringsHelp},
    {"merge", Command::Merge, 0, "merge [SIG SIG [SIG...]]",
     "Merges signatures left to right: every byte where one differs from the\n"
     "first becomes '?', and the pattern is as long as the first signature\n"
     "(8B45FC and 8B45F8 give 8B45F?). Without SIG arguments the signatures\n"
     "are the lines of standard input.\n"},
};

// Appended last to every command's option list, and once to the whole help.
constexpr std::string_view kCommonOptions =
    "  -o, --output FILE  write to FILE (made whole or not at all) instead of standard output\n"
    "      --raw          take and give text as code page 936 bytes as they are, with no\n"
    "                     conversion from or to the terminal's encoding\n"
    "  -h, --help         show this help\n";

// Linear search returning the first entry whose name matches, or nullptr for an unknown command.
const CommandInfo* FindCommand(std::string_view name) {
    for (const CommandInfo& info : kCommands)
        if (info.name == name) return &info;
    return nullptr;
}

std::string WholeHelp() {
    std::string text =
        "Usage: morvane-cli COMMAND [OPTIONS] [FILE]\n"
        "Converts Chinese text to hexadecimal renderings of its bytes and back, makes\n"
        "byte-set literals and merges signatures, with the rules of the Morvane window.\n"
        "Input is FILE, or standard input when FILE is absent or '-'. Text arrives in the\n"
        "terminal's encoding and is converted to code page 936 (GBK), or for utf-16le and\n"
        "utf-8 taken as it is; text results are converted back. Results are written with\n"
        "no line feed added, except on a terminal.\n\n"
        "Commands:\n";
    // One synopsis line per command, in table order.
    for (const CommandInfo& info : kCommands) text += "  morvane-cli " + std::string(info.synopsis) + "\n";
    text += "\nOptions of every command:\n" + std::string(kCommonOptions) +
            "\n  morvane-cli COMMAND --help   help for one command\n"
            "  morvane-cli --version        the version\n\n"
            "Exit status: 0 success, 1 bad input or a file that cannot be read or written,\n"
            "2 unknown command or option; for find and strings, as grep: 0 a hit, 1 none,\n"
            "2 an error.\n";
    return text;
}

std::string CommandHelp(const CommandInfo& info) {
    // A command's synopsis, its help paragraph, then its options.
    std::string text = "Usage: morvane-cli " + std::string(info.synopsis) + "\n" + std::string(info.help) + "\n";
    text += "Options:\n";
    // find and strings list their own options and return before the allowed bits are looked at.
    if (info.command == Command::Find) return text + kFindOptions + std::string(kCommonOptions);
    if (info.command == Command::Strings) return text + kStringsOptions + std::string(kCommonOptions);
    // Only the options the command accepts are listed, in the order pairs-free conversions show
    // them: --encoding, --pairs, --strict.
    if (info.allowed & kEncoding) text += "      --encoding E   gbk (the default), utf-16le or utf-8\n";
    if (info.allowed & kPairs) text += "      --pairs        write the hexadecimal in pairs joined by spaces\n";
    if (info.allowed & kStrict)
        text += "      --strict       skip line ends; reject the first other character that is not\n"
                "                     a hex digit, or an odd number of digits (unliteral: anything\n"
                "                     but {n,n,...}), naming its line and column, with exit status 1\n";
    return text + std::string(kCommonOptions);
}

// The words of the conversions and merge: their operands are the input, or
// merge's signatures.
WordsRead ReadConversionWords(const std::vector<std::string>& words, const CommandInfo& info, Options& options) {
    // Returns "" on success or a usage message, the contract option setters follow here; an
    // unknown value leaves the encoding as it was.
    const auto setEncoding = [&options](const std::string& value) {
        if (value == "gbk") options.encoding = HexEncoding::Gbk;
        else if (value == "utf-16le") options.encoding = HexEncoding::Utf16Le;
        else if (value == "utf-8") options.encoding = HexEncoding::Utf8;
        else return "unknown encoding '" + value + "' (gbk, utf-16le or utf-8)";
        return std::string();
    };
    // The table is built from the allowed bits, so an option the command does not accept is
    // unknown to the reader and becomes a usage error.
    std::vector<OptionWord> table;
    if (info.allowed & kPairs) table.push_back({"--pairs", 0, OptionValue::kBare, Sets(options.pairs)});
    if (info.allowed & kStrict) table.push_back({"--strict", 0, OptionValue::kBare, Sets(options.strict)});
    if (info.allowed & kEncoding)
        table.push_back({"--encoding", 0, OptionValue::kTaken, setEncoding, "gbk, utf-16le or utf-8"});
    WordsRead read = ReadOptionWords(words, {info.name, table, "a file name"});
    // On help or an error the operands are not stored and the operand counts are not checked.
    if (read.help || !read.error.empty()) return read;
    options.operands = read.operands;
    // Merge takes no operand (lines of standard input) or two or more; exactly one is refused.
    if (options.command == Command::Merge) {
        if (options.operands.size() == 1) read.error = "merge needs two or more signatures, or none to read lines";
    } else if (options.operands.size() > 1) {
        // "hex a b" gives "'hex' reads one input, 2 given".
        read.error = std::string(1, '\'') + std::string(info.name) + "' reads one input, " +
                     std::to_string(options.operands.size()) + " given";
    }
    return read;
}

Parsed UsageError(const std::string& message, std::string_view command = {}) {
    Parsed parsed;
    // The message is followed by the usage hint of the command when one is named, else of the
    // program.
    parsed.error = "morvane-cli: " + message + "\n" + UsageHint(command);
    return parsed;
}

}  // namespace

std::string UsageHint(std::string_view command) {
    // An empty or unknown command name falls through to the program's own usage line.
    if (const CommandInfo* info = command.empty() ? nullptr : FindCommand(command))
        return "Usage: morvane-cli " + std::string(info->synopsis) + "\nTry 'morvane-cli " + std::string(info->name) +
               " --help'.\n";
    return "Usage: morvane-cli COMMAND [OPTIONS] [FILE]\nTry 'morvane-cli --help'.\n";
}

Parsed ParseCommandLine(const std::vector<std::string>& args) {
    Parsed parsed;
    if (args.empty()) return UsageError("no command given");
    const std::string& first = args[0];
    // Only the word "help" looks at a second word; "--help hex" prints the whole help.
    if (first == "--help" || first == "-h" || first == "help") {
        if (args.size() > 1 && first == "help") {
            const CommandInfo* info = FindCommand(args[1]);
            if (info == nullptr) return UsageError("unknown command '" + args[1] + "'");
            parsed.print = CommandHelp(*info);
        } else {
            parsed.print = WholeHelp();
        }
        return parsed;
    }
    if (first == "--version") {
        // The version is joined to the text by string-literal concatenation, so MORVANE_VERSION
        // must be a string literal.
        parsed.print = "morvane-cli " MORVANE_VERSION "\n";
        return parsed;
    }
    const CommandInfo* info = FindCommand(first);
    if (info == nullptr) return UsageError("unknown command '" + first + "'");

    Options options;
    options.command = info->command;
    // Everything after the command name, options and operands alike.
    const std::vector<std::string> words(args.begin() + 1, args.end());
    WordsRead read = info->command == Command::Find      ? ParseFindWords(words, options.find)
                     : info->command == Command::Strings ? ParseStringsWords(words, options.strings)
                                                         : ReadConversionWords(words, *info, options);
    // Help is checked before the error, so --help shows the command's help even when other words
    // were wrong.
    if (read.help) {
        parsed.print = CommandHelp(*info);
        return parsed;
    }
    // The usage hint then names this command's synopsis.
    if (!read.error.empty()) return UsageError(read.error, info->name);
    options.raw = read.raw;
    options.output = read.output;
    parsed.options = options;
    return parsed;
}

}  // namespace morvane::cli
