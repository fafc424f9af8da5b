// The section map of real images of both layouts, built by the project's own
// MinGW: it must agree with the section table and with where the linker put
// each symbol, in the file and in memory, and build from the headers alone.
#include "pe/section_map.h"
#include "pe/pe_format.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pe/tests/pe_fixtures.h"

namespace morvane::pe::testing {
namespace {

class RealImage : public ::testing::TestWithParam<Fixture (*)()> {
protected:
    void SetUp() override {
        map = ReadSectionMap(fixture.image, fixture.image.size());
        ASSERT_TRUE(map.has_value()) << fixture.name;
    }
    std::uint64_t Base() const { return fixture.linkedBase; }

    Fixture fixture = GetParam()();
    std::optional<SectionMap> map;
};

TEST_P(RealImage, SectionsAgreeWithTheSectionTable) {
    EXPECT_EQ(map->Is64(), fixture.is64);
    EXPECT_EQ(map->PreferredBase(), Base());
    EXPECT_EQ(ImageBase(fixture.image, fixture.is64), Base());
    EXPECT_EQ(map->LeftOut(), 0u);
    const std::vector<RawSection> table = RawSections(fixture.image);
    ASSERT_EQ(map->Sections().size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const RawSection& raw = table[i];
        const Section& section = map->Sections()[i];
        SCOPED_TRACE(raw.name);
        EXPECT_EQ(section.name, raw.name);
        EXPECT_EQ(section.rva, raw.virtualAddress);
        EXPECT_EQ(section.memorySize, std::max(raw.virtualSize, raw.sizeOfRawData));
        EXPECT_EQ(section.fileOffset, raw.pointerToRawData);
        EXPECT_EQ(section.fileSize, raw.sizeOfRawData);
        EXPECT_EQ(section.characteristics, raw.characteristics);
    }
    // The headers end where the first section's raw data begins.
    const std::size_t sizeOfHeaders =
        Get<std::uint32_t>(fixture.image, NtOffset(fixture.image) + kOptionalHeader + kSizeOfHeaders);
    EXPECT_EQ(map->HeadersSize(), sizeOfHeaders);
    EXPECT_EQ(sizeOfHeaders, RawSectionNamed(fixture.image, ".text").pointerToRawData);
}

TEST_P(RealImage, TextsInTheFileLieWhereTheLinkerPutTheirSymbols) {
    const struct {
        const char* symbol;
        const char* text;
        const char* section;
    } markers[] = {
        {"read_only_marker", "section map: read-only data", ".rdata"},
        {"writable_marker", "section map: writable data", ".data"},
        {"small_marker", "section map: own section", ".small"},
    };
    for (const auto& marker : markers) {
        SCOPED_TRACE(marker.symbol);
        const std::size_t offset = fixture.Find(marker.text);
        const std::uint64_t address = fixture.Symbol(marker.symbol);
        const auto location = map->AtFileOffset(offset);
        ASSERT_TRUE(location.has_value());
        ASSERT_NE(location->section, nullptr);
        EXPECT_EQ(location->section->name, marker.section);
        EXPECT_EQ(location->address, address);
        EXPECT_EQ(location->rva, address - Base());
        // And back: the RVA names the same section and the same file offset.
        EXPECT_EQ(map->SectionAtRva(location->rva), location->section);
        EXPECT_EQ(map->FileOffsetOfRva(location->rva), offset);
    }
}

TEST_P(RealImage, CodeAndUninitialisedDataAreFoundByRva) {
    const Section* code = map->SectionAtRva(fixture.Symbol("Entry") - Base());
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->name, ".text");

    // Uninitialised data has an RVA but no bytes in the file.
    const std::uint64_t bss = fixture.Symbol("uninitialised") - Base();
    for (const std::uint64_t rva : {bss, bss + 0x2344}) {
        const Section* section = map->SectionAtRva(rva);
        ASSERT_NE(section, nullptr) << rva;
        EXPECT_EQ(section->name, ".bss");
        EXPECT_EQ(section->fileSize, 0u);
        EXPECT_EQ(map->FileOffsetOfRva(rva), std::nullopt);
    }
}

TEST_P(RealImage, HeadersPaddingAndOverlayHaveTheirOwnAnswers) {
    // The headers lie at the base as in the file, in no section.
    for (const std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{map->HeadersSize() - 1}}) {
        const auto location = map->AtFileOffset(offset);
        ASSERT_TRUE(location.has_value()) << offset;
        EXPECT_EQ(location->section, nullptr);
        EXPECT_EQ(location->rva, offset);
        EXPECT_EQ(location->address, Base() + offset);
        EXPECT_EQ(map->SectionAtRva(offset), nullptr);
        EXPECT_EQ(map->FileOffsetOfRva(offset), offset);
    }

    // The file alignment pads .small's few bytes to a whole raw block; the
    // padding is still the section's, past its virtual size.
    const RawSection small = RawSectionNamed(fixture.image, ".small");
    ASSERT_LT(small.virtualSize, small.sizeOfRawData);
    const auto padding = map->AtFileOffset(small.pointerToRawData + small.sizeOfRawData - 1);
    ASSERT_TRUE(padding.has_value());
    ASSERT_NE(padding->section, nullptr);
    EXPECT_EQ(padding->section->name, ".small");
    EXPECT_EQ(padding->rva, small.virtualAddress + small.sizeOfRawData - 1);

    // The symbol table after the last raw data is in no section.
    std::uint64_t rawEnd = 0;
    for (const RawSection& s : RawSections(fixture.image))
        rawEnd = std::max<std::uint64_t>(rawEnd, s.pointerToRawData + s.sizeOfRawData);
    ASSERT_LT(rawEnd, fixture.image.size());
    EXPECT_NE(map->AtFileOffset(rawEnd - 1), std::nullopt);
    EXPECT_EQ(map->AtFileOffset(rawEnd), std::nullopt);
    EXPECT_EQ(map->AtFileOffset(fixture.image.size() + 100), std::nullopt);
}

// Reads as a block reader would: a first block, then as much as the map asks for.
std::optional<SectionMap> ReadInBlocks(const Bytes& image, std::size_t firstBlock, int& reads) {
    std::size_t have = std::min(firstBlock, image.size());
    reads = 1;
    while (HeaderBytesNeeded({image.data(), have}) > have && have < image.size()) {
        have = static_cast<std::size_t>(std::min<std::uint64_t>(HeaderBytesNeeded({image.data(), have}), image.size()));
        ++reads;
    }
    return ReadSectionMap({image.data(), have}, image.size());
}

void ExpectSameMap(const std::optional<SectionMap>& a, const std::optional<SectionMap>& b) {
    ASSERT_EQ(a.has_value(), b.has_value());
    if (!a) return;
    EXPECT_EQ(a->PreferredBase(), b->PreferredBase());
    EXPECT_EQ(a->HeadersSize(), b->HeadersSize());
    EXPECT_EQ(a->LeftOut(), b->LeftOut());
    EXPECT_TRUE(std::ranges::equal(a->Sections(), b->Sections()));
}

TEST_P(RealImage, BuildsFromTheHeadersAloneWhateverTheFirstBlock) {
    EXPECT_EQ(HeaderBytesNeeded(fixture.image), SectionTableEnd(fixture.image));
    for (const std::size_t firstBlock : {0, 1, 63, 64, 65, 200, 512, 4096}) {
        int reads = 0;
        ExpectSameMap(ReadInBlocks(fixture.image, firstBlock, reads), map);
        EXPECT_LE(reads, 4) << firstBlock;
    }
    // One byte short of the section table is not enough.
    EXPECT_EQ(ReadSectionMap({fixture.image.data(), SectionTableEnd(fixture.image) - 1}), std::nullopt);
}

TEST_P(RealImage, HeadersFarIntoTheFileAreAskedForAndRead) {
    // The NT headers and the section table copied past the first 4 KiB, the
    // DOS header pointing there; the sections stay where they are.
    Bytes moved = fixture.image;
    const std::size_t from = NtOffset(moved);
    const std::size_t to = std::max<std::size_t>(moved.size(), 4096) + 8;
    moved.resize(to);
    moved.insert(moved.end(), fixture.image.begin() + from, fixture.image.begin() + SectionTableEnd(fixture.image));
    Put<std::uint32_t>(moved, kLfanew, static_cast<std::uint32_t>(to));

    // The first block shows where the NT headers lie, they show the table's end.
    EXPECT_EQ(HeaderBytesNeeded({moved.data(), 4096}), to + sizeof(NtHeaders64));
    EXPECT_EQ(HeaderBytesNeeded({moved.data(), to + sizeof(NtHeaders64)}), moved.size());
    int reads = 0;
    const auto far = ReadInBlocks(moved, 4096, reads);
    ASSERT_TRUE(far.has_value());
    EXPECT_EQ(reads, 3);
    EXPECT_TRUE(std::ranges::equal(far->Sections(), map->Sections()));
    EXPECT_EQ(far->PreferredBase(), map->PreferredBase());
}

TEST_P(RealImage, AMappedModuleIsReadFromItsBaseWithoutAFileSize) {
    // A mapped module carries the same headers at its base; the section
    // table alone places its RVAs.
    const auto mapped = ReadSectionMap({fixture.image.data(), SectionTableEnd(fixture.image)});
    ASSERT_TRUE(mapped.has_value());
    const std::uint64_t rva = fixture.Symbol("writable_marker") - Base();
    const Section* section = mapped->SectionAtRva(rva);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->name, ".data");
    EXPECT_TRUE(std::ranges::equal(mapped->Sections(), map->Sections()));
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, RealImage, ::testing::Values(&Pe32Fixture, &Pe64Fixture), [](const auto& info) {
    return info.index == 0 ? std::string("Pe32") : std::string("Pe32Plus");
});

}  // namespace
}  // namespace morvane::pe::testing
