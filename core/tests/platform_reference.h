// The platform's own code page 936 conversions, as references for the tests:
// the system's code page on Windows, the C library's iconv elsewhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace morvane::testing {

#ifndef _WIN32
// iconv over the whole input; nothing when any of it does not convert.
inline std::optional<std::string> ReferenceIconv(const char* to, const char* from, std::string_view text) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string in(text), out(4 * text.size() + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}
#endif

// UTF-16LE of a code page 936 text from the platform's own converter; nothing
// when the text is not valid in that code page.
inline std::optional<std::string> ReferenceUtf16(std::string_view text) {
    if (text.empty()) return std::string();
#ifdef _WIN32
    const int n = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide.data(), n);
    std::string bytes;
    for (wchar_t unit : wide) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
    }
    return bytes;
#else
    return ReferenceIconv("UTF-16LE", "CP936", text);
#endif
}

}  // namespace morvane::testing
