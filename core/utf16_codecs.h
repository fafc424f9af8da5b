// Code page 936 text and UTF-16LE code units, as codecs (see core/codec.h).
#pragma once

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
