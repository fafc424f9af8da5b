// Streams arbitrary input through every command in blocks of a size the
// input chooses and compares with the core's function on the whole input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "cli/tests/memory_environment.h"
#include "cli/tests/test_texts.h"
#include "core/bytes.h"
#include "core/hex.h"
#include "core/literal.h"
#include "core/shaping.h"
#include "core/tests/platform_reference.h"

namespace {

using namespace morvane;
using morvane::cli::testing::MemoryEnvironment;
using morvane::cli::testing::Utf8OfUnits;

// Aborting makes the fuzzer record the input as a failing case.
void Require(bool condition) {
    if (!condition) std::abort();
}

// Pairs bytes little-endian into code units, so 41 00 gives u'A'; a last odd byte falls away
// through the halved size.
std::u16string Units(const std::string& utf16le) {
    std::u16string units(utf16le.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(utf16le[2 * i]) |
                                         static_cast<unsigned char>(utf16le[2 * i + 1]) << 8);
    return units;
}

// Runs one command over input in a memory environment, fed in blocks of blockSize bytes with cut
// as the single entry of cuts, and returns what reached standard output, leaving the exit status
// in status.
std::string Stream(const std::vector<std::string>& args, const std::string& input, std::size_t blockSize,
                   std::size_t cut, int& status, bool gbkTerminal = false) {
    MemoryEnvironment env;
    if (gbkTerminal) env.terminal = cli::TextEncoding::Gbk();
    env.input = input;
    env.blockSize = blockSize;
    env.cuts = {cut};
    status = env.Run(args);
    return env.standardOutput;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first two bytes set the block size and the cut; the rest is the input.
    if (size < 2) return 0;
    // Block sizes run from 1 to 64: a first byte of 130 gives 130 % 64 + 1 = 3.
    const std::size_t blockSize = 1 + data[0] % 64;
    const std::size_t cut = data[1];
    const std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);
    DetachedTies ties;
    int status = 0;

    Require(Stream({"hex", "--raw"}, input, blockSize, cut, status) == TextToAnsiHex(input, ties) && status == 0);
    Require(Stream({"hex", "--raw", "--pairs"}, input, blockSize, cut, status) == SplitIntoPairs(TextToAnsiHex(input, ties)));
    const Text unicodeHex = TextToUnicodeHex(input);
    const std::string streamedUnicodeHex = Stream({"hex", "--raw", "--encoding", "utf-16le"}, input, blockSize, cut, status);
    // The core marks text that is not all code page 936 by an empty result; the stream must fail
    // with status 1 instead, while empty input still succeeds with empty output.
    if (unicodeHex.empty() && !input.empty()) Require(status == 1);
    else Require(status == 0 && streamedUnicodeHex == unicodeHex);
    Require(Stream({"unhex", "--raw"}, input, blockSize, cut, status) == AnsiHexToText(input, ties));
    Require(Stream({"unhex", "--raw", "--encoding", "utf-16le"}, input, blockSize, cut, status) ==
            UnicodeHexToText(input, ties));
    Require(Stream({"utf16-to-gbk", "--raw"}, input, blockSize, cut, status) == UnicodeHexToAnsiHex(input, ties));
    Require(Stream({"gbk-to-utf16", "--raw"}, input, blockSize, cut, status) == AnsiHexToUnicodeHex(input, ties));
    // From and to a UTF-8 terminal, UTF-16LE goes without code page 936 in between.
    const std::optional<std::string> utf16 = morvane::testing::ReferenceIconv("UTF-16LE", "UTF-8", input);
    const std::string unitsHex = Stream({"hex", "--encoding", "utf-16le"}, input, blockSize, cut, status);
    // With no reference conversion the command has to fail with status 1.
    if (!utf16) Require(status == 1);
    else Require(status == 0 && unitsHex == UnitsToUnicodeHex(Units(*utf16)));
    // (Hex that is ASCII reaches the decoder as it is.)
    if (std::all_of(input.begin(), input.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        const std::optional<std::string> utf8 = Utf8OfUnits(UnicodeHexToUnits(input, ties));
        const std::string unitsText = Stream({"unhex", "--encoding", "utf-16le"}, input, blockSize, cut, status);
        // Units with no UTF-8 form must make unhex fail.
        if (!utf8) Require(status == 1);
        else Require(status == 0 && unitsText == *utf8);
    }
    Require(Stream({"literal", "--raw"}, input, blockSize, cut, status) == FormatByteSetLiteral(ToByteSet(input), ties));
    // Without --raw the text ends at the first zero byte, as the window shows it;
    // a code page 936 terminal still refuses input or a result that is no text.
    const std::string unliteral = Stream({"unliteral"}, input, blockSize, cut, status, true);
    // Status 1, a refusal by the code page 936 terminal, is accepted; any success must match the
    // core's reading.
    Require(status == 1 || (status == 0 && unliteral == ToText(ParseByteSetLiteral(input))));
    const ByteSet parsed = ParseByteSetLiteral(input);
    // With --raw the parsed bytes come out whole, zero bytes included, unlike the terminal run
    // above.
    Require(Stream({"unliteral", "--raw"}, input, blockSize, cut, status) == std::string(parsed.begin(), parsed.end()));
    Require(Stream({"pairs", "--raw"}, input, blockSize, cut, status) == SplitIntoPairs(input));
    Require(Stream({"pack", "--raw"}, input, blockSize, cut, status) == RemoveSpaces(input));
    // Two signatures, split at the first line feed.
    const std::size_t feed = input.find('\n');
    // Only an input with exactly one line feed, something after it and no carriage return is
    // split, so "AB\nCD" merges "AB" with "CD".
    if (feed != std::string::npos && input.find('\n', feed + 1) == std::string::npos && feed + 1 < input.size() &&
        input.find('\r') == std::string::npos) {
        const std::string merged = Stream({"merge", "--raw"}, input, blockSize, cut, status);
        Require(status == 0 && merged == MergeSignatures(input.substr(0, feed), input.substr(feed + 1)));
    }
    return 0;
}
