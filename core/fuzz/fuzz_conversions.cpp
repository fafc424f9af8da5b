// Feeds arbitrary bytes to every conversion; any crash, sanitizer report or
// broken invariant is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/hex.h"
#include "core/literal.h"
#include "core/shaping.h"

namespace {

using namespace morvane;

// Stops the conversion at a pump chosen by the input, to exercise early exits.
class FuzzTies final : public WindowTies {
public:
    explicit FuzzTies(int stopAtPump) : stopAtPump_(stopAtPump) {}
    bool ProcessPendingEvents() override { return ++pumps_ != stopAtPump_; }

private:
    int stopAtPump_;
    int pumps_ = 0;
};

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    DetachedTies ties;

    const Text ansiHex = TextToAnsiHex(input, ties);
    Require(ansiHex.size() == 2 * size);
    const Text back = AnsiHexToText(ansiHex, ties);
    Require(back.size() == size);
    for (std::size_t i = 0; i < size; ++i) Require(back[i] == (input[i] == '\0' ? '\n' : input[i]));

    // The decoders skip blanks between digits; the building block reads every byte.
    const auto digits = static_cast<std::size_t>(std::count_if(input.begin(), input.end(), [](char c) {
        return c != ' ' && c != '\t' && c != '\n' && c != '\r';
    }));
    Require(AnsiHexToText(input, ties).size() == (digits + 1) / 2);
    Require(HexPairsToBytes(input, ties).size() == (size + 1) / 2);
    HexToInt64(input);

    const Text unicodeHex = TextToUnicodeHex(input);
    Require(unicodeHex.size() % 4 == 0);
    UnicodeHexToText(input, ties);
    UnicodeHexToAnsiHex(input, ties);
    UnicodeHexToAnsiHex(unicodeHex, ties);
    // GBK hex to UTF-16LE hex agrees with the exact encoder wherever that has a result.
    const Text viaGbkHex = AnsiHexToUnicodeHex(ansiHex, ties);
    Require(viaGbkHex.size() % 4 == 0);
    if (!unicodeHex.empty()) Require(viaGbkHex == unicodeHex);
    AnsiHexToUnicodeHex(input, ties);

    // Code units there and back, up to the first zero unit.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    const std::u16string back16 = UnicodeHexToUnits(UnitsToUnicodeHex(units), ties);
    Require(back16 == units.substr(0, std::min(units.find(u'\0'), units.size())));
    UnicodeHexToUnits(input, ties);

    const Text literal = FormatByteSetLiteral(ByteSet(data, data + size), ties);
    Require(ParseByteSetLiteral(literal) == ByteSet(data, data + size));
    ParseByteSetLiteral(input);

    const Text pairs = SplitIntoPairs(input);
    Require(pairs.size() <= size + (size + 1) / 2);
    RemoveSpaces(input);
    RemoveSpaces(pairs);
    HasInnerSpace(input);
    const std::size_t half = size / 2;
    Require(MergeSignatures(input.substr(0, half), input.substr(half)).size() == half);

    FuzzTies stopping(size > 0 ? data[0] % 3 : 1);
    AnsiHexToText(input, stopping);
    UnicodeHexToAnsiHex(input, stopping);
    AnsiHexToUnicodeHex(input, stopping);
    FormatByteSetLiteral(ByteSet(data, data + size), stopping);
    return 0;
}
