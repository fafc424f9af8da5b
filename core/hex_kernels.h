// Bulk hexadecimal encoding and pair decoding over raw buffers: the digit
// rule and its SIMD kernels, shared by the hex codecs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace morvane {

// The value of one input byte as a hex digit: c-87 from 'a' up, c-55 from 'A'
// up, c-48 below. Any byte has a value; non-digits just give odd ones.
constexpr std::int32_t DigitValue(unsigned char c) {
    return c >= 97 ? c - 87 : c >= 65 ? c - 55 : static_cast<std::int32_t>(c) - 48;
}

// The two upper-case digits of each byte value, high digit first.
inline constexpr auto kHexOfByte = [] {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> table{};
    for (unsigned b = 0; b < 256; ++b) table[b] = {kDigits[b >> 4], kDigits[b & 15]};
    return table;
}();

// Writes two upper-case hex digits per input byte, high digit first (2*n chars).
void EncodeHex(const unsigned char* in, std::size_t n, char* out);

// Reads `pairs` two-byte pieces and writes one byte each: (16*v1 + v2) mod 256.
// With zeroToLineFeed a resulting 00 is written as 0A instead.
void DecodeHexPairs(const char* in, std::size_t pairs, unsigned char* out, bool zeroToLineFeed);

// The half-width space, the tab and the line breaks: what a decoder that
// reads spaced hex skips between digits.
constexpr bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// DecodeHexPairs up to the first group of pieces where a blank may stand;
// returns the pieces decoded. The rest is for a byte-wise reader; bytes of
// `out` past the pieces decoded may have been written over.
std::size_t DecodeHexPairsUntilBlank(const char* in, std::size_t pairs, unsigned char* out, bool zeroToLineFeed);

}  // namespace morvane
