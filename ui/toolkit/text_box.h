// The toolkit's edit box: a window of our own that draws only the lines in
// view and wraps a long text from cached glyph widths, so texts of megabytes
// stay as quick to edit as short ones. The text, selection, undo and wrapping
// live in TextBoxModel; this part measures, draws and turns input and the
// edit-control messages into model calls.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/text.h"
#include "ui/textbox/text_box_model.h"
#include "ui/toolkit/gdi_measurer.h"

namespace morvane::ui {

class TextBox {
public:
    static constexpr wchar_t kClassName[] = L"MorvaneTextBox";
    static bool RegisterWindowClass();
    // The box behind a window of this class; null for any other window.
    static TextBox* From(HWND hwnd);

    // The text as code page 936 bytes (a character the code page lacks reads as "?").
    const Text& text();
    // The same bytes, kept as they are while the box goes on changing.
    std::shared_ptr<const Text> textSnapshot();
    // Writes by the program. Each notifies the parent (EN_CHANGE) once. The
    // writes a user's command makes (numbered, not 0) are one step that Ctrl+Z
    // reverts; any other write starts a new history.
    void writeText(std::string_view text, std::uint64_t command);
    // The same with bytes another holds, shared rather than copied: kept as
    // the box's bytes when they read back the same (a text handed over whole
    // comes this way, its only holder then the box).
    void writeSharedText(std::shared_ptr<const Text> text, std::uint64_t command);
    // The same with UTF-16 units, kept as they are.
    void writeUnits(std::u16string units, std::uint64_t command);
    // Moves the caret to the end and inserts text there.
    void appendText(std::string_view text, std::uint64_t command);

    // Selection in bytes of text().
    std::size_t selectionStartBytes();
    std::size_t selectionLengthBytes();
    void selectBytes(std::size_t startBytes, std::size_t lengthBytes);

    TextBoxModel& model() {
        makePendingUnits();
        return model_;
    }
    std::size_t heldBytes() const;

private:
    TextBox(HWND hwnd, bool multiLine);
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    // Input.
    bool onKeyDown(WPARAM key);
    void onCharacter(char16_t unit);
    void onMouseDown(POINT at, bool extend, bool doubleClick);
    void onMouseDrag(POINT at);
    void onWheel(int delta);
    void onContextMenu(POINT screen);
    bool onImeComposition(LPARAM flags);
    void placeImeWindows();
    void setImeFont();

    // Commands, as the keys, the menu and the messages ask for them.
    void copy();
    void cut();
    void paste();
    void undo();
    void redo();
    void selectAll();
    void moveFocus(bool backwards);

    // After any change: tells the parent, scrolls to the caret, redraws.
    void changed(bool textChanged, bool scroll = true);
    void notifyParent(int code);
    // Tells the parent when the selection, or the text before it, changed
    // (EN_SELCHANGE, as rich edit controls send it), or always: a box that
    // takes the focus brings its caret to whatever shows it.
    void reportSelection(bool always = false);
    void textWritten();
    void write(std::string_view text, std::uint64_t command, std::shared_ptr<const Text>* shared);
    // A box that is not shown (the scratch box) takes a text of one-byte
    // characters as its bytes alone, and makes its units only when
    // something first needs them: a message, an edit, its selection.
    void makePendingUnits();
    // Whether a write by this command can be undone; seals the history when a new command begins.
    bool undoableWrite(std::uint64_t command);

    // Drawing and geometry.
    void setFont(HFONT font);
    void updateViewport();
    void updateCaret();
    void paint(HDC dc);
    RECT textArea() const;
    int margin() const;
    int caretWidth() const;
    // The line (relative to the top one) and x in the text of a client point.
    std::int64_t lineAtY(int y) const;
    std::int64_t textX(int x) const;
    POINT pointOfIndex(std::size_t index);

    // Edit-control messages with their documented meanings.
    LRESULT editMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

    HWND hwnd_;
    // A handler that runs inside one of our messages (EN_CHANGE) may destroy
    // the window; the box then lives on until that message returns.
    int busy_ = 0;
    bool destroyed_ = false;
    GdiMeasurer measurer_;
    TextBoxModel model_;
    bool unitsPending_ = false;  // the model's units are older than its code page text
    int lineHeight_ = 16;
    bool focused_ = false;
    bool dragging_ = false;
    int wheelRemainder_ = 0;
    char16_t pendingHighSurrogate_ = 0;  // first half of a character typed in two messages
    std::uint64_t lastCommand_ = 0;  // the command that wrote last
};

}  // namespace morvane::ui
