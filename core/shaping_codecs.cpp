#include "core/shaping_codecs.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvane {
namespace {

// Writes every two-byte piece of in followed by a space (3 bytes per piece);
// n is even.
void WritePiecesWithSpaces(const char* in, std::size_t n, char* out) {
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Four pieces at a time: "ab cd ef gh " from the eight bytes abcdefgh.
        for (; i + 8 <= n; i += 8, out += 12) {
            std::uint64_t x;
            std::memcpy(&x, in + i, 8);
            const std::uint64_t first = (x & 0xFFFF) | (std::uint64_t{0x20} << 16) |
                                        ((x >> 16 & 0xFFFF) << 24) | (std::uint64_t{0x20} << 40) |
                                        ((x >> 32 & 0xFFFF) << 48);
            const auto second = static_cast<std::uint32_t>(0x20 | ((x >> 48 & 0xFFFF) << 8) | (0x20u << 24));
            std::memcpy(out, &first, 8);
            std::memcpy(out + 8, &second, 4);
        }
    }
    for (; i + 2 <= n; i += 2, out += 3) {
        out[0] = in[i];
        out[1] = in[i + 1];
        out[2] = ' ';
    }
}

// What TrimEnd keeps of pieces written by WritePiecesWithSpaces. Piece starts
// are always character starts here (a lead byte swallows at most the space
// after its piece), so TrimEnd of a tail that still holds a character that is
// no space equals the tail of TrimEnd of the whole; widen the tail until it does.
std::size_t KeptOfPieces(const char* pieces, std::size_t length) {
    const std::size_t count = length / 3;
    for (std::size_t tailPieces = 8;; tailPieces *= 2) {
        const std::size_t tailStart = 3 * (count - std::min(count, tailPieces));
        const std::size_t kept = TrimmedEndLength(std::string_view(pieces + tailStart, length - tailStart));
        if (kept > 0 || tailStart == 0) return tailStart + kept;
    }
}

}  // namespace

void PairSplitter::Hold(const char* spaces, std::size_t n) {
    // Every unit here is a space: 20, or A1 A1.
    for (std::size_t i = 0; i < n;) {
        const bool wide = spaces[i] != ' ';
        i += wide ? 2 : 1;
        heldBytes_ += wide ? 2 : 1;
        if (runs_ == 0 || HeldRun(runs_ - 1).wide != wide) {
            if (runs_ >= firstRuns_.size()) moreRuns_.push_back({});
            HeldRun(runs_++) = {wide, 0};
        }
        ++HeldRun(runs_ - 1).count;
    }
}

std::size_t PairSplitter::WriteHeld(char* out) {
    char* o = out;
    for (std::size_t i = 0; i < runs_; ++i) {
        const Run run = HeldRun(i);
        for (std::uint64_t k = 0; k < run.count; ++k) {
            if (run.wide) *o++ = '\xA1';
            *o++ = run.wide ? '\xA1' : ' ';
        }
    }
    runs_ = 0;
    moreRuns_.clear();
    heldBytes_ = 0;
    return static_cast<std::size_t>(o - out);
}

std::size_t PairSplitter::Put(std::string_view text, char* out) {
    // The pieces go after room for the held spaces, which are written there
    // once a character that is no space follows them.
    char* const pieces = out + heldBytes_;
    char* w = pieces;
    std::size_t i = 0;
    if (pendingByte_ >= 0 && !text.empty()) {
        w[0] = static_cast<char>(pendingByte_);
        w[1] = text[0];
        w[2] = ' ';
        w += 3;
        pendingByte_ = -1;
        i = 1;
    }
    const std::size_t whole = (text.size() - i) / 2 * 2;
    WritePiecesWithSpaces(text.data() + i, whole, w);
    w += whole / 2 * 3;
    i += whole;
    if (i < text.size()) pendingByte_ = static_cast<unsigned char>(text[i]);

    const auto length = static_cast<std::size_t>(w - pieces);
    const std::size_t kept = KeptOfPieces(pieces, length);
    if (kept == 0) {
        Hold(pieces, length);
        return 0;
    }
    const std::size_t written = WriteHeld(out);
    Hold(pieces + kept, length - kept);
    return written + kept;
}

std::size_t PairSplitter::Finish(char* out) {
    // The spaces still held end the text, and go.
    std::size_t written = 0;
    if (pendingByte_ >= 0) {
        char* const piece = out + heldBytes_;
        piece[0] = static_cast<char>(pendingByte_);
        piece[1] = ' ';
        const std::size_t kept = TrimmedEndLength(std::string_view(piece, 2));
        if (kept > 0) written = WriteHeld(out) + kept;
        pendingByte_ = -1;
    }
    runs_ = 0;
    moreRuns_.clear();
    heldBytes_ = 0;
    return written;
}

std::size_t SpaceRemover::Put(std::string_view text, char* out) {
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    char* o = out;
    std::size_t i = 0;
    if (pendingLead_ >= 0 && n > 0) {
        *o++ = static_cast<char>(pendingLead_);
        *o++ = static_cast<char>(in[0]);
        pendingLead_ = -1;
        i = 1;
    }
    while (i < n) {
        std::uint64_t block;
        if (i + 8 <= n && (std::memcpy(&block, in + i, 8), (block & 0x8080808080808080u) == 0)) {
            // Eight one-byte characters: keep all but the spaces, without branching.
            for (int k = 0; k < 8; ++k) {
                *o = static_cast<char>(in[i + k]);
                o += in[i + k] != ' ';
            }
            i += 8;
        } else if (in[i] >= 0x80) {
            // A byte after a lead byte is part of its character, a space too.
            if (i + 1 >= n) {
                pendingLead_ = in[i];  // dropped if the text ends here
                break;
            }
            *o++ = static_cast<char>(in[i]);
            *o++ = static_cast<char>(in[i + 1]);
            i += 2;
        } else {
            *o = static_cast<char>(in[i]);
            o += in[i] != ' ';
            ++i;
        }
    }
    return static_cast<std::size_t>(o - out);
}

void SignatureMerge::Compare(const char* pattern, const char* bytes, char* out, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i question = _mm_set1_epi8('?');
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i same = _mm_cmpeq_epi8(a, b);
        const __m128i merged = _mm_or_si128(_mm_and_si128(same, a), _mm_andnot_si128(same, question));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), merged);
    }
#endif
    for (; i < n; ++i) out[i] = pattern[i] == bytes[i] ? pattern[i] : '?';
}

Text SignatureMerge::Of(std::string_view first, std::string_view second) {
    // Places past the end of the second stay '?'.
    Text pattern(first.size(), '?');
    Compare(first.data(), second.data(), pattern.data(), std::min(first.size(), second.size()));
    return pattern;
}

void SignatureMerge::Put(std::string_view bytes) {
    if (count_ == 0) {
        pattern_.append(bytes);
        return;
    }
    // Equal bytes stay, others become '?'; bytes past the pattern are ignored.
    const std::size_t common = position_ < pattern_.size() ? std::min(bytes.size(), pattern_.size() - position_) : 0;
    char* pattern = pattern_.data() + position_;
    Compare(pattern, bytes.data(), pattern, common);
    position_ += bytes.size();
}

void SignatureMerge::EndSignature() {
    // Places past the end of a shorter signature differ.
    if (count_ > 0 && position_ < pattern_.size())
        std::fill(pattern_.begin() + static_cast<std::ptrdiff_t>(position_), pattern_.end(), '?');
    ++count_;
    position_ = 0;
}

}  // namespace morvane
