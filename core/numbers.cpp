// Numbers as text, text as numbers, and the two arithmetic operations.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/code_page_936.h"
#include "core/numbers.h"

namespace morvane {
namespace {

template <class Unsigned>
Text DigitsOf(Unsigned value, int base) {
    // Sixteen characters hold the longest result used here: "-2147483648" for int32 in decimal is
    // 11, and a uint32 in hex is 8.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, base).ptr;
    return Text(digits, end);
}

// The same set as isspace in the C locale: space, tab, line feed, vertical tab, form feed and
// carriage return.
constexpr bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

char NarrowFormOf(unsigned char lead, unsigned char trail) {
    // Row A3 maps trail A1..FE onto ASCII 21..7E, so A3 B1 gives '1'. In row A1 only the four
    // trails below have a narrow form, and every other pair gives 0.
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) return static_cast<char>(trail - 0x80);
    if (lead != 0xA1) return 0;
    switch (trail) {
        case 0xA1: return ' ';
        case 0xAB: return '~';
        case 0xEE:
        case 0xEF: return '*';
        default: return 0;
    }
}

Text ToText(std::int32_t value) { return DigitsOf(value, 10); }

Text ToText(std::uint8_t value) { return DigitsOf(value, 10); }

Text HexText(std::int32_t value) {
    // Negative values come out in two's complement, so -1 gives "FFFFFFFF". to_chars writes
    // lower-case letters, and the transform raises them.
    Text hex = DigitsOf(static_cast<std::uint32_t>(value), 16);
    std::transform(hex.begin(), hex.end(), hex.begin(),
                   [](char c) { return c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c; });
    return hex;
}

Text NarrowFullWidth(std::string_view t) {
    Text narrow;
    narrow.reserve(t.size());
    for (std::size_t i = 0; i < t.size();) {
        if (!IsLeadByte(t[i])) {
            narrow.push_back(t[i++]);
            continue;
        }
        // Stops at a lead byte that IsLoneLeadByte rejects, dropping that byte and everything
        // after it.
        if (IsLoneLeadByte(t, i)) break;
        const char one = NarrowFormOf(static_cast<unsigned char>(t[i]), static_cast<unsigned char>(t[i + 1]));
        if (one != 0) {
            narrow.push_back(one);
        } else {
            narrow.append(t.substr(i, 2));
        }
        i += 2;
    }
    return narrow;
}

void LeadingIntReader::Put(char c) {
    const bool digit = c >= '0' && c <= '9';
    // Leading C spaces are skipped. A digit, '-' or '+' starts the number and records its sign,
    // and any other character ends reading at once. For "  -12x" the sign is negative, the value
    // is 12, and 'x' ends the digits.
    switch (phase_) {
        case Phase::Space:
            if (IsCSpace(c)) return;
            phase_ = digit || c == '-' || c == '+' ? Phase::Digits : Phase::Done;
            negative_ = c == '-';
            if (digit) value_ = static_cast<std::uint32_t>(c - '0');
            return;
        case Phase::Digits:
            // Unsigned arithmetic wraps modulo 2^32 with no overflow to worry about.
            if (digit) value_ = value_ * 10u + static_cast<std::uint32_t>(c - '0');
            else phase_ = Phase::Done;
            return;
        case Phase::Done: return;
    }
}

std::int32_t ParseLeadingInt(std::string_view t) {
    LeadingIntReader reader;
    // Stops feeding as soon as the reader is done, so the rest of the text is never looked at.
    for (std::size_t i = 0; i < t.size() && !reader.Done(); ++i) reader.Put(t[i]);
    return reader.Value();
}

// Full-width forms are narrowed first, so A3 B1 A3 B2 reads as 12.
std::int32_t ToInt(std::string_view t) { return ParseLeadingInt(NarrowFullWidth(t)); }

// Keeps only the low eight bits: 300 gives 44 and -1 gives 255.
std::uint8_t ToByte(std::string_view t) { return static_cast<std::uint8_t>(ToInt(t)); }

std::uint8_t ToByte(std::int64_t value) { return static_cast<std::uint8_t>(value); }

double Power(double base, double exponent) { return std::pow(base, exponent); }

std::int64_t TruncToInt(double x) {
    // Converting a NaN or an out-of-range double is undefined: NaN reads as 0
    // and values beyond the 64-bit range saturate.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    // 2^63 itself is out of range and -2^63 is in range, hence >= on the top and < on the bottom.
    // Values in range truncate toward zero, so -3.7 gives -3.
    if (std::isnan(x)) return 0;
    if (x >= kTwoTo63) return std::numeric_limits<std::int64_t>::max();
    if (x < -kTwoTo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(x);
}

}  // namespace morvane
