// A byte pattern as users write signatures: bytes, whole-byte wildcards and
// one-nibble wildcards, read once from text and then matched as values and masks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::search {

// Byte k matches b when (b & masks[k]) == values[k]. A mask is FF for a whole
// byte, F0 or 0F when one nibble is free, 00 for any byte; a value has no bit
// outside its mask.
struct Pattern {
    std::vector<std::uint8_t> values;
    std::vector<std::uint8_t> masks;

    std::size_t size() const { return values.size(); }
    bool MatchesAt(const std::uint8_t* bytes) const {
        for (std::size_t k = 0; k < values.size(); ++k)
            if ((bytes[k] & masks[k]) != values[k]) return false;
        return true;
    }
    // The same bytes, for a pattern written in any text.
    static Pattern Exact(std::string_view bytes);
    bool operator==(const Pattern&) const = default;
};

// Why a text is no pattern, and where: the column counts characters from 1.
// Every character before a fault is ASCII, so the column is also the byte
// offset plus one, whatever the text's encoding.
struct PatternFault {
    enum class Kind {
        Empty,          // nothing but white space
        BadCharacter,   // not a hex digit, '?' or white space
        OddDigits,      // a packed run with a digit left without its pair
        OnlyWildcards,  // would match anything
    };
    Kind kind = Kind::Empty;
    std::size_t column = 0;     // 0 for Empty and OnlyWildcards, which have no place
    std::uint8_t character = 0; // the offending byte, for BadCharacter

    // An English sentence for the command line, such as
    // "column 4: 'G' is not a hex digit, '?' or space".
    std::string Describe() const;
};

struct PatternReading {
    std::optional<Pattern> pattern;
    PatternFault fault;  // meaningful only without a pattern
};

// Reads a signature in the forms Morvane writes and users paste:
//   pair-split   8B ?5 F? 89     (tokens between white space: space, tab, line ends)
//   packed       8B?5F?89        (a token of any even number of digits)
//   whole bytes  8B ?? 89  or  8B ? 89  (a lone '?' token is one whole byte)
// Digits in either case; a '?' in place of one digit frees that nibble.
PatternReading ReadPattern(std::string_view text);

// The pair-split form with upper-case digits: "8B ?5 F? ??".
std::string FormatPattern(const Pattern& pattern);

}  // namespace morvane::search
