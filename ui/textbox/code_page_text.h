// A box's text in the code page the program's conversions read, kept beside
// its UTF-16 units: made in one pass when first asked for, then changed edit
// by edit, so that a keystroke converts only the characters it typed and
// not the megabytes around them.
//
// The code page's conversion is the system's (an injected UnitEncoder); it
// turns each unit into its own bytes (one, or two for a character whose
// first byte leads a pair), and a surrogate pair, which the code page cannot
// hold, into a fixed number of bytes. So a unit's place in the bytes is found
// by walking the units and reading the first byte of each character.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace morvane::ui {

class UnitEncoder {
public:
    virtual ~UnitEncoder() = default;
    // Appends the code page bytes of units to out.
    virtual void encode(std::u16string_view units, std::string& out) const = 0;
    // The bytes a surrogate pair becomes.
    virtual std::size_t pairBytes() const = 0;
};

// A place that is a character boundary in both the units and their bytes.
struct UnitPlace {
    std::size_t unit = 0;
    std::size_t byte = 0;
    bool operator==(const UnitPlace&) const = default;
};

// For bytes, the encoding of units: walks forward from the boundary from to
// the last boundary at or before the unit index (or the byte offset).
UnitPlace PlaceOfUnit(std::u16string_view units, std::string_view bytes, std::size_t pairBytes, std::size_t unit,
                      UnitPlace from = {});
UnitPlace PlaceOfByte(std::u16string_view units, std::string_view bytes, std::size_t pairBytes, std::size_t byte,
                      UnitPlace from = {});

class CodePageText {
public:
    CodePageText(const std::u16string& units, const UnitEncoder& encoder) : units_(units), encoder_(encoder) {}
    CodePageText(const CodePageText&) = delete;
    CodePageText& operator=(const CodePageText&) = delete;

    // The bytes of the whole text.
    const std::string& bytes();
    // The same bytes, unchanged by later edits: an edit made while a snapshot
    // is held works on a copy of its own.
    std::shared_ptr<const std::string> snapshot();

    // The units were replaced as a whole: the bytes are made again when next asked for.
    void reset();
    // After the units were replaced: these are their bytes (as for a text of
    // one-byte characters, which reads back to the same bytes), handed over,
    // or copied into the memory the old ones held.
    void assign(std::string bytes);
    void assignCopy(std::string_view bytes);
    // The same bytes held by another (a snapshot of a box with the same text),
    // shared until either side changes them. They must not have been made
    // const: once this is their only holder it writes in them.
    void assignShared(std::shared_ptr<const std::string> bytes);
    // The bytes taken out whole, none kept any more.
    std::string takeBytes();
    // In the units, the removed units at position were replaced by inserted
    // units (the units already hold them).
    void noteEdit(std::size_t position, std::u16string_view removed, std::size_t inserted);

    // The byte offset where the character at (or holding) a unit index starts,
    // and the unit index of the character that starts at or before a byte offset.
    std::size_t byteOffsetOf(std::size_t unit);
    std::size_t unitAtByte(std::size_t byte);

    bool kept() const { return kept_; }
    std::size_t heldBytes() const { return bytes_ ? bytes_->capacity() : 0; }

private:
    // The bytes to change in place, copied first while a snapshot holds them.
    std::string& writable();
    // An empty buffer to fill, the old one when no snapshot holds it and it is
    // not far larger than needed.
    std::string& emptied(std::size_t needed);
    UnitPlace placeOfUnit(std::size_t unit);
    UnitPlace nearestBefore(std::size_t unit, bool byByte) const;
    void remember(UnitPlace place);

    const std::u16string& units_;
    const UnitEncoder& encoder_;
    std::shared_ptr<std::string> bytes_;
    bool kept_ = false;  // bytes_ holds the bytes of the current units
    // Places found before, so that a walk starts near where it ends.
    std::array<UnitPlace, 2> marks_{};
};

}  // namespace morvane::ui
