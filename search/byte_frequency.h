// How common each byte value is in real programs, for choosing the bytes a
// search looks for first: the rarer they are, the less often the fast filter
// stops for a full comparison.
#pragma once

#include <cstdint>

namespace morvane::search {

// The share of data bytes, from 0 to 1, that (byte & mask) == value accepts.
double AcceptedShare(std::uint8_t value, std::uint8_t mask);

}  // namespace morvane::search
