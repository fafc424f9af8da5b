// The pieces of the search commands' lines.
#include "cli/report_format.h"

#include "cli/run.h"
#include "cli/stage.h"

namespace morvane::cli {
namespace {

// Upper-case hex digits, indexed by a value from 0 to 15.
constexpr char kDigits[] = "0123456789ABCDEF";

}  // namespace

// Digits are produced lowest first and emitted in reverse. Sixteen places hold any 64-bit value,
// and the do loop makes zero give "0x0". For example, 0x1A2 yields 2, A, 1 and then "0x1A2".
void AppendHex(std::string& out, std::uint64_t value) {
    char digits[16];
    int n = 0;
    do {
        digits[n++] = kDigits[value & 15];
        value >>= 4;
    } while (value != 0);
    out += "0x";
    while (n > 0) out += digits[--n];
}

void AppendBytes(std::string& out, std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
}

// Bytes 0x20 to 0x7E stay as they are, backslash included. Every other byte becomes \xNN,
// including the bytes of multi-byte characters; a tab, for example, becomes "\x09".
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += kDigits[b >> 4];
            out += kDigits[b & 15];
        }
    }
    return out;
}

void AppendValue(std::string& out, std::string_view value) {
    // A value is quoted if it is empty or holds a space, '"' or '='. For example, x y becomes "x
    // y", and each inner quote gains a backslash.
    const bool quote = value.empty() || value.find_first_of(" \"=") != std::string_view::npos;
    if (!quote) {
        out += value;
        return;
    }
    out += '"';
    for (const char c : value) {
        if (c == '"') out += '\\';
        out += c;
    }
    out += '"';
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned c = p[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else {
            // Length of a well-formed UTF-8 sequence here, or 0.
            std::size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
            for (std::size_t k = 1; k < length; ++k)
                if (i + k >= n || (p[i + k] & 0xC0) != 0x80) length = 0;
            if (length > 0) {
                out.append(text.substr(i, length));
                i += length;
            } else {
                out += "\\u00";
                out += kDigits[c >> 4];
                out += kDigits[c & 15];
                ++i;
            }
        }
    }
    out += '"';
}

std::string Convert(std::string_view text, const TextEncoding& from, const TextEncoding& to) {
    // When the encodings are equal, the text is returned unchanged with no check.
    if (from == to) return std::string(text);
    try {
        StringStage result;
        Transcoder transcoder(from, to, "", result);
        transcoder.Put(text);
        transcoder.End();
        return result.text;
    } catch (const Failure&) {
        return Escaped(text);
    }
}

}  // namespace morvane::cli
