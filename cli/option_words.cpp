// The words of a command read through its table of options.
#include "cli/option_words.h"

#include <charconv>

namespace morvane::cli {
namespace {

// Finds the option a word names, trying entries in table order and returning the first match. A
// word matches by its whole long name, or by being two characters whose second is the short name,
// so "-o" matches shortName 'o'. Returns null when no entry matches.
const OptionWord* Lookup(std::span<const OptionWord> options, const std::string& word) {
    for (const OptionWord& option : options)
        if (word == option.longName || (option.shortName != 0 && word.size() == 2 && word[1] == option.shortName))
            return &option;
    return nullptr;
}

// "-n8": the short name of an option that takes its value joined.
bool IsJoined(std::span<const OptionWord> options, const std::string& word) {
    // A joined word needs at least one character after the short name and must not start with
    // "--". So "-n" alone and "--n8" are left to the other paths.
    if (word.size() <= 2 || word[0] != '-' || word[1] == '-') return false;
    for (const OptionWord& option : options)
        if (option.joined && option.shortName == word[1]) return true;
    return false;
}

}  // namespace

// from_chars must consume every character, so "8x" or " 8" fails, as does an empty text. A number
// too large for 64 bits also fails. With least 1 and most 10, "12" parses but fails the range
// check.
bool ReadWholeNumber(const std::string& text, std::uint64_t least, std::uint64_t most, std::uint64_t& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty() && value >= least && value <= most;
}

ApplyOption Sets(bool& flag) {
    // The lambda keeps a reference, so the flag must outlive the returned ApplyOption. The value
    // is ignored, and setting a flag always succeeds.
    return [&flag](const std::string&) { return flag = true, std::string(); };
}

ApplyOption Appends(std::vector<std::string>& list) {
    return [&list](const std::string& value) { return list.push_back(value), std::string(); };
}

ApplyOption SetsProcess(std::optional<std::uint32_t>& pid) {
    return [&pid](const std::string& value) {
        std::uint64_t n = 0;
        // Accepts 0 to 4294967295. "-1", "4294967296" or "12abc" give this usage error and leave
        // pid unchanged.
        if (!ReadWholeNumber(value, 0, 0xFFFFFFFF, n)) return "option '--pid' needs a process number, not '" + value + "'";
        pid = static_cast<std::uint32_t>(n);
        return std::string();
    };
}

// Words are read left to right. The first error, or --help, returns at once with what was gathered
// so far.
WordsRead ReadOptionWords(std::span<const std::string> words, const CommandWords& command) {
    WordsRead read;
    // The output option exists for every command and writes into `read`. It is looked up before
    // the command's own table, so a table entry with the same name is never reached.
    const OptionWord output{"--output", 'o', OptionValue::kTaken,
                            [&read](const std::string& v) { return read.output = v, std::string(); },
                            command.outputNeeds};
    const auto fail = [&read](std::string error) {
        read.error = std::move(error);
        return read;
    };
    bool operandsOnly = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string word = words[i];
        // An operand is a lone "-", an empty word, anything not starting with '-', or every word
        // after "--".
        if (operandsOnly || word == "-" || word.empty() || word[0] != '-') {
            read.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            operandsOnly = true;
            continue;
        }
        std::string value;
        bool hasValue = false;
        // Only words starting with "--" are split at the first '=', so "--name=a=b" gives the
        // value "a=b". "-o=x" is not split and is looked up whole.
        if (const auto equals = word.find('='); word.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = word.substr(equals + 1);
            word.resize(equals);
            hasValue = true;
        } else if (IsJoined(command.options, word)) {
            value = word.substr(2);
            word.resize(2);
            hasValue = true;
        }
        // This is checked after the split, so "--help=x" also counts as help.
        if (word == "--help" || word == "-h") {
            read.help = true;
            return read;
        }
        // "--raw=1" is not taken here. It falls to the lookup, where it is unknown unless a table
        // names it.
        if (word == "--raw" && !hasValue) {
            read.raw = true;
            continue;
        }
        const OptionWord* option = Lookup({&output, 1}, word);
        if (option == nullptr) option = Lookup(command.options, word);
        if (option == nullptr || (option->value == OptionValue::kBare && hasValue))
            return fail("unknown option '" + words[i] + "' for '" + std::string(command.command) + "'");
        const bool takesValue = option->value == OptionValue::kTaken;
        if (!takesValue && hasValue) return fail("option '" + word + "' takes no value");
        if (takesValue && !hasValue) {
            // An option that takes a value fails if it is the last word. Otherwise the next word
            // becomes its value even if it starts with '-', and i moves past it.
            if (i + 1 >= words.size()) return fail("option '" + word + "' needs " + std::string(option->needs));
            value = words[++i];
        }
        // An empty output name would mean standard output, so "--output=" is refused here.
        if (option == &output && value.empty()) return fail("option '" + word + "' needs a file name");
        if (std::string error = option->apply(value); !error.empty()) return fail(error);
    }
    return read;
}

}  // namespace morvane::cli
