/*
 * Names a character for error messages: a printable ASCII byte in quotes, such as 'G', otherwise
 * its bytes in hex, taking two bytes after a byte of 80 or above when both are there, so D6 D0
 * gives "character D6 D0" and a space gives "byte 20".
 */
#include "cli/text_position.h"

#include <algorithm>
#include <cstdio>

namespace morvane::cli {

std::string DescribeCharacter(const unsigned char* p, std::size_t available) {
    if (p[0] > 0x20 && p[0] < 0x7F) return std::string("'") + static_cast<char>(p[0]) + "'";
    const std::size_t n = p[0] >= 0x80 ? std::min<std::size_t>(2, available) : 1;
    std::string text = n == 1 ? "byte" : "character";
    char hex[4];
    for (std::size_t k = 0; k < n; ++k) {
        std::snprintf(hex, sizeof hex, " %02X", p[k]);
        text += hex;
    }
    return text;
}

}  // namespace morvane::cli
