#include "ui/live_conversion.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

#include "core/hex.h"
#include "core/numbers.h"
#include "core/shaping.h"
#include "core/text.h"
#include "ui/conversion_ties.h"

namespace morvane::ui {
namespace {

// In the order the live conversion walks them. 文本到Unicode and Unicode到文本
// go between the boxes' own UTF-16 and its hex with no code page between;
// Ascii到Unicode reads GBK hex, Unicode到Ascii UTF-16LE hex.
const ConversionMode kModes[] = {
    {.radio = "单选框_文本到Ascii", .convert = TextToAnsiHex, .hexResult = true, .gbkHexResult = true},
    {.radio = "单选框_Ascii到文本", .convert = AnsiHexToText},
    {.radio = "单选框_文本到Unicode", .convertUnits = UnitsToUnicodeHex, .hexResult = true, .needsSource = true},
    {.radio = "单选框_Unicode到文本", .convertToUnits = UnicodeHexToUnits},
    {.radio = "单选框_Ascii到Unicode", .convert = AnsiHexToUnicodeHex, .hexResult = true},
    {.radio = "单选框_Unicode到Ascii", .convert = UnicodeHexToAnsiHex, .hexResult = true, .gbkHexResult = true},
};

// The box keeps its count through edits, so this costs the same at any length.
void ShowCount(Window& window, std::string_view box, std::string_view label) {
    window[label].setText(ToText(window[box].characterCount()));
}

}  // namespace

void ConvertForMode(Window& window, const ConversionMode& mode) {
    ConversionTies ties(window);  // outdates any conversion still running
    Control& sourceBox = window["编辑框1"];
    Control& resultBox = window["编辑框2"];
    if (mode.needsSource && sourceBox.characterCount() == 0) {
        resultBox.setText("");  // no result belongs to an empty source
        return;
    }
    const int pairs = mode.hexResult ? window["选择框_结果22分开"].checked() : 0;
    Text result;
    if (mode.convertUnits) {
        // Runs through without handing out events, so the box's text stands still.
        result = mode.convertUnits(sourceBox.units());
    } else {
        // The source as it stands now: an edit made while the conversion pumps
        // events goes on in the box, not in the text being converted.
        const std::shared_ptr<const Text> source = sourceBox.textSnapshot();
        if (mode.convertToUnits) {
            std::u16string units = mode.convertToUnits(*source, ties);
            if (ties.Outdated()) return;  // a newer conversion has written, or will write, its result
            resultBox.setUnits(std::move(units));
            return;
        }
        result = mode.convert(*source, ties);
        if (ties.Outdated()) return;
    }
    if (mode.hexResult && pairs == 1) {
        if (mode.gbkHexResult) window["编辑框_临时"].setText(result);
        resultBox.setText(SplitIntoPairs(result));
        return;
    }
    // The scratch box and the result box hold the same hex: one buffer for both.
    // Made writable, for the box left holding it alone writes its next text into it.
    const std::shared_ptr<const Text> shared = std::make_shared<Text>(std::move(result));
    if (mode.gbkHexResult) window["编辑框_临时"].setSharedText(shared);
    resultBox.setSharedText(shared);
}

void OnModeTextToAnsiHex(Window& window) { ConvertForMode(window, kModes[0]); }
void OnModeAnsiHexToText(Window& window) { ConvertForMode(window, kModes[1]); }
void OnModeTextToUnicodeHex(Window& window) { ConvertForMode(window, kModes[2]); }
void OnModeUnicodeHexToText(Window& window) { ConvertForMode(window, kModes[3]); }
void OnModeAnsiToUnicode(Window& window) { ConvertForMode(window, kModes[4]); }
void OnModeUnicodeToAnsi(Window& window) { ConvertForMode(window, kModes[5]); }

void OnSourceChanged(Window& window) {
    ShowCount(window, "编辑框1", "透明标签_原文字符数量");
    for (const ConversionMode& mode : kModes) {
        if (window[mode.radio].checked() == 1) ConvertForMode(window, mode);
    }
}

void OnResultChanged(Window& window) { ShowCount(window, "编辑框2", "透明标签_结果字符数量"); }

bool HexResultModeSelected(Window& window) {
    return std::any_of(std::begin(kModes), std::end(kModes), [&](const ConversionMode& mode) {
        return mode.hexResult && window[mode.radio].checked() == 1;
    });
}

void OnPairOptionTick(Window& window) {
    window["选择框_结果22分开"].setDisabled(HexResultModeSelected(window) ? 0 : 1);
}

}  // namespace morvane::ui
