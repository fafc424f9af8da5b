// Test helpers: text in each encoding as bytes, and a sink that keeps runs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "search/text_run_scanner.h"

namespace morvane::search::testing {

using Bytes = std::vector<std::uint8_t>;

// An owned copy of a reported run, so it outlives the sink call; the defaulted == lets tests
// compare whole lists of runs.
struct FoundRun {
    std::uint64_t offset;
    std::uint64_t byteLength;
    RunEncoding encoding;
    std::u32string text;
    bool continues, continued;
    bool operator==(const FoundRun&) const = default;
};

class KeepingSink final : public TextRunSink {
public:
    // Copies the run's characters into an owned string before the scanner goes on.
    void Take(const TextRun& run) override {
        runs.push_back({run.offset, run.byteLength, run.encoding,
                        std::u32string(run.characters.begin(), run.characters.end()), run.continues, run.continued});
    }
    std::vector<FoundRun> runs;
};

// Decodes UTF-8 without checking it: the lead byte sets the length (below 0x80 one, below 0xE0
// two, below 0xF0 three, else four) and 0x7F >> n keeps its payload bits. For E4 B8 AD: n = 3, c =
// 4, then 0x138, then 0x4E2D.
inline std::u32string FromUtf8(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += n;
    }
    return out;
}

inline Bytes Utf8Bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Writes each code point as one 16-bit unit, low byte first: U+4E2D gives 2D 4E.
inline Bytes Utf16LeBytes(const std::string& utf8) {
    Bytes out;
    for (char32_t c : FromUtf8(utf8)) {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return out;
}

Bytes GbkBytes(const std::string& utf8);  // through the code page's own table

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Scans `data` cut into pieces at the given offsets (ascending).
inline std::vector<FoundRun> ScanCut(const Bytes& data, const std::vector<std::size_t>& cuts,
                                     const ScanSettings& settings = {}) {
    KeepingSink sink;
    // Each piece is scanned with its absolute offset in data; cuts must be ascending and no larger
    // than data.size(), or subspan goes out of range.
    TextRunScanner scanner(settings, sink);
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        scanner.Scan(std::span(data).subspan(from, cut - from), from);
        from = cut;
    }
    scanner.Scan(std::span(data).subspan(from), from);
    // Finish after the last piece lets the scanner report a run still open at the end of the data.
    scanner.Finish();
    return sink.runs;
}

// A single piece, to compare against the runs found in cut data.
inline std::vector<FoundRun> ScanWhole(const Bytes& data, const ScanSettings& settings = {}) {
    return ScanCut(data, {}, settings);
}

}  // namespace morvane::search::testing
