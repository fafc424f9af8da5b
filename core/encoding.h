// The character-set conversion of byte sets, by iconv's names for the sets.
#pragma once

#include "core/bytes.h"

namespace morvane {

// Converts between character sets named as iconv names them; the empty byte
// set on any failure, never partial output.
ByteSet ConvertEncoding(const ByteSet& b, const char* from, const char* to);

}  // namespace morvane
