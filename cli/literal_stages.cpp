/*
 * Streaming stages for byte-set literals: LiteralFormatter writes bytes as "{b,b,...}",
 * LiteralParser reads such text back, and ZeroStop cuts a byte stream at its first zero. The
 * parser runs a lenient reading, splitting items at one-byte commas and reading each as a leading
 * integer after full-width narrowing, and, when strict, a character-by-character check of the
 * exact form beside it. Both readings keep their state across blocks, and a lead byte at a block's
 * end is held for the next Put. Output gathers in out_ and goes on per block or per kChunk, and
 * End finishes the last item before calling End on the next stage.
 */
#include "cli/literal_stages.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace morvane::cli {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

// ",0" to ",255", padded to four bytes so one copy writes any of them.
struct Item {
    char chars[4];
    std::uint8_t length;
};

// Built at compile time: 7 gives ",7" with length 2, 65 gives ",65" with 3, and 208 gives ",208"
// with 4.
constexpr auto kItems = [] {
    std::array<Item, 256> items{};
    for (unsigned b = 0; b < 256; ++b) {
        Item& item = items[b];
        std::uint8_t n = 0;
        item.chars[n++] = ',';
        if (b >= 100) item.chars[n++] = static_cast<char>('0' + b / 100);
        if (b >= 10) item.chars[n++] = static_cast<char>('0' + b / 10 % 10);
        item.chars[n++] = static_cast<char>('0' + b % 10);
        item.length = n;
    }
    return items;
}();

// Space and the bytes 09 to 0D, tab through carriage return.
constexpr bool IsSpace(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

}  // namespace

// Four characters per byte at most, so a chunk of kChunk bytes fits with room to spare.
LiteralFormatter::LiteralFormatter(Stage& next) : next_(next), out_(4 * kChunk + 8) {}

void LiteralFormatter::Put(std::string_view block) {
    const auto* p = reinterpret_cast<const unsigned char*>(block.data());
    for (std::size_t done = 0; done < block.size();) {
        const std::size_t end = std::min(block.size(), done + kChunk);
        char* out = out_.data();
        // any_ is set by the first byte of the whole stream, so only that byte gets '{', even
        // across blocks.
        if (!any_) {
            // The first item has "{" where the others have ",".
            std::memcpy(out, kItems[p[done]].chars, 4);
            *out = '{';
            out += kItems[p[done]].length;
            any_ = true;
            ++done;
        }
        for (; done < end; ++done) {
            const Item& item = kItems[p[done]];
            std::memcpy(out, item.chars, 4);
            out += item.length;
        }
        next_.Put(std::string_view(out_.data(), static_cast<std::size_t>(out - out_.data())));
    }
}

void LiteralFormatter::End() {
    next_.Put(any_ ? "}" : "{");
    next_.End();
}

LiteralParser::LiteralParser(bool strict, std::string subject, Stage& next)
    : strict_(strict), subject_(std::move(subject)), next_(next) {
    out_.reserve(kChunk);
}

void LiteralParser::Reject(const std::string& what) const {
    throw Failure(subject_ + ": " + position_.Describe() + ": " + what);
}

// The strict form, one character at a time; the lenient reading runs beside it.
void LiteralParser::Check(const unsigned char* p, std::size_t available) {
    const unsigned char c = p[0];
    const bool digit = c >= '0' && c <= '9';
    switch (form_) {
        case Form::Brace:
            if (c != '{') Reject(DescribeCharacter(p, available) + " where the literal should open with '{'");
            form_ = Form::ItemOrEnd;
            break;
        case Form::ItemOrEnd:
        case Form::Item:
            if (digit) {
                // A fourth digit or a running value above 255 fails: "256" reaches 25 * 10 + 6 =
                // 256.
                if (digits_ == 3 || (strictValue_ = strictValue_ * 10 + (c - '0')) > 255)
                    Reject("a value above 255");
                ++digits_;
                form_ = Form::Item;
            } else if ((c == ',' || c == '}') && digits_ > 0) {
                form_ = c == ',' ? Form::Item : Form::Closed;
                digits_ = 0;
                strictValue_ = 0;
            } else {
                Reject(DescribeCharacter(p, available) + (digits_ > 0 ? " where ',' or '}' should follow"
                                                                      : " where a decimal value 0 to 255 should stand"));
            }
            break;
        case Form::Closed:
            // Line ends may follow, as echo leaves one.
            if (c != '\n' && c != '\r') Reject(DescribeCharacter(p, available) + " after the closing '}'");
    }
    position_.Step(c);
    if (c >= 0x80 && available > 1) position_.Step(p[1]);
}

// Runs ParseLeadingInt's steps one character at a time: leading space is skipped, a sign or digit
// starts the number, and anything else ends it; value_ is 8 bits, so "300" wraps to 44, and "12a5"
// gives 12.
void LiteralParser::Narrowed(unsigned char c) {
    switch (phase_) {
        case Phase::Space:
            if (IsSpace(c)) return;
            if (c == '-' || c == '+') {
                negative_ = c == '-';
                phase_ = Phase::Digits;
            } else if (c >= '0' && c <= '9') {
                value_ = static_cast<std::uint8_t>(c - '0');
                phase_ = Phase::Digits;
            } else {
                phase_ = Phase::Done;
            }
            return;
        case Phase::Digits:
            if (c >= '0' && c <= '9')
                value_ = static_cast<std::uint8_t>(value_ * 10 + (c - '0'));
            else
                phase_ = Phase::Done;
            return;
        case Phase::Done: return;
    }
}

// One character of an item, narrowed as NarrowFullWidth does.
void LiteralParser::Unit(unsigned char first, int second) {
    itemHasBytes_ = true;
    if (second < 0) {
        Narrowed(first);
        return;
    }
    const auto t = static_cast<unsigned char>(second);
    // Full-width A3 A1 to A3 FE map to ASCII by taking 0x80 from the trail, so A3 B1 reads as '1';
    // A1 A1 is a space, A1 AB is '~', and A1 EE and A1 EF are '*'.
    if (first == 0xA3 && t >= 0xA1 && t <= 0xFE) Narrowed(static_cast<unsigned char>(t - 0x80));
    else if (first == 0xA1 && t == 0xA1) Narrowed(0x20);
    else if (first == 0xA1 && t == 0xAB) Narrowed(0x7E);
    else if (first == 0xA1 && (t == 0xEE || t == 0xEF)) Narrowed(0x2A);
    else Narrowed(first);  // a byte of 80 or above ends any number
}

void LiteralParser::EndItem() {
    // A negative value is negated modulo 256, so "-1" gives 255.
    out_.push_back(static_cast<char>(negative_ ? static_cast<std::uint8_t>(0u - value_) : value_));
    phase_ = Phase::Space;
    negative_ = itemHasBytes_ = false;
    value_ = 0;
    // A long block passes its items on in kChunk pieces instead of holding them all.
    if (out_.size() >= kChunk) {
        next_.Put(out_);
        out_.clear();
    }
}

void LiteralParser::Put(std::string_view block) {
    const auto* p = reinterpret_cast<const unsigned char*>(block.data());
    const std::size_t n = block.size();
    std::size_t i = 0;
    // The strict check still sees the dropped byte, which must be '{'.
    if (!firstDropped_ && n > 0) {
        if (strict_) Check(p, n);
        firstDropped_ = true;
        i = 1;  // the first byte only, even of a two-byte character
    }
    // A lead held from the last block joins this block's first byte.
    if (pendingLead_ >= 0 && i < n) {
        if (strict_) {
            const unsigned char pair[2] = {static_cast<unsigned char>(pendingLead_), p[i]};
            Check(pair, 2);
        }
        Unit(static_cast<unsigned char>(pendingLead_), p[i]);
        pendingLead_ = -1;
        ++i;
    }
    while (i < n) {
        const unsigned char c = p[i];
        // A lead with no trail in this block waits for the next Put.
        if (c >= 0x80 && i + 1 >= n) {
            pendingLead_ = c;
            break;
        }
        if (strict_) Check(p + i, n - i);
        if (c >= 0x80) {
            // Both bytes of a two-byte character are consumed together, so a trail byte equal to
            // ',' never splits an item.
            Unit(c, p[i + 1]);
            i += 2;
        } else if (c == ',') {
            EndItem();
            ++i;
        } else {
            Unit(c, -1);
            ++i;
        }
    }
    if (!out_.empty()) {
        next_.Put(out_);
        out_.clear();
    }
}

void LiteralParser::End() {
    if (strict_) {
        if (pendingLead_ >= 0) {
            const auto lead = static_cast<unsigned char>(pendingLead_);
            Check(&lead, 1);
        }
        // "{" alone passes the strict check, as LiteralFormatter writes it for no bytes, while
        // "{1" or "{1," fails.
        if (form_ == Form::Brace) Reject("the literal should open with '{'");
        if (form_ == Form::Item) Reject("the literal ends without its closing '}'");
    }
    // A lone lead byte stays in the last item (and is dropped when it is read).
    if (pendingLead_ >= 0) itemHasBytes_ = true;
    // After a last comma itemHasBytes_ is false, so "{1,2," gives two bytes; in "{1,2}" the '}'
    // ends the number, giving 1 and 2.
    if (itemHasBytes_) EndItem();
    if (!out_.empty()) next_.Put(out_);
    out_.clear();
    next_.End();
}

void ZeroStop::Put(std::string_view block) {
    // Once a zero is seen, every later block is dropped, while End still goes on.
    if (stopped_) return;
    const std::size_t zero = block.find('\0');
    if (zero != std::string_view::npos) {
        stopped_ = true;
        block = block.substr(0, zero);
    }
    if (!block.empty()) next_.Put(block);
}

}  // namespace morvane::cli
