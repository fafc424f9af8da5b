// Random draws: a per-thread generator state and one process-wide seed offset.
#pragma once

#include <cstdint>

namespace morvane {

std::uint32_t TickCountMs();
// Seeds from the tick count plus the seed offset, then advances the offset.
void SeedRandom();
// Sets the calling thread's generator state directly.
void SeedRandom(std::uint32_t seed);
// SeedRandom() with a given tick count; returns the seed it used.
std::uint32_t SeedRandomAt(std::uint32_t tickMs);
// low + draw mod (range + 1), a draw being bits 16..30 of the next state.
std::int32_t RandomInt(std::int32_t low, std::int32_t high);

}  // namespace morvane
