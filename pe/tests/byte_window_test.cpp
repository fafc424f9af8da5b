// The bounds of the byte windows: a field is handed out, or written, only
// when it lies wholly inside, whatever offsets a damaged image holds.
#include "pe/byte_window.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

namespace morvane::pe {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

TEST(ByteWindows, FieldsAreHandedOutOnlyWhollyInside) {
    const std::array<std::uint8_t, 8> bytes{1, 2, 3, 4, 5, 6, 7, 8};
    const ByteWindow window(bytes);
    const struct {
        std::uint64_t offset, length;
        bool inside;
    } cases[] = {
        {0, 8, true},  {4, 4, true},  {8, 0, true},     {7, 1, true},     {7, 2, false},
        {9, 0, false}, {0, 9, false}, {kMax, 1, false}, {4, kMax, false}, {kMax, kMax, false},
    };
    for (const auto& c : cases) EXPECT_EQ(window.Contains(c.offset, c.length), c.inside) << c.offset << "+" << c.length;

    EXPECT_EQ(window.Read<std::uint32_t>(4), 0x08070605u);
    EXPECT_EQ(window.Read<std::uint32_t>(5), std::nullopt);
    EXPECT_EQ(window.Read<std::uint8_t>(kMax), std::nullopt);
    EXPECT_EQ(ByteWindow(nullptr, 0).Read<std::uint8_t>(0), std::nullopt);
}

TEST(ByteWindows, TextsNeedTheirTerminatorInside) {
    const std::array<std::uint8_t, 6> bytes{'a', 'b', 0, 'c', 'd', 'e'};
    const ByteWindow window(bytes);
    EXPECT_EQ(window.TextAt(0), "ab");
    EXPECT_EQ(window.TextAt(2), "");
    EXPECT_EQ(window.TextAt(3), std::nullopt);  // "cde" runs to the end unterminated
    EXPECT_EQ(window.TextAt(6), std::nullopt);
    EXPECT_EQ(window.TextAt(kMax), std::nullopt);
}

TEST(ByteWindows, WritesOutsideChangeNothing) {
    std::array<std::uint8_t, 6> bytes{};
    const WritableByteWindow window(bytes.data(), 4);  // the last two bytes lie outside
    EXPECT_TRUE(window.Write<std::uint16_t>(2, 0xBBAA));
    EXPECT_FALSE(window.Write<std::uint16_t>(3, 0xFFFF));
    EXPECT_FALSE(window.Write<std::uint8_t>(kMax, 0xFF));
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 6>{0, 0, 0xAA, 0xBB, 0, 0}));
    // A writable window reads through the same bounds.
    const ByteWindow& readOnly = window;
    EXPECT_EQ(readOnly.Read<std::uint16_t>(2), 0xBBAA);
    EXPECT_EQ(readOnly.Read<std::uint16_t>(3), std::nullopt);
}

}  // namespace
}  // namespace morvane::pe
