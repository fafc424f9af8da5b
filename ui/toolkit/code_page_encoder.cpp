// The text boxes' conversion of UTF-16 to code page 936, exactly as the
// system converts: each unit's bytes are learnt from the system once, in one
// conversion of the whole basic plane, and a text then converts by table
// reads, with no call into the system per text.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/textbox/text_units.h"
#include "ui/toolkit/codepage.h"

namespace morvane::ui {
namespace {

std::string SystemBytes(std::wstring_view units) {
    std::string bytes(2 * units.size() + 8, '\0');
    const int written = WideCharToMultiByte(kTextCodePage, 0, units.data(), static_cast<int>(units.size()), bytes.data(),
                                            static_cast<int>(bytes.size()), nullptr, nullptr);
    bytes.resize(static_cast<std::size_t>(std::max(written, 0)));
    return bytes;
}

bool LeadsAPair(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// The bytes of every unit of the basic plane outside the surrogates: one byte
// b as b, two as lead * 256 + trail.
struct UnitTable {
    std::array<std::uint16_t, 0x10000> bytes{};
    std::string pair;  // what a surrogate pair becomes
    std::string lone;  // and a surrogate on its own
    bool valid = false;
};

// One conversion of all the units, cut again into each unit's bytes by their
// first byte; a system whose bytes cannot be cut so leaves the table unused.
UnitTable LearnTable() {
    UnitTable table;
    std::wstring units;
    for (std::uint32_t unit = 0; unit < 0x10000; ++unit) {
        if (unit < 0xD800 || unit > 0xDFFF) units += static_cast<wchar_t>(unit);
    }
    const std::string bytes = SystemBytes(units);
    std::size_t at = 0;
    for (const wchar_t unit : units) {
        if (at >= bytes.size()) return table;
        const auto first = static_cast<unsigned char>(bytes[at]);
        if (LeadsAPair(first) && at + 1 < bytes.size()) {
            table.bytes[unit] = static_cast<std::uint16_t>(first << 8 | static_cast<unsigned char>(bytes[at + 1]));
            at += 2;
        } else {
            table.bytes[unit] = first;
            at += 1;
        }
    }
    table.pair = SystemBytes(L"\U0001F600");
    table.lone = SystemBytes(L"\xD800");
    table.valid = at == bytes.size() && table.pair.size() <= 2 && table.lone.size() == 1;
    return table;
}

const UnitTable& Table() {
    static const UnitTable table = LearnTable();
    return table;
}

class SystemEncoder final : public UnitEncoder {
public:
    void encode(std::u16string_view units, std::string& out) const override {
        const UnitTable& table = Table();
        if (!table.valid) {
            encodeBySystem(units, out);
            return;
        }
        // Room for one byte a unit and a second for each other unit, made
        // once: the text is never copied to grow, nor given twice its room.
        // One byte more lets each unit write two bytes and keep one or both.
        std::size_t others = 0;
        for (std::size_t from = 0; from < units.size(); from += 0xFFFF) {
            // Summed in 16 bits, eight units at once.
            const std::size_t to = std::min(units.size(), from + 0xFFFF);
            std::uint16_t blockOthers = 0;
            for (std::size_t i = from; i < to; ++i)
                blockOthers = static_cast<std::uint16_t>(blockOthers + (units[i] >= 0x80));
            others += blockOthers;
        }
        const std::size_t at = out.size();
        out.resize(at + units.size() + others + 1);
        char* write = out.data() + at;
        // In blocks: a block of one-byte characters, as hex digits are, is
        // copied byte for byte; in the others each unit reads the table and
        // writes without branching on its length.
        constexpr std::size_t kBlock = 256;
        for (std::size_t i = 0; i < units.size();) {
            const std::size_t to = std::min(units.size(), i + kBlock);
            char16_t any = 0;
            for (std::size_t k = i; k < to; ++k) any |= units[k];
            if (any < 0x80) {
                const char16_t* block = units.data() + i;
                for (std::size_t k = 0; k < to - i; ++k) write[k] = static_cast<char>(block[k]);
                write += to - i;
                i = to;
                continue;
            }
            for (; i < to; ++i) {
                const char16_t unit = units[i];
                if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
                    const bool pair = IsPairAt(units, i);
                    const std::string& bytes = pair ? table.pair : table.lone;
                    write = std::copy(bytes.begin(), bytes.end(), write);
                    i += pair ? 1 : 0;  // the next block starts after the pair
                    continue;
                }
                const std::uint16_t bytes = table.bytes[unit];
                const bool two = bytes >= 0x100;
                write[0] = static_cast<char>(two ? bytes >> 8 : bytes);
                write[1] = static_cast<char>(bytes & 0xFF);
                write += two ? 2 : 1;
            }
        }
        out.resize(static_cast<std::size_t>(write - out.data()));
    }

    std::size_t pairBytes() const override {
        static const std::size_t bytes = SystemBytes(L"\U0001F600").size();
        return bytes;
    }

private:
    // Where the table could not be learnt: the system converts each piece.
    static void encodeBySystem(std::u16string_view units, std::string& out) {
        // Pieces keep the counts within the API's int and never cut a pair.
        constexpr std::size_t kPiece = std::size_t{1} << 24;
        while (!units.empty()) {
            std::size_t length = std::min(units.size(), kPiece);
            if (length < units.size() && IsHighSurrogate(units[length - 1])) --length;
            const std::string bytes =
                SystemBytes(std::wstring_view(reinterpret_cast<const wchar_t*>(units.data()), length));
            out += bytes;
            units.remove_prefix(length);
        }
    }
};

}  // namespace

const UnitEncoder& CodePageEncoder() {
    static const SystemEncoder encoder;
    return encoder;
}

}  // namespace morvane::ui
