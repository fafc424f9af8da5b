#include "ui/toolkit/clipboard.h"

#include <algorithm>
#include <cstring>

namespace morvane::ui {
namespace {

// Another program may hold the clipboard for a moment.
bool OpenClipboardSoon(HWND owner) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(owner)) return true;
        Sleep(10);
    }
    return false;
}

// The units before the first NUL, never past the block. Looked for a block
// of units at a time, with no branch inside it, so that megabytes of text
// are read in vectors.
std::size_t TextLength(const char16_t* units, std::size_t capacity) {
    constexpr std::size_t kBlock = 256;
    std::size_t at = 0;
    for (; at + kBlock <= capacity; at += kBlock) {
        unsigned zeros = 0;
        for (std::size_t i = at; i < at + kBlock; ++i) zeros |= static_cast<unsigned>(units[i] == u'\0');
        if (zeros) break;
    }
    return static_cast<std::size_t>(std::find(units + at, units + capacity, u'\0') - units);
}

}  // namespace

bool ClipboardHasText() { return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; }

bool ReadClipboardText(HWND owner, const std::function<void(std::u16string_view)>& read) {
    if (!ClipboardHasText() || !OpenClipboardSoon(owner)) return false;
    bool found = false;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
            // Never read past the block, even when the text lacks its NUL.
            const std::size_t capacity = GlobalSize(data) / sizeof(char16_t);
            read(std::u16string_view(units, TextLength(units, capacity)));
            found = true;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return found;
}

std::optional<std::u16string> ClipboardText(HWND owner) {
    std::optional<std::u16string> text;
    ReadClipboardText(owner, [&](std::u16string_view units) { text.emplace(units); });
    return text;
}

bool SetClipboardText(HWND owner, std::u16string_view units) {
    const std::size_t bytes = (units.size() + 1) * sizeof(char16_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!block) return false;
    auto* target = static_cast<char16_t*>(GlobalLock(block));
    if (!target) {
        GlobalFree(block);
        return false;
    }
    std::memcpy(target, units.data(), units.size() * sizeof(char16_t));
    target[units.size()] = 0;
    GlobalUnlock(block);
    if (!OpenClipboardSoon(owner)) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    const bool placed = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
    if (!placed) GlobalFree(block);
    return placed;
}

}  // namespace morvane::ui
