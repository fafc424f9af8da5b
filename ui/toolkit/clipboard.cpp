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

}  // namespace

bool ClipboardHasText() { return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; }

bool ReadClipboardText(HWND owner, const std::function<void(std::u16string_view)>& read) {
    if (!ClipboardHasText() || !OpenClipboardSoon(owner)) return false;
    bool found = false;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
            // Never read past the block, even when the text lacks its NUL.
            const std::size_t capacity = GlobalSize(data) / sizeof(char16_t);
            const std::size_t length = static_cast<std::size_t>(std::find(units, units + capacity, u'\0') - units);
            read(std::u16string_view(units, length));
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
