// The clipboard's Unicode text, both ways.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::ui {

// The Unicode text on the clipboard (up to its first NUL), or nothing.
std::optional<std::u16string> ClipboardText(HWND owner);
// The same text handed to read where the clipboard holds it, without a copy;
// false when there is none.
bool ReadClipboardText(HWND owner, const std::function<void(std::u16string_view)>& read);
bool ClipboardHasText();
// Puts units on the clipboard as Unicode text; false when the clipboard is busy.
bool SetClipboardText(HWND owner, std::u16string_view units);

}  // namespace morvane::ui
