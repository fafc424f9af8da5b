// What the text-run scanner knows of each character: whether it belongs in a
// run of text at all, its kind, and how surprising it is in real Chinese text.
#pragma once

#include <cstdint>
#include <vector>

namespace morvane::search {

enum class CharClass : std::uint8_t {
    None,      // ends a run: controls, surrogates, private use, noncharacters
    Space,     // space and tab
    Letter,    // ASCII letters
    Digit,     // ASCII digits
    Punct,     // ASCII punctuation
    Han,       // Chinese characters
    CjkPunct,  // punctuation of Chinese text: full-width forms, CJK symbols, quotes
    Other,     // any other character a Chinese text may hold (Greek, kana, Latin-1...)
};

// Surprise is -log2 of a character's probability in real text, in quarter bits.
using Surprise = std::uint16_t;

struct CharacterInfo {
    CharClass kind = CharClass::None;
    Surprise surprise = 0;
};

class CharacterTable {
public:
    // The table for every code point below 10000 hex.
    static const CharacterTable& Get();

    CharacterInfo Bmp(std::uint32_t unit) const { return bmp_[unit]; }
    // Any code point; those beyond the table are told by their block.
    CharacterInfo Of(char32_t c) const;
    // A printable character that the table does not list (valid UTF-8 of a
    // script that Chinese text rarely holds): it continues a UTF-8 run only.
    static CharacterInfo Unlisted();
    // A code point as a UTF-8 run takes it: listed, or any other printable one.
    CharacterInfo ForUtf8(char32_t c) const;

    explicit CharacterTable(std::vector<CharacterInfo> bmp) : bmp_(std::move(bmp)) {}

private:
    std::vector<CharacterInfo> bmp_;
};

bool IsHanCodePoint(char32_t c);

}  // namespace morvane::search
