// Reading signatures: every accepted form gives the values and masks it
// means, and every refusal names its kind and column.
#include <gtest/gtest.h>

#include "search/pattern.h"
#include "search/pattern_set.h"

namespace morvane::search {
namespace {

struct Accepted {
    const char* text;
    const char* canonical;  // FormatPattern of what was read
};

TEST(Pattern, ReadsEveryFormUsersWrite) {
    const Accepted cases[] = {
        {"8B ?5 F? 89", "8B ?5 F? 89"},        // pair-split, nibble wildcards
        {"8B?5F?89", "8B ?5 F? 89"},           // packed
        {"8b ?5 f? 89", "8B ?5 F? 89"},        // lower case
        {"8B ?? 89", "8B ?? 89"},              // whole-byte wildcard
        {"8B ? 89", "8B ?? 89"},               // a lone ? between spaces
        {"? 8B ?", "?? 8B ??"},                // leading and trailing lone ?
        {"?? ?? 45 F8 ?? 89", "?? ?? 45 F8 ?? 89"},
        {"  8B45\t F8\r\n89  ", "8B 45 F8 89"},  // any white space, runs of any even length
        {"8B45 F8", "8B 45 F8"},               // packed and split mixed
        {"?0", "?0"},                          // one nibble is enough
    };
    for (const Accepted& c : cases) {
        const PatternReading reading = ReadPattern(c.text);
        ASSERT_TRUE(reading.pattern) << c.text << ": " << reading.fault.Describe();
        EXPECT_EQ(FormatPattern(*reading.pattern), c.canonical) << c.text;
    }
    // Values and masks of one nibble each way.
    const Pattern p = *ReadPattern("?5 F?").pattern;
    EXPECT_EQ(p.values, (std::vector<std::uint8_t>{0x05, 0xF0}));
    EXPECT_EQ(p.masks, (std::vector<std::uint8_t>{0x0F, 0xF0}));
}

struct Refused {
    const char* text;
    PatternFault::Kind kind;
    std::size_t column;
    const char* message;
};

TEST(Pattern, RefusesWhatIsNoSignatureNamingTheColumn) {
    using K = PatternFault::Kind;
    const Refused cases[] = {
        {"", K::Empty, 0, "no bytes to find"},
        {"   ", K::Empty, 0, "no bytes to find"},
        {"?? ?", K::OnlyWildcards, 0, "nothing but wildcards, which would match anywhere"},
        {"8B 4G", K::BadCharacter, 5, "column 5: 'G' is not a hex digit, '?' or space"},
        {"0x8B", K::BadCharacter, 2, "column 2: 'x' is not a hex digit, '?' or space"},
        {"8B,45", K::BadCharacter, 3, "column 3: ',' is not a hex digit, '?' or space"},
        {"8B \xE4\xB8\xAD", K::BadCharacter, 4, "column 4: byte E4 is not a hex digit, '?' or space"},
        {"8B\x01", K::BadCharacter, 3, "column 3: byte 01 is not a hex digit, '?' or space"},
        {"8B4 45", K::OddDigits, 3, "column 3: a digit without its pair (a packed run needs an even number of digits)"},
        {"8B ???", K::OddDigits, 6, "column 6: a digit without its pair (a packed run needs an even number of digits)"},
        {"0", K::OddDigits, 1, "column 1: a digit without its pair (a packed run needs an even number of digits)"},
        // The first fault in reading order wins.
        {"8B4 4G", K::OddDigits, 3, "column 3: a digit without its pair (a packed run needs an even number of digits)"},
        {"8G4", K::BadCharacter, 2, "column 2: 'G' is not a hex digit, '?' or space"},
    };
    for (const Refused& c : cases) {
        const PatternReading reading = ReadPattern(c.text);
        ASSERT_FALSE(reading.pattern) << c.text;
        EXPECT_EQ(reading.fault.kind, c.kind) << c.text;
        EXPECT_EQ(reading.fault.column, c.column) << c.text;
        EXPECT_EQ(reading.fault.Describe(), c.message) << c.text;
    }
}

TEST(Pattern, SetsRefuseWhatCouldMatchAnywhere) {
    EXPECT_THROW(PatternSet({}), std::invalid_argument);
    EXPECT_THROW(PatternSet({Pattern{{0}, {0}}}), std::invalid_argument);
    EXPECT_THROW(PatternSet({Pattern{}}), std::invalid_argument);
}

}  // namespace
}  // namespace morvane::search
