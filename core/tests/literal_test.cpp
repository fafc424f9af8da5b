/*
 * Tests the byte-set literal in both directions. FormatByteSetLiteral writes each byte as a
 * decimal value, joins them with commas and wraps them in braces. ParseByteSetLiteral drops the
 * literal's first byte, splits the rest at commas and reads each item with ToByte. The tests pin
 * this against fixed cases, against a SplitText and ToByte reference, and through random round
 * trips. Formatting pumps the WindowTies it is given once per block of K bytes and stops when a
 * pump returns false.
 */
#include "core/literal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/hex.h"
#include "core/numbers.h"
#include "core/tests/byte_text.h"

namespace morvane {
namespace {

// Block size of the event pump, used to build a text just over three blocks long.
constexpr std::size_t K = kBytesPerEventPump;

using testing::B;

ByteSet Bytes(std::string_view s) { return ByteSet(s.begin(), s.end()); }

// Counts pumps and answers false on the pump numbered stopAtPump. The count is raised before the
// comparison, so the default of 0 never stops.
class ScriptedTies final : public WindowTies {
public:
    explicit ScriptedTies(long stopAtPump = 0) : stopAtPump_(stopAtPump) {}
    // Example: with stopAtPump 1 the first call raises pumps to 1 and returns false.
    bool ProcessPendingEvents() override { return ++pumps != stopAtPump_; }

    long pumps = 0;

private:
    long stopAtPump_;
};

TEST(FormatByteSetLiteral, ListsDecimalValuesInBraces) {
    std::string everyValue = "{";
    ByteSet everyByte;
    for (int b = 0; b < 256; ++b) {
        everyByte.push_back(static_cast<std::uint8_t>(b));
        // A comma follows every value except 255, which closes the list. So the last value written
        // carries the closing brace, and an empty set gives only "{".
        everyValue += std::to_string(b) + (b == 255 ? "}" : ",");
    }
    const struct {
        ByteSet bytes;
        std::string expected;
    } cases[] = {
        {Bytes("A"), "{65}"},
        {Bytes("\xD6\xD0"), "{214,208}"},
        {Bytes("A\xD6\xD0"), "{65,214,208}"},
        {Bytes("\n"), "{10}"},
        {{0xFF}, "{255}"},
        {{0x00, 0x07}, "{0,7}"},
        {{}, "{"},
        {everyByte, everyValue},
    };
    // Each case gets a fresh DetachedTies, so no state carries over from the case before.
    for (const auto& c : cases) {
        DetachedTies ties;
        EXPECT_EQ(FormatByteSetLiteral(c.bytes, ties), c.expected);
    }
}

// Worked items: "{300,-1,-191}" reads 300 mod 256 = 44, -1 as 255, and -191 as 256 - 191 = 65.
// "65,66}" loses its '6', so "5" reads as 5 and "66}" as 66.
TEST(ParseByteSetLiteral, DropsTheFirstByteAndReadsTheNumberAtTheStartOfEachItem) {
    const struct {
        std::string literal;
        std::string expected;
    } cases[] = {
        {"{65}", "A"},
        {"{65,214,208}", "A\xD6\xD0"},
        {"{", ""},
        {"", ""},
        {"{}", B({0})},
        {"{65,66,}", B({0x41, 0x42, 0})},
        {"{65,,66}", B({0x41, 0, 0x42})},
        {"{65,66,", "AB"},
        {"{65,66", "AB"},
        {"65,66}", B({5, 0x42})},
        {"[65,66]", "AB"},
        {"{256,65}", B({0, 0x41})},
        {"{300,-1,-191}", B({0x2C, 0xFF, 0x41})},
        {"{65, 66}", "AB"},
        {"{6 6,0x41}", B({6, 0})},
        {"\xA3\xFB" "65,66}", B({0, 0x42})},        // a full-width brace loses one byte only
        {"{65\xA3\xAC" "66}", "A"},                 // a full-width comma is no separator
        {"{\xA3\xB6\xA3\xB5}", "A"},                // full-width digits count
        {"{65,\xD6,66}", B({0x41, 0})},             // this comma is the second byte of a character
        {"{65,\xD6", B({0x41, 0})},                  // a lone lead byte stays in the last item
    };
    for (const auto& c : cases) {
        const ByteSet bytes = ParseByteSetLiteral(c.literal);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expected) << "'" << c.literal << "'";
    }
}

TEST(ParseByteSetLiteral, MatchesSplittingAtCommasAndReadingEachItem) {
    // The reference: everything after the first byte, split at "," by
    // SplitText, each item read with ToByte.
    const std::string pieces[] = {"1", "25", "7", ",", ",", " ", "-", "}", "\xA3\xB1", "\xA3\xAC", "\xD6", "\xA1\xA1", "x"};
    // A fixed seed keeps every failing literal reproducible.
    std::mt19937 rng(1024);
    for (int round = 0; round < 5000; ++round) {
        std::string literal;
        const int length = std::uniform_int_distribution<int>(0, 14)(rng);
        for (int i = 0; i < length; ++i) literal += pieces[std::uniform_int_distribution<int>(0, std::size(pieces) - 1)(rng)];
        ByteSet expected;
        // SplitText drops an empty tail, so "{65,66," yields two items. The tail "}" of "{65,66,}"
        // is kept and reads as 0.
        for (const Text& item : SplitText(TextMid(literal, 2, TextLength(literal) - 1), ",")) expected.push_back(ToByte(item));
        ASSERT_EQ(ParseByteSetLiteral(literal), expected) << "'" << literal << "'";
    }
}

TEST(ByteSetLiteral, RandomTextsGoThereAndBack) {
    std::mt19937 rng(65);
    for (int round = 0; round < 500; ++round) {
        std::string text;
        const int length = std::uniform_int_distribution<int>(0, 300)(rng);
        // Bytes are drawn from 1 to 255, so no zero byte appears; a Text never holds one.
        for (int i = 0; i < length; ++i) text.push_back(static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng)));
        DetachedTies ties;
        const Text literal = FormatByteSetLiteral(ToByteSet(text), ties);
        ASSERT_EQ(ToText(ParseByteSetLiteral(literal)), text) << literal;
    }
}

TEST(FormatByteSetLiteral, PumpsOncePerBlockAndStopsWhenAskedTo) {
    // 3 * K + 5 bytes: three full blocks, each pumped once, and a five-byte tail that is not
    // pumped.
    const ByteSet bytes(3 * K + 5, 0x41);
    ScriptedTies ties;
    const Text literal = FormatByteSetLiteral(bytes, ties);
    EXPECT_EQ(ties.pumps, 3);
    // Each 'A' becomes "65" plus a comma or the closing brace, 3 characters, and one opening brace
    // is added.
    EXPECT_EQ(literal.size(), 3 * bytes.size() + 1);
    EXPECT_EQ(literal.back(), '}');

    ScriptedTies stopping(1);
    // The first pump asks to stop, so formatting ends with pumps at 1.
    FormatByteSetLiteral(bytes, stopping);
    EXPECT_EQ(stopping.pumps, 1);
}

}  // namespace
}  // namespace morvane
