// Bytes to hex digits and back, as codecs (see core/codec.h).
#pragma once

#include <cstddef>
#include <string_view>

namespace morvane {

// Two upper-case hex digits per byte, high digit first.
class HexEncoder {
public:
    std::size_t MaxOutput(std::size_t n) const { return 2 * n; }
    std::size_t Put(std::string_view bytes, char* out);
    std::size_t Finish(char*) { return 0; }
};

// How a HexDecoder reads its input.
struct HexReading {
    // A resulting 00 is written as 0A, so the result is a whole Text.
    bool zeroToLineFeed = false;
    // Half-width spaces, tabs and line breaks are skipped wherever they stand,
    // so "61 62 63" and hex in lines read as the digits alone.
    bool skipBlanks = false;
};

// Hex digits to bytes, two characters a byte by the digit value rule: any
// character has a value, so nothing is rejected. An odd last character is a
// byte of its own.
class HexDecoder {
public:
    explicit HexDecoder(HexReading reading = {}) : reading_(reading) {}
    std::size_t MaxOutput(std::size_t n) const { return (n + 2) / 2; }
    std::size_t Put(std::string_view hex, char* out);
    std::size_t Finish(char* out);

private:
    unsigned char Byte(unsigned char high, unsigned char low) const;
    std::size_t PutSkippingBlanks(std::string_view hex, unsigned char* out);
    HexReading reading_;
    int pendingDigit_ = -1;  // the first character of a pair whose second is still to come
};

}  // namespace morvane
