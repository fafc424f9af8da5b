/*
 * Streaming stages for hex: bytes to hex digits, code page 936 text to UTF-16LE hex, hex digits
 * back to bytes, and UTF-16LE units to text. Each Put converts its block in chunks of at most
 * kChunk into a buffer sized once in the constructor, and hands each filled chunk to the next
 * stage. What cannot be finished inside one block (a lead byte, an odd digit, the last code unit)
 * is kept in the stage and finished by the next Put or by End, which then calls End on the next
 * stage. Failures throw Failure naming the subject and a byte offset or a line and column.
 */
#include "cli/hex_stages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cli/code_page_tables.h"
#include "core/bytes.h"
#include "core/cp936_units.h"
#include "core/hex.h"
#include "core/hex_codec.h"

namespace morvane::cli {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

constexpr bool IsHexDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

void PutBytes(Stage& next, const std::vector<char>& buffer, const char* end) {
    next.Put(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
}

}  // namespace

// Printable ASCII is shown quoted; other bytes are shown in hex, and a byte of 80 or above is
// taken with the byte after it when there is one: 09 gives "byte 09", D6 D0 gives "character D6
// D0", and a space gives "byte 20".
std::string DescribeCharacter(const unsigned char* p, std::size_t available) {
    if (p[0] > 0x20 && p[0] < 0x7F) return std::string("'") + static_cast<char>(p[0]) + "'";
    const std::size_t n = p[0] >= 0x80 ? std::min<std::size_t>(2, available) : 1;
    std::string text = n == 1 ? "byte" : "character";
    char hex[4];
    for (std::size_t k = 0; k < n; ++k) {
        std::snprintf(hex, sizeof hex, " %02X", p[k]);
        text += hex;
    }
    return text;
}

HexEncoder::HexEncoder(Stage& next) : next_(next), out_(2 * kChunk) {}

void HexEncoder::Put(std::string_view block) {
    for (std::size_t done = 0; done < block.size();) {
        // Chunks of kChunk bytes keep the 2n digits within out_.
        const std::size_t n = std::min(kChunk, block.size() - done);
        EncodeHex(reinterpret_cast<const unsigned char*>(block.data()) + done, n, out_.data());
        next_.Put(std::string_view(out_.data(), 2 * n));
        done += n;
    }
}

UnicodeHexEncoder::UnicodeHexEncoder(std::string subject, Stage& next)
    : subject_(std::move(subject)), next_(next), out_(4 * kChunk + 8) {}

void UnicodeHexEncoder::Fail(std::uint64_t offset) const {
    throw Failure(subject_ + ": byte offset " + std::to_string(offset) +
                  ": not a code page 936 character, so the text has no UTF-16LE form");
}

void UnicodeHexEncoder::Put(std::string_view block) {
    const Cp936UnitTable& table = Cp936Units();
    const auto* p = reinterpret_cast<const unsigned char*>(block.data());
    const std::size_t n = block.size();
    std::size_t i = 0;
    char* out = out_.data();
    // The table is indexed by lead * 256 + trail, or by byte * 256 for a one-byte character; a
    // zero entry marks no character, and otherwise its four digit characters are copied in one go.
    const auto write = [&](unsigned index, std::uint64_t at) {
        const UnitDigits digits = table.digits[index];
        if (digits == 0) Fail(at);
        std::memcpy(out, &digits, 4);
        out += 4;
    };
    if (pendingLead_ >= 0 && n > 0) {
        // The lead was the last byte of the previous block, so its offset is offset_ - 1.
        write(static_cast<unsigned>(pendingLead_) * 256 + p[0], offset_ - 1);
        pendingLead_ = -1;
        i = 1;
    }
    while (i < n) {
        const std::size_t end = std::min(n, i + kChunk);
        while (i < end) {
            const unsigned b = p[i];
            if (!table.isLead[b]) {
                write(b * 256, offset_ + i);
                ++i;
            } else if (i + 1 < n) {
                write(b * 256 + p[i + 1], offset_ + i);
                i += 2;
            } else {
                // A lead that ends the block waits for the next Put.
                pendingLead_ = static_cast<int>(b);
                ++i;
            }
        }
        PutBytes(next_, out_, out);
        out = out_.data();
    }
    // Catches a block that only finished a pending lead, such as a block of one byte, where the
    // loop never runs.
    if (out != out_.data()) PutBytes(next_, out_, out);
    offset_ += n;
}

void UnicodeHexEncoder::End() {
    // A lead byte with nothing after it is no character either.
    if (pendingLead_ >= 0) Fail(offset_ - 1);
    next_.End();
}

HexDecoder::HexDecoder(bool zeroToLineFeed, bool strict, std::string subject, Stage& next)
    : zeroToLineFeed_(zeroToLineFeed), strict_(strict), subject_(std::move(subject)), next_(next),
      out_(kChunk + 1) {}

// Line ends are skipped, so hex broken into lines (or ended by echo's line
// feed) is read whole; any other character that is not a hex digit fails.
std::string_view HexDecoder::Check(std::string_view block) {
    digits_.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(block.data());
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (IsHexDigit(p[i])) digits_.push_back(static_cast<char>(p[i]));
        else if (p[i] != '\n' && p[i] != '\r')
            throw Failure(subject_ + ": " + position_.Describe() + ": " + DescribeCharacter(p + i, block.size() - i) +
                          " is not a hex digit");
        position_.Step(p[i]);
    }
    return digits_;
}

void HexDecoder::Put(std::string_view block) {
    // Strict input is reduced to its digits first, so a pair may span a line end: "4\n1" decodes
    // to the byte 41.
    if (strict_) block = Check(block);
    std::size_t i = 0;
    unsigned char* out = out_.data();
    const auto flush = [&] {
        next_.Put(std::string_view(reinterpret_cast<const char*>(out_.data()), static_cast<std::size_t>(out - out_.data())));
        out = out_.data();
    };
    // A digit held from the last block pairs with this block's first digit.
    if (pendingDigit_ >= 0 && !block.empty()) {
        const char pair[2] = {static_cast<char>(pendingDigit_), block[0]};
        DecodeHexPairs(pair, 1, out++, zeroToLineFeed_);
        pendingDigit_ = -1;
        i = 1;
    }
    while (block.size() - i >= 2) {
        // Pairs are limited by the room left in out_, which the carried pair may already use.
        const std::size_t pairs = std::min(kChunk - static_cast<std::size_t>(out - out_.data()), (block.size() - i) / 2);
        DecodeHexPairs(block.data() + i, pairs, out, zeroToLineFeed_);
        out += pairs;
        i += 2 * pairs;
        flush();
    }
    if (i < block.size()) pendingDigit_ = static_cast<unsigned char>(block[i]);
    if (out != out_.data()) flush();
}

void HexDecoder::End() {
    if (pendingDigit_ >= 0) {
        if (strict_) throw Failure(subject_ + ": " + position_.Describe() + ": an odd number of hex digits");
        // An odd last digit is a byte of its own.
        auto b = static_cast<unsigned char>(DigitValue(static_cast<unsigned char>(pendingDigit_)));
        // Without strict, "ABC" gives AB then 0C; with zeroToLineFeed a lone 0 becomes 0A, as a 00
        // pair would.
        if (zeroToLineFeed_ && b == 0) b = 0x0A;
        next_.Put(std::string_view(reinterpret_cast<const char*>(&b), 1));
    }
    next_.End();
}

UnitsToText::UnitsToText(Stage& next) : next_(next) { units_.reserve(2 * kChunk + 2); }

void UnitsToText::Convert(bool atEnd) {
    // Only whole units count: 5 bytes give 4, and the odd byte stays.
    std::size_t whole = units_.size() / 2 * 2;
    // A zero unit ends the text: nothing from it on is passed on.
    for (std::size_t k = 0; k < whole; k += 2) {
        if (units_[k] == 0 && units_[k + 1] == 0) {
            whole = k;
            ended_ = true;
            atEnd = true;
            break;
        }
    }
    // The last unit waits for the next block unless the text ends here, so
    // a character and a mark that the system combines are converted together.
    const std::size_t now = atEnd ? whole : (whole >= 2 ? whole - 2 : 0);
    if (now > 0) {
        const Text text = WideBytesToText(ByteSet(units_.begin(), units_.begin() + static_cast<std::ptrdiff_t>(now)));
        next_.Put(text);
    }
    if (ended_) {
        units_.clear();
    } else {
        // Converted bytes go; the held unit and any odd byte stay at the front.
        units_.erase(units_.begin(), units_.begin() + static_cast<std::ptrdiff_t>(now));
    }
}

void UnitsToText::Put(std::string_view block) {
    if (ended_) return;
    for (std::size_t done = 0; done < block.size() && !ended_;) {
        // units_ never grows past 2 * kChunk, inside its reserve, and is converted whenever it
        // fills.
        const std::size_t n = std::min(2 * kChunk - units_.size(), block.size() - done);
        units_.insert(units_.end(), block.begin() + static_cast<std::ptrdiff_t>(done),
                      block.begin() + static_cast<std::ptrdiff_t>(done + n));
        done += n;
        if (units_.size() >= 2 * kChunk) Convert(false);
    }
}

void UnitsToText::End() {
    // After a zero unit Convert has already passed on all there was, so only End goes on.
    if (!ended_) Convert(true);
    next_.End();
}

}  // namespace morvane::cli
