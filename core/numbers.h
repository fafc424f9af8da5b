// Numbers as text and text as numbers, and the two arithmetic operations the
// conversions compute with.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/text.h"

namespace morvane {

Text ToText(std::int32_t value);      // "%d"
Text ToText(std::uint8_t value);      // "%u"
Text HexText(std::int32_t value);     // "%X" of the value as unsigned 32-bit
std::uint8_t ToByte(std::string_view t);
std::uint8_t ToByte(std::int64_t value);
std::int32_t ToInt(std::string_view t);
Text NarrowFullWidth(std::string_view t);
std::int32_t ParseLeadingInt(std::string_view t);

// The one-byte form of the full-width two-byte unit (lead, trail), or 0 when
// the unit has none: A3 A1..A3 FE, the full-width space, tilde and asterisks.
char NarrowFormOf(unsigned char lead, unsigned char trail);

// ParseLeadingInt fed one byte at a time, for text that arrives in pieces:
// white space, a sign, then decimal digits modulo 2^32; the first other byte
// ends the number and nothing after it counts.
class LeadingIntReader {
public:
    void Put(char c);
    // The number has ended; further bytes change nothing.
    bool Done() const { return phase_ == Phase::Done; }
    std::int32_t Value() const { return static_cast<std::int32_t>(negative_ ? 0u - value_ : value_); }

private:
    enum class Phase { Space, Digits, Done } phase_ = Phase::Space;
    bool negative_ = false;
    std::uint32_t value_ = 0;
};

double Power(double base, double exponent);
std::int64_t TruncToInt(double x);

}  // namespace morvane
