// The SIMD kernel on 16-byte vectors (SSSE3: byte shuffles for the buckets),
// for x86 processors without AVX2.
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstdint>

// Lets each Ops method use SSSE3 instructions without requiring them from the rest of the build.
#define MORVANE_SIMD_TARGET __attribute__((target("ssse3")))

namespace morvane::search {
namespace {

// The vector operations that the shared code in kernel_simd.h is written against, defined before
// that header is included so its code can use them.
struct Ops {
    using V = __m128i;
    static constexpr std::size_t kWidth = 16;
    // One bit per byte lane, since Bits returns 16 bits; this is the value when every lane
    // compares equal.
    static constexpr std::uint32_t kAllBits = 0xFFFF;
    MORVANE_SIMD_TARGET static V Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    MORVANE_SIMD_TARGET static void Store(std::uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    MORVANE_SIMD_TARGET static V Splat(std::uint8_t b) { return _mm_set1_epi8(static_cast<char>(b)); }
    MORVANE_SIMD_TARGET static V And(V a, V b) { return _mm_and_si128(a, b); }
    MORVANE_SIMD_TARGET static V Or(V a, V b) { return _mm_or_si128(a, b); }
    MORVANE_SIMD_TARGET static V Eq(V a, V b) { return _mm_cmpeq_epi8(a, b); }
    // Movemask takes the top bit of each of the 16 bytes, so after Eq bit i is set exactly when
    // byte i matched.
    MORVANE_SIMD_TARGET static std::uint32_t Bits(V v) { return static_cast<std::uint32_t>(_mm_movemask_epi8(v)); }
    // The shift works on 16-bit lanes, so each byte also takes in bits from its neighbour; its
    // high nibble is alone in its low four bits only after masking with 0x0F.
    MORVANE_SIMD_TARGET static V ShiftRight4(V v) { return _mm_srli_epi16(v, 4); }
    MORVANE_SIMD_TARGET static V Table(const std::uint8_t* sixteen) { return Load(sixteen); }
    // Each index byte below 0x80 selects table entry index & 15, and an index with its top bit set
    // yields zero.
    MORVANE_SIMD_TARGET static V Lookup(V table, V index) { return _mm_shuffle_epi8(table, index); }
};

}  // namespace
}  // namespace morvane::search

#include "search/kernel_simd.h"

namespace morvane::search {

// Forwards to the shared kernel, built here against this file's 16-byte Ops.
void ScanSsse3(const PatternSet& set, const std::uint8_t* data, std::size_t size, std::size_t startBegin,
               std::size_t startEnd, std::vector<RawHit>& hits) {
    ScanSimd(set, data, size, startBegin, startEnd, hits);
}

}  // namespace morvane::search

#endif
