#include "core/literal_codecs.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace morvane {
namespace {

// ",0" to ",255": each item with the comma before it, padded to four bytes so
// one unconditional copy writes it.
struct DecimalItem {
    char chars[4];
    std::uint8_t length;
};

constexpr auto kDecimalItems = [] {
    std::array<DecimalItem, 256> items{};
    for (unsigned b = 0; b < 256; ++b) {
        DecimalItem& item = items[b];
        std::uint8_t n = 0;
        item.chars[n++] = ',';
        if (b >= 100) item.chars[n++] = static_cast<char>('0' + b / 100);
        if (b >= 10) item.chars[n++] = static_cast<char>('0' + b / 10 % 10);
        item.chars[n++] = static_cast<char>('0' + b % 10);
        item.length = n;
    }
    return items;
}();

constexpr bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::size_t LiteralFormatter::Put(std::string_view bytes, char* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    char* o = out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const DecimalItem& item = kDecimalItems[p[i]];
        std::memcpy(o, item.chars, 4);
        o += item.length;
    }
    // The first item has "{" where the others have ",".
    if (!any_ && o != out) {
        *out = '{';
        any_ = true;
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t LiteralFormatter::Finish(char* out) {
    *out = any_ ? '}' : '{';
    return 1;
}

// One character of an item, narrowed as NarrowFullWidth narrows it: a byte of
// 80 or above that stays ends the number like any other non-digit.
void LiteralParser::Unit(unsigned char first, unsigned char second) {
    itemHasBytes_ = true;
    const char narrow = NarrowFormOf(first, second);
    item_.Put(narrow != 0 ? narrow : static_cast<char>(first));
}

char LiteralParser::EndItem() {
    const auto byte = static_cast<char>(item_.Value() & 0xFF);
    item_ = LeadingIntReader();
    itemHasBytes_ = false;
    return byte;
}

std::size_t LiteralParser::Put(std::string_view literal, char* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(literal.data());
    const std::size_t n = literal.size();
    char* o = out;
    std::size_t i = 0;
    if (!firstDropped_ && n > 0) {
        firstDropped_ = true;
        i = 1;  // the first byte only, even of a two-byte character
    }
    if (pendingLead_ >= 0 && i < n) {
        Unit(static_cast<unsigned char>(pendingLead_), p[i++]);
        pendingLead_ = -1;
    }
    while (i < n) {
        if (!itemHasBytes_) {
            // An item of plain digits ended by a comma, read at once.
            std::size_t j = i;
            std::uint32_t value = 0;
            while (j < n && j - i < 9 && IsDigit(p[j])) value = value * 10 + (p[j++] - '0');
            if (j > i && j < n && p[j] == ',') {
                *o++ = static_cast<char>(value & 0xFF);
                i = j + 1;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c >= 0x80) {
            if (i + 1 == n) {
                pendingLead_ = c;
                break;
            }
            Unit(c, p[i + 1]);
            i += 2;
        } else if (c == ',') {
            *o++ = EndItem();
            ++i;
        } else {
            itemHasBytes_ = true;
            item_.Put(static_cast<char>(c));
            ++i;
        }
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t LiteralParser::Finish(char* out) {
    // A lone lead byte stays in the last item, where reading drops it.
    if (pendingLead_ >= 0) itemHasBytes_ = true;
    pendingLead_ = -1;
    if (!itemHasBytes_) return 0;
    *out = EndItem();
    return 1;
}

}  // namespace morvane
