// The six modes and the live conversion of the source box.
#include <string>

#include "core/hex.h"
#include "ui/conversion_ties.h"
#include "ui/live_conversion.h"
#include "ui/tests/gui_support.h"
#include "ui/tests/main_window_fixture.h"

namespace morvane::ui::testing {
namespace {

using LiveConversion = MainWindowTest;

TEST_F(LiveConversion, WithoutAModeOnlyTheSourceCountFollows) {
    result().setText("old");
    source().setText("\xD6\xD0" "a");
    EXPECT_EQ(at("透明标签_原文字符数量").text(), "2");
    EXPECT_EQ(result().text(), "old");
}

TEST_F(LiveConversion, EachModeConvertsTheSource) {
    struct Case {
        const char* radio;
        Text source;
        Text expected;
    };
    const Case cases[] = {
        {"单选框_文本到Ascii", "AB", "4142"},
        {"单选框_文本到Ascii", "A\xD6\xD0", "41D6D0"},
        {"单选框_Ascii到文本", "41D6D0", "A\xD6\xD0"},
        {"单选框_文本到Unicode", "A\xD6\xD0", "41002D4E"},
        {"单选框_文本到Unicode", "\x81\x40", "024E"},  // a character outside GB 2312
        {"单选框_Unicode到文本", "41002D4E", "A\xD6\xD0"},
        {"单选框_Ascii到Unicode", "41D6D0", "41002D4E"},
        {"单选框_Unicode到Ascii", "41002D4E", "41D6D0"},
    };
    for (const Case& c : cases) {
        source().setText(c.source);
        Click(c.radio);  // a click converts at once
        EXPECT_EQ(result().text(), c.expected) << c.radio;
        EXPECT_EQ(at("透明标签_结果字符数量").text(), std::to_string(CountChars(c.expected))) << c.radio;
        result().setText("");
        source().setText(c.source);  // and so does every change of the source
        EXPECT_EQ(result().text(), c.expected) << c.radio;
    }
}

// Each mode does what its caption says: the UTF-16 modes carry every
// character the boxes hold, surrogate pairs and all, Ascii到Unicode reads GBK
// hex, and every decoder reads hex with blanks between its digits. The counts
// count the characters shown, a surrogate pair as one.
TEST_F(LiveConversion, ModesKeepEveryCharacterAndReadSpacedHex) {
    struct Case {
        const char* radio;
        std::u16string source;
        std::u16string expected;
        int pairs = 0;  // the result's pair option
    };
    const Case cases[] = {
        {"单选框_文本到Unicode", u"한é中", u"5CD5E9002D4E"},
        {"单选框_文本到Unicode", u"a😀b", u"61003DD800DE6200"},
        {"单选框_文本到Unicode", u"a😀b", u"61 00 3D D8 00 DE 62 00", 1},
        {"单选框_文本到Unicode", u"x\xDC00y", u"780000DC7900"},  // a lone surrogate as it is
        {"单选框_Unicode到文本", u"61003DD800DE6200", u"a😀b"},
        {"单选框_Unicode到文本", u"5CD5E9002D4E", u"한é中"},
        {"单选框_Unicode到文本", u"6100 6200\r\n6300", u"abc"},
        {"单选框_Ascii到Unicode", u"D6D0", u"2D4E"},
        {"单选框_Ascii到Unicode", u"41D6D0", u"41002D4E"},
        {"单选框_Ascii到Unicode", u"41 D6 D0", u"41 00 2D 4E", 1},
        {"单选框_Ascii到Unicode", u"61 62 63", u"610062006300"},
        {"单选框_Unicode到Ascii", u"41002D4E", u"41D6D0"},  // as before
        {"单选框_Unicode到Ascii", u"6100 6200\t6300", u"616263"},
        {"单选框_Ascii到文本", u"61 62 63", u"abc"},
        {"单选框_Ascii到文本", u"6162 63", u"abc"},
        {"单选框_Ascii到文本", u"61\r\n62\t63", u"abc"},
        {"单选框_文本到Ascii", u"한", u"3F"},  // GBK holds no such character
    };
    for (const Case& c : cases) {
        const std::string where = std::string(c.radio) + " of case " + std::to_string(&c - cases);
        at("选择框_结果22分开").setChecked(c.pairs);
        source().setUnits(c.source);
        Click(c.radio);
        EXPECT_EQ(result().units(), c.expected) << where;
        EXPECT_EQ(at("透明标签_原文字符数量").text(), std::to_string(source().characterCount())) << where;
        EXPECT_EQ(at("透明标签_结果字符数量").text(), std::to_string(result().characterCount())) << where;
        result().setText("");
        source().setUnits(c.source);  // every write of the source converts too
        EXPECT_EQ(result().units(), c.expected) << where;
    }
}

// Characters typed as an input method delivers them go through unchanged, and
// the counts show characters, not units.
TEST_F(LiveConversion, TypedCharactersOutsideGbkReachTheUtf16Result) {
    Click("单选框_文本到Unicode");
    Focus(*window, source());
    TypeUnits(u"a😀b한");
    ASSERT_TRUE(PumpUntil([&] { return result().text() == "61003DD800DE62005CD5"; })) << result().text();
    EXPECT_EQ(at("透明标签_原文字符数量").text(), "4");
    EXPECT_EQ(at("透明标签_结果字符数量").text(), "20");

    Click("单选框_Unicode到文本");
    source().setText("61003DD800DE6200");
    EXPECT_EQ(result().units(), u"a😀b");
    EXPECT_EQ(at("透明标签_结果字符数量").text(), "3");
}

TEST_F(LiveConversion, CountLabelsCountCharacters) {
    Click("单选框_文本到Ascii");
    source().setText("\xD6\xD0" "a");
    EXPECT_EQ(result().text(), "D6D061");
    EXPECT_EQ(at("透明标签_原文字符数量").text(), "2");
    EXPECT_EQ(at("透明标签_结果字符数量").text(), "6");
}

TEST_F(LiveConversion, PairOptionIsReadAtConversionAndOnlyForHexModes) {
    Click("单选框_文本到Ascii");
    at("选择框_结果22分开").setChecked(1);
    source().setText("AB");
    EXPECT_EQ(result().text(), "41 42");
    EXPECT_EQ(at("透明标签_结果字符数量").text(), "5");
    at("选择框_结果22分开").setChecked(0);
    source().setText("AB");
    EXPECT_EQ(result().text(), "4142");
    at("选择框_结果22分开").setChecked(1);
    Click("单选框_Ascii到文本");  // a text result is never split
    source().setText("414243");
    EXPECT_EQ(result().text(), "ABC");
}

// No result outlives its source: emptying the source, by an edit, a write
// or a click on the mode, empties the result in every mode.
TEST_F(LiveConversion, EmptySourceGivesAnEmptyResultInEveryMode) {
    struct Case {
        const char* radio;
        Text source;
        Text result;
    };
    const Case cases[] = {
        {"单选框_文本到Ascii", "A", "41"},         {"单选框_Ascii到文本", "41", "A"},
        {"单选框_文本到Unicode", "A", "4100"},     {"单选框_Unicode到文本", "4100", "A"},
        {"单选框_Ascii到Unicode", "41", "4100"},   {"单选框_Unicode到Ascii", "4100", "41"},
    };
    for (const Case& c : cases) {
        Click(c.radio);
        source().setText(c.source);
        ASSERT_EQ(result().text(), c.result) << c.radio;
        source().setText("");
        EXPECT_EQ(result().text(), "") << c.radio << " after a write";
        EXPECT_EQ(at("透明标签_原文字符数量").text(), "0") << c.radio;
        EXPECT_EQ(at("透明标签_结果字符数量").text(), "0") << c.radio;

        source().setText(c.source);
        Focus(*window, source());
        source().setSelectionStart(0);
        source().setSelectionLength(TextLength(c.source));
        PressKeys({VK_DELETE});  // the user deletes it all
        EXPECT_TRUE(PumpUntil([&] { return source().text().empty(); })) << c.radio;
        EXPECT_EQ(result().text(), "") << c.radio << " after the user's delete";

        result().setText("stale");
        Click(c.radio);  // a click on the mode with an empty source
        EXPECT_EQ(result().text(), "") << c.radio << " after a click";
    }
}

TEST_F(LiveConversion, ClickingTheSelectedModeConvertsAgain) {
    source().setText("AB");
    Click("单选框_文本到Ascii");
    result().setText("edited");
    Click("单选框_文本到Ascii");
    EXPECT_EQ(result().text(), "4142");
}

TEST_F(LiveConversion, ScratchBoxHoldsTheLastGbkHexAndStaysHidden) {
    Click("单选框_Unicode到Ascii");
    source().setText("41002D4E");
    EXPECT_EQ(at("编辑框_临时").text(), "41D6D0");
    Click("单选框_文本到Ascii");
    source().setText("xyz");
    EXPECT_EQ(at("编辑框_临时").text(), "78797A");
    EXPECT_FALSE(IsWindowVisible(at("编辑框_临时").hwnd()));
}

TEST_F(LiveConversion, TickEnablesThePairOptionOnlyUnderHexModesKeepingItsCheck) {
    Control& option = at("选择框_结果22分开");
    Click("单选框_文本到Ascii");
    ASSERT_TRUE(PumpUntil([&] { return option.disabled() == 0; }, 1500));
    Click("选择框_结果22分开");
    ASSERT_EQ(option.checked(), 1);
    for (const char* radio : {"单选框_Ascii到文本", "单选框_Unicode到文本"}) {
        Click(radio);
        EXPECT_TRUE(PumpUntil([&] { return option.disabled() == 1; }, 1500)) << radio;
        EXPECT_EQ(option.checked(), 1) << radio;
    }
    for (const char* radio : {"单选框_文本到Unicode", "单选框_Ascii到Unicode", "单选框_Unicode到Ascii"}) {
        Click(radio);
        EXPECT_TRUE(PumpUntil([&] { return option.disabled() == 0; }, 1500)) << radio;
        Click("单选框_Ascii到文本");
        ASSERT_TRUE(PumpUntil([&] { return option.disabled() == 1; }, 1500));
    }
    EXPECT_EQ(option.checked(), 1);
}

// A long decoding pumps events on its way (the core does so every 64 KiB);
// this stand-in pumps at once, so the edit control need not hold megabytes.
Text PumpingConversion(std::string_view source, WindowTies& ties) {
    ties.ProcessPendingEvents();
    return "outdated " + Text(source);
}
const ConversionMode kPumpingMode{.radio = "单选框_Ascii到文本", .convert = PumpingConversion};

// Keys typed while a conversion runs are handled in its middle; the result of
// the newest source is the one that stays.
TEST_F(LiveConversion, NestedEditDuringAConversionLeavesTheNewestResult) {
    at("单选框_Ascii到文本").setChecked(1);
    source().setText("4141");
    HWND box = source().hwnd();
    PostMessageW(box, EM_SETSEL, 0, -1);
    PostMessageW(box, WM_CHAR, '4', 0);
    PostMessageW(box, WM_CHAR, '2', 0);
    ConvertForMode(*window, kPumpingMode);
    EXPECT_EQ(source().text(), "42");
    EXPECT_EQ(result().text(), "B");
    EXPECT_EQ(at("透明标签_结果字符数量").text(), "1");
    EXPECT_EQ(at("透明标签_原文字符数量").text(), "2");
}

// The same when the nested event is a click on a mode.
TEST_F(LiveConversion, ModeClickDuringAConversionLeavesTheNewestResult) {
    source().setText("4142");
    PostMessageW(at("单选框_文本到Ascii").hwnd(), BM_CLICK, 0, 0);
    ConvertForMode(*window, kPumpingMode);
    EXPECT_EQ(result().text(), "34313432");
}

// Without anything nested, the pumping conversion's own result is written.
TEST_F(LiveConversion, UndisturbedConversionWritesItsResult) {
    source().setText("41");
    ConvertForMode(*window, kPumpingMode);
    EXPECT_EQ(result().text(), "outdated 41");
}

TEST_F(LiveConversion, TiesTellAConversionToStopOnceItsSourceChanged) {
    ConversionTies ties(*window);
    EXPECT_TRUE(ties.ProcessPendingEvents());
    PostMessageW(source().hwnd(), WM_CHAR, 'x', 0);
    EXPECT_FALSE(ties.ProcessPendingEvents());
    EXPECT_FALSE(ties.ProcessPendingEvents());  // and stays stopped
    EXPECT_TRUE(ties.Outdated());
}

// A real decoder, long enough to pump through the window's ties: a key typed
// meanwhile is handled in its middle and marks its result outdated.
TEST_F(LiveConversion, RealDecoderAbandonsAnOutdatedResult) {
    at("单选框_Ascii到文本").setChecked(1);
    PostMessageW(source().hwnd(), WM_CHAR, 'x', 0);
    const Text hex(2 * kBytesPerEventPump + 2, '4');  // decodes to more than one block
    ConversionTies ties(*window);
    AnsiHexToText(hex, ties);  // its result is abandoned, so it is not looked at
    EXPECT_TRUE(ties.Outdated());
    EXPECT_EQ(source().text(), "x");
    EXPECT_EQ(result().text(), "!");  // the nested conversion's result: 'x' read as one digit, 33
}

}  // namespace
}  // namespace morvane::ui::testing
