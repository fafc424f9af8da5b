/*
 * Wraps one native child window built from a ControlRow and routes its text, checks, selection,
 * timer and status parts to the window or to the toolkit's TextBox. create picks the class and
 * styles from the row, creates the window at zero size, puts ControlProc in front of the class
 * procedure, and then has applyDpi place and scale it. Program writes into an edit box go through
 * writeBox, which holds back the box's own change and selection notifications and then raises each
 * event once. subclassed routes keys and mouse messages to the row's handlers first, draws the
 * caption label's focus frame, and on WM_NCDESTROY unhooks itself and clears hwnd_, after which
 * most methods do nothing.
 */
#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/codepage.h"
#include "ui/toolkit/dpi.h"
#include "ui/toolkit/focus_frame.h"
#include "ui/toolkit/text_box.h"
#include "ui/toolkit/user_command.h"
#include "ui/toolkit/label_fit.h"
#include "ui/toolkit/list_view.h"
#include "ui/toolkit/mark_region.h"
#include "ui/toolkit/progress_bar.h"
#include "ui/toolkit/window.h"
#include "ui/toolkit/work_clock.h"

namespace morvane::ui {
namespace {

// Height of the status bar at 96 DPI; applyDpi places it along the bottom of the parent's client
// area at the full width.
constexpr int kStatusBarHeight96 = 20;

// The native window class and styles for one kind of control; a null class means the kind gets no
// window.
struct NativeKind {
    const wchar_t* windowClass;
    DWORD style;
    DWORD exStyle;
};

// Edit boxes use the toolkit's own TextBox class: multi-line ones take Enter as a line break,
// single-line ones scroll sideways. A timer yields a null class.
NativeKind NativeKindOf(const ControlRow& row) {
    const Settings& s = row.settings;
    switch (row.kind) {
        case ControlKind::EditBox:
            return {TextBox::kClassName,
                    static_cast<DWORD>(WS_TABSTOP | ES_LEFT | (s.multiLine ? ES_MULTILINE | ES_WANTRETURN : ES_AUTOHSCROLL)),
                    WS_EX_CLIENTEDGE};
        // Buttons overlap in places: each draws only where no earlier one lies.
        case ControlKind::Button:
            return {L"BUTTON", WS_TABSTOP | WS_CLIPSIBLINGS | BS_PUSHBUTTON | BS_MULTILINE, 0};
        case ControlKind::CheckBox:
            return {L"BUTTON", WS_TABSTOP | WS_CLIPSIBLINGS | BS_CHECKBOX, 0};
        case ControlKind::RadioButton:
            return {L"BUTTON", WS_TABSTOP | WS_CLIPSIBLINGS | BS_RADIOBUTTON, 0};
        case ControlKind::Label: {
            // SS_NOPREFIX shows an ampersand as itself. A centred label always wraps under
            // SS_CENTER; only a left-aligned label honours wordWrap.
            DWORD style = SS_NOPREFIX;
            if (s.align == HorizontalAlign::Centre) {
                style |= SS_CENTER;
            } else {
                style |= s.wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
            }
            if (s.verticallyCentred) style |= SS_CENTERIMAGE;
            // Transparent, so the parent paints behind the text; redrawBehindLabel depends on
            // this.
            return {L"STATIC", style, WS_EX_TRANSPARENT};
        }
        case ControlKind::StatusBar:
            // With no parent alignment and no self-resizing, the bar's size and place come only
            // from applyDpi.
            return {STATUSCLASSNAMEW, CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, 0};
        case ControlKind::ListView:
            return {ListViewClassName(), ListViewStyle(), WS_EX_CLIENTEDGE};
        case ControlKind::ProgressBar:
            return {ProgressBarClassName(), 0, 0};
        case ControlKind::Timer:
            break;
    }
    return {nullptr, 0, 0};
}

// GetKeyState sets the sign bit while a key is down as of the message being handled, so a negative
// value means pressed.
int CurrentModifiers() {
    int modifiers = 0;
    if (GetKeyState(VK_CONTROL) < 0) modifiers |= kCtrl;
    if (GetKeyState(VK_SHIFT) < 0) modifiers |= kShift;
    if (GetKeyState(VK_MENU) < 0) modifiers |= kAlt;
    return modifiers;
}

// Each field is scaled separately, and right and bottom are built from the scaled sizes rather
// than scaled themselves.
RECT ScaledPlace(const Rect96& place, UINT dpi) {
    const int left = ScaleForDpi(place.left, dpi);
    const int top = ScaleForDpi(place.top, dpi);
    return {left, top, left + ScaleForDpi(place.width, dpi), top + ScaleForDpi(place.height, dpi)};
}

// A centred single-line label may spread over the room its table leaves free
// beside it; what is beside it comes from the table, whatever was built first.
void FitLabelToItsText(Window& owner, const Control& label, UINT dpi) {
    // Only centred, non-wrapping labels are fitted. The others in the table are every non-label
    // row not marked hidden with a positive width, judged by the row settings rather than the
    // window's current state.
    const Settings& settings = label.row().settings;
    if (settings.align != HorizontalAlign::Centre || settings.wordWrap) return;
    std::vector<RECT> others;
    for (const auto& other : owner.controls()) {
        const ControlRow& row = other->row();
        if (row.kind == ControlKind::Label || row.settings.hidden || row.place.width <= 0) continue;
        others.push_back(ScaledPlace(row.place, dpi));
    }
    FitCentredLabel(label.hwnd(), owner.fontFor(settings.font), ScaledPlace(label.row().place, dpi), others);
}

// Check boxes and radio buttons, whose windows ConfineToMarkAndCaption trims to the mark and
// caption.
bool IsMarkButton(ControlKind kind) { return kind == ControlKind::CheckBox || kind == ControlKind::RadioButton; }

// TranslateMessage has already posted the character of a key press by the
// time the key reaches the control; a swallowed key must not type it.
void DiscardTranslatedCharacter(HWND control) {
    MSG message;
    // The WM_CHAR to WM_DEADCHAR range removes the first of either message. The Alt forms are
    // tried only when no plain one is waiting.
    if (!PeekMessageW(&message, control, WM_CHAR, WM_DEADCHAR, PM_REMOVE)) {
        PeekMessageW(&message, control, WM_SYSCHAR, WM_SYSDEADCHAR, PM_REMOVE);
    }
}

// A letter pressed with Ctrl types a control character (Ctrl+A: 01); with
// AltGr, which is Ctrl and Alt together, some layouts type a real letter
// instead, and that one stays.
void DiscardTranslatedControlCharacter(HWND control) {
    MSG message;
    // Peeks without removing, so a printable character (at or above a space, as AltGr can give)
    // stays queued; only a control character below 0x20 is taken out.
    if (PeekMessageW(&message, control, WM_CHAR, WM_CHAR, PM_NOREMOVE) && message.wParam < L' ') {
        PeekMessageW(&message, control, WM_CHAR, WM_CHAR, PM_REMOVE);
    }
}

}  // namespace

// No window exists until create; until then the text, check and selection methods return empty or
// do nothing.
Control::Control(Window& owner, const ControlRow& row, int id) : owner_(owner), row_(row), id_(id) {}

void Control::create(HWND parent, UINT dpi) {
    const NativeKind native = NativeKindOf(row_);
    // Hidden and disabled become the window's first styles. The id becomes the child's control id,
    // and the window starts at zero size because applyDpi places it.
    if (!native.windowClass) return;  // a timer has no window of its own
    DWORD style = WS_CHILD | native.style;
    if (!row_.settings.hidden) style |= WS_VISIBLE;
    if (row_.settings.disabled) style |= WS_DISABLED;
    hwnd_ = CreateWindowExW(native.exStyle, native.windowClass, WideFromUtf8(row_.caption).c_str(), style, 0, 0, 0, 0,
                            parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), GetModuleHandleW(nullptr),
                            nullptr);
    // User data is set before the procedure is swapped, so the first message that reaches
    // ControlProc already finds this control.
    if (!hwnd_) return;
    // Our procedure stands in front of the class's and finds the control
    // through the window's user data, which no system control class uses:
    // not through a window property, as the common controls' subclassing
    // does, for under Wine every property read is a round trip to the
    // server, two of them for every message a control gets.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Control::ControlProc)));
    // List views and progress bars are prepared before applyDpi, which for a list view then calls
    // ScaleListView.
    if (row_.kind == ControlKind::ListView) PrepareListView(owner_, *this, dpi);
    if (row_.kind == ControlKind::ProgressBar) PrepareProgressBar(*this);
    applyDpi(dpi);
    // Part texts are set once applyDpi has divided the bar into its parts with SB_SETPARTS.
    if (row_.kind == ControlKind::StatusBar) {
        for (int i = 0; i < static_cast<int>(row_.settings.parts.size()); ++i) {
            setPartText(i, Gbk(row_.settings.parts[static_cast<std::size_t>(i)].text));
        }
    }
}

// The font is sent with no redraw, because the MoveWindow calls below repaint the control.
void Control::applyDpi(UINT dpi) {
    if (!hwnd_) return;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(owner_.fontFor(row_.settings.font)), FALSE);
    const Rect96& place = row_.place;
    if (row_.kind == ControlKind::StatusBar) {
        RECT client;
        GetClientRect(GetParent(hwnd_), &client);
        const int height = ScaleForDpi(kStatusBarHeight96, dpi);
        MoveWindow(hwnd_, 0, client.bottom - height, client.right, height, TRUE);
        std::vector<int> edges;
        // Edges are running totals of the scaled widths. Example at 96 DPI, where sizes stay as
        // given: widths 100, 80 and -1 give edges 100, 180 and -1, and the last part runs to the
        // bar's end.
        int right = 0;
        for (const StatusPart& part : row_.settings.parts) {
            right += ScaleForDpi(part.width, dpi);
            edges.push_back(part.width < 0 ? -1 : right);
        }
        SendMessageW(hwnd_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
        return;
    }
    MoveWindow(hwnd_, ScaleForDpi(place.left, dpi), ScaleForDpi(place.top, dpi), ScaleForDpi(place.width, dpi),
               ScaleForDpi(place.height, dpi), TRUE);
    // These fixes depend on the new size, so they follow MoveWindow.
    if (IsMarkButton(row_.kind)) ConfineToMarkAndCaption(hwnd_);
    if (row_.kind == ControlKind::Label) FitLabelToItsText(owner_, *this, dpi);
    if (row_.kind == ControlKind::ListView) ScaleListView(*this, dpi);
}

std::wstring Control::wideText() const {
    if (!hwnd_) return {};
    // The length is an upper bound; the string gets room for the terminator in the call and is
    // then cut to the count actually copied. An empty window skips the read.
    std::wstring wide(static_cast<std::size_t>(GetWindowTextLengthW(hwnd_)), L'\0');
    if (!wide.empty()) {
        wide.resize(static_cast<std::size_t>(GetWindowTextW(hwnd_, wide.data(), static_cast<int>(wide.size()) + 1)));
    }
    return wide;
}

void Control::setWideText(const std::wstring& wide) {
    SetWindowTextW(hwnd_, wide.c_str());
}

// Only edit boxes have a TextBox; every other kind gives null, which sends the methods below to
// the window text.
TextBox* Control::box() const { return row_.kind == ControlKind::EditBox ? TextBox::From(hwnd_) : nullptr; }

Text Control::text() const {
    if (TextBox* edit = box()) return edit->text();
    // Window text is narrowed to code page 936.
    return TextFromWide(wideText());
}

template <class Write>
void Control::writeBox(TextBox& edit, Write&& write) {
    // While quietWrites_ is above zero, the box's own change and selection notifications are held
    // back. Afterwards text-changed is raised exactly once, and selection-changed once only if one
    // came in meanwhile; std::exchange also clears that flag for the next write.
    ++quietWrites_;
    write(edit, UserCommandScope::Current());
    --quietWrites_;
    raiseTextChanged();
    if (std::exchange(selectionChangedQuietly_, false)) raiseSelectionChanged();
}

const std::u16string& Control::units() const {
    // A static empty string lets the returned reference stay valid for controls that are not edit
    // boxes.
    static const std::u16string none;
    TextBox* edit = box();
    return edit ? edit->model().text() : none;
}

void Control::setUnits(std::u16string units) {
    TextBox* edit = box();
    if (!edit) return;
    writeBox(*edit, [&](TextBox& into, std::uint64_t command) { into.writeUnits(std::move(units), command); });
}

void Control::setText(Text&& text) {
    // Edit boxes get the bytes moved into a shared Text; other kinds fall through to the
    // string_view overload, which widens a copy.
    if (box()) {
        // Handed over whole: the box keeps these bytes, no copy made.
        setSharedText(std::make_shared<Text>(std::move(text)));
    } else {
        setText(std::string_view(text));
    }
}

void Control::setSharedText(std::shared_ptr<const Text> text) {
    TextBox* edit = box();
    if (!edit) {
        // A control that is not an edit box sets its window text from the shared bytes instead.
        setText(std::string_view(*text));
        return;
    }
    writeBox(*edit, [&](TextBox& into, std::uint64_t command) { into.writeSharedText(std::move(text), command); });
}

void Control::setText(std::string_view text) {
    if (!hwnd_) return;
    if (TextBox* edit = box()) {
        writeBox(*edit, [&](TextBox& into, std::uint64_t command) { into.writeText(text, command); });
        return;
    }
    setWideText(WideFromText(text));
    // A transparent label is repainted behind its old extent, fitted again to its new text, then
    // repainted behind its new extent.
    if (row_.kind == ControlKind::Label) {
        redrawBehindLabel();  // where the old text stood
        FitLabelToItsText(owner_, *this, owner_.dpi());
        redrawBehindLabel();  // where the new one stands
    }
    // A changed caption can change how much of the window the mark and caption need.
    if (IsMarkButton(row_.kind)) ConfineToMarkAndCaption(hwnd_);
}

void Control::append(std::string_view text) {
    TextBox* edit = box();
    if (!edit) return;
    writeBox(*edit, [&](TextBox& into, std::uint64_t command) { into.appendText(text, command); });
}

std::shared_ptr<const Text> Control::textSnapshot() const {
    if (TextBox* edit = box()) return edit->textSnapshot();
    // A control that is not an edit box gets a freshly built Text on every call.
    return std::make_shared<const Text>(text());
}

std::int32_t Control::characterCount() const {
    TextBox* edit = box();
    WorkScope work(Work::Boxes);
    return edit ? SaturatedInt32(edit->model().counts().whole().characters) : 0;
}

CaretCounts Control::countsBeforeSelection() const {
    TextBox* edit = box();
    if (!edit) return {};
    WorkScope work(Work::Boxes);
    TextBoxModel& model = edit->model();
    const CharacterTally before = model.counts().before(model.selection().begin());
    // The second count leaves out spaces: characters before the selection's start minus the spaces
    // among them.
    return {SaturatedInt32(before.characters), SaturatedInt32(before.characters - before.spaces)};
}

std::int32_t Control::selectedCharacterCount() const {
    TextBox* edit = box();
    if (!edit) return 0;
    WorkScope work(Work::Boxes);
    TextBoxModel& model = edit->model();
    // Counts the characters between anchor and caret, whichever comes first.
    return SaturatedInt32(model.counts().between(model.selection().anchor, model.selection().caret).characters);
}

// A transparent label has no background of its own: what stood behind the old
// text must be painted again before the new text is drawn.
void Control::redrawBehindLabel() {
    HWND parent = GetParent(hwnd_);
    RECT area;
    GetWindowRect(hwnd_, &area);
    // The screen rectangle is mapped as two points into the parent's client coordinates. The
    // repaint erases there and reaches every child, so whatever sits behind the label is drawn
    // again.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
    RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

int Control::checked() const {
    // Only BST_CHECKED reads as 1; any other state reads as 0.
    return hwnd_ && SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void Control::setChecked(int checked) {
    if (!hwnd_) return;
    // BS_RADIOBUTTON does not check itself. Checking one radio button unchecks every other radio
    // button in the owner window, treating them all as one group; the unchecking calls pass 0 and
    // so go no further.
    if (checked && row_.kind == ControlKind::RadioButton) {
        for (auto& other : owner_.controls()) {
            if (other.get() != this && other->kind() == ControlKind::RadioButton) other->setChecked(0);
        }
    }
    SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

int Control::disabled() const { return hwnd_ && !IsWindowEnabled(hwnd_) ? 1 : 0; }

void Control::setDisabled(int disabled) {
    if (hwnd_) EnableWindow(hwnd_, disabled ? FALSE : TRUE);
}

bool Control::visible() const { return hwnd_ && IsWindowVisible(hwnd_); }

// Selections count bytes of the Text; past INT32_MAX they cannot be told.
int Control::selectionStart() const {
    TextBox* edit = box();
    // A byte count above INT32_MAX is reported as INT32_MAX.
    return edit ? static_cast<int>(std::min<std::size_t>(edit->selectionStartBytes(), INT32_MAX)) : 0;
}

int Control::selectionLength() const {
    TextBox* edit = box();
    return edit ? static_cast<int>(std::min<std::size_t>(edit->selectionLengthBytes(), INT32_MAX)) : 0;
}

void Control::setSelectionStart(int bytes) {
    // A negative start becomes 0, and moving the start leaves the selection empty.
    if (TextBox* edit = box()) edit->selectBytes(static_cast<std::size_t>(std::max(bytes, 0)), 0);
}

void Control::setSelectionLength(int bytes) {
    // Keeps the current start and sets only the length; a negative length becomes 0.
    if (TextBox* edit = box()) edit->selectBytes(edit->selectionStartBytes(), static_cast<std::size_t>(std::max(bytes, 0)));
}

void Control::setPeriod(int milliseconds) {
    // Negative periods become 0, which stops the timer. Before the owner has a window the period
    // is only stored. The control id doubles as the timer id on the owner window.
    period_ = std::max(milliseconds, 0);
    if (!owner_.hwnd()) return;
    if (period_ == 0) {
        KillTimer(owner_.hwnd(), static_cast<UINT_PTR>(id_));
    } else {
        SetTimer(owner_.hwnd(), static_cast<UINT_PTR>(id_), static_cast<UINT>(period_), nullptr);
    }
}

void Control::setPartText(int part, std::string_view text) {
    if (!hwnd_ || part < 0 || part >= static_cast<int>(row_.settings.parts.size())) return;
    // The status follows every caret move; a part whose text stays is not drawn again.
    if (partText(part) == text) return;
    // The wide string is a temporary that lives until the end of this statement, so its buffer
    // stays valid for the whole SendMessageW call.
    SendMessageW(hwnd_, SB_SETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(WideFromText(text).c_str()));
}

Text Control::partText(int part) const {
    if (!hwnd_ || part < 0 || part >= static_cast<int>(row_.settings.parts.size())) return {};
    // The low word of the reply is the part's length in characters. The buffer adds one for the
    // terminator, which is cut off again before narrowing.
    const auto length = LOWORD(SendMessageW(hwnd_, SB_GETTEXTLENGTHW, static_cast<WPARAM>(part), 0));
    std::wstring wide(length + 1u, L'\0');
    SendMessageW(hwnd_, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(wide.data()));
    wide.resize(length);
    return TextFromWide(wide);
}

void Control::raiseTextChanged() {
    // The count rises even when no handler is set.
    ++changeCount_;
    if (!row_.handlers.textChanged) return;
    HandlerScope scope;
    UserCommandScope derived(false);  // what a change sets off is not the user's command
    row_.handlers.textChanged(owner_);
}

void Control::onEditNotification(int code) {
    // Only EN_CHANGE counts, and only outside a quiet write; writeBox raises the change itself
    // once its write is done.
    if (code == EN_CHANGE && quietWrites_ == 0) raiseTextChanged();
}

void Control::onSelectionNotification() {
    if (quietWrites_ > 0) {
        selectionChangedQuietly_ = true;
    } else {
        raiseSelectionChanged();
    }
}

void Control::raiseSelectionChanged() {
    if (!row_.handlers.selectionChanged || !hwnd_) return;
    HandlerScope scope;
    UserCommandScope derived(false);
    row_.handlers.selectionChanged(owner_, *this);
}

void Control::onClicked() {
    // BS_CHECKBOX and BS_RADIOBUTTON do not change their own state, so a click toggles the check
    // box or checks the radio button here, before the handler sees it.
    if (row_.kind == ControlKind::CheckBox) setChecked(checked() ? 0 : 1);
    if (row_.kind == ControlKind::RadioButton) setChecked(1);
    if (!row_.handlers.clicked) return;
    HandlerScope scope;
    // Buttons and check boxes are commands: the boxes they rewrite can undo it.
    UserCommandScope command(row_.kind == ControlKind::Button || row_.kind == ControlKind::CheckBox);
    row_.handlers.clicked(owner_);
}

LRESULT CALLBACK Control::ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Finds the control through the user data that create set before putting this procedure in
    // place.
    return reinterpret_cast<Control*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))->subclassed(hwnd, message, wParam, lParam);
}

LRESULT Control::callOriginal(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(original_, hwnd, message, wParam, lParam);
}

LRESULT Control::subclassed(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const Handlers& handlers = row_.handlers;
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // A handler that returns false swallows the key: the character TranslateMessage
            // already queued is removed, and the class never sees the key.
            if (handlers.keyPressed) {
                HandlerScope scope;
                if (!handlers.keyPressed(owner_, *this, {static_cast<int>(wParam), CurrentModifiers()})) {
                    DiscardTranslatedCharacter(hwnd);
                    return 0;
                }
            }
            // Some systems' edit controls select everything on Ctrl+A by
            // themselves, Shift or not, some on the character it types;
            // selecting is left to the key handlers.
            if (row_.kind == ControlKind::EditBox && wParam == 'A' && GetKeyState(VK_CONTROL) < 0) {
                DiscardTranslatedControlCharacter(hwnd);
                return 0;
            }
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
            const MouseHandler handler = message == WM_MOUSEMOVE ? handlers.mouseMoved : handlers.leftButtonUp;
            if (handler) {
                // Ctrl and Shift come from the message's MK flags. Alt is read with GetKeyState
                // because mouse messages carry no flag for it. The coordinates are signed and
                // relative to the control's client area.
                int modifiers = 0;
                if (wParam & MK_CONTROL) modifiers |= kCtrl;
                if (wParam & MK_SHIFT) modifiers |= kShift;
                if (GetKeyState(VK_MENU) < 0) modifiers |= kAlt;
                HandlerScope scope;
                if (!handler(owner_, *this, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), modifiers})) return 0;
            }
            break;
        }
        case WM_PAINT:
            if (row_.kind == ControlKind::Label) {
                // The class paints the label first, and then the frame is drawn on top, only while
                // the control that names this label as its caption shows focus.
                const LRESULT result = callOriginal(hwnd, message, wParam, lParam);
                if (const Control* owner = captionOwner(); owner && ShowsFocus(owner->hwnd()))
                    DrawFocusFrameAroundText(hwnd);
                return result;
            }
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_UPDATEUISTATE:
            // A control with a caption label lets the class handle the focus change first, then
            // repaints the label so that its frame appears or goes.
            if (!row_.settings.captionLabel.empty()) {
                const LRESULT result = callOriginal(hwnd, message, wParam, lParam);
                if (Control* label = owner_.find(row_.settings.captionLabel); label && label->hwnd_) {
                    label->redrawBehindLabel();  // with its focus frame, or without
                }
                return result;
            }
            break;
        case WM_NCDESTROY:
            // Out of the chain, unless someone stands in front of us and still calls us.
            if (GetWindowLongPtrW(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Control::ControlProc))
                SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            if (row_.kind == ControlKind::Label) ReleaseCondensedFont(hwnd);
            hwnd_ = nullptr;
            break;
    }
    return callOriginal(hwnd, message, wParam, lParam);
}

// Scans every control in the owner and returns the first whose captionLabel equals this control's
// name, or null if none does.
const Control* Control::captionOwner() const {
    for (const auto& control : owner_.controls()) {
        if (control->row_.settings.captionLabel == name()) return control.get();
    }
    return nullptr;
}

}  // namespace morvane::ui
