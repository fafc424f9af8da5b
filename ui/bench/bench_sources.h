// The modes and the sources the window benchmark times them with.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/text.h"
#include "core/window_ties.h"

namespace morvane::ui::bench {

enum class SourceKind { Text, GbkHex, Utf16Hex };

struct BenchMode {
    const char* radio;
    const char* label;
    SourceKind source;
    char typed;  // one character a user might add at the end
    Text (*convert)(std::string_view source, WindowTies& ties);
};

extern const BenchMode kBenchModes[6];

// A source of about bytes bytes that the mode converts as a user's would be:
// Chinese and Latin text with spaces and line breaks, or its hex renderings.
Text SourceOfSize(SourceKind kind, std::size_t bytes);

double Milliseconds(long long ticks);
long long Ticks();

}  // namespace morvane::ui::bench
