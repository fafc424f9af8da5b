// Byte sets: counted byte sequences that may hold zero bytes, and the
// operations that build, slice, join and read them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "core/text.h"

namespace morvane {

// A counted byte sequence that may hold zero bytes; empty means absent.
using ByteSet = std::vector<std::uint8_t>;

ByteSet ToByteSet(std::string_view t);
ByteSet ToByteSet(std::uint8_t value);
std::int32_t ByteSetLength(const ByteSet& b);
ByteSet ByteSetRight(const ByteSet& b, std::int64_t n);
ByteSet BlankByteSet(std::int64_t n);
ByteSet RepeatByteSet(std::int64_t count, const ByteSet& b);
ByteSet ConcatByteSets(std::initializer_list<const ByteSet*> parts);
// Type code 10 reads a Text up to the first zero byte; other codes give the empty text.
Text ReadValue(const ByteSet& b, std::int32_t typeCode);
// The bytes before the first zero byte, as a Text.
Text ToText(const ByteSet& bytes);

}  // namespace morvane
