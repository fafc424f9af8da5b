/*
 * Builds the benchmark's sources and lists its six modes. Each mode pairs a radio button, a label,
 * a source kind, a character to type and a conversion. The performance counter supplies the
 * timings.
 */
#include "ui/bench/bench_sources.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "core/hex.h"
#include "ui/toolkit/codepage.h"

namespace morvane::ui::bench {
namespace {

// Fits the conversion to the mode's signature; the ties go unused.
Text UnicodeHex(std::string_view source, WindowTies&) { return TextToUnicodeHex(source); }

// Writes two uppercase digits per byte, high nibble first, so 0x4A becomes "4A".
std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

Text SampleText(std::size_t bytes) {
    const Text unit = Gbk("中文字符与字节 GBK text 123，转换。\r\n");
    Text text;
    text.reserve(bytes);
    while (text.size() + unit.size() <= bytes) text += unit;
    for (std::size_t i = 0; text.size() < bytes; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

}  // namespace

const BenchMode kBenchModes[6] = {
    {"单选框_文本到Ascii", "text to GBK hex", SourceKind::Text, 'a', TextToAnsiHex},
    {"单选框_Ascii到文本", "GBK hex to text", SourceKind::GbkHex, '0', AnsiHexToText},
    {"单选框_文本到Unicode", "text to UTF-16LE hex", SourceKind::Text, 'a', UnicodeHex},
    {"单选框_Unicode到文本", "UTF-16LE hex to text", SourceKind::Utf16Hex, '0', UnicodeHexToText},
    {"单选框_Ascii到Unicode", "GBK hex to UTF-16LE hex", SourceKind::GbkHex, '0', AnsiHexToUnicodeHex},
    {"单选框_Unicode到Ascii", "UTF-16LE hex to GBK hex", SourceKind::Utf16Hex, '0', UnicodeHexToAnsiHex},
};

Text SourceOfSize(SourceKind kind, std::size_t bytes) {
    switch (kind) {
        case SourceKind::Text:
            return SampleText(bytes);
        case SourceKind::GbkHex:
            return Hex(SampleText(bytes / 2));
        case SourceKind::Utf16Hex: {
            const std::wstring wide = WideFromText(SampleText(bytes / 3));
            std::string units(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
            Text hex = Hex(units);
            // Each UTF-16 unit is four hex digits, so cutting to a multiple of four keeps whole
            // units and at most bytes digits. For 1024 bytes, the 341-byte sample gives at most
            // 1364 digits, which are then cut to 1024.
            hex.resize(std::min(hex.size(), bytes) / 4 * 4);
            return hex;
        }
    }
    return {};
}

long long Ticks() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double Milliseconds(long long ticks) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // Converts a tick difference: with a 10 MHz counter, 25000 ticks are 2.5 ms.
    return static_cast<double>(ticks) * 1e3 / static_cast<double>(frequency.QuadPart);
}

}  // namespace morvane::ui::bench
