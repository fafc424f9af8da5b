// The codecs give the same output, and find the same fault, however their
// input is cut into pieces; and the exact and lenient readings of code page
// 936 text say what they find.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/code_page_936.h"
#include "core/codec.h"
#include "core/hex_codecs.h"
#include "core/literal_codecs.h"
#include "core/shaping_codecs.h"
#include "core/tests/byte_text.h"
#include "core/utf16_codecs.h"

namespace morvane {
namespace {

using namespace std::string_literals;
using testing::B;

// Concatenates times copies of s; zero or negative times give an empty string.
std::string Repeated(const std::string& s, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += s;
    return repeated;
}

// What a run produced: the output written and, for codecs that report one, the fault.
struct Outcome {
    std::string output;
    std::optional<CodecFault> fault;
};

template <class Codec>
std::optional<CodecFault> FaultOf(const Codec& codec) {
    // The requires-expression is checked at compile time, so a codec with no Fault() member still
    // compiles here and reports no fault.
    if constexpr (requires { codec.Fault(); }) return codec.Fault();
    return std::nullopt;
}

// Runs a fresh codec over the input cut at the given offsets.
template <class Codec>
Outcome RunInPieces(Codec codec, std::string_view input, const std::vector<std::size_t>& cuts) {
    // The codec is taken by value, so each run starts from the caller's untouched copy. Cuts must
    // rise and stay within the input, since substr takes cut - from bytes starting at from.
    Outcome outcome;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        PutInto(codec, input.substr(from, cut - from), outcome.output);
        from = cut;
    }
    PutInto(codec, input.substr(from), outcome.output);
    // Finish comes after the last piece so that output held back for what might follow is written;
    // the fault is read only after that.
    FinishInto(codec, outcome.output);
    outcome.fault = FaultOf(codec);
    return outcome;
}

// Every way to cut the input once, and pieces of one to five bytes.
template <class Codec>
void ExpectTheSameOnEveryCut(const Codec& fresh, const std::string& input, const char* name) {
    // The uncut run is the reference that every cutting must match.
    const Outcome whole = RunInPieces(fresh, input, {});
    std::vector<std::vector<std::size_t>> cuttings;
    // One cut at each offset, 0 and the size included, so an empty first or last piece is also
    // fed.
    for (std::size_t k = 0; k <= input.size(); ++k) cuttings.push_back({k});
    for (std::size_t size = 1; size <= 5; ++size) {
        std::vector<std::size_t> cuts;
        // For a 7-byte input and size 3 the cuts are 3 and 6, giving pieces of 3, 3 and 1 bytes.
        for (std::size_t k = size; k < input.size(); k += size) cuts.push_back(k);
        cuttings.push_back(cuts);
    }
    for (const auto& cuts : cuttings) {
        const Outcome pieces = RunInPieces(fresh, input, cuts);
        ASSERT_EQ(pieces.output, whole.output) << name << " on '" << input << "', first cut " << (cuts.empty() ? 0 : cuts[0]);
        // A fault must appear under every cutting or under none, at the same offset into the whole
        // input, with the same bytes and the same cutOff.
        ASSERT_EQ(pieces.fault.has_value(), whole.fault.has_value()) << name << " on '" << input << "'";
        if (whole.fault) {
            EXPECT_EQ(pieces.fault->offset, whole.fault->offset) << name;
            EXPECT_EQ(pieces.fault->found, whole.fault->found) << name;
            EXPECT_EQ(pieces.fault->cutOff, whole.fault->cutOff) << name;
        }
    }
}

// Inputs where the rules of the codecs meet their edge cases: lead bytes at
// every place, pairs that are no characters, spaces of both widths, zero
// bytes and units, odd lengths, literals.
std::vector<std::string> SampleInputs() {
    std::vector<std::string> inputs = {
        "",
        "A",
        "41D6D0",
        "414",
        "41 42\r\n43",
        "\xD6\xD0" "A\x81\x40" "B",
        "A\xD6",
        "\x81\x20\x41\xFF\x80",
        "AB" "\xA1\xA1" " \xA1\xA1" "  CD",
        "  \xA1\xA1  ",
        "A   ",
        "{65,214,208}",
        "{ 65,,-191,+7,6 6," "\xA3\xB6\xA3\xB5" ",65" "\xA3\xAC" "66,0x41,}",
        "{65," "\xB0",
        "A\0\x2D\x4E\0\0B\0"s,
        "e\0\x01\x03" "e\0\x01\x03"s,  // a base and a combining mark the system may compose
        "\x3D\xD8\x00\xDE" "A\0\x3D\xD8"s,
        "8B 45 FC 90",
    };
    // A fixed seed makes the random inputs the same on every run, so a failing input can be
    // repeated.
    std::mt19937 rng(936);
    // A1 appears twice in the alphabet, so it is drawn twice as often as each other byte.
    const std::string alphabet = "41 D6\xD0\x81\x40\xA1\xA1,{}0\r\n\xFF\x80";
    for (int round = 0; round < 12; ++round) {
        std::string text;
        const int length = std::uniform_int_distribution<int>(1, 40)(rng);
        for (int i = 0; i < length; ++i)
            text.push_back(alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)]);
        inputs.push_back(text);
    }
    return inputs;
}

TEST(Codecs, GiveTheSameResultHoweverTheInputIsCut) {
    for (const std::string& input : SampleInputs()) {
        ExpectTheSameOnEveryCut(HexEncoder(), input, "HexEncoder");
        ExpectTheSameOnEveryCut(HexDecoder(), input, "HexDecoder");
        ExpectTheSameOnEveryCut(HexDecoder({.zeroToLineFeed = true}), input, "HexDecoder to text");
        ExpectTheSameOnEveryCut(HexDecoder({.skipBlanks = true}), input, "HexDecoder of spaced hex");
        ExpectTheSameOnEveryCut(Cp936ToUnicodeHex(Cp936ToUnicodeHex::Reading::Exact), input, "exact Cp936ToUnicodeHex");
        ExpectTheSameOnEveryCut(Cp936ToUnicodeHex(Cp936ToUnicodeHex::Reading::Lenient), input, "lenient Cp936ToUnicodeHex");
        ExpectTheSameOnEveryCut(Utf16TextUnits(), input, "Utf16TextUnits");
        // UnitsToCp936Text gets only the prefix of the input whose length Utf16TextLength gives.
        ExpectTheSameOnEveryCut(UnitsToCp936Text(), input.substr(0, Utf16TextLength(reinterpret_cast<const unsigned char*>(input.data()), input.size())), "UnitsToCp936Text");
        ExpectTheSameOnEveryCut(LiteralFormatter(), input, "LiteralFormatter");
        ExpectTheSameOnEveryCut(LiteralParser(), input, "LiteralParser");
        ExpectTheSameOnEveryCut(PairSplitter(), input, "PairSplitter");
        ExpectTheSameOnEveryCut(SpaceRemover(), input, "SpaceRemover");
    }
}

// The lenient reading written out plainly, one byte at a time, over the code page's table.
std::string ReferenceLenientHex(std::string_view text) {
    const CodePage936& page = Cp936();
    std::string hex;
    char digits[16];
    // Each unit is written low byte first, two hex digits per byte: 'A', unit 0x41, gives 4100.
    const auto put = [&](unsigned unit) {
        std::snprintf(digits, sizeof digits, "%02X%02X", unit & 0xFF, unit >> 8);
        hex += digits;
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // A byte that is no lead byte is a character of its own.
        if (!page.IsLead(b)) {
            put(page.UnitOfByte(b));
            ++i;
        } else if (i + 1 < text.size() && page.UnitOfPair(b, static_cast<unsigned char>(text[i + 1])) != kNoUnit) {
            put(page.UnitOfPair(b, static_cast<unsigned char>(text[i + 1])));
            i += 2;
        } else {
            put('?');
            ++i;
        }
    }
    return hex;
}

TEST(Codecs, ALongCodePage936TextAcrossManyBlocksIsCutAnywhere) {
    // Runs of lead bytes longer than the 64-byte blocks the encoder works in,
    // with pairs that are no characters among them.
    std::mt19937 rng(20240);
    const std::string bytes = "\xB0\xD6\xC1\x81\x81\xB0" "A@\x20\xFF";
    std::string text;
    for (int i = 0; i < 700; ++i) text.push_back(bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(rng)]);
    // Only the lenient reading has a reference here, as the exact reading stops writing at its
    // first fault.
    ASSERT_EQ(RunInPieces(Cp936ToUnicodeHex(Cp936ToUnicodeHex::Reading::Lenient), text, {}).output,
              ReferenceLenientHex(text));
    // Cuts at and next to the block edges 64 and 128, and near the start, middle and end; only the
    // output and whether there is a fault are compared.
    for (const std::size_t cut : {1u, 63u, 64u, 65u, 127u, 128u, 129u, 333u, 699u}) {
        for (const auto reading : {Cp936ToUnicodeHex::Reading::Exact, Cp936ToUnicodeHex::Reading::Lenient}) {
            const Outcome whole = RunInPieces(Cp936ToUnicodeHex(reading), text, {});
            const Outcome cutOnce = RunInPieces(Cp936ToUnicodeHex(reading), text, {cut});
            ASSERT_EQ(cutOnce.output, whole.output) << cut;
            ASSERT_EQ(cutOnce.fault.has_value(), whole.fault.has_value()) << cut;
        }
    }
}

TEST(Cp936ToUnicodeHex, TheExactReadingNamesTheFirstByteSequenceThatIsNoCharacter) {
    const struct {
        std::string text;
        std::string before;  // the output up to the fault
        std::uint64_t offset;
        std::string found;
        bool cutOff;
    } cases[] = {
        {"A\xD6\xD0\x81", "41002D4E", 3, "\x81", true},
        {"\x81\x20\x41", "", 0, "\x81\x20", false},
        {"AB\xFF\x41", "41004200", 2, "\xFF\x41", false},
        {std::string(100, 'a') + "\xD6\xD0\xFF\xFF", Repeated("6100", 100) + "2D4E", 102, "\xFF\xFF", false},
    };
    // In the first case the lead byte ends the text, so cutOff is true at offset 3 with 41002D4E
    // written before it. 81 20 is a whole pair that is no character, so both bytes are found with
    // cutOff false. Offset 102 is the 100 a's plus the two bytes of D6 D0.
    for (const auto& c : cases) {
        const Outcome outcome = RunInPieces(Cp936ToUnicodeHex(Cp936ToUnicodeHex::Reading::Exact), c.text, {});
        ASSERT_TRUE(outcome.fault.has_value()) << c.text;
        EXPECT_EQ(outcome.fault->offset, c.offset) << c.text;
        EXPECT_EQ(outcome.fault->found, c.found) << c.text;
        EXPECT_EQ(outcome.fault->cutOff, c.cutOff) << c.text;
        EXPECT_EQ(outcome.output, c.before) << c.text;
    }
}

TEST(Cp936ToUnicodeHex, TheLenientReadingMakesEachByteSequenceThatIsNoCharacterAQuestionMark) {
    const std::pair<std::string, std::string> cases[] = {
        {"A\xD6\xD0", "41002D4E"},
        {"\x81\x40", "024E"},
        {"\x80", "AC20"},
        {"A\xD6", "41003F00"},              // a lone lead byte at the end
        {"\x81\x20\x41", "3F0020004100"},   // the lead byte alone; the byte after it read afresh
        {"\xFF\xD6\xD0", "3F002D4E"},
        {"\xD6\xD0\xFF", "2D4E3F00"},
        {"", ""},
    };
    // FF becomes '?' and reading goes on with D6 D0; empty text gives empty hex and no fault.
    for (const auto& [text, hex] : cases) {
        const Outcome outcome = RunInPieces(Cp936ToUnicodeHex(Cp936ToUnicodeHex::Reading::Lenient), text, {});
        EXPECT_EQ(outcome.output, hex) << text;
        EXPECT_FALSE(outcome.fault.has_value());
    }
}

TEST(SignatureMerge, LaterSignaturesInPiecesMergeAsWholeOnes) {
    const std::string first = "8B45FC90" "\xD6\xD0" "8B45FC90";
    const std::string second = "8B45F890" "\xD6\xD5" "8B44";
    SignatureMerge whole;
    whole.Put(first);
    whole.EndSignature();
    whole.Put(second);
    whole.EndSignature();
    // Place 5 (C against 8), the trail byte D0 against D5 and place 13 (5 against 4) differ.
    // Places 14 to 17 lie past the end of the 14-byte second signature. All of these become '?'.
    ASSERT_EQ(whole.Pattern(), "8B45F?90" "\xD6?" "8B4?????");
    // Every cut of the second signature, 0 and its full size included, while the first comes in
    // pieces of 5 and 13 bytes.
    for (std::size_t cut = 0; cut <= second.size(); ++cut) {
        SignatureMerge pieces;
        pieces.Put(first.substr(0, 5));
        pieces.Put(first.substr(5));
        pieces.EndSignature();
        pieces.Put(second.substr(0, cut));
        pieces.Put(second.substr(cut));
        pieces.EndSignature();
        EXPECT_EQ(pieces.Pattern(), whole.Pattern()) << cut;
        EXPECT_EQ(pieces.Count(), 2u);
    }
}

}  // namespace
}  // namespace morvane
