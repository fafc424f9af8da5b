// Text across the terminal boundary: UTF-8, code page 936 (GBK) or a one-byte
// code page, and UTF-16LE code units, converted character by character
// between blocks of any size.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/stage.h"
#include "core/code_page_936.h"

namespace morvane::cli {

struct TextEncoding {
    enum class Kind { Utf8, Gbk, SingleByte, Utf16Le };
    Kind kind = Kind::Utf8;
    // For SingleByte: the code unit of each byte, kNoUnit where there is none.
    std::array<std::uint16_t, 256> units{};
    std::string name = "UTF-8";

    static TextEncoding Utf8();
    static TextEncoding Gbk();
    // Code units as they are: a lone surrogate reads as itself and fails
    // only where it is written (no terminal encoding holds one).
    static TextEncoding Utf16Le();
    static TextEncoding SingleByte(std::string name, const std::array<std::uint16_t, 256>& units);
    bool operator==(const TextEncoding& other) const { return kind == other.kind && units == other.units; }
};

// Characters written in one encoding, for the transcoder and for report lines
// alike; a one-byte code page's table is turned round once, here.
class CharacterWriter {
public:
    explicit CharacterWriter(const TextEncoding& to);
    // Writes c at out (four bytes at most) and moves out past it; false, with
    // nothing written, when the encoding has no form for c (a lone surrogate
    // has none in UTF-8).
    bool Write(char32_t c, char*& out) const;

private:
    TextEncoding::Kind kind_;
    std::vector<std::uint16_t> singleByteOf_;  // code unit to a one-byte target
};

// Converts text from one encoding to another. A byte sequence that is no
// character of the source, or a character the target cannot hold, fails the
// run with a message naming `subject` and the byte offset from its start.
// From UTF-8 to UTF-8, or code page 936 to code page 936, it only checks.
class Transcoder final : public Stage {
public:
    Transcoder(const TextEncoding& from, const TextEncoding& to, std::string subject, Stage& next);
    void Put(std::string_view block) override;
    void End() override;

private:
    // Bytes of one character; 0 when the sequence is a beginning cut by the
    // block's end, -1 when it is no character.
    int Decode(const unsigned char* p, std::size_t n, std::uint32_t& unit) const;
    void Encode(std::uint32_t unit, std::uint64_t offset, char*& out);
    // One character of `length` bytes at p, decoded as unit, to the target.
    void Pass(const unsigned char* p, int length, std::uint32_t unit, std::uint64_t offset, char*& out);
    std::size_t Convert(const unsigned char* p, std::size_t n, bool atEnd, char*& out);
    [[noreturn]] void FailInvalid(std::uint64_t offset) const;

    TextEncoding from_, to_;
    std::string subject_;
    Stage& next_;
    CharacterWriter writer_;
    std::vector<char> out_;
    unsigned char carry_[4] = {};
    std::size_t carryLength_ = 0;
    std::uint64_t offset_ = 0;  // of the first byte not yet converted (carry included)
    bool asciiSame_ = true;     // both encodings write 00..7F as themselves
};

}  // namespace morvane::cli
