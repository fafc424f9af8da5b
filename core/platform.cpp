// The operating system's side of the core: the tick count and the code page
// conversions. The one core file that sees the Windows headers.
#include "core/platform.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "core/code_page_936.h"
#include "core/random.h"
#include "core/utf16_codecs.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <chrono>
#endif

namespace morvane {

#if defined(_WIN32)

std::uint32_t TickCountMs() { return GetTickCount(); }

std::size_t Cp936ToUnits(std::string_view bytes, wchar_t* units, std::size_t capacity) {
    if (bytes.empty() || bytes.size() > INT_MAX) return 0;
    const int n = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), units,
                                      static_cast<int>(std::min<std::size_t>(capacity, INT_MAX)));
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

namespace {

// Whether the system could compose any unit with the one before it.
bool MayCompose(const wchar_t* units, std::size_t count) {
    for (std::size_t i = 1; i < count; ++i)
        if (!NeverJoinedToTheUnitBefore(static_cast<std::uint16_t>(units[i]))) return true;
    return false;
}

}  // namespace

std::size_t UnitsToCp936(const unsigned char* units, std::size_t count, char* out) {
    // The system's conversion reads the units where they stand when they are
    // aligned for it, as they are in every buffer the program allocates.
    std::wstring copy;
    const wchar_t* wide = reinterpret_cast<const wchar_t*>(units);
    if (reinterpret_cast<std::uintptr_t>(units) % alignof(wchar_t) != 0) {
        copy.resize(count);
        if (count > 0) std::memcpy(copy.data(), units, 2 * count);
        wide = copy.data();
    }
    // With nothing to compose, WC_COMPOSITECHECK changes no byte but sends
    // every unit down the system's slow path (ten times the time under
    // Wine); and without it two bytes a unit always fit, so no sizing call.
    const bool composing = MayCompose(wide, count);
    const DWORD flags = composing ? WC_COMPOSITECHECK : 0;
    // Pieces keep the counts within the API's int.
    constexpr std::size_t kMaxPiece = INT_MAX / 2;
    std::size_t written = 0;
    for (std::size_t done = 0; done < count;) {
        const int piece = static_cast<int>(std::min(count - done, kMaxPiece));
        const int room = composing ? WideCharToMultiByte(936, flags, wide + done, piece, nullptr, 0, nullptr, nullptr)
                                   : 2 * piece;
        if (room > 0)
            written += static_cast<std::size_t>(
                WideCharToMultiByte(936, flags, wide + done, piece, out + written, room, nullptr, nullptr));
        done += static_cast<std::size_t>(piece);
    }
    return written;
}

#else

std::uint32_t TickCountMs() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::size_t UnitsToCp936(const unsigned char* units, std::size_t count, char* out) {
    // The code page's own table, which says for every unit exactly what the C
    // library's conversion says; a unit it lacks, a lone surrogate or each
    // half of a pair, becomes the default character, as the system's does.
    const CodePage936& page = Cp936();
    char* o = out;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t bytes = page.BytesOf(static_cast<std::uint16_t>(units[2 * i] | units[2 * i + 1] << 8));
        if (bytes == kNoBytes) {
            *o++ = '?';
        } else {
            if (bytes >= 0x100) *o++ = static_cast<char>(bytes >> 8);
            *o++ = static_cast<char>(bytes & 0xFF);
        }
    }
    return static_cast<std::size_t>(o - out);
}

#endif

}  // namespace morvane
