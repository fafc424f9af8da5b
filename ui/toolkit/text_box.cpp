/*
 * Runs the toolkit's own edit window. WindowProc attaches a TextBox to each window at WM_NCCREATE
 * and hands each later message to handle, which offers it to editMessage first and then turns
 * keys, characters, mouse, wheel and IME input into TextBoxModel calls. Input that touches the
 * text or selection ends in changed(), which scrolls, moves the system caret, repaints and
 * notifies the parent. Program writes decide per command whether they join the undo history, and a
 * hidden box may hold one-byte text as bytes only until makePendingUnits builds the model's units.
 * Geometry helpers map client pixels to line and x positions inside a margin-inset area of whole
 * lines.
 */
#include "ui/toolkit/text_box.h"

#include <windowsx.h>
#include <richedit.h>

#include <algorithm>
#include <utility>

#include "ui/textbox/text_units.h"
#include "ui/toolkit/clipboard.h"
#include "ui/toolkit/codepage.h"
#include "ui/toolkit/work_clock.h"

namespace morvane::ui {
namespace {

// While the button is held after a click, this timer reruns the drag every 50 ms, so a pointer
// held still beyond an edge keeps extending the selection and scrolling toward it.
constexpr UINT_PTR kDragScrollTimer = 1;
constexpr UINT kDragScrollMilliseconds = 50;

// Stays 0 until registration succeeds; From compares a window's class atom with it, so only
// windows of this class have their slot read as a TextBox.
ATOM classAtom = 0;

// GetKeyState makes the SHORT negative (high bit set) while the key was down when the current
// message was queued.
bool KeyDown(int key) { return GetKeyState(key) < 0; }

// One row of the caret-key table: a virtual key and the move it makes without and with Ctrl; Shift
// is handled separately, as extending the selection.
struct CaretMoveKey {
    WPARAM key;
    CaretMove plain;
    CaretMove withCtrl;
};

// Up, Down, Page Up and Page Down make the same move with or without Ctrl.
constexpr CaretMoveKey kCaretMoveKeys[] = {
    {VK_LEFT, CaretMove::Left, CaretMove::WordLeft},        {VK_RIGHT, CaretMove::Right, CaretMove::WordRight},
    {VK_HOME, CaretMove::LineStart, CaretMove::TextStart},  {VK_END, CaretMove::LineEnd, CaretMove::TextEnd},
    {VK_UP, CaretMove::Up, CaretMove::Up},                  {VK_DOWN, CaretMove::Down, CaretMove::Down},
    {VK_PRIOR, CaretMove::PageUp, CaretMove::PageUp},       {VK_NEXT, CaretMove::PageDown, CaretMove::PageDown},
};

}  // namespace

// The function-local static runs the registration once; later calls return that first result, so a
// failed registration is not retried.
bool TextBox::RegisterWindowClass() {
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = WindowProc;
        // One pointer-sized slot at offset 0 holds the TextBox; CS_DBLCLKS is needed for
        // WM_LBUTTONDBLCLK, which selects a word.
        windowClass.cbWndExtra = sizeof(TextBox*);
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
        windowClass.lpszClassName = kClassName;
        classAtom = RegisterClassExW(&windowClass);
        return classAtom != 0;
    }();
    return registered;
}

TextBox* TextBox::From(HWND hwnd) {
    if (!hwnd || classAtom == 0 || GetClassLongPtrW(hwnd, GCW_ATOM) != classAtom) return nullptr;
    return reinterpret_cast<TextBox*>(GetWindowLongPtrW(hwnd, 0));
}

// model_ is handed measurer_, which the header declares before model_, so the measurer is
// constructed first.
TextBox::TextBox(HWND hwnd, bool multiLine) : hwnd_(hwnd), model_(measurer_, multiLine, &CodePageEncoder()) {}

LRESULT CALLBACK TextBox::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the first message carrying the create style, so ES_MULTILINE fixes single- or
    // multi-line for the box's whole life.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(new TextBox(hwnd, (create->style & ES_MULTILINE) != 0)));
    }
    auto* box = reinterpret_cast<TextBox*>(GetWindowLongPtrW(hwnd, 0));
    // Messages that arrive before WM_NCCREATE, or after WM_NCDESTROY cleared the slot, go straight
    // to the default procedure.
    if (!box) return DefWindowProcW(hwnd, message, wParam, lParam);
    // The slot is cleared first so later messages find no box. If an outer call is still inside
    // this box (for instance an EN_CHANGE handler that destroyed the window, busy_ is 1), deletion
    // is left to that call's exit below.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, 0, 0);
        box->destroyed_ = true;
        if (box->busy_ == 0) delete box;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // busy_ counts how many calls of this procedure for this box are on the stack; it must be
    // decremented on the single return path below.
    ++box->busy_;
    WorkScope work(Work::Boxes);
    // Any message may read the text, so units deferred by a hidden write are built before
    // handling.
    box->makePendingUnits();
    const LRESULT result = box->handle(message, wParam, lParam);
    // Only the outermost call that sees destroyed_ deletes; result is saved beforehand because the
    // box must not be touched afterwards.
    if (--box->busy_ == 0 && box->destroyed_) delete box;
    return result;
}

// Edit-control messages are answered by editMessage; only those it leaves unhandled reach this
// switch, and cases that break rather than return end in DefWindowProc.
LRESULT TextBox::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    const LRESULT answer = editMessage(message, wParam, lParam, handled);
    if (handled) return answer;
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_CREATE: {
            setFont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            // A window title given at creation becomes the first text, assigned with undoable set
            // to false so it cannot be undone.
            if (create->lpszName && *create->lpszName) {
                const std::wstring_view initial(create->lpszName);
                model_.edits().assign(std::u16string(initial.begin(), initial.end()), false);
            }
            return 0;
        }
        // A new size changes how many whole lines and how wide a line fit, so the model's viewport
        // is recomputed before the repaint.
        case WM_SIZE:
            updateViewport();
            InvalidateRect(hwnd_, nullptr, FALSE);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (HDC dc = BeginPaint(hwnd_, &ps)) {
                paint(dc);
                EndPaint(hwnd_, &ps);
            }
            return 0;
        }
        case WM_PRINTCLIENT:
            paint(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the paint covers every pixel
        case WM_SETFONT:
            setFont(reinterpret_cast<HFONT>(wParam));
            // LOWORD(lParam) is WM_SETFONT's redraw flag.
            if (LOWORD(lParam)) InvalidateRect(hwnd_, nullptr, FALSE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(measurer_.font());
        // The caret is made on each focus gain and destroyed on loss, since it belongs to the
        // focused window; its height follows the line height.
        case WM_SETFOCUS:
            focused_ = true;
            CreateCaret(hwnd_, nullptr, caretWidth(), lineHeight_);
            updateCaret();
            ShowCaret(hwnd_);
            InvalidateRect(hwnd_, nullptr, FALSE);
            notifyParent(EN_SETFOCUS);
            reportSelection(true);
            return 0;
        case WM_KILLFOCUS:
            focused_ = false;
            // A half-typed surrogate pair is dropped so it cannot join a character typed after
            // focus returns.
            pendingHighSurrogate_ = 0;
            DestroyCaret();
            InvalidateRect(hwnd_, nullptr, FALSE);
            notifyParent(EN_KILLFOCUS);
            return 0;
        case WM_GETDLGCODE: {
            LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
            // Enter breaks the line and Ctrl+Tab types a tab; plain Tab and
            // Esc are left to the window's keyboard navigation.
            if (const auto* key = reinterpret_cast<const MSG*>(lParam); key && key->message == WM_KEYDOWN) {
                // Single-line boxes never claim Enter or Tab, so Enter still reaches a dialog's
                // default button.
                const bool wanted = model_.multiLine() && (key->wParam == VK_RETURN ||
                                                           (key->wParam == VK_TAB && KeyDown(VK_CONTROL)));
                if (wanted) code |= DLGC_WANTMESSAGE;
            }
            return code;
        }
        case WM_KEYDOWN:
            if (onKeyDown(wParam)) return 0;
            break;
        // Backspace with Alt arrives as a system key; other system keys go on to DefWindowProc so
        // menu access keys keep working.
        case WM_SYSKEYDOWN:
            if (wParam == VK_BACK && KeyDown(VK_MENU)) {  // Alt+Backspace undoes, as in the system's boxes
                undo();
                return 0;
            }
            break;
        // Each unit goes through onCharacter, which joins surrogate halves and drops control
        // characters.
        case WM_CHAR:
        case WM_IME_CHAR:
            onCharacter(static_cast<char16_t>(wParam));
            return 0;
        case WM_UNICHAR:
            if (wParam == UNICODE_NOCHAR) return TRUE;
            // A character beyond 0xFFFF is split into two UTF-16 halves: U+1F600 minus 0x10000 is
            // 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
            if (wParam >= 0x10000 && wParam <= 0x10FFFF) {
                onCharacter(static_cast<char16_t>(0xD800 + ((wParam - 0x10000) >> 10)));
                onCharacter(static_cast<char16_t>(0xDC00 + ((wParam - 0x10000) & 0x3FF)));
            } else if (wParam < 0x10000) {
                onCharacter(static_cast<char16_t>(wParam));
            }
            // Only the UNICODE_NOCHAR probe gets TRUE, which tells the sender this window accepts
            // WM_UNICHAR.
            return FALSE;
        // The break lets DefWindowProc still do its own composition setup after the font and
        // position are set.
        case WM_IME_STARTCOMPOSITION:
            setImeFont();
            placeImeWindows();
            break;
        case WM_IME_COMPOSITION:
            // onImeComposition has already typed the result string. Stripping the result flags
            // keeps DefWindowProc from also producing WM_IME_CHAR for it, which would type it
            // twice, while remaining composition flags still get default handling.
            if (onImeComposition(lParam)) {
                const LPARAM rest = lParam & ~static_cast<LPARAM>(GCS_RESULTSTR | GCS_RESULTREADSTR |
                                                                  GCS_RESULTCLAUSE | GCS_RESULTREADCLAUSE);
                return rest ? DefWindowProcW(hwnd_, message, wParam, rest) : 0;
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            onMouseDown(at, (wParam & MK_SHIFT) != 0, message == WM_LBUTTONDBLCLK);
            return 0;
        // Only moves after a single click extend the selection; a double click never starts a
        // drag.
        case WM_MOUSEMOVE:
            if (dragging_) onMouseDrag(at);
            return 0;
        // Releasing capture sends WM_CAPTURECHANGED, which ends the drag; the same happens if
        // another window takes the capture.
        case WM_LBUTTONUP:
            if (dragging_) ReleaseCapture();
            return 0;
        case WM_CAPTURECHANGED:
            dragging_ = false;
            KillTimer(hwnd_, kDragScrollTimer);
            return 0;
        case WM_TIMER:
            // The cursor is read here because no mouse message arrives while the mouse stands
            // still.
            if (wParam == kDragScrollTimer && dragging_) {
                POINT cursor;
                GetCursorPos(&cursor);
                ScreenToClient(hwnd_, &cursor);
                onMouseDrag(cursor);
            }
            return 0;
        // Right-click only takes focus and returns without DefWindowProc; the menu comes from
        // WM_CONTEXTMENU.
        case WM_RBUTTONDOWN:
            if (GetFocus() != hwnd_) SetFocus(hwnd_);
            return 0;
        case WM_MOUSEWHEEL:
            onWheel(GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        // Here at holds screen coordinates, or -1,-1 when the menu was asked for from the
        // keyboard.
        case WM_CONTEXTMENU:
            onContextMenu(at);
            return 0;
        case WM_ENABLE:
            InvalidateRect(hwnd_, nullptr, FALSE);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// Returns true when the key is consumed and false to let handle pass it to DefWindowProc. The
// caret-key table is checked first, then editing keys, then Ctrl shortcuts.
bool TextBox::onKeyDown(WPARAM key) {
    const bool ctrl = KeyDown(VK_CONTROL);
    const bool shift = KeyDown(VK_SHIFT);
    for (const CaretMoveKey& move : kCaretMoveKeys) {
        if (move.key != key) continue;
        model_.moveCaret(ctrl ? move.withCtrl : move.plain, shift);
        // changed(false) sends no EN_CHANGE but still scrolls to the caret and reports a selection
        // change.
        changed(false);
        return true;
    }
    switch (key) {
        case VK_DELETE:
            // Shift alone cuts; every other combination, Ctrl+Shift included, deletes forward with
            // the Ctrl flag passed on to the model.
            if (shift && !ctrl) {
                cut();
            } else {
                changed(model_.deleteForward(ctrl));
            }
            return true;
        case VK_BACK:
            changed(model_.deleteBackward(ctrl));
            return true;
        // Ctrl+Insert copies and Shift+Insert pastes; with both or neither the key is still
        // consumed.
        case VK_INSERT:
            if (ctrl && !shift) copy();
            if (shift && !ctrl) paste();
            return true;
        case VK_RETURN:
            // Enter inserts a CRLF break in a multi-line box and is swallowed in a single-line
            // one.
            if (model_.multiLine()) changed(model_.type(u"\r\n"));
            return true;
        case VK_TAB:
            // Ctrl+Tab types its tab as a character (the window's key routing
            // queues it); a plain Tab that reaches the box moves on, and the
            // character it queued must not type a tab behind it.
            if (!ctrl) {
                MSG queued;
                PeekMessageW(&queued, hwnd_, WM_CHAR, WM_CHAR, PM_REMOVE);
                moveFocus(shift);
            }
            return true;
        case VK_ESCAPE:
            return true;  // never closes a window or changes the text
        default:
            break;
    }
    // With Alt also down, as with AltGr, which arrives as Ctrl+Alt, letters fall through so they
    // can type characters instead of running shortcuts.
    if (!ctrl || KeyDown(VK_MENU)) return false;
    switch (key) {
        case 'C':
            copy();
            return true;
        case 'X':
            cut();
            return true;
        case 'V':
            paste();
            return true;
        // Both Ctrl+Shift+Z and Ctrl+Y redo.
        case 'Z':
            if (shift) {
                redo();
            } else {
                undo();
            }
            return true;
        case 'Y':
            redo();
            return true;
        default:
            return false;
    }
}

// A tab is typed only in multi-line boxes; in a single-line box it falls under the
// control-character check below and is dropped.
void TextBox::onCharacter(char16_t unit) {
    if (unit == u'\t' && model_.multiLine()) {
        changed(model_.type(u"\t"));
        return;
    }
    if (unit < 0x20 || unit == 0x7F) return;  // other control characters come as keys
    if (IsHighSurrogate(unit)) {
        pendingHighSurrogate_ = unit;  // the character's second half follows
        return;
    }
    std::u16string units;
    // std::exchange clears the pending high half as it is used, so it is typed at most once and
    // always in front of the next unit.
    if (pendingHighSurrogate_ != 0) units += std::exchange(pendingHighSurrogate_, char16_t{0});
    units += unit;
    changed(model_.type(units));
}

void TextBox::onMouseDown(POINT at, bool extend, bool doubleClick) {
    // SetFocus runs the parent's handlers (EN_SETFOCUS, EN_SELCHANGE), which may destroy the
    // window, so destroyed_ is checked before the model is touched.
    if (GetFocus() != hwnd_) SetFocus(hwnd_);
    if (destroyed_) return;
    if (doubleClick) {
        model_.selectWordAt(lineAtY(at.y), textX(at.x));
    } else {
        model_.clickAt(lineAtY(at.y), textX(at.x), extend);
        // Capture keeps mouse messages coming once the pointer leaves the window;
        // WM_CAPTURECHANGED later clears dragging_ and kills the timer.
        dragging_ = true;
        SetCapture(hwnd_);
        SetTimer(hwnd_, kDragScrollTimer, kDragScrollMilliseconds, nullptr);
    }
    changed(false);
}

void TextBox::onMouseDrag(POINT at) {
    model_.clickAt(lineAtY(at.y), textX(at.x), true);
    changed(false);
}

// Deltas accumulate so wheels sending less than WHEEL_DELTA (120) per message still scroll. Four
// messages of +30 make one notch, which with 3 lines per notch scrolls by -3 lines, toward the
// top. The remainder keeps its sign under C++ division.
void TextBox::onWheel(int delta) {
    // 3 stays in force if SystemParametersInfoW fails; WHEEL_PAGESCROLL asks for a page per notch
    // instead.
    UINT linesPerNotch = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &linesPerNotch, 0);
    if (linesPerNotch == WHEEL_PAGESCROLL) linesPerNotch = static_cast<UINT>(model_.pageLines());
    wheelRemainder_ += delta;
    const int notches = wheelRemainder_ / WHEEL_DELTA;
    wheelRemainder_ %= WHEEL_DELTA;
    // Passes scroll = false so the view is not pulled back to the caret.
    if (notches != 0 && model_.scrollLines(-static_cast<std::int64_t>(notches) * linesPerNotch)) changed(false, false);
}

// Copying with nothing selected leaves the clipboard as it was.
void TextBox::copy() {
    if (!model_.selection().empty()) SetClipboardText(hwnd_, model_.selectedText());
}

void TextBox::cut() {
    // The selection is deleted only after the clipboard accepted it, so a failed clipboard write
    // loses no text.
    if (model_.selection().empty() || !SetClipboardText(hwnd_, model_.selectedText())) return;
    changed(model_.deleteSelection());
}

void TextBox::paste() {
    bool pasted = false;
    // pasted stays false unless the callback runs and the model reports that it inserted
    // something.
    ReadClipboardText(hwnd_, [&](std::u16string_view units) { pasted = model_.paste(units); });
    changed(pasted);
}

void TextBox::undo() { changed(model_.edits().undo()); }
void TextBox::redo() { changed(model_.edits().redo()); }

// Passes scroll = false so the view stays where it is.
void TextBox::selectAll() {
    model_.selectAll();
    changed(false, false);
}

// WM_NEXTDLGCTL takes 1 for previous and 0 for next; lParam FALSE means wParam is a direction, not
// a window.
void TextBox::moveFocus(bool backwards) {
    // The window knows its own tab order; a window that does not answer gets
    // the dialog manager's.
    const HWND root = GetAncestor(hwnd_, GA_ROOT);
    SendMessageW(root, WM_NEXTDLGCTL, backwards ? 1 : 0, FALSE);
    // If the root moved the focus, or destroyed this box while handling the message, nothing more
    // is done; otherwise the dialog manager's tab order picks the next window.
    if (destroyed_ || GetFocus() != hwnd_) return;
    const HWND next = GetNextDlgTabItem(root, hwnd_, backwards);
    if (next && next != hwnd_) SetFocus(next);
}

// WM_COMMAND packs the control id, cut to 16 bits, into the low word and the notification into the
// high word, with the box's window as lParam, as edit controls send it.
void TextBox::notifyParent(int code) {
    const HWND parent = GetParent(hwnd_);
    if (!parent) return;
    const auto id = static_cast<WORD>(GetDlgCtrlID(hwnd_));
    WorkScope work(Work::Program);  // the parent's handlers are the program's work
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwnd_));
}

// Scrolling comes first so updateCaret places the caret in the new view. The parent is told last,
// once the box is consistent, because its handlers may read the box or destroy it.
void TextBox::changed(bool textChanged, bool scroll) {
    if (scroll) model_.scrollToCaret();
    updateCaret();
    InvalidateRect(hwnd_, nullptr, FALSE);
    if (textChanged) notifyParent(EN_CHANGE);
    reportSelection();
}

// takeSelectionChange is evaluated before always, so a pending change is consumed even on a forced
// report. destroyed_ matters because an EN_CHANGE handler just before may have destroyed the
// window.
void TextBox::reportSelection(bool always) {
    if (destroyed_ || !(model_.takeSelectionChange() || always)) return;
    const HWND parent = GetParent(hwnd_);
    if (!parent) return;
    const Selection selection = model_.selection();
    SELCHANGE change{};
    change.nmhdr = {hwnd_, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd_)), EN_SELCHANGE};
    // Offsets are UTF-16 units, clamped to INT32_MAX so they fit CHARRANGE's LONG fields.
    change.chrg = {static_cast<LONG>(std::min<std::size_t>(selection.begin(), INT32_MAX)),
                   static_cast<LONG>(std::min<std::size_t>(selection.end(), INT32_MAX))};
    change.seltyp = selection.empty() ? SEL_EMPTY : SEL_TEXT;
    WorkScope work(Work::Program);
    SendMessageW(parent, WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
}

// Program writes notify like edits but skip changed()'s scroll to the caret.
void TextBox::textWritten() {
    updateCaret();
    InvalidateRect(hwnd_, nullptr, FALSE);
    notifyParent(EN_CHANGE);
    reportSelection();
}

const Text& TextBox::text() {
    WorkScope work(Work::Boxes);
    return model_.codePageText().bytes();
}

std::shared_ptr<const Text> TextBox::textSnapshot() {
    WorkScope work(Work::Boxes);
    return model_.codePageText().snapshot();
}

// A nonzero command that differs from the last one seals the history first. Writes 7, 7 make one
// undo step; 7, 0, 7 make two, because a 0 is never undoable and resets lastCommand_. A hidden box
// is never undoable.
bool TextBox::undoableWrite(std::uint64_t command) {
    // The box that is never shown keeps no history: it only holds working texts.
    const bool undoable = command != 0 && IsWindowVisible(hwnd_);
    if (undoable && command != lastCommand_) model_.edits().sealHistory();
    lastCommand_ = command;
    return undoable;
}

void TextBox::writeText(std::string_view text, std::uint64_t command) { write(text, command, nullptr); }

void TextBox::writeSharedText(std::shared_ptr<const Text> text, std::uint64_t command) {
    const std::string_view bytes(*text);
    write(bytes, command, &text);
}

// A hidden box given a non-undoable pure one-byte text stores only the bytes and defers units.
// Otherwise units are filled in place: one-byte text is widened while its spaces are counted for
// the model's counts, and other text goes through UnitsFromTextInto.
void TextBox::write(std::string_view text, std::uint64_t command, std::shared_ptr<const Text>* shared) {
    {
        WorkScope work(Work::Boxes);
        const bool undoable = undoableWrite(command);
        // A box that is not shown keeps a text of one-byte characters as its
        // bytes alone, its units made when first needed (makePendingUnits).
        const bool deferred = !undoable && !IsWindowVisible(hwnd_) && IsAsciiText(text);
        bool ascii = deferred;  // a text of one-byte characters: its bytes are the text itself
        // The caret goes to 0, where a filled write also leaves it, so both paths end the same.
        if (deferred) {
            model_.select(0, 0);  // where a write leaves the caret
        } else {
            // No character takes fewer bytes than units, so the bytes' count is room enough.
            std::size_t spaces = 0;
            const auto fill = [&](char16_t* units) {
                ascii = WidenAsciiCountingSpaces(text, units, spaces);  // the count made on the way
                return ascii ? text.size() : UnitsFromTextInto(text, units);
            };
            // When assignFilled returns false the write stops here: no EN_CHANGE is sent, and
            // unitsPending_ and the code page text keep their old values.
            if (!model_.edits().assignFilled(text.size(), fill, undoable)) return;
            if (ascii) model_.counts().reset({text.size(), spaces});
        }
        unitsPending_ = deferred;
        // Only a one-byte text's bytes are stored here, since they are already its code page
        // bytes. A shared pointer is moved in, so the caller's buffer becomes the box's without a
        // copy.
        if (ascii) {
            if (shared) {
                model_.codePageText().assignShared(std::move(*shared));
            } else {
                model_.codePageText().assignCopy(text);
            }
        }
    }
    textWritten();
}

void TextBox::writeUnits(std::u16string units, std::uint64_t command) {
    {
        WorkScope work(Work::Boxes);
        if (!model_.edits().assign(std::move(units), undoableWrite(command))) return;
        unitsPending_ = false;
    }
    textWritten();
}

// Runs before every message and before byte-offset queries. The flag is cleared before rebuilding,
// so a nested call returns at once. The bytes are taken out, widened into units with no undo
// history, and then put back.
void TextBox::makePendingUnits() {
    if (!unitsPending_) return;
    unitsPending_ = false;
    WorkScope work(Work::Boxes);
    std::string bytes = model_.codePageText().takeBytes();
    std::size_t spaces = 0;
    const auto fill = [&](char16_t* units) {
        WidenAsciiCountingSpaces(bytes, units, spaces);  // only one-byte texts wait for their units
        return bytes.size();
    };
    model_.edits().assignFilled(bytes.size(), fill, false);
    model_.counts().reset({bytes.size(), spaces});
    model_.codePageText().assign(std::move(bytes));
}

void TextBox::appendText(std::string_view text, std::uint64_t command) {
    // Deferred units are built first because the end position is read from the model's units.
    makePendingUnits();
    {
        WorkScope work(Work::Boxes);
        const bool undoable = undoableWrite(command);
        const std::size_t end = model_.text().size();
        model_.select(end, end);
        if (!model_.paste(UnitsFromText(text))) return;
        // A non-undoable append is inserted as a paste, and then the history is dropped so it
        // cannot be undone.
        if (!undoable) model_.edits().forgetHistory();
        model_.scrollToCaret();
    }
    textWritten();
}

std::size_t TextBox::selectionStartBytes() {
    makePendingUnits();
    WorkScope work(Work::Boxes);
    // Unit offsets are converted through the code page text: before "a", then a two-byte
    // character, then "b", the selection start on "b" is unit 2 but byte 3.
    return model_.codePageText().byteOffsetOf(model_.selection().begin());
}

std::size_t TextBox::selectionLengthBytes() {
    makePendingUnits();
    WorkScope work(Work::Boxes);
    const Selection selection = model_.selection();
    CodePageText& bytes = model_.codePageText();
    const std::size_t start = bytes.byteOffsetOf(selection.begin());
    // The length is the difference of the two converted ends, so a two-byte character counts as 2.
    return bytes.byteOffsetOf(selection.end()) - start;
}

void TextBox::selectBytes(std::size_t startBytes, std::size_t lengthBytes) {
    makePendingUnits();
    {
        WorkScope work(Work::Boxes);
        CodePageText& bytes = model_.codePageText();
        const std::size_t size = bytes.bytes().size();
        const std::size_t start = bytes.unitAtByte(startBytes);
        // Clamping the length to the text's size keeps a length such as SIZE_MAX from wrapping
        // when it is added to the start.
        const std::size_t end = bytes.unitAtByte(startBytes + std::min(lengthBytes, size));
        model_.select(start, end);
        updateCaret();
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
    reportSelection();
}

std::size_t TextBox::heldBytes() const { return model_.heldBytes(); }

// A new font changes the line height, which drives the margins, the caret size and the viewport's
// line count; only a focused box owns a caret to recreate.
void TextBox::setFont(HFONT font) {
    measurer_.setFont(font);
    lineHeight_ = measurer_.lineHeight();
    model_.fontChanged();
    updateViewport();
    if (focused_) {
        CreateCaret(hwnd_, nullptr, caretWidth(), lineHeight_);
        updateCaret();
        ShowCaret(hwnd_);
    }
}

// Margins and the caret grow with the font, so they scale with the DPI the
// window gives the font.
int TextBox::margin() const { return std::max(1, lineHeight_ / 10); }
// A line height of 20 gives a margin of 2 and a caret 1 wide; 40 gives 4 and 2.
int TextBox::caretWidth() const { return std::max(1, lineHeight_ / 20); }

// For a client area 200 high with 16-pixel lines and a margin of 1, the top becomes 1, 199 / 16 =
// 12 lines fit, and the bottom becomes 193.
RECT TextBox::textArea() const {
    RECT area;
    GetClientRect(hwnd_, &area);
    area.left += margin();
    area.right = std::max(area.left, area.right - margin());
    area.top += std::max(1, margin() / 2);
    // Only whole lines show, as in the system's boxes; a box lower than one line shows what fits.
    const int lines = std::max(1, static_cast<int>(area.bottom - area.top) / lineHeight_);
    area.bottom = std::max(area.top, std::min<LONG>(area.bottom, area.top + lines * lineHeight_));
    return area;
}

void TextBox::updateViewport() {
    const RECT area = textArea();
    // The model gets the pixel width and the count of whole lines in view.
    model_.setViewport(area.right - area.left, (area.bottom - area.top) / lineHeight_);
}

// Floor division, so points above the text area give negative lines: with 16-pixel lines, 1 to 16
// pixels above is -1 and 17 pixels above is -2.
std::int64_t TextBox::lineAtY(int y) const {
    const int offset = y - textArea().top;
    return offset >= 0 ? offset / lineHeight_ : -1 - (-offset - 1) / lineHeight_;
}

// The result is in text coordinates: the horizontal scroll is added back.
std::int64_t TextBox::textX(int x) const { return x - textArea().left + model_.scrollX(); }

// Clamped to ±30000 so far-off lines still give values that fit the 16-bit words EM_POSFROMCHAR
// packs them into.
POINT TextBox::pointOfIndex(std::size_t index) {
    LineLayout& layout = model_.layout();
    const std::size_t line = layout.lineOf(index);
    const RECT area = textArea();
    const std::int64_t x = XOfIndex(model_.text(), layout.lineStart(line), index, model_.widths());
    const std::int64_t row = static_cast<std::int64_t>(line) - static_cast<std::int64_t>(model_.topLine());
    return {static_cast<LONG>(std::clamp<std::int64_t>(area.left + x - model_.scrollX(), -30000, 30000)),
            static_cast<LONG>(std::clamp<std::int64_t>(area.top + row * lineHeight_, -30000, 30000))};
}

// When lines wrap, a caret after a full line is kept at the right edge rather than past it. The
// IME windows are moved after it because they read the caret position.
void TextBox::updateCaret() {
    if (!focused_) return;
    const CaretPlace caret = model_.caretPlace();
    const RECT area = textArea();
    std::int64_t x = area.left + caret.x - model_.scrollX();
    if (model_.layout().rule().breaks == LineBreaks::Wrap) x = std::min<std::int64_t>(x, area.right);
    const std::int64_t row = static_cast<std::int64_t>(caret.line) - static_cast<std::int64_t>(model_.topLine());
    const std::int64_t y = area.top + row * lineHeight_;
    SetCaretPos(static_cast<int>(std::clamp<std::int64_t>(x, -30000, 30000)),
                static_cast<int>(std::clamp<std::int64_t>(y, -30000, 30000)));
    placeImeWindows();
}

}  // namespace morvane::ui
