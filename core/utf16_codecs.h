// Code page 936 text and UTF-16LE code units, as codecs (see core/codec.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/codec.h"

namespace morvane {

// Code page 936 text to the UTF-16LE hex form: four digits a character, the
// low byte of its code unit first. What a byte sequence that is no character
// of the code page gives depends on the reading:
// - Exact: it is a fault, and nothing from it on is written (a text that
//   ends in a lead byte is cut off at its end).
// - Lenient: it becomes '?' (3F00): a lead byte whose pair is no character
//   stands alone and the byte after it is read afresh, and a lone lead byte
//   at the end is a '?' too. Nothing is a fault.
class Cp936ToUnicodeHex {
public:
    enum class Reading { Exact, Lenient };
    explicit Cp936ToUnicodeHex(Reading reading) : reading_(reading) {}
    std::size_t MaxOutput(std::size_t n) const { return 4 * (n + 1); }
    std::size_t Put(std::string_view text, char* out);
    std::size_t Finish(char* out);
    const std::optional<CodecFault>& Fault() const { return fault_; }

private:
    std::size_t LenientBlock(const unsigned char* p, std::size_t begin, std::size_t end, std::size_t length,
                             char*& out);
    bool Failed(std::uint64_t offset, std::string found, bool cutOff);
    Reading reading_;
    std::optional<CodecFault> fault_;
    int pendingLead_ = -1;      // a lead byte that ended the last piece
    std::uint64_t offset_ = 0;  // of the next piece's first byte
};

// UTF-16LE bytes to the bytes of the text they hold: whole code units up to
// the first zero unit; a last odd byte is no unit.
class Utf16TextUnits {
public:
    std::size_t MaxOutput(std::size_t n) const { return n + 1; }
    std::size_t Put(std::string_view bytes, char* out);
    std::size_t Finish(char*) { return 0; }
    bool Ended() const { return ended_; }

private:
    bool ended_ = false;
    int oddByte_ = -1;
};

// The number of bytes of the whole code units in `bytes` before the first
// zero unit (Utf16TextUnits on one piece).
std::size_t Utf16TextLength(const unsigned char* bytes, std::size_t n);

// Units that the system never composes with the unit before them: these
// ranges hold no combining mark and no other second half of a pair that
// WC_COMPOSITECHECK joins into one character.
struct UnitRange {
    std::uint16_t first, last;
};
inline constexpr UnitRange kNeverJoinedToTheUnitBefore[] = {
    {0x0000, 0x02FF},  // up to the combining diacritical marks
    {0x2000, 0x20CF},  // punctuation and currency, up to the marks for symbols
    {0x2100, 0x2CEE},  // symbols, arrows, box drawing, up to the Coptic marks
    {0x2E00, 0x3029},  // CJK radicals and symbols, up to the ideographic tone marks
    {0x3030, 0x3098},  // kana, up to the voicing marks
    {0x309B, 0x9FFF},  // the rest of the kana, Bopomofo, jamo for display, the ideographs
    {0xAC00, 0xD7FF},  // Hangul syllables
    {0xE000, 0xFAFF},  // private use, compatibility ideographs
    {0xFE30, 0xFFFF},  // compatibility and small forms, full and half widths
};

namespace detail {
// Whether every unit whose high byte is the index lies in one range above.
inline constexpr auto kWholeBlockNeverJoined = [] {
    std::array<bool, 256> blocks{};
    for (unsigned high = 0; high < 256; ++high)
        for (const UnitRange& range : kNeverJoinedToTheUnitBefore)
            if (range.first <= high << 8 && (high << 8 | 0xFF) <= range.last) blocks[high] = true;
    return blocks;
}();
}  // namespace detail

constexpr bool NeverJoinedToTheUnitBefore(std::uint16_t unit) {
    if (detail::kWholeBlockNeverJoined[unit >> 8]) return true;
    for (const UnitRange& range : kNeverJoinedToTheUnitBefore)
        if (range.first <= unit && unit <= range.last) return true;
    return false;
}

// UTF-16LE code units (holding no zero unit) to code page 936 text, by the
// platform's conversion (WideBytesToText). A unit that may combine with the
// one before it waits for what follows, so a character and a mark that the
// system composes are converted together however the input is cut.
class UnitsToCp936Text {
public:
    std::size_t MaxOutput(std::size_t n) const { return held_.size() + n + 2; }
    std::size_t Put(std::string_view units, char* out);
    std::size_t Finish(char* out);

private:
    std::size_t Convert(std::size_t bytes, char* out);
    std::string held_;  // bytes of units not yet converted, and an odd byte
};

// Code page 936 text of whole UTF-16LE code units, no zero unit among them,
// by the platform's conversion: a unit the code page lacks becomes '?'.
// Writes at most two bytes a unit.
std::size_t UnitsToCp936(const unsigned char* units, std::size_t count, char* out);

}  // namespace morvane
