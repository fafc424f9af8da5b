// A code page for tests, close enough to code page 936 in what the box relies
// on: one byte below 0x80, a lone 0x80 for the euro sign, "?" for characters
// it lacks (Hangul syllables, lone surrogates), two bytes led by 0x81..0xFE
// for the rest, and a surrogate pair as one or two "?".
#pragma once

#include <string>
#include <string_view>

#include "ui/textbox/code_page_text.h"
#include "ui/textbox/text_units.h"

namespace morvane::ui::testing {

class FakeEncoder final : public UnitEncoder {
public:
    explicit FakeEncoder(std::size_t pairBytes = 2) : pairBytes_(pairBytes) {}

    void encode(std::u16string_view units, std::string& out) const override {
        for (std::size_t i = 0; i < units.size(); ++i) {
            const char16_t unit = units[i];
            if (IsPairAt(units, i)) {
                out.append(pairBytes_, '?');
                ++i;
            } else if (unit < 0x80) {
                out += static_cast<char>(unit);
            } else if (unit == 0x20AC) {
                out += '\x80';
            } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit) || (unit >= 0xAC00 && unit <= 0xD7A3)) {
                out += '?';
            } else {
                out += static_cast<char>(0x81 + (unit >> 7) % 0x7E);
                out += static_cast<char>(0x40 + (unit & 0x7F));
            }
        }
    }
    std::size_t pairBytes() const override { return pairBytes_; }

    std::string encoded(std::u16string_view units) const {
        std::string out;
        encode(units, out);
        return out;
    }

private:
    std::size_t pairBytes_;
};

}  // namespace morvane::ui::testing
