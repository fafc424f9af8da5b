// GBK bytes of test texts, from the core's code page 936 table.
#include "search/tests/scan_helpers.h"

#include <stdexcept>

#include "core/code_page_936.h"

namespace morvane::search::testing {

// ASCII passes through as one byte; other characters are looked up in the code page table, whose
// value holds a two-byte code high byte first, and values under 0x100 give a single byte.
// Characters beyond 0xFFFF or absent from the table throw.
Bytes GbkBytes(const std::string& utf8) {
    Bytes out;
    for (char32_t c : FromUtf8(utf8)) {
        if (c < 0x80) {
            out.push_back(static_cast<std::uint8_t>(c));
            continue;
        }
        const std::uint16_t b = Cp936().BytesOf(static_cast<std::uint16_t>(c));
        if (c >= 0x10000 || b == kNoBytes) throw std::invalid_argument("a test text the code page lacks");
        if (b >= 0x100) out.push_back(static_cast<std::uint8_t>(b >> 8));
        out.push_back(static_cast<std::uint8_t>(b & 0xFF));
    }
    return out;
}

}  // namespace morvane::search::testing
