/*
 * Converts a byte stream between UTF-8, code page 936, UTF-16LE and one-byte code pages, and
 * passes each converted piece to the next Stage. Put accepts blocks cut anywhere. A character
 * split by a block's end is held in carry_ and completed from the next block. offset_ counts the
 * input bytes consumed, so each Failure names the exact byte offset of bad input, or of a
 * character that the target cannot write. Decode reads one character into a code point, and
 * CharacterWriter writes it out. End must follow the last Put.
 */
#include "cli/transcoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/code_page_936.h"

namespace morvane::cli {
namespace {

// Put converts at most this many input bytes per pass, so out_ never needs more than 3 * kChunk +
// kCarryRoom bytes.
constexpr std::size_t kChunk = 64 * 1024;
// Room for one character held back at a block's end; a piece of n bytes takes
// at most 3n more (a byte of a one-byte code page to three of UTF-8).
constexpr std::size_t kCarryRoom = 16;

// Pads to four hex digits, so 0xE4 gives "U+00E4" and 0x1F600 gives "U+1F600".
std::string UnitName(std::uint32_t unit) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(unit));
    return text;
}

// True when bytes 00 to 7F stand for themselves. It is never true for UTF-16LE, where each
// character takes two bytes, and always true for the other kinds except a one-byte page whose
// table moves some ASCII byte.
bool AsciiIdentity(const TextEncoding& e) {
    if (e.kind == TextEncoding::Kind::Utf16Le) return false;
    if (e.kind != TextEncoding::Kind::SingleByte) return true;
    for (unsigned b = 0; b < 0x80; ++b)
        if (e.units[b] != b) return false;
    return true;
}

}  // namespace

TextEncoding TextEncoding::Utf8() { return {}; }

TextEncoding TextEncoding::Gbk() {
    TextEncoding e;
    e.kind = Kind::Gbk;
    e.name = "code page 936";
    return e;
}

TextEncoding TextEncoding::Utf16Le() {
    TextEncoding e;
    e.kind = Kind::Utf16Le;
    e.name = "UTF-16LE";
    return e;
}

// units maps each byte to a code point. kNoUnit marks a byte outside the page, which Decode
// rejects.
TextEncoding TextEncoding::SingleByte(std::string name, const std::array<std::uint16_t, 256>& units) {
    TextEncoding e;
    e.kind = Kind::SingleByte;
    e.units = units;
    e.name = std::move(name);
    return e;
}

// out_ starts small and Put grows it to fit each block. The ASCII fast path is taken only when
// both sides leave ASCII as it is.
Transcoder::Transcoder(const TextEncoding& from, const TextEncoding& to, std::string subject, Stage& next)
    : from_(from), to_(to), subject_(std::move(subject)), next_(next), writer_(to_), out_(kCarryRoom) {
    asciiSame_ = AsciiIdentity(from_) && AsciiIdentity(to_);
}

// Returns the bytes the character takes, 0 when n ends inside it, or -1 when it is invalid. For
// example, UTF-8 E6 89 with n = 2 returns 0.
int Transcoder::Decode(const unsigned char* p, std::size_t n, std::uint32_t& unit) const {
    switch (from_.kind) {
        case TextEncoding::Kind::SingleByte:
            unit = from_.units[p[0]];
            return unit == kNoUnit ? -1 : 1;
        case TextEncoding::Kind::Gbk: {
            const CodePage936& page = Cp936();
            if (!page.IsLead(p[0])) {
                unit = page.UnitOfByte(p[0]);
                return 1;
            }
            if (n < 2) return 0;
            unit = page.UnitOfPair(p[0], p[1]);
            return unit == kNoUnit ? -1 : 2;
        }
        case TextEncoding::Kind::Utf16Le: {
            if (n < 2) return 0;
            unit = p[0] | p[1] << 8u;
            // A lone low surrogate is returned as it stands. UTF-16LE output writes it back, while
            // UTF-8 output refuses it in CharacterWriter::Write.
            if (unit < 0xD800 || unit > 0xDBFF) return 2;  // a lone low surrogate too
            if (n < 4) return 0;                             // what follows a high one decides
            const std::uint32_t next = p[2] | p[3] << 8u;
            if (next < 0xDC00 || next > 0xDFFF) return 2;    // a lone high surrogate
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
            return 4;
        }
        case TextEncoding::Kind::Utf8: break;
    }
    const unsigned c = p[0];
    if (c < 0x80) {
        unit = c;
        return 1;
    }
    int length;
    std::uint32_t value, minimum;
    // Lead bytes C0, C1, F5 to FF and stray continuation bytes 80 to BF all reach the final else
    // and are rejected.
    if (c >= 0xC2 && c <= 0xDF) length = 2, value = c & 0x1F, minimum = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) length = 3, value = c & 0x0F, minimum = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) length = 4, value = c & 0x07, minimum = 0x10000;
    else return -1;
    for (int k = 1; k < length; ++k) {
        // A cut character returns 0 before its missing bytes are checked, so it is judged only
        // once the next block supplies them.
        if (static_cast<std::size_t>(k) >= n) return 0;
        if ((p[k] & 0xC0) != 0x80) return -1;
        value = value << 6 | (p[k] & 0x3F);
        // Overlong forms, surrogates and values past U+10FFFF show at the second byte.
        if (k == 1) {
            // top is the smallest code point possible after this second byte. E0 80 gives 0, which
            // is below 0x800, so it is overlong. ED A0 gives 0xD800, a surrogate. F4 90 gives
            // 0x110000, past the top.
            const std::uint32_t top = value << (6 * (length - 2));
            if (top < minimum || (top >= 0xD800 && top <= 0xDFFF) || top > 0x10FFFF) return -1;
        }
    }
    unit = value;
    return length;
}

// Builds the reverse table for a one-byte page. Because the loop runs downward, the lowest byte is
// written last and wins.
CharacterWriter::CharacterWriter(const TextEncoding& to) : kind_(to.kind) {
    if (kind_ == TextEncoding::Kind::SingleByte) {
        singleByteOf_.assign(65536, kNoBytes);
        // Where two bytes read as one unit, the lower is written.
        for (unsigned b = 256; b-- > 0;)
            if (to.units[b] != kNoUnit) singleByteOf_[to.units[b]] = static_cast<std::uint16_t>(b);
    }
}

bool CharacterWriter::Write(char32_t c, char*& out) const {
    switch (kind_) {
        case TextEncoding::Kind::Utf8:
            // Surrogates have no UTF-8 form, so a lone surrogate from UTF-16LE input fails here.
            if (c >= 0xD800 && c <= 0xDFFF) return false;
            if (c < 0x80) {
                *out++ = static_cast<char>(c);
            } else if (c < 0x800) {
                *out++ = static_cast<char>(0xC0 | c >> 6);
                *out++ = static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                *out++ = static_cast<char>(0xE0 | c >> 12);
                *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
                *out++ = static_cast<char>(0x80 | (c & 0x3F));
            } else {
                *out++ = static_cast<char>(0xF0 | c >> 18);
                *out++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
                *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
                *out++ = static_cast<char>(0x80 | (c & 0x3F));
            }
            return true;
        case TextEncoding::Kind::Gbk: {
            // BytesOf returns one byte below 0x100, or two bytes with the lead byte in the high
            // half.
            const std::uint16_t g = c < 0x10000 ? Cp936().BytesOf(static_cast<std::uint16_t>(c)) : kNoBytes;
            if (g == kNoBytes) return false;
            if (g >= 0x100) *out++ = static_cast<char>(g >> 8);
            *out++ = static_cast<char>(g & 0xFF);
            return true;
        }
        case TextEncoding::Kind::Utf16Le:
            // UTF-16LE can write every code point, lone surrogates included, so this case never
            // fails.
            if (c >= 0x10000) {
                const std::uint32_t above = c - 0x10000;
                const std::uint32_t high = 0xD800 + (above >> 10), low = 0xDC00 + (above & 0x3FF);
                *out++ = static_cast<char>(high & 0xFF);
                *out++ = static_cast<char>(high >> 8);
                c = low;
            }
            *out++ = static_cast<char>(c & 0xFF);
            *out++ = static_cast<char>(c >> 8);
            return true;
        case TextEncoding::Kind::SingleByte: {
            const std::uint16_t b = c < 0x10000 ? singleByteOf_[c] : kNoBytes;
            if (b == kNoBytes) return false;
            *out++ = static_cast<char>(b);
            return true;
        }
    }
    return false;
}

// Example message: "test: byte offset 12: U+00E4 has no code page 936 form".
void Transcoder::Encode(std::uint32_t unit, std::uint64_t offset, char*& out) {
    if (writer_.Write(unit, out)) return;
    const std::string lack = to_.kind == TextEncoding::Kind::Utf8 ? ", a lone surrogate, has no UTF-8 form"
                             : to_.kind == TextEncoding::Kind::Gbk ? " has no code page 936 form"
                                                                   : " has no form in " + to_.name;
    throw Failure(subject_ + ": byte offset " + std::to_string(offset) + ": " + UnitName(unit) + lack);
}

void Transcoder::Pass(const unsigned char* p, int length, std::uint32_t unit, std::uint64_t offset, char*& out) {
    // When both sides are the same multi-byte kind, Decode has already checked the bytes, so they
    // are copied exactly as they came. Two one-byte pages may use different tables, so they always
    // re-encode.
    if (from_.kind == to_.kind && from_.kind != TextEncoding::Kind::SingleByte) {
        std::memcpy(out, p, static_cast<std::size_t>(length));
        out += length;
    } else {
        Encode(unit, offset, out);
    }
}

void Transcoder::FailInvalid(std::uint64_t offset) const {
    throw Failure(subject_ + ": byte offset " + std::to_string(offset) + ": not valid " + from_.name);
}

// Converts whole characters from p; returns the bytes used. Without atEnd a
// character cut by the end is left for the next block.
std::size_t Transcoder::Convert(const unsigned char* p, std::size_t n, bool atEnd, char*& out) {
    std::size_t i = 0;
    while (i < n) {
        // Eight bytes are tested at a time. A high bit set in any of them ends the run, and the
        // bytes then go one by one.
        if (asciiSame_) {
            // Runs of ASCII are the same bytes in every encoding here.
            while (i + 8 <= n) {
                std::uint64_t word;
                std::memcpy(&word, p + i, 8);
                if (word & 0x8080808080808080u) break;
                std::memcpy(out, p + i, 8);
                out += 8;
                i += 8;
            }
            if (i < n && p[i] < 0x80 && from_.kind != TextEncoding::Kind::SingleByte) {
                *out++ = static_cast<char>(p[i++]);
                continue;
            }
            if (i >= n) break;
        }
        std::uint32_t unit = 0;
        const int length = Decode(p + i, n - i, unit);
        if (length < 0) FailInvalid(offset_ + i);
        // When the block ends inside a character, that is invalid at the end of input. Otherwise i
        // stops there, and the caller carries the remaining bytes.
        if (length == 0) {
            if (atEnd) FailInvalid(offset_ + i);
            break;
        }
        Pass(p + i, length, unit, offset_ + i, out);
        i += static_cast<std::size_t>(length);
    }
    return i;
}

void Transcoder::Put(std::string_view block) {
    auto p = reinterpret_cast<const unsigned char*>(block.data());
    std::size_t n = block.size();
    // Sized by the block, so converting a short name costs no large buffer.
    if (const std::size_t room = 3 * std::min(n, kChunk) + kCarryRoom; out_.size() < room) out_.resize(room);
    char* out = out_.data();
    // Bytes are added one at a time until Decode returns a length, so no byte past the character
    // is consumed unless Decode needed it to decide.
    if (carryLength_ > 0) {
        // Complete the cut character from the new block, one byte at a time.
        while (n > 0) {
            carry_[carryLength_++] = *p++;
            --n;
            std::uint32_t unit;
            const int length = Decode(carry_, carryLength_, unit);
            if (length < 0) FailInvalid(offset_);
            if (length > 0) {
                Pass(carry_, length, unit, offset_, out);
                offset_ += static_cast<std::size_t>(length);
                // Bytes taken to see where the character ends, but not part of it, go back.
                const std::size_t extra = carryLength_ - static_cast<std::size_t>(length);
                // Example: a UTF-16LE high surrogate carried over, followed by a unit that is not
                // a low surrogate. Four bytes are carried, Decode uses 2, and the 2 new bytes go
                // back to p.
                p -= extra;
                n += extra;
                carryLength_ = 0;
                break;
            }
        }
        // The block ran out before the character was complete, so everything waits for the next
        // Put.
        if (carryLength_ > 0) return;
    }
    while (n > 0) {
        const std::size_t piece = std::min(n, kChunk);
        const std::size_t used = Convert(p, piece, false, out);
        offset_ += used;
        // Only the last piece of a block carries bytes over. When a character straddles a chunk
        // boundary inside the block, the next Convert starts at p + used and sees the whole
        // character.
        if (used < piece && piece == n) {
            // A cut character at the end of the block waits for the next one.
            carryLength_ = n - used;
            // Decode returned 0 for these bytes, so they are fewer than one character.
            std::memcpy(carry_, p + used, carryLength_);
            p += n;
            n = 0;
        } else {
            p += used;
            n -= used;
        }
        // Output from a completed carried character goes out together with the first piece's
        // output, since out was not reset in between.
        next_.Put(std::string_view(out_.data(), static_cast<std::size_t>(out - out_.data())));
        out = out_.data();
    }
    // Reached when a carried character was completed and nothing followed it in this block.
    if (out != out_.data()) next_.Put(std::string_view(out_.data(), static_cast<std::size_t>(out - out_.data())));
}

void Transcoder::End() {
    if (carryLength_ > 0) {
        // A high surrogate that nothing follows stands alone.
        if (from_.kind != TextEncoding::Kind::Utf16Le || carryLength_ != 2) FailInvalid(offset_);
        char* out = out_.data();
        // The high surrogate is written as a lone unit. UTF-16LE output accepts it, while UTF-8
        // output fails with the lone-surrogate message.
        Encode(static_cast<std::uint32_t>(carry_[0] | carry_[1] << 8u), offset_, out);
        next_.Put(std::string_view(out_.data(), static_cast<std::size_t>(out - out_.data())));
    }
    next_.End();
}

}  // namespace morvane::cli
