// GBK bytes of test texts, from the scanner's own view of code page 936.
#include "search/tests/scan_helpers.h"

#include <map>

#include "search/gbk_units.h"

namespace morvane::search::testing {

Bytes GbkBytes(const std::string& utf8) {
    static const std::map<char32_t, std::uint16_t> bytesOf = [] {
        std::map<char32_t, std::uint16_t> m;
        const GbkUnits& gbk = Gbk();
        for (unsigned i = 0x8000; i < 65536; ++i)
            if (gbk.unitOf[i] != kNoCharacter) m.emplace(gbk.unitOf[i], static_cast<std::uint16_t>(i));
        return m;
    }();
    Bytes out;
    for (char32_t c : FromUtf8(utf8)) {
        if (c < 0x80) {
            out.push_back(static_cast<std::uint8_t>(c));
            continue;
        }
        const std::uint16_t b = bytesOf.at(c);
        out.push_back(static_cast<std::uint8_t>(b >> 8));
        out.push_back(static_cast<std::uint8_t>(b & 0xFF));
    }
    return out;
}

}  // namespace morvane::search::testing
