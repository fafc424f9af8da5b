#include "ui/textbox/code_page_text.h"

#include <algorithm>

#include "ui/textbox/text_units.h"

namespace morvane::ui {
namespace {

bool IsLeadByte(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value >= 0x81 && value <= 0xFE;
}

// The units and bytes of the character at a boundary.
UnitPlace StepAt(std::u16string_view units, std::string_view bytes, std::size_t pairBytes, UnitPlace at) {
    if (IsPairAt(units, at.unit)) return {2, pairBytes};
    return {1, IsLeadByte(bytes[at.byte]) && at.byte + 1 < bytes.size() ? 2u : 1u};
}

// Edits from this many units may leave the bytes to be made again whole.
constexpr std::size_t kWholeAgainFrom = 4096;

std::size_t Distance(std::size_t a, std::size_t b) { return a < b ? b - a : a - b; }

}  // namespace

UnitPlace PlaceOfUnit(std::u16string_view units, std::string_view bytes, std::size_t pairBytes, std::size_t unit,
                      UnitPlace from) {
    UnitPlace at = from;
    while (at.unit < unit && at.unit < units.size() && at.byte < bytes.size()) {
        const UnitPlace step = StepAt(units, bytes, pairBytes, at);
        if (at.unit + step.unit > unit) break;  // the index falls inside this character
        at.unit += step.unit;
        at.byte += step.byte;
    }
    at.byte = std::min(at.byte, bytes.size());
    return at;
}

UnitPlace PlaceOfByte(std::u16string_view units, std::string_view bytes, std::size_t pairBytes, std::size_t byte,
                      UnitPlace from) {
    UnitPlace at = from;
    while (at.unit < units.size() && at.byte < bytes.size()) {
        const UnitPlace step = StepAt(units, bytes, pairBytes, at);
        if (at.byte + step.byte > byte) break;
        at.unit += step.unit;
        at.byte += step.byte;
    }
    return at;
}

std::string& CodePageText::emptied(std::size_t needed) {
    // An empty text keeps the memory for the text that usually follows it.
    const bool reusable = bytes_ && bytes_.use_count() == 1 && (needed == 0 || bytes_->capacity() / 4 <= needed);
    if (!reusable) bytes_ = std::make_shared<std::string>();
    bytes_->clear();  // a reused buffer's pages need not be faulted in again
    return *bytes_;
}

const std::string& CodePageText::bytes() {
    if (!kept_) {
        encoder_.encode(units_, emptied(units_.size()));
        kept_ = true;
        marks_ = {};
    }
    return *bytes_;
}

std::shared_ptr<const std::string> CodePageText::snapshot() {
    bytes();
    return bytes_;
}

std::string& CodePageText::writable() {
    if (bytes_.use_count() > 1) bytes_ = std::make_shared<std::string>(*bytes_);
    return *bytes_;
}

void CodePageText::reset() {
    kept_ = false;
    marks_ = {};
    bytes_.reset();  // memory back; a text that is never read keeps none
}

std::string CodePageText::takeBytes() {
    std::string taken = !bytes_ ? std::string() : bytes_.use_count() == 1 ? std::move(*bytes_) : *bytes_;
    reset();
    return taken;
}

void CodePageText::assign(std::string bytes) {
    if (bytes_ && bytes_.use_count() == 1) {
        *bytes_ = std::move(bytes);
    } else {
        bytes_ = std::make_shared<std::string>(std::move(bytes));
    }
    kept_ = true;
    marks_ = {};
}

void CodePageText::assignCopy(std::string_view bytes) {
    emptied(bytes.size()).assign(bytes);
    kept_ = true;
    marks_ = {};
}

void CodePageText::assignShared(std::shared_ptr<const std::string> bytes) {
    // Bytes held by more than one are never written in place (writable,
    // emptied and assign make their own), so sharing them is safe.
    bytes_ = std::const_pointer_cast<std::string>(std::move(bytes));
    kept_ = true;
    marks_ = {};
}

void CodePageText::noteEdit(std::size_t position, std::u16string_view removed, std::size_t inserted) {
    if (!kept_) return;
    if (inserted >= kWholeAgainFrom && inserted >= units_.size() / 2) {
        // Most of the text is new, as after a paste into an empty box: the
        // whole converts about as fast when asked for, and a box whose bytes
        // nobody reads (the UTF-16 modes) converts none. The memory stays for it.
        kept_ = false;
        marks_ = {};
        return;
    }
    // A surrogate next to the edit may have joined or left a pair, which
    // changes its bytes: it is converted again with the edit.
    std::size_t start = position;
    if (start > 0 && IsHighSurrogate(units_[start - 1])) --start;
    std::size_t end = position + inserted;  // in the new units
    if (end < units_.size() && IsLowSurrogate(units_[end])) ++end;
    const std::u16string_view now(units_);
    std::u16string old(now.substr(start, position - start));
    old += removed;
    old += now.substr(position + inserted, end - position - inserted);

    for (UnitPlace& mark : marks_) {
        if (mark.unit > start) mark = {};  // beyond the edit: no longer a place in these bytes
    }
    const UnitPlace from = placeOfUnit(start);
    const std::string_view tail = std::string_view(*bytes_).substr(from.byte);
    const UnitPlace oldEnd = PlaceOfUnit(old, tail, encoder_.pairBytes(), old.size());
    if (from.unit != start || oldEnd.unit != old.size()) {
        reset();  // the bytes do not walk as the units say: made again in one pass when asked for
        return;
    }
    std::string& bytes = writable();
    if (from.byte + oldEnd.byte == bytes.size()) {
        // At the end, as typing and pasting mostly are: the new bytes go straight in.
        bytes.resize(from.byte);
        encoder_.encode(now.substr(start, end - start), bytes);
        remember({end, bytes.size()});
        return;
    }
    std::string fresh;
    encoder_.encode(now.substr(start, end - start), fresh);
    const std::size_t size = bytes.size() - oldEnd.byte + fresh.size();
    if (size <= bytes.capacity()) {
        bytes.replace(from.byte, oldEnd.byte, fresh);
    } else {
        // Room to grow by an eighth, rather than twice the text.
        std::string grown;
        grown.reserve(size + size / 8);
        grown.append(bytes, 0, from.byte).append(fresh).append(bytes, from.byte + oldEnd.byte);
        bytes = std::move(grown);
    }
    remember({end, from.byte + fresh.size()});
}

UnitPlace CodePageText::nearestBefore(std::size_t target, bool byByte) const {
    UnitPlace best;
    for (const UnitPlace& mark : marks_) {
        const std::size_t at = byByte ? mark.byte : mark.unit;
        if (at <= target && at > (byByte ? best.byte : best.unit)) best = mark;
    }
    return best;
}

void CodePageText::remember(UnitPlace place) {
    // The mark nearest the new place moves there, so each region keeps one.
    UnitPlace* nearest = &marks_[0];
    for (UnitPlace& mark : marks_) {
        if (Distance(mark.unit, place.unit) < Distance(nearest->unit, place.unit)) nearest = &mark;
    }
    *nearest = place;
}

UnitPlace CodePageText::placeOfUnit(std::size_t unit) {
    return PlaceOfUnit(units_, *bytes_, encoder_.pairBytes(), unit, nearestBefore(unit, false));
}

std::size_t CodePageText::byteOffsetOf(std::size_t unit) {
    bytes();
    const UnitPlace place = placeOfUnit(unit);
    remember(place);
    return place.byte;
}

std::size_t CodePageText::unitAtByte(std::size_t byte) {
    bytes();
    const UnitPlace place = PlaceOfByte(units_, *bytes_, encoder_.pairBytes(), byte, nearestBefore(byte, true));
    remember(place);
    return place.unit;
}

}  // namespace morvane::ui
