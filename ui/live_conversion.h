// The six conversion modes of the main window and the live conversion of
// `编辑框1` into `编辑框2`.
#pragma once

#include <string>
#include <string_view>

#include "core/window_ties.h"
#include "ui/toolkit/window.h"

namespace morvane::ui {

// Each mode converts by exactly one of the three: code page text to text;
// the source box's own UTF-16 to text; text to UTF-16 for the result box.
// The UTF-16 ones keep every character, which code page 936 may not hold.
struct ConversionMode {
    std::string_view radio;
    Text (*convert)(std::string_view source, WindowTies& ties) = nullptr;
    Text (*convertUnits)(std::u16string_view source) = nullptr;
    std::u16string (*convertToUnits)(std::string_view source, WindowTies& ties) = nullptr;
    bool hexResult = false;     // the pair option applies, and the tick enables it
    bool needsSource = false;   // an empty source is not converted: its result is empty
    bool gbkHexResult = false;  // the hidden scratch box keeps the result
};

void ConvertForMode(Window& window, const ConversionMode& mode);

// True when the selected mode makes hexadecimal of the source.
bool HexResultModeSelected(Window& window);

// Handlers.
void OnModeTextToAnsiHex(Window& window);
void OnModeAnsiHexToText(Window& window);
void OnModeTextToUnicodeHex(Window& window);
void OnModeUnicodeHexToText(Window& window);
void OnModeAnsiToUnicode(Window& window);
void OnModeUnicodeToAnsi(Window& window);
void OnSourceChanged(Window& window);
void OnResultChanged(Window& window);
void OnPairOptionTick(Window& window);

}  // namespace morvane::ui
