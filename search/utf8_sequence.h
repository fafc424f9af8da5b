// One UTF-8 sequence, as the scanner reads it: the reader decodes with it
// and the quick pass bounds with it, so the two see the same characters.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvane::search {

// The sequence that starts with the byte p[0] (80 hex or more), of the `n`
// bytes at `p`: its length, with its code point in `c`, or 0 if the bytes
// start no whole sequence (no overlong forms, no surrogates, nothing past
// 10FFFF; a sequence cut short by the end of the bytes is none).
inline std::size_t Utf8SequenceAt(const std::uint8_t* p, std::size_t n, char32_t& c) {
    const std::uint8_t b = p[0];
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the second byte's range; later ones are any continuation
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0Fu;
        low = b == 0xE0 ? 0xA0 : 0x80;
        high = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07u;
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || length > n || p[1] < low || p[1] > high) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80) return 0;
        c = c << 6 | (p[k] & 0x3Fu);
    }
    return length;
}

}  // namespace morvane::search
