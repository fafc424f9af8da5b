// The hex conversions as stages: each gives on any cut of its input exactly
// what the conversion core gives on the whole input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/stage.h"
#include "cli/text_position.h"

namespace morvane::cli {

// Bytes to two upper-case hex digits each (TextToAnsiHex).
class HexEncoder final : public Stage {
public:
    explicit HexEncoder(Stage& next);
    void Put(std::string_view block) override;
    void End() override { next_.End(); }

private:
    Stage& next_;
    std::vector<char> out_;
};

// Code page 936 text to its UTF-16LE hex form (TextToUnicodeHex). The core
// gives an empty result for text that is not all code page 936 characters;
// a stream cannot take back what it has passed on, so this fails the run at
// the first such byte instead.
class UnicodeHexEncoder final : public Stage {
public:
    UnicodeHexEncoder(std::string subject, Stage& next);
    void Put(std::string_view block) override;
    void End() override;

private:
    [[noreturn]] void Fail(std::uint64_t offset) const;
    std::string subject_;
    Stage& next_;
    std::vector<char> out_;
    int pendingLead_ = -1;
    std::uint64_t offset_ = 0;
};

// Hex pairs to bytes by the digit value rule (HexPairsToBytes); an odd last
// digit is a byte of its own. With zeroToLineFeed a 00 becomes 0A
// (AnsiHexToText). When strict, line ends are skipped, and a character that is
// not a hex digit, or an odd number of digits, fails the run naming its line
// and column.
class HexDecoder final : public Stage {
public:
    HexDecoder(bool zeroToLineFeed, bool strict, std::string subject, Stage& next);
    void Put(std::string_view block) override;
    void End() override;

private:
    std::string_view Check(std::string_view block);
    bool zeroToLineFeed_, strict_;
    std::string digits_;
    std::string subject_;
    Stage& next_;
    std::vector<unsigned char> out_;
    int pendingDigit_ = -1;
    TextPosition position_;
};

// UTF-16LE code units to code page 936 text (WideBytesToText): a zero code
// unit ends the text, a last odd byte is no unit.
class UnitsToText final : public Stage {
public:
    explicit UnitsToText(Stage& next);
    void Put(std::string_view block) override;
    void End() override;

private:
    void Convert(bool atEnd);
    Stage& next_;
    std::vector<std::uint8_t> units_;  // bytes of whole units not yet converted, and an odd byte
    bool ended_ = false;               // a zero unit was seen
};

}  // namespace morvane::cli
