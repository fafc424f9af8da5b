// Byte-set literals as codecs (see core/codec.h): bytes to "{65,214,208}"
// and such a literal back to the bytes it lists.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/numbers.h"

namespace morvane {

// "{", each byte's unsigned decimal value, "," between them and "}" last; no
// bytes give the single character "{".
class LiteralFormatter {
public:
    std::size_t MaxOutput(std::size_t n) const { return 4 * n + 1; }
    std::size_t Put(std::string_view bytes, char* out);
    std::size_t Finish(char* out);

private:
    bool any_ = false;
};

// The lenient reading: the first byte is dropped unseen, whatever it is; the
// rest splits at "," character by character (a comma right after a lead byte
// is that character's second byte) into items, each giving the byte ToByte
// reads from it; an empty tail after a last comma is no item.
class LiteralParser {
public:
    std::size_t MaxOutput(std::size_t n) const { return n + 1; }
    std::size_t Put(std::string_view literal, char* out);
    std::size_t Finish(char* out);

private:
    void Unit(unsigned char first, unsigned char second);
    char EndItem();
    bool firstDropped_ = false;
    int pendingLead_ = -1;       // a lead byte that ended the last piece
    bool itemHasBytes_ = false;  // the item being read is not empty
    LeadingIntReader item_;
};

}  // namespace morvane
