// The UTF-8 pass sixteen bytes at a time: the hard breaks and the starts of
// Chinese characters of a block as two bit masks, so a block with neither,
// or with breaks but no start, costs a few instructions. Machines without
// SSE2 take the plain kernel.
#include "search/text_filter.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>

namespace morvane::search {
namespace {

inline __m128i Byte(int b) { return _mm_set1_epi8(static_cast<char>(b)); }
inline __m128i AtLeast(__m128i v, int b) { return _mm_cmpeq_epi8(_mm_max_epu8(v, Byte(b)), v); }
inline __m128i AtMost(__m128i v, int b) { return _mm_cmpeq_epi8(_mm_min_epu8(v, Byte(b)), v); }

// The bytes the plain kernel's table marks as hard breaks: controls but
// tab, DEL, C0, C1 and F5 to FF.
inline __m128i HardBreaks(__m128i v) {
    const __m128i control = _mm_andnot_si128(_mm_cmpeq_epi8(v, Byte(0x09)), AtMost(v, 0x1F));
    const __m128i c0c1 = _mm_cmpeq_epi8(_mm_and_si128(v, Byte(0xFE)), Byte(0xC0));
    return _mm_or_si128(_mm_or_si128(control, _mm_cmpeq_epi8(v, Byte(0x7F))), _mm_or_si128(c0c1, AtLeast(v, 0xF5)));
}

inline __m128i Continuation(__m128i v) { return _mm_cmpeq_epi8(_mm_and_si128(v, Byte(0xC0)), Byte(0x80)); }

// E3 to E9, EF and F0, followed by two continuation bytes.
inline __m128i HanStarts(__m128i v, __m128i next, __m128i second) {
    const __m128i lead = _mm_or_si128(_mm_and_si128(AtLeast(v, 0xE3), AtMost(v, 0xE9)),
                                      _mm_or_si128(_mm_cmpeq_epi8(v, Byte(0xEF)), _mm_cmpeq_epi8(v, Byte(0xF0))));
    return _mm_and_si128(lead, _mm_and_si128(Continuation(next), Continuation(second)));
}

}  // namespace

std::uint64_t PassUtf8Wide(const Window& w, std::uint64_t from, std::uint64_t limit, bool& anchored) {
    const std::uint8_t* p = w.bytes;
    const std::size_t stop = limit - w.start;
    std::size_t i = from - w.start;
    bool seen = anchored;
    // The block's bytes and the two after each: i + 17 < stop + 3.
    for (; i + 16 <= stop; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const unsigned breaks = static_cast<unsigned>(_mm_movemask_epi8(HardBreaks(v)));
        if (seen) {
            if (breaks != 0) {
                anchored = true;
                return w.start + i + static_cast<unsigned>(__builtin_ctz(breaks));
            }
            continue;
        }
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 2));
        const unsigned starts = static_cast<unsigned>(_mm_movemask_epi8(HanStarts(v, next, second)));
        if (starts == 0) continue;
        const unsigned first = static_cast<unsigned>(__builtin_ctz(starts));
        const unsigned after = breaks >> first >> 1;
        if (after != 0) {
            anchored = true;
            return w.start + i + first + 1 + static_cast<unsigned>(__builtin_ctz(after));
        }
        seen = true;
    }
    anchored = seen;
    return PassUtf8Plain(w, w.start + i, limit, anchored);
}

}  // namespace morvane::search

#else

namespace morvane::search {

std::uint64_t PassUtf8Wide(const Window& w, std::uint64_t from, std::uint64_t limit, bool& anchored) {
    return PassUtf8Plain(w, from, limit, anchored);
}

}  // namespace morvane::search

#endif
