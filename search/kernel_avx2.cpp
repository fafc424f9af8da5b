// The SIMD kernel on 32-byte vectors, for x86 processors with AVX2.
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstdint>

// This must be defined, with Ops, before kernel_simd.h is included, which puts the attribute on
// every function. It lets those functions use AVX2 and BMI instructions without building the whole
// file for them.
#define MORVANE_SIMD_TARGET __attribute__((target("avx2,bmi")))

namespace morvane::search {
namespace {

// The vector operations kernel_simd.h is written over. Each V holds 32 byte lanes.
struct Ops {
    using V = __m256i;
    static constexpr std::size_t kWidth = 32;
    // Bits of a vector whose 32 lanes all have their top bit set. BucketLoop compares against it
    // to tell that every lane equalled zero.
    static constexpr std::uint32_t kAllBits = 0xFFFFFFFF;
    MORVANE_SIMD_TARGET static V Load(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    MORVANE_SIMD_TARGET static void Store(std::uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    MORVANE_SIMD_TARGET static V Splat(std::uint8_t b) { return _mm256_set1_epi8(static_cast<char>(b)); }
    MORVANE_SIMD_TARGET static V And(V a, V b) { return _mm256_and_si256(a, b); }
    MORVANE_SIMD_TARGET static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    MORVANE_SIMD_TARGET static V Eq(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
    // One bit per byte lane, taken from that lane's top bit.
    MORVANE_SIMD_TARGET static std::uint32_t Bits(V v) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(v)); }
    // Shifts 16-bit lanes, so each byte takes in bits of its neighbour. Callers mask the result
    // with 0x0F to keep only its high nibble.
    MORVANE_SIMD_TARGET static V ShiftRight4(V v) { return _mm256_srli_epi16(v, 4); }
    // The byte shuffle looks up within each 16-byte half, so both halves hold the table.
    MORVANE_SIMD_TARGET static V Table(const std::uint8_t* sixteen) {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen)));
    }
    // Each index byte picks a table byte by its low four bits, or zero when its top bit is set.
    // Masked nibbles always pick a table byte.
    MORVANE_SIMD_TARGET static V Lookup(V table, V index) { return _mm256_shuffle_epi8(table, index); }
};

}  // namespace
}  // namespace morvane::search

#include "search/kernel_simd.h"

namespace morvane::search {

// UsableKernels lists this kernel only when the processor reports AVX2.
void ScanAvx2(const PatternSet& set, const std::uint8_t* data, std::size_t size, std::size_t startBegin,
              std::size_t startEnd, std::vector<RawHit>& hits) {
    ScanSimd(set, data, size, startBegin, startEnd, hits);
}

}  // namespace morvane::search

#endif
