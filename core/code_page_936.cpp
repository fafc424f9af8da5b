// The code page's table, asked of the platform's conversion once.
#include "core/code_page_936.h"

#include <algorithm>

#include "core/encoding.h"

namespace morvane {
namespace {

std::uint16_t UnitOf(const ByteSet& utf16, std::size_t k) {
    return static_cast<std::uint16_t>(utf16[2 * k] | utf16[2 * k + 1] << 8);
}

ByteSet ToUtf16(const ByteSet& cp936) { return ConvertEncoding(cp936, "CP936", "UTF-16LE"); }

// Fills the pairs lead+trail for trail in [first, last). One conversion settles
// a whole range when every pair in it is a character; failing ranges are
// halved, so a row costs a few dozen conversions instead of 256.
void FillPairs(std::vector<std::uint16_t>& unitOf, unsigned lead, unsigned first, unsigned last) {
    ByteSet bytes;
    bytes.reserve(2 * (last - first));
    for (unsigned trail = first; trail < last; ++trail) {
        bytes.push_back(static_cast<std::uint8_t>(lead));
        bytes.push_back(static_cast<std::uint8_t>(trail));
    }
    const ByteSet units = ToUtf16(bytes);
    if (units.size() == 2 * (last - first)) {
        for (unsigned k = 0; k < last - first; ++k) unitOf[lead * 256 + first + k] = UnitOf(units, k);
        return;
    }
    // A single pair that failed is no character. (One that converted to two
    // code units would be beyond 16 bits; code page 936 has none.)
    if (last - first == 1) return;
    const unsigned middle = first + (last - first) / 2;
    FillPairs(unitOf, lead, first, middle);
    FillPairs(unitOf, lead, middle, last);
}

}  // namespace

CodePage936 BuildCodePage936() {
    CodePage936 page;
    page.unitOf_.assign(65536, kNoUnit);
    for (unsigned b = 0; b < 256; ++b) {
        const ByteSet units = ToUtf16(ByteSet{static_cast<std::uint8_t>(b)});
        if (units.size() == 2)
            std::fill_n(page.unitOf_.begin() + b * 256, 256, UnitOf(units, 0));
        else
            page.isLead_[b] = 1;
    }
    for (unsigned lead = 0; lead < 256; ++lead)
        if (page.isLead_[lead]) FillPairs(page.unitOf_, lead, 0, 256);

    // The way back: one-byte characters first, then pairs in byte order.
    page.bytesOf_.assign(65536, kNoBytes);
    for (unsigned b = 0; b < 256; ++b) {
        const std::uint16_t unit = page.unitOf_[b * 256];
        if (!page.isLead_[b] && page.bytesOf_[unit] == kNoBytes) page.bytesOf_[unit] = static_cast<std::uint16_t>(b);
    }
    for (unsigned lead = 0; lead < 256; ++lead) {
        if (!page.isLead_[lead]) continue;
        for (unsigned trail = 0; trail < 256; ++trail) {
            const std::uint16_t unit = page.unitOf_[lead * 256 + trail];
            if (unit != kNoUnit && page.bytesOf_[unit] == kNoBytes)
                page.bytesOf_[unit] = static_cast<std::uint16_t>(lead * 256 + trail);
        }
    }

    unsigned low = 256, high = 0, count = 0;
    for (unsigned b = 0; b < 256; ++b) {
        if (!page.isLead_[b]) continue;
        low = std::min(low, b);
        high = std::max(high, b);
        ++count;
    }
    page.leadsContiguous_ = count > 0 && high - low + 1 == count;
    page.leadLow_ = static_cast<std::uint8_t>(low & 0xFF);
    page.leadHigh_ = static_cast<std::uint8_t>(high);
    return page;
}

const CodePage936& Cp936() {
    static const CodePage936 page = BuildCodePage936();
    return page;
}

}  // namespace morvane
