// Finds runs of text in binary data, in GBK (read as the bytes come and one
// byte off), UTF-16LE (at even and at odd offsets) and UTF-8 at once, in one
// pass over pieces of any size. Each reading is a lane: a reader that
// decodes exactly and hands stretches of characters to the judge, which
// keeps the parts that read as text (text_stretch.h), and a quick pass that
// spares the reader the regions no run can lie in (text_filter.h). The
// scanner keeps a window of the bytes its lanes still need, so a text that
// straddles two pieces is found whole, and tells the runs in the order of
// their offsets. Memory stays bounded: text longer than kMaxRunCharacters is
// judged and told in pieces of at most that many characters, and the window
// holds at most a region's worth of bytes besides a chunk of a piece.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "search/text_run.h"
#include "search/text_stretch.h"

namespace morvane::search {

struct ScanSettings {
    unsigned minChars = 4;
    bool gbk = true;
    bool utf16le = true;
    bool utf8 = true;
    bool all = false;  // also runs without a Chinese character, ASCII ones included
    int thresholdShift = 0;  // see JudgeSettings
    // false: every region is read, none passed over by the quick pass. The
    // runs are the same; tests compare the two.
    bool filter = true;
};

class TextRunScanner {
public:
    static constexpr std::size_t kMaxRunCharacters = Stretch::kCapacity;

    TextRunScanner(const ScanSettings& settings, TextRunSink& sink);
    ~TextRunScanner();
    TextRunScanner(const TextRunScanner&) = delete;
    TextRunScanner& operator=(const TextRunScanner&) = delete;

    // Scans the next piece of the source, which lies at `offset` in it. A
    // piece that does not start where the last one ended (a gap between
    // memory regions) first ends every open run, as the source's end would.
    void Scan(std::span<const std::uint8_t> piece, std::uint64_t offset);
    // Ends the source: open runs are judged and told.
    void Finish();

private:
    struct Lanes;
    std::unique_ptr<Lanes> lanes_;
};

}  // namespace morvane::search
