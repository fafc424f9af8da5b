// A box's code page text, kept through edits, equals the conversion of its
// whole text made afresh; places in it are found as a walk from the start finds them.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "ui/textbox/code_page_text.h"
#include "ui/textbox/tests/fake_encoder.h"

namespace morvane::ui {
namespace {

using testing::FakeEncoder;

TEST(CodePageText, PlacesOfUnitsAndBytesFollowTheCharacters) {
    // a 中 € 😀 b: 1, 2, 1, pair, 1 bytes.
    const std::u16string units = u"a中€\U0001F600b";
    for (const std::size_t pairBytes : {1u, 2u}) {
        const FakeEncoder encoder(pairBytes);
        const std::string bytes = encoder.encoded(units);
        struct Case {
            std::size_t unit;
            std::size_t byte;
        };
        const Case cases[] = {
            {0, 0}, {1, 1}, {2, 3}, {3, 4}, {5, 4 + pairBytes}, {6, 5 + pairBytes},
        };
        std::u16string text = units;
        CodePageText codePage(text, encoder);
        for (const Case& c : cases) {
            EXPECT_EQ(PlaceOfUnit(units, bytes, pairBytes, c.unit), (UnitPlace{c.unit, c.byte})) << c.unit;
            EXPECT_EQ(PlaceOfByte(units, bytes, pairBytes, c.byte), (UnitPlace{c.unit, c.byte})) << c.byte;
            EXPECT_EQ(codePage.byteOffsetOf(c.unit), c.byte) << c.unit;
            EXPECT_EQ(codePage.unitAtByte(c.byte), c.unit) << c.byte;
        }
        // Inside a character: back to its start.
        EXPECT_EQ(PlaceOfUnit(units, bytes, pairBytes, 4), (UnitPlace{3, 4}));
        EXPECT_EQ(codePage.byteOffsetOf(4), 4u);
        EXPECT_EQ(PlaceOfByte(units, bytes, pairBytes, 2), (UnitPlace{1, 1}));
        EXPECT_EQ(codePage.unitAtByte(2), 1u);
        // Past the end: the end.
        EXPECT_EQ(codePage.byteOffsetOf(99), bytes.size());
        EXPECT_EQ(codePage.unitAtByte(99), units.size());
    }
}

TEST(CodePageText, ASnapshotKeepsItsBytesThroughLaterEdits) {
    const FakeEncoder encoder;
    std::u16string text = u"ab";
    CodePageText codePage(text, encoder);
    const auto before = codePage.snapshot();
    text += u"中";
    codePage.noteEdit(2, u"", 1);
    EXPECT_EQ(*before, "ab");
    EXPECT_EQ(codePage.bytes(), encoder.encoded(u"ab中"));
    // Given bytes after a write are taken as they are.
    text = u"xyz";
    codePage.reset();
    EXPECT_FALSE(codePage.kept());
    codePage.assign("xyz");
    EXPECT_EQ(*before, "ab");
    EXPECT_EQ(codePage.bytes(), "xyz");
    text = u"uvw";
    codePage.reset();
    codePage.assignCopy("uvw");
    EXPECT_EQ(codePage.bytes(), "uvw");
    EXPECT_EQ(*before, "ab");
    EXPECT_EQ(codePage.takeBytes(), "uvw");
    EXPECT_FALSE(codePage.kept());
    EXPECT_EQ(codePage.bytes(), "uvw");  // made again from the units
}

// Two boxes with the same text share one buffer of bytes; an edit, a write or
// a take in either leaves the other's bytes as they were.
TEST(CodePageText, SharedBytesStayWithEachHolderThroughTheOthersChanges) {
    const FakeEncoder encoder;
    std::u16string firstText = u"61AB";
    std::u16string secondText = u"61AB";
    CodePageText first(firstText, encoder);
    CodePageText second(secondText, encoder);
    const auto hex = std::make_shared<const std::string>("61AB");
    first.assignShared(hex);
    second.assignShared(hex);
    EXPECT_TRUE(first.kept());
    EXPECT_EQ(&first.bytes(), hex.get());  // no copy made
    EXPECT_EQ(&second.bytes(), hex.get());

    firstText += u"中";
    first.noteEdit(4, u"", 1);
    EXPECT_EQ(first.bytes(), encoder.encoded(u"61AB中"));
    EXPECT_EQ(second.bytes(), "61AB");
    EXPECT_EQ(*hex, "61AB");

    secondText = u"7F";
    second.reset();
    second.assign("7F");  // the shared buffer is not written over
    EXPECT_EQ(*hex, "61AB");
    EXPECT_EQ(second.bytes(), "7F");

    first.assignShared(hex);
    firstText = u"61AB";
    EXPECT_EQ(first.takeBytes(), "61AB");
    EXPECT_EQ(*hex, "61AB");
}

// An edit that brings most of the text, as a paste into an empty box does,
// leaves the bytes to be made whole when next asked for; a snapshot taken
// before keeps its own, and a small edit after it needs no bytes either.
TEST(CodePageText, AnEditThatBringsMostOfTheTextIsConvertedWhenAskedFor) {
    const FakeEncoder encoder;
    std::u16string text = u"ab";
    CodePageText codePage(text, encoder);
    const auto before = codePage.snapshot();
    std::u16string pasted;
    for (int i = 0; i < 2000; ++i) pasted += u"中 \U0001F600x";
    text += pasted;
    codePage.noteEdit(2, u"", pasted.size());
    EXPECT_FALSE(codePage.kept());
    text += u"y";
    codePage.noteEdit(text.size() - 1, u"", 1);
    EXPECT_EQ(codePage.bytes(), encoder.encoded(text));
    EXPECT_EQ(codePage.byteOffsetOf(text.size() - 1), encoder.encoded(text).size() - 1);
    EXPECT_EQ(*before, "ab");
    // Far less than half the text: converted with the edit, as typing is.
    const std::u16string more(4096, u'z');
    text.insert(0, more);
    codePage.noteEdit(0, u"", more.size());
    EXPECT_TRUE(codePage.kept());
    EXPECT_EQ(codePage.bytes(), encoder.encoded(text));
}

// Random edits, with places asked for between them, against a fresh
// conversion; surrogate halves come and go on both sides of each edit.
TEST(CodePageText, RandomEditsAgreeWithAFreshConversion) {
    const std::u16string pieces[] = {u"a", u" ", u"中", u"\r\n", u"\U0001F600", u"\xD83D", u"\xDE00", u"€", u"한", u"xy"};
    for (const std::size_t pairBytes : {1u, 2u}) {
        const FakeEncoder encoder(pairBytes);
        std::mt19937 random(24);
        const auto below = [&](std::size_t bound) {
            return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
        };
        std::u16string text;
        CodePageText codePage(text, encoder);
        for (int round = 0; round < 3000; ++round) {
            const std::string fresh = encoder.encoded(text);
            if (below(3) == 0) {
                const std::size_t unit = below(text.size() + 1);
                ASSERT_EQ(codePage.byteOffsetOf(unit), PlaceOfUnit(text, fresh, pairBytes, unit).byte) << round;
                const std::size_t byte = below(fresh.size() + 1);
                ASSERT_EQ(codePage.unitAtByte(byte), PlaceOfByte(text, fresh, pairBytes, byte).unit) << round;
            }
            if (below(50) == 0) {
                text = pieces[below(std::size(pieces))];
                codePage.reset();
                if (below(2) == 0) codePage.assign(encoder.encoded(text));
                continue;
            }
            const std::size_t position = below(text.size() + 1);
            const std::size_t removedCount = below(text.size() - position + 1) / (below(3) + 1);
            std::u16string inserted;
            for (std::size_t n = below(4); n > 0; --n) inserted += pieces[below(std::size(pieces))];
            const std::u16string removed = text.substr(position, removedCount);
            text.replace(position, removedCount, inserted);
            codePage.noteEdit(position, removed, inserted.size());
            if (below(4) != 0) {
                ASSERT_EQ(codePage.bytes(), encoder.encoded(text)) << "round " << round;
            }
        }
    }
}

}  // namespace
}  // namespace morvane::ui
