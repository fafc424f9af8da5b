// The pieces of the search commands' lines (find, strings): hex numbers,
// values of human lines, JSON strings, and names converted for the terminal.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cli/transcoder.h"

namespace morvane::cli {

// 0x and upper-case hex digits, no leading zeros.
void AppendHex(std::string& out, std::uint64_t value);
// Two upper-case hex digits a byte, nothing between.
void AppendBytes(std::string& out, std::span<const std::uint8_t> bytes);
// Bytes that are not printable ASCII as \xNN, for names of no known encoding.
std::string Escaped(std::string_view text);
// A value of a human line, quoted when it holds a space, a quote or an equals
// sign, or is empty.
void AppendValue(std::string& out, std::string_view value);
// A JSON string of UTF-8 text; a byte that is no part of a UTF-8 character
// becomes the character of the same value (\u00NN), so names stay distinct.
void AppendJsonString(std::string& out, std::string_view text);
// A name from one encoding to another; escaped (see Escaped) when it does not convert.
std::string Convert(std::string_view text, const TextEncoding& from, const TextEncoding& to);

}  // namespace morvane::cli
