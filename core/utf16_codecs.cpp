#include "core/utf16_codecs.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/code_page_936.h"
#include "core/hex_kernels.h"

namespace morvane {
namespace {

constexpr std::size_t kBlock = 64;
constexpr char kQuestionMarkDigits[4] = {'3', 'F', '0', '0'};

void WriteUnitDigits(std::uint16_t unit, char* out) {
    std::memcpy(out, kHexOfByte[unit & 0xFF].data(), 2);
    std::memcpy(out + 2, kHexOfByte[unit >> 8].data(), 2);
}

// Bit k set when byte k of the block can lead a two-byte character.
std::uint64_t LeadMask(const CodePage936& page, const unsigned char* block, std::size_t length) {
#if defined(__SSE2__)
    if (page.LeadsContiguous() && length == kBlock) {
        const __m128i low = _mm_set1_epi8(static_cast<char>(page.LeadLow()));
        const __m128i span = _mm_set1_epi8(static_cast<char>(page.LeadHigh() - page.LeadLow()));
        std::uint64_t mask = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i offset = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)), low);
            const __m128i inRange = _mm_cmpeq_epi8(_mm_min_epu8(offset, span), offset);
            mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(inRange))} << (16 * i);
        }
        return mask;
    }
#endif
    std::uint64_t mask = 0;
    for (std::size_t k = 0; k < length; ++k) mask |= std::uint64_t{page.IsLead(block[k])} << k;
    return mask;
}

// Bit k set when byte k of the block is the second byte of a two-byte
// character. carry says whether byte 0 is such a second byte, and is updated
// for the next block. Within each run of lead bytes the characters start at
// the run's first byte and every second byte after it, so the second bytes
// are the run's positions (and the byte after it) of the other parity. Adding
// the start bit of each odd-started run carries through that run, which sorts
// runs by the parity of their start without a loop.
std::uint64_t TrailBytes(std::uint64_t leads, std::uint64_t& carry) {
    constexpr std::uint64_t kEven = 0x5555555555555555u;
    leads &= ~carry;
    const std::uint64_t afterLead = (leads << 1) | carry;
    const std::uint64_t oddRunStarts = leads & ~kEven & ~afterLead;
    const std::uint64_t evenRuns = oddRunStarts + leads;
    carry = evenRuns < leads ? 1 : 0;
    return (kEven ^ (evenRuns << 1)) & afterLead;
}

// The four digits of the character that starts with `first` (Cp936().UnitAt
// turned into text once, so a character costs one read); 0 for none.
using UnitDigits = std::uint32_t;

const std::vector<UnitDigits>& DigitsAt() {
    static const std::vector<UnitDigits> table = [] {
        const CodePage936& page = Cp936();
        std::vector<UnitDigits> digits(65536, 0);
        for (unsigned first = 0; first < 256; ++first) {
            for (unsigned next = 0; next < 256; ++next) {
                const std::uint16_t unit = page.UnitAt(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(next));
                if (unit != kNoUnit) WriteUnitDigits(unit, reinterpret_cast<char*>(&digits[first * 256 + next]));
            }
        }
        return digits;
    }();
    return table;
}

// Writes the four digits of the character at each start bit of the block,
// with no branch on the text. True when some start is no character.
bool LookUpCharacters(const UnitDigits* digitsAt, const unsigned char* block, std::uint64_t starts, char*& out) {
    bool missing = false;
    for (; starts != 0; starts &= starts - 1) {
        const int k = std::countr_zero(starts);
        const UnitDigits digits = digitsAt[block[k] * 256u + block[k + 1]];
        missing |= digits == 0;
        std::memcpy(out, &digits, sizeof digits);
        out += 4;
    }
    return missing;
}

// The first of the starts that is no character.
int FirstMissing(const UnitDigits* digitsAt, const unsigned char* block, std::uint64_t starts) {
    for (; starts != 0; starts &= starts - 1) {
        const int k = std::countr_zero(starts);
        if (digitsAt[block[k] * 256u + block[k + 1]] == 0) return k;
    }
    return -1;
}

std::string BytesAt(const unsigned char* p, std::size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

}  // namespace

bool Cp936ToUnicodeHex::Failed(std::uint64_t offset, std::string found, bool cutOff) {
    fault_ = CodecFault{offset, std::move(found), cutOff};
    return false;
}

// Walks [begin, end) of the piece one character at a time, a pair that is no
// character giving '?' for its lead byte alone. Returns where the walk ended,
// which is past `end` when the last character took the byte after it.
std::size_t Cp936ToUnicodeHex::LenientBlock(const unsigned char* p, std::size_t begin, std::size_t end,
                                            std::size_t length, char*& out) {
    const CodePage936& page = Cp936();
    std::size_t i = begin;
    while (i < end) {
        if (!page.IsLead(p[i])) {
            WriteUnitDigits(page.UnitOfByte(p[i++]), out);
        } else if (i + 1 == length) {
            pendingLead_ = p[i++];
            return i;
        } else {
            const std::uint16_t unit = page.UnitOfPair(p[i], p[i + 1]);
            if (unit == kNoUnit) {
                std::memcpy(out, kQuestionMarkDigits, 4);
                ++i;
            } else {
                WriteUnitDigits(unit, out);
                i += 2;
            }
        }
        out += 4;
    }
    return i;
}

std::size_t Cp936ToUnicodeHex::Put(std::string_view text, char* out) {
    if (fault_ || text.empty()) return 0;
    const CodePage936& page = Cp936();
    const UnitDigits* const digitsAt = DigitsAt().data();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    char* o = out;
    std::size_t start = 0;
    if (pendingLead_ >= 0) {
        const auto lead = static_cast<unsigned char>(pendingLead_);
        pendingLead_ = -1;
        const std::uint16_t unit = page.UnitOfPair(lead, p[0]);
        if (unit != kNoUnit) {
            WriteUnitDigits(unit, o);
            start = 1;
        } else if (reading_ == Reading::Exact) {
            Failed(offset_ - 1, BytesAt(&lead, 1) + BytesAt(p, 1), false);
            return 0;
        } else {
            std::memcpy(o, kQuestionMarkDigits, 4);  // and the byte after it is read afresh
        }
        o += 4;
    }
    // The last block is read from a copy with room for one byte past the end,
    // so every character can look at the byte after its first.
    unsigned char lastBlock[kBlock + 1] = {};
    std::uint64_t carry = 0;
    for (std::size_t base = start; base < n; base += kBlock) {
        const std::size_t length = std::min(kBlock, n - base);
        const bool last = base + length == n;
        const unsigned char* block = p + base;
        if (last) block = static_cast<const unsigned char*>(std::memcpy(lastBlock, block, length));
        const std::uint64_t carryIn = carry;
        const std::uint64_t trails = TrailBytes(LeadMask(page, block, length), carry);
        const std::uint64_t inBlock = length < kBlock ? (std::uint64_t{1} << length) - 1 : ~std::uint64_t{0};
        std::uint64_t starts = ~trails & inBlock;
        // A lead byte that ends the piece waits for the next one.
        if (last && (length < kBlock ? (trails >> length) & 1 : carry)) {
            const std::size_t k = length - 1;
            starts &= ~(std::uint64_t{1} << k);
            pendingLead_ = block[k];
            carry = 0;
        }
        char* const blockOut = o;
        if (!LookUpCharacters(digitsAt, block, starts, o)) continue;
        if (reading_ == Reading::Exact) {
            const int first = FirstMissing(digitsAt, block, starts);
            const auto before = static_cast<std::size_t>(std::popcount(starts & ((std::uint64_t{1} << first) - 1)));
            const std::size_t at = base + static_cast<std::size_t>(first);
            Failed(offset_ + at, BytesAt(p + at, page.IsLead(p[at]) ? 2 : 1), false);
            pendingLead_ = -1;
            return static_cast<std::size_t>(blockOut - out) + 4 * before;
        }
        // Some pair is no character, which shifts where the characters after
        // it start: walk this block again one character at a time.
        o = blockOut;
        pendingLead_ = -1;
        const std::size_t walked = LenientBlock(p, base + carryIn, base + length, n, o);
        carry = walked > base + length ? 1 : 0;
    }
    offset_ += n;
    return static_cast<std::size_t>(o - out);
}

std::size_t Cp936ToUnicodeHex::Finish(char* out) {
    if (fault_ || pendingLead_ < 0) return 0;
    const auto lead = static_cast<unsigned char>(pendingLead_);
    pendingLead_ = -1;
    if (reading_ == Reading::Exact) {
        Failed(offset_ - 1, BytesAt(&lead, 1), true);
        return 0;
    }
    std::memcpy(out, kQuestionMarkDigits, 4);
    return 4;
}

std::size_t Utf16TextLength(const unsigned char* bytes, std::size_t n) {
    const std::size_t whole = n / 2 * 2;
    for (std::size_t k = 0; k < whole; k += 2)
        if (bytes[k] == 0 && bytes[k + 1] == 0) return k;
    return whole;
}

std::size_t Utf16TextUnits::Put(std::string_view bytes, char* out) {
    if (ended_ || bytes.empty()) return 0;
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    std::size_t written = 0;
    if (oddByte_ >= 0) {
        const unsigned char unit[2] = {static_cast<unsigned char>(oddByte_), p[0]};
        oddByte_ = -1;
        ++p;
        --n;
        if (unit[0] == 0 && unit[1] == 0) {
            ended_ = true;
            return 0;
        }
        std::memcpy(out, unit, 2);
        written = 2;
    }
    const std::size_t text = Utf16TextLength(p, n);
    std::memcpy(out + written, p, text);
    written += text;
    if (text < n / 2 * 2) ended_ = true;
    else if (n % 2 == 1) oddByte_ = p[n - 1];
    return written;
}

namespace {

// Units held back at most, when every one of them may join the one before.
constexpr std::size_t kMaxHeldBytes = 64 * 1024;

}  // namespace

std::size_t UnitsToCp936Text::Convert(std::size_t bytes, char* out) {
    const std::size_t written = UnitsToCp936(reinterpret_cast<const unsigned char*>(held_.data()), bytes / 2, out);
    held_.erase(0, bytes);
    return written;
}

std::size_t UnitsToCp936Text::Put(std::string_view units, char* out) {
    held_.append(units);
    // Convert up to the last unit that never joins the one before; it and what follows wait.
    const std::size_t whole = held_.size() / 2 * 2;
    std::size_t cut = whole;
    while (cut > 0) {
        cut -= 2;
        const auto unit = static_cast<std::uint16_t>(static_cast<unsigned char>(held_[cut]) |
                                                     static_cast<unsigned char>(held_[cut + 1]) << 8);
        if (NeverJoinedToTheUnitBefore(unit)) break;
        if (whole - cut >= kMaxHeldBytes) {
            cut = whole - 2;
            break;
        }
    }
    return cut > 0 ? Convert(cut, out) : 0;
}

std::size_t UnitsToCp936Text::Finish(char* out) { return Convert(held_.size() / 2 * 2, out); }

}  // namespace morvane
