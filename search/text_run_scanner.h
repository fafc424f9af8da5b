// Finds runs of text in binary data, in GBK, UTF-16LE (at even and at odd
// offsets) and UTF-8 at once, in one pass over pieces of any size: each lane
// keeps its partial character and its open run between pieces, so a text
// that straddles two pieces is found whole. Memory stays bounded: a run of
// more than kMaxRunCharacters is told in pieces of that many characters.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "search/text_judge.h"
#include "search/text_run.h"

namespace morvane::search {

struct ScanSettings {
    unsigned minChars = 4;
    bool gbk = true;
    bool utf16le = true;
    bool utf8 = true;
    bool all = false;  // also runs without a Chinese character, ASCII ones included
    int thresholdShift = 0;  // see JudgeSettings
};

class TextRunScanner {
public:
    static constexpr std::size_t kMaxRunCharacters = 4096;

    TextRunScanner(const ScanSettings& settings, TextRunSink& sink);
    ~TextRunScanner();
    TextRunScanner(const TextRunScanner&) = delete;
    TextRunScanner& operator=(const TextRunScanner&) = delete;

    // Scans the next piece of the source, which lies at `offset` in it. A
    // piece that does not start where the last one ended (a gap between
    // memory regions) first ends every open run.
    void Scan(std::span<const std::uint8_t> piece, std::uint64_t offset);
    // Ends the source: open runs are judged and told.
    void Finish();

private:
    struct Lanes;
    std::unique_ptr<Lanes> lanes_;
    std::uint64_t next_ = 0;
    bool started_ = false;
};

}  // namespace morvane::search
