// Reading signatures into values and masks, token by token.
#include "search/pattern.h"

#include <array>
#include <cstdio>

namespace morvane::search {
namespace {

// What one character of a pattern is.
constexpr std::uint8_t kWild = 16, kSpace = 17, kBad = 255;

// Gives every byte a class at compile time: 0 to 15 for hex digits of either case, kWild for '?',
// kSpace for white space and kBad for anything else, so each character is classified with one
// lookup.
constexpr std::array<std::uint8_t, 256> MakeClasses() {
    std::array<std::uint8_t, 256> classes{};
    for (auto& c : classes) c = kBad;
    for (int d = 0; d < 10; ++d) classes['0' + d] = static_cast<std::uint8_t>(d);
    for (int d = 0; d < 6; ++d) {
        classes['A' + d] = static_cast<std::uint8_t>(10 + d);
        classes['a' + d] = static_cast<std::uint8_t>(10 + d);
    }
    classes['?'] = kWild;
    // Only these four count as white space, so a form feed, for example, is kBad.
    for (const char c : {' ', '\t', '\r', '\n'}) classes[static_cast<unsigned char>(c)] = kSpace;
    return classes;
}
constexpr std::array<std::uint8_t, 256> kClasses = MakeClasses();

std::uint8_t ClassOf(char c) { return kClasses[static_cast<unsigned char>(c)]; }

// A reading without a pattern; character stays 0 for faults that have no offending byte.
PatternReading Refuse(PatternFault::Kind kind, std::size_t column, std::uint8_t character = 0) {
    PatternReading reading;
    reading.fault = PatternFault{kind, column, character};
    return reading;
}

}  // namespace

// Every byte gets mask FF, so the pattern accepts exactly these bytes and nothing else.
Pattern Pattern::Exact(std::string_view bytes) {
    Pattern pattern;
    pattern.values.assign(bytes.begin(), bytes.end());
    pattern.masks.assign(bytes.size(), 0xFF);
    return pattern;
}

std::string PatternFault::Describe() const {
    switch (kind) {
        case Kind::Empty: return "no bytes to find";
        case Kind::OnlyWildcards: return "nothing but wildcards, which would match anywhere";
        case Kind::OddDigits:
            return "column " + std::to_string(column) + ": a digit without its pair (a packed run needs an even number of digits)";
        case Kind::BadCharacter: break;
    }
    // Sixteen characters hold either "'c'" or "byte XX" with its terminator.
    char shown[16];
    // Printable ASCII other than space is shown quoted, any other byte in hex, so 0xC3 reads "byte
    // C3".
    if (character >= 0x21 && character < 0x7F) std::snprintf(shown, sizeof shown, "'%c'", character);
    else std::snprintf(shown, sizeof shown, "byte %02X", character);
    return "column " + std::to_string(column) + ": " + shown + " is not a hex digit, '?' or space";
}

PatternReading ReadPattern(std::string_view text) {
    Pattern pattern;
    bool anyFixed = false;
    std::size_t i = 0;
    while (i < text.size()) {
        if (ClassOf(text[i]) == kSpace) {
            ++i;
            continue;
        }
        // One token: characters up to the next white space, each checked in turn.
        std::size_t end = i;
        // Columns count from 1, so in "8B G5" the G at index 3 reports column 4.
        for (; end < text.size() && ClassOf(text[end]) != kSpace; ++end)
            if (ClassOf(text[end]) == kBad) return Refuse(PatternFault::Kind::BadCharacter, end + 1, static_cast<std::uint8_t>(text[end]));
        if (end - i == 1 && text[i] == '?') {
            pattern.values.push_back(0);
            pattern.masks.push_back(0);
            i = end;
            continue;
        }
        // The token's last character sits at index end - 1, so its column is end; in "8B 123" that
        // is column 6.
        if ((end - i) % 2 != 0) return Refuse(PatternFault::Kind::OddDigits, end);
        for (; i < end; i += 2) {
            std::uint8_t value = 0, mask = 0;
            for (std::size_t k = 0; k < 2; ++k) {
                const std::uint8_t digit = ClassOf(text[i + k]);
                // The first character of a pair is the high nibble, so "?5" gives value 05 mask 0F
                // and "F?" gives F0 mask F0.
                const int shift = k == 0 ? 4 : 0;
                if (digit == kWild) continue;
                value = static_cast<std::uint8_t>(value | digit << shift);
                mask = static_cast<std::uint8_t>(mask | 0xF << shift);
            }
            anyFixed = anyFixed || mask != 0;
            pattern.values.push_back(value);
            pattern.masks.push_back(mask);
        }
    }
    // Empty is tested first, so text of white space only reports Empty rather than OnlyWildcards.
    if (pattern.values.empty()) return Refuse(PatternFault::Kind::Empty, 0);
    if (!anyFixed) return Refuse(PatternFault::Kind::OnlyWildcards, 0);
    return PatternReading{std::move(pattern), {}};
}

std::string FormatPattern(const Pattern& pattern) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        if (k > 0) text += ' ';
        const unsigned v = pattern.values[k], m = pattern.masks[k];
        // A free nibble prints as '?', so the text reads back through ReadPattern to the same
        // values and masks.
        text += (m & 0xF0) ? kDigits[v >> 4] : '?';
        text += (m & 0x0F) ? kDigits[v & 0xF] : '?';
    }
    return text;
}

}  // namespace morvane::search
