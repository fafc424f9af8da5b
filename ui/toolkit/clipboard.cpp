#include "ui/toolkit/clipboard.h"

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

std::optional<std::u16string> ClipboardText(HWND owner) {
    if (!ClipboardHasText() || !OpenClipboardSoon(owner)) return std::nullopt;
    std::optional<std::u16string> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
            // Never read past the block, even when the text lacks its NUL.
            const std::size_t capacity = GlobalSize(data) / sizeof(char16_t);
            std::size_t length = 0;
            while (length < capacity && units[length] != 0) ++length;
            text.emplace(units, length);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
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
