// The scanner's readers: each decodes one encoding's characters from the
// window exactly and hands them to its stretches. They are the plain path of
// the scan: every byte of a source can be read through them alone; the
// filter (text_filter.h) only spares them the regions that cannot hold text.
//
// Every reader knows its hard breaks: a byte (or code unit) after which its
// decoding starts afresh and no run goes on, whatever came before. A reader
// can start at a hard break's end without having read what lay before.
#pragma once

#include <cstdint>

#include "search/text_stretch.h"
#include "search/text_window.h"

namespace morvane::search {

// What the readers share: the judge, the waiting room and the settings.
struct ReaderContext {
    const TextJudge& judge;
    RunOrder& order;
    unsigned minChars;
    bool requireHan;
    bool tellsAsciiInUtf8;  // no GBK reader tells ASCII runs
};

// Reads until the next character would start at or after `limit`; with
// `toHardBreak`, stops after the first hard break instead (`Clean()` says
// which). A character that starts before `limit` may end after it, so a
// window that is not the source's last must hold three bytes past `limit`.
class Reader {
public:
    virtual ~Reader() = default;
    // Starts at `at`, the end of a hard break or of the source's start.
    virtual void Resume(std::uint64_t at, bool afterZero) = 0;
    virtual std::uint64_t Read(const Window& window, std::uint64_t limit, bool toHardBreak) = 0;
    // The source ends: what is open closes.
    virtual void End() = 0;
    // Where the reader stands, and where a run it may still tell can start.
    virtual std::uint64_t Position() const = 0;
    virtual std::uint64_t Earliest() const = 0;
    bool Clean() const { return clean_; }

protected:
    bool clean_ = true;
};

// GBK, read twice: as the bytes come (each lead byte takes the byte after
// it), and one byte off within every run of lead bytes, so a text that
// follows a stray lead byte still reads right in one of the two.
class GbkReader final : public Reader {
public:
    explicit GbkReader(const ReaderContext& context);
    void Resume(std::uint64_t at, bool afterZero) override;
    std::uint64_t Read(const Window& window, std::uint64_t limit, bool toHardBreak) override;
    void End() override;
    std::uint64_t Position() const override;
    std::uint64_t Earliest() const override;

private:
    // One reading: as the bytes come, or one byte off. Says whether it
    // stopped after a hard break.
    template <bool kOneOff>
    bool ReadGbk(const Window& window, std::uint64_t limit, bool toHardBreak);

    Stretch asTheyCome_, oneOff_;
    std::uint64_t at_[2] = {0, 0};
    std::uint64_t resumedAt_ = 0;  // no byte before this one is the reading's
};

// A reader of one reading, with one stretch.
class SingleReader : public Reader {
public:
    void Resume(std::uint64_t at, bool afterZero) override {
        stretch_.Resume(afterZero);
        at_ = at;
        clean_ = true;
    }
    void End() override { stretch_.End(); }
    std::uint64_t Position() const override { return at_; }
    std::uint64_t Earliest() const override { return stretch_.Open() ? stretch_.Start() : at_; }

protected:
    SingleReader(RunEncoding encoding, unsigned lane, const ReaderContext& context, bool tellsAscii);

    Stretch stretch_;
    std::uint64_t at_ = 0;
};

// UTF-16LE at one alignment: code units at even offsets, or at odd ones.
class Utf16Reader final : public SingleReader {
public:
    Utf16Reader(const ReaderContext& context, unsigned alignment);
    std::uint64_t Read(const Window& window, std::uint64_t limit, bool toHardBreak) override;
};

class Utf8Reader final : public SingleReader {
public:
    explicit Utf8Reader(const ReaderContext& context);
    std::uint64_t Read(const Window& window, std::uint64_t limit, bool toHardBreak) override;
};

// The hard breaks, by byte: GBK's (controls, and FF, which neither leads nor
// follows) and UTF-8's (controls, and bytes no UTF-8 holds).
bool IsGbkHardBreak(std::uint8_t b);
bool IsUtf8HardBreak(std::uint8_t b);
// UTF-16LE's hard breaks are all its code units that are no text.
bool IsUtf16Text(std::uint16_t unit);

}  // namespace morvane::search
