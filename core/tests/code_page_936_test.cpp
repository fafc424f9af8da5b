// The code page's table says, both ways, what the platform's own conversion
// says: the C library's iconv on Linux, the system's code page on Windows.
#include "core/code_page_936.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/hex.h"
#include "core/tests/byte_text.h"
#include "core/tests/platform_reference.h"


namespace morvane {
namespace {

using testing::B;

// The code unit the platform reads from these bytes, or nothing when they are
// not exactly one character.
std::optional<std::uint16_t> PlatformUnitOf(const std::string& bytes) {
    const auto utf16 = testing::ReferenceUtf16(bytes);
    if (!utf16 || utf16->size() != 2) return std::nullopt;
    return static_cast<std::uint16_t>(static_cast<unsigned char>((*utf16)[0]) | static_cast<unsigned char>((*utf16)[1]) << 8);
}

// The platform's code page 936 text of one code unit: its exact form, or
// whatever stands in for a unit it lacks.
std::string PlatformTextOf(std::uint16_t unit) {
#ifdef _WIN32
    return WideBytesToText(ByteSet{static_cast<std::uint8_t>(unit & 0xFF), static_cast<std::uint8_t>(unit >> 8)});
#else
    return testing::ReferenceIconv("CP936", "UTF-16LE", B({unit & 0xFF, unit >> 8})).value_or("?");
#endif
}

TEST(CodePage936, BytesToCodeUnitsAgreeWithThePlatform) {
    const CodePage936& page = Cp936();
    for (unsigned first = 0; first < 256; ++first) {
        const auto lead = static_cast<std::uint8_t>(first);
        ASSERT_EQ(page.IsLead(lead), !PlatformUnitOf(B({lead})).has_value()) << first;
        if (!page.IsLead(lead)) {
            ASSERT_EQ(page.UnitOfByte(lead), *PlatformUnitOf(B({lead}))) << first;
            for (unsigned next : {0u, 0x41u, 0xFFu}) ASSERT_EQ(page.UnitAt(lead, static_cast<std::uint8_t>(next)), page.UnitOfByte(lead));
            continue;
        }
        for (unsigned second = 0; second < 256; ++second) {
            const auto trail = static_cast<std::uint8_t>(second);
            const auto platform = PlatformUnitOf(B({lead, trail}));
            ASSERT_EQ(page.UnitOfPair(lead, trail), platform.value_or(kNoUnit)) << first << " " << second;
            ASSERT_EQ(page.UnitAt(lead, trail), page.UnitOfPair(lead, trail));
        }
    }
}

TEST(CodePage936, CodeUnitsToBytesAgreeWithThePlatform) {
    const CodePage936& page = Cp936();
    for (unsigned u = 1; u < 0x10000; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) continue;
        const auto unit = static_cast<std::uint16_t>(u);
        const std::string text = PlatformTextOf(unit);
        const std::uint16_t bytes = page.BytesOf(unit);
        if (bytes != kNoBytes) {
            ASSERT_EQ(text, bytes < 0x100 ? B({bytes}) : B({bytes >> 8, bytes & 0xFF})) << u;
            // Read back, the bytes give the unit again.
            ASSERT_EQ(bytes < 0x100 ? page.UnitOfByte(static_cast<std::uint8_t>(bytes))
                                    : page.UnitOfPair(static_cast<std::uint8_t>(bytes >> 8), static_cast<std::uint8_t>(bytes & 0xFF)),
                      unit);
        } else {
            // No exact form: '?' or, with the system's best fit on Windows,
            // some other character, but never one that reads back as the unit.
            ASSERT_FALSE(text.empty()) << u;
            ASSERT_NE(PlatformUnitOf(text), std::optional<std::uint16_t>(unit)) << u;
        }
    }
}

}  // namespace
}  // namespace morvane
