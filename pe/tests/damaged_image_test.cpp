// Damaged images, made from the real fixtures of both layouts: damaged
// headers give no map at all (the file is then searched as bytes only), a
// damaged section is left out whole, and nothing reads outside the bytes given.
#include "pe/section_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "pe/tests/pe_fixtures.h"

namespace morvane::pe::testing {
namespace {

using Damage = std::function<void(Bytes&)>;

// Gives the image offset of a field that is stated relative to the start of the NT headers.
std::size_t NtField(const Bytes& image, std::size_t field) { return NtOffset(image) + field; }

template <class T>
Damage SetSection(const char* name, std::size_t field, T value) {
    // Finds the named section when the damage is applied and writes value into its header at
    // field.
    return [=](Bytes& image) { Put<T>(image, RawSectionNamed(image, name).headerOffset + field, value); };
}

Damage Cut(std::function<std::size_t(const Bytes&)> length) {
    // Truncates the image to a length computed from the image itself when the damage is applied.
    return [=](Bytes& image) { image.resize(length(image)); };
}

struct HeaderDamage {
    std::string name;
    Damage apply;
};

// Every case must give no map. 63 bytes is one short of the DOS header, and 0x80000000 is negative
// as the signed e_lfanew. 0x107 is neither magic, and 0x40 bytes is shorter than the 96 or 112
// bytes of fixed fields. With 0xFFFF sections the table takes 2,621,400 bytes and runs past the
// bytes given. SizeOfOptionalHeader 0xFFF0 pushes the table's start beyond them.
std::vector<HeaderDamage> HeaderDamages() {
    return {
        {"no bytes", Cut([](const Bytes&) { return 0; })},
        {"cut inside the DOS header", Cut([](const Bytes&) { return 63; })},
        {"cut inside the NT headers", Cut([](const Bytes& i) { return NtOffset(i) + 100; })},
        {"cut inside the section table", Cut([](const Bytes& i) { return SectionTableEnd(i) - 1; })},
        {"no MZ", [](Bytes& i) { i[1] = 'X'; }},
        {"no PE signature", [](Bytes& i) { Put<std::uint8_t>(i, NtField(i, 2), 1); }},
        {"optional header of neither layout",
         [](Bytes& i) { Put<std::uint16_t>(i, NtField(i, kOptionalHeader), 0x107); }},
        {"e_lfanew negative", [](Bytes& i) { Put<std::uint32_t>(i, kLfanew, 0x80000000); }},
        {"e_lfanew past the end",
         [](Bytes& i) { Put<std::uint32_t>(i, kLfanew, static_cast<std::uint32_t>(i.size() - 4)); }},
        {"e_lfanew far beyond any header", [](Bytes& i) { Put<std::uint32_t>(i, kLfanew, 0x7FFFFFF0); }},
        {"NumberOfSections huge", [](Bytes& i) { Put<std::uint16_t>(i, NtField(i, kNumberOfSections), 0xFFFF); }},
        {"section table past the end",
         [](Bytes& i) { Put<std::uint16_t>(i, NtField(i, kSizeOfOptionalHeader), 0xFFF0); }},
        {"optional header shorter than its fixed fields",
         [](Bytes& i) { Put<std::uint16_t>(i, NtField(i, kSizeOfOptionalHeader), 0x40); }},
    };
}

class DamagedImage : public ::testing::TestWithParam<Fixture (*)()> {
protected:
    // Each test builds its own fixture from the factory of its instance, so damage made in one
    // test stays out of the others.
    Fixture fixture = GetParam()();
};

TEST_P(DamagedImage, DamagedHeadersGiveNoMapAndAskForNoMoreThanTheLimit) {
    for (const HeaderDamage& damage : HeaderDamages()) {
        SCOPED_TRACE(damage.name);
        Bytes image = fixture.image;
        damage.apply(image);
        // Exactly the bytes given, so a read past them is caught.
        const Bytes exact(image);
        // Checks both with and without the file size: ReadSectionMap uses the size only to cut raw
        // data, never to accept headers.
        EXPECT_EQ(ReadSectionMap(exact, exact.size()), std::nullopt);
        EXPECT_EQ(ReadSectionMap(exact), std::nullopt);
        // Even damaged headers never make a reader fetch more than the limit.
        EXPECT_LE(HeaderBytesNeeded(exact), kMaxHeaderBytes);
    }
}

TEST_P(DamagedImage, HeadersReachingPastTheLimitAreDecidedWithoutReadingThem) {
    Bytes image = fixture.image;
    // ntOffset + 264 is far beyond 4 MiB, so HeaderBytesNeeded answers 0 and the reader stops at
    // once.
    Put<std::uint32_t>(image, kLfanew, 0x7FFFFFF0);
    // Nothing more to read: the answer is already "no map".
    EXPECT_LE(HeaderBytesNeeded(image), image.size());
    // A table of 65,535 sections right after the headers is still within reach.
    Bytes many = fixture.image;
    Put<std::uint16_t>(many, NtField(many, kNumberOfSections), 0xFFFF);
    // The expected figure is the table's end, 40 × 65,535 = 2,621,400 bytes past its start, which
    // is within the 4,194,304-byte limit, so such a table would still be read.
    EXPECT_EQ(HeaderBytesNeeded(many), SectionTable(many) + kSectionHeaderSize * 0xFFFF);
    EXPECT_LE(HeaderBytesNeeded(many), kMaxHeaderBytes);
}

// A damaged section: what the map must say about it and about the others.
struct SectionDamage {
    // leftOut is how many sections the map must drop. check adds expectations on the map, the
    // undamaged fixture and the damaged image.
    std::string name;
    Damage apply;
    std::size_t leftOut;
    std::function<void(const SectionMap&, const Fixture&, const Bytes&)> check;
};

// Takes the fixture's address for the symbol less the base the fixture was linked at.
std::uint64_t MarkerRva(const Fixture& f, const char* symbol) { return f.Symbol(symbol) - f.linkedBase; }

// Returns "(none)" where AtFileOffset finds nothing, and "(headers)" where it finds a location
// outside every section.
std::string SectionNameAt(const SectionMap& map, std::uint64_t offset) {
    const auto location = map.AtFileOffset(offset);
    if (!location) return "(none)";
    return location->section ? location->section->name : "(headers)";
}

// The section whose raw data lies furthest into the file.
RawSection LastRawSection(const Bytes& image) {
    // Starting from a zeroed RawSection, any section qualifies; with ">=", a later entry wins a
    // tie.
    RawSection last{};
    for (const RawSection& s : RawSections(image))
        if (s.pointerToRawData >= last.pointerToRawData) last = s;
    return last;
}

std::vector<SectionDamage> SectionDamages() {
    return {
        {"raw data past the end of the file",
         [](Bytes& i) { Put<std::uint32_t>(i, LastRawSection(i).headerOffset + kSizeOfRawData, 0x7FFFFFFF); }, 0,
         [](const SectionMap& map, const Fixture&, const Bytes& image) {
             // Cut at the end: what the file holds is still the section's.
             const RawSection last = LastRawSection(image);
             // The last byte still belongs to the section whose raw data was cut at the file's
             // end, and the offset just past the end belongs to none.
             EXPECT_EQ(SectionNameAt(map, image.size() - 1), last.name);
             EXPECT_EQ(map.AtFileOffset(image.size()), std::nullopt);
             for (const Section& s : map.Sections()) {
                 if (s.name == last.name) {
                     EXPECT_EQ(s.fileSize, image.size() - last.pointerToRawData);
                 }
             }
         }},
        {"raw data beginning past the end of the file", SetSection<std::uint32_t>(".data", kPointerToRawData, 0x100000),
         0,
         [](const SectionMap& map, const Fixture& f, const Bytes&) {
             // Its RVAs remain; its bytes are nowhere in the file.
             const Section* data = map.SectionAtRva(MarkerRva(f, "writable_marker"));
             // With its raw data moved to 0x100000, .data has no bytes present, so its fileSize is
             // 0 and only its RVAs stay mapped.
             ASSERT_NE(data, nullptr);
             EXPECT_EQ(data->name, ".data");
             // Absent, because any offset into .data is at least its fileSize of 0.
             EXPECT_EQ(map.FileOffsetOfRva(MarkerRva(f, "writable_marker")), std::nullopt);
             EXPECT_EQ(SectionNameAt(map, f.Find("section map: writable data")), "(none)");
         }},
        {"raw data overlapping another section's",
         [](Bytes& i) {
             // .rdata's raw data now starts 0x10 into .data's, so both are marked and two sections
             // are left out.
             Put<std::uint32_t>(i, RawSectionNamed(i, ".rdata").headerOffset + kPointerToRawData,
                                RawSectionNamed(i, ".data").pointerToRawData + 0x10);
         },
         2,
         [](const SectionMap& map, const Fixture& f, const Bytes&) {
             // Neither may claim the shared bytes; the others are untouched.
             EXPECT_EQ(SectionNameAt(map, f.Find("section map: writable data")), "(none)");
             // A left-out section loses its RVAs as well, even though its memory span was sound.
             EXPECT_EQ(map.SectionAtRva(MarkerRva(f, "read_only_marker")), nullptr);
             EXPECT_EQ(SectionNameAt(map, f.Find("section map: own section")), ".small");
         }},
        {"memory overlapping another section's",
         [](Bytes& i) {
             // .small now starts 0x10 into .rdata's memory, so both are left out, while the
             // untouched .data is still found.
             Put<std::uint32_t>(i, RawSectionNamed(i, ".small").headerOffset + kVirtualAddress,
                                RawSectionNamed(i, ".rdata").virtualAddress + 0x10);
         },
         2,
         [](const SectionMap& map, const Fixture& f, const Bytes&) {
             EXPECT_EQ(SectionNameAt(map, f.Find("section map: read-only data")), "(none)");
             EXPECT_EQ(SectionNameAt(map, f.Find("section map: own section")), "(none)");
             EXPECT_EQ(SectionNameAt(map, f.Find("section map: writable data")), ".data");
         }},
        {"memory wrapping past 4 GiB", SetSection<std::uint32_t>(".small", kVirtualAddress, 0xFFFFFF00), 1,
         [](const SectionMap& map, const Fixture& f, const Bytes&) {
             // At rva 0xFFFFFF00, any memory size above 0x100 passes 2^32, so .small alone is left
             // out.
             EXPECT_EQ(SectionNameAt(map, f.Find("section map: own section")), "(none)");
             EXPECT_EQ(map.SectionAtRva(0xFFFFFFFF), nullptr);
         }},
        {"zero-size section",
         [](Bytes& i) {
             // Both sizes at 0 give fileSize and memorySize 0, so .data enters neither overlap
             // check nor either index.
             const std::size_t header = RawSectionNamed(i, ".data").headerOffset;
             Put<std::uint32_t>(i, header + kVirtualSize, 0);
             Put<std::uint32_t>(i, header + kSizeOfRawData, 0);
         },
         0,
         [](const SectionMap& map, const Fixture& f, const Bytes&) {
             // Listed, holding nothing.
             EXPECT_EQ(std::ranges::count(map.Sections(), std::string(".data"), &Section::name), 1);
             EXPECT_EQ(SectionNameAt(map, f.Find("section map: writable data")), "(none)");
             EXPECT_EQ(map.SectionAtRva(MarkerRva(f, "writable_marker")), nullptr);
         }},
        {"SizeOfHeaders reaching into the sections",
         [](Bytes& i) { Put<std::uint32_t>(i, NtField(i, kOptionalHeader + kSizeOfHeaders), 0x7FFFFFFF); }, 0,
         [](const SectionMap& map, const Fixture&, const Bytes& image) {
             // SizeOfHeaders is lowered to where the first kept section begins, which this test
             // expects to be .text's raw data.
             EXPECT_EQ(map.HeadersSize(), RawSectionNamed(image, ".text").pointerToRawData);
         }},
    };
}

TEST_P(DamagedImage, ADamagedSectionIsLeftOutAndTheSoundOnesStay) {
    const std::size_t sectionCount = RawSections(fixture.image).size();
    for (const SectionDamage& damage : SectionDamages()) {
        SCOPED_TRACE(damage.name);
        Bytes image = fixture.image;
        damage.apply(image);
        const auto map = ReadSectionMap(image, image.size());
        ASSERT_TRUE(map.has_value());
        EXPECT_EQ(map->LeftOut(), damage.leftOut);
        // Every table entry is either kept or counted as left out.
        EXPECT_EQ(map->Sections().size() + map->LeftOut(), sectionCount);
        // Whatever the damage, offset 0 must still resolve to the headers.
        EXPECT_EQ(SectionNameAt(*map, 0), "(headers)");
        damage.check(*map, fixture, image);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, DamagedImage, ::testing::Values(&Pe32Fixture, &Pe64Fixture),
                         [](const auto& info) {
                             // Instances are named by layout; index 0 is the PE32 fixture.
                             return info.index == 0 ? std::string("Pe32") : std::string("Pe32Plus");
                         });

}  // namespace
}  // namespace morvane::pe::testing
