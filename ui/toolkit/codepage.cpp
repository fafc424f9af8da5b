/*
 * Converts text between code page 936 bytes, the UTF-16 of the wide Win32 calls, and UTF-8 source
 * literals, using MultiByteToWideChar and WideCharToMultiByte. A text whose bytes are all below
 * 0x80 takes a fast path that widens each byte into one unit without asking the system. Mapping
 * between unit indexes and byte offsets goes through the shared CodePageEncoder's pair bytes and
 * the PlaceOfUnit and PlaceOfByte walks, so no text is converted a second time.
 */
#include "ui/toolkit/codepage.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

namespace morvane::ui {
namespace {

// Two passes: the first, with a null buffer, asks only for the unit count, and the second fills a
// string of exactly that size. Empty input returns at once because the system rejects a zero
// length.
std::wstring ToWide(unsigned codePage, std::string_view bytes) {
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    const int units = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), units);
    return wide;
}

// Same two-pass shape as ToWide in the other direction; no default character or used-default flag
// is asked for.
std::string FromWide(unsigned codePage, std::wstring_view wide) {
    if (wide.empty()) return {};
    const int units = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(codePage, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), units, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

}  // namespace

// ORs every byte together so that one test of the high bit covers the whole text; an empty text
// gives 0 and counts as one-byte text.
bool IsAsciiText(std::string_view text) {
    unsigned char any = 0;
    for (char byte : text) any |= static_cast<unsigned char>(byte);
    return any < 0x80;
}

// Each byte is stored at its own index before its block is judged. On false, out therefore holds
// the failing block and every block before it, and spaces counts only the earlier blocks. Example:
// 10000 bytes are judged as [0,4096), [4096,8192) and [8192,10000).
bool WidenAsciiCountingSpaces(std::string_view text, char16_t* out, std::size_t& spaces) {
    // In blocks, so that the loop over each runs in vectors and a byte of a
    // two-byte character stops the work soon.
    constexpr std::size_t kBlock = 4096;
    spaces = 0;
    for (std::size_t at = 0; at < text.size(); at += kBlock) {
        const std::size_t end = std::min(text.size(), at + kBlock);
        unsigned char any = 0;
        // A block has at most 4096 bytes, so its space count never overflows 16 bits.
        std::uint16_t blockSpaces = 0;  // 16 bits for eight lanes at once
        for (std::size_t i = at; i < end; ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            out[i] = byte;
            any |= byte;
            blockSpaces = static_cast<std::uint16_t>(blockSpaces + (byte == ' '));
        }
        if (any >= 0x80) return false;
        spaces += blockSpaces;
    }
    return true;
}

// Converts piece by piece, writing each piece's units right after those already written; kPiece is
// 2^26 bytes.
std::size_t UnitsFromTextInto(std::string_view text, char16_t* out) {
    std::size_t written = 0;
    // Pieces keep the counts within the API's int; a piece ends after a
    // one-byte character, so no character is cut.
    constexpr std::size_t kPiece = std::size_t{1} << 26;
    while (!text.empty()) {
        // The end is pulled back until the byte before the cut is below 0x80. If every byte of the
        // piece is 0x80 or above, length reaches 0 and the full piece is used.
        std::size_t length = std::min(text.size(), kPiece);
        while (length < text.size() && length > 0 && static_cast<unsigned char>(text[length - 1]) >= 0x80) --length;
        if (length == 0) length = std::min(text.size(), kPiece);
        // The capacity given equals the piece's byte length, since a piece never yields more units
        // than bytes; a failed conversion adds 0.
        written += static_cast<std::size_t>(MultiByteToWideChar(kTextCodePage, 0, text.data(), static_cast<int>(length),
                                                                reinterpret_cast<wchar_t*>(out + written),
                                                                static_cast<int>(length)));
        text.remove_prefix(length);
    }
    return written;
}

std::u16string UnitsFromText(std::string_view text) {
    // Each byte becomes the unit of equal value.
    if (IsAsciiText(text)) return std::u16string(text.begin(), text.end());  // the common case of hex digits
    // Sized for one unit per byte, the most a text can need, then shrunk to what was written.
    std::u16string units(text.size(), u'\0');
    units.resize(UnitsFromTextInto(text, units.data()));
    return units;
}


// The same encoder serves the offset functions below, so their offsets match this conversion.
Text TextFromUnits(std::u16string_view units) {
    Text text;
    CodePageEncoder().encode(units, text);
    return text;
}

std::size_t ByteOffsetOfUnit(std::u16string_view units, std::string_view converted, std::size_t unitIndex,
                             std::size_t fromUnit, std::size_t fromByte) {
    // Only the byte of the place found is returned; the walk begins at the given unit and byte.
    return PlaceOfUnit(units, converted, CodePageEncoder().pairBytes(), unitIndex, {fromUnit, fromByte}).byte;
}

std::size_t UnitOfByteOffset(std::u16string_view units, std::string_view converted, std::size_t byteOffset) {
    // Only the unit of the place found is returned; the walk always starts at the text's
    // beginning.
    return PlaceOfByte(units, converted, CodePageEncoder().pairBytes(), byteOffset).unit;
}

std::wstring WideFromText(std::string_view text) { return ToWide(kTextCodePage, text); }
Text TextFromWide(std::wstring_view wide) { return FromWide(kTextCodePage, wide); }
std::wstring WideFromUtf8(std::string_view utf8) { return ToWide(CP_UTF8, utf8); }
// UTF-8 is widened first, then narrowed to code page 936.
Text Gbk(std::string_view utf8) { return TextFromWide(WideFromUtf8(utf8)); }

}  // namespace morvane::ui
