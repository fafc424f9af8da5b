// What the text-run scanner reports: a run of characters found in binary
// data, as a record (where it lies, how it is encoded, its characters), never
// as bytes ready for printing: each caller formats it its own way.
#pragma once

#include <cstdint>
#include <span>

namespace morvane::search {

enum class RunEncoding : std::uint8_t {
    Gbk,      // code page 936: ASCII bytes and two-byte characters
    Utf16Le,  // 16-bit code units, low byte first, at even or odd offsets
    Utf8,
    Ascii,    // only ASCII bytes: it reads the same in GBK and UTF-8, so it is told once
};

struct TextRun {
    std::uint64_t offset = 0;      // of the run's first byte in the source
    std::uint64_t byteLength = 0;  // bytes the run spans
    RunEncoding encoding = RunEncoding::Gbk;
    // Unicode code points, one per character. Valid during the sink's call only.
    std::span<const char32_t> characters;
    // Text longer than the scanner's cap is read in pieces: `continues` says
    // that this run ends where a piece was cut (the text may go on in the
    // next run of this encoding), `continued` that it starts where one was.
    bool continues = false;
    bool continued = false;
    // What lies around it: a zero character just before it, just after it.
    bool afterZero = false;
    bool terminated = false;
    // How far the judge's score passed the run's threshold, in quarter bits.
    int margin = 0;
};

// Receives the runs a scan finds in the order of their offsets (at one
// offset: GBK or ASCII, UTF-16LE, UTF-8), however the source was cut.
class TextRunSink {
public:
    virtual ~TextRunSink() = default;
    virtual void Take(const TextRun& run) = 0;
};

}  // namespace morvane::search
