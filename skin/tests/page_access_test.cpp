#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "skin/page_access_plan.h"
#include "skin/tests/loader_test_support.h"

namespace morvane::testing {
namespace {

// The access the fixtures' sections ask for by their characteristics.
const std::map<std::string, std::string> kSectionAccess = {
    {".text", "r-x"},  {".data", "rw-"},    {".idata", "rw-"}, {".rdata", "r--"}, {".pdata", "r--"},
    {".xdata", "r--"}, {".eh_fram", "r--"}, {".edata", "r--"}, {".reloc", "r--"},
};

std::string SectionName(const pe::SectionHeader& s) {
    return std::string(s.Name, strnlen(s.Name, sizeof s.Name));
}

std::size_t PageCount(std::size_t size) {
    return (size + kPageSize - 1) / kPageSize;
}

// What the recorded requests gave each page of the mapping at base: "" for
// a page no request named, "twice" for one named more than once.
std::vector<std::string> RecordedPageAccess(const RecordingServices& system, std::uintptr_t base, std::size_t size) {
    std::vector<std::string> pages(PageCount(size));
    for (const Protection& p : system.protections) {
        const std::uintptr_t offset = p.address - base;
        if (p.address < base || offset % kPageSize != 0 || offset > size || p.size > size - offset) {
            ADD_FAILURE() << "request outside the mapping or not page-aligned at offset " << offset;
            continue;
        }
        for (std::size_t page = offset / kPageSize; page < PageCount(offset + p.size); ++page)
            pages[page] = pages[page].empty() ? AccessText(p.access) : "twice";
    }
    return pages;
}

// What the system itself shows for each page; absent when it does not say
// (an emulator's view of the pages is not the system's).
std::optional<std::vector<std::string>> ActualPageAccess(std::uintptr_t base, std::size_t size) {
    std::vector<std::string> pages;
    for (std::size_t page = 0; page < PageCount(size); ++page) {
        const auto access = ActualAccess(base + page * kPageSize);
        if (!access) return std::nullopt;
        pages.push_back(*access);
    }
    return pages;
}

// The fixture's pages: each section's own access over its pages, read-only
// for the headers. No two of its sections share a page.
std::vector<std::string> ExpectedPageAccess(const ImageEditor& file, std::size_t size) {
    std::vector<std::string> pages(PageCount(size), "r--");
    for (std::size_t i = 0; i < file.SectionCount(); ++i) {
        const pe::SectionHeader s = file.Section(i);
        const auto access = kSectionAccess.find(SectionName(s));
        if (access == kSectionAccess.end()) {
            ADD_FAILURE() << "no access known for section " << SectionName(s);
            continue;
        }
        const std::size_t end = s.VirtualAddress + std::max(s.VirtualSize, s.SizeOfRawData);
        for (std::size_t page = s.VirtualAddress / kPageSize; page < PageCount(end); ++page)
            pages[page] = access->second;
    }
    return pages;
}

using Protections = LoaderTest;

TEST_F(Protections, EachSectionGetsTheAccessItsCharacteristicsAskFor) {
    ByteSet image = MainFixture();
    ASSERT_TRUE(module.Load(image));
    const std::size_t size = system.reservations.back().size;
    const std::vector<std::string> expected = ExpectedPageAccess(ImageEditor::OfFile(image), size);
    ASSERT_EQ(expected.front(), "r--");

    EXPECT_EQ(RecordedPageAccess(system, module.BaseAddress(), size), expected);
    if (const auto actual = ActualPageAccess(module.BaseAddress(), size)) {
        EXPECT_EQ(*actual, expected);
    }
    EXPECT_EQ(CallExport("ReadGlobal"), 42u);
    EXPECT_EQ(CallExport("UseTwice", {20}), 41u);
}

// A change to the fixture that makes two sections share a page, the section
// whose first page that is, and the access the page must get.
struct SharedPage {
    std::string name;
    std::function<void(const ImageEditor&)> patch;
    std::string section;
    std::string access;
};

template <class T>
void SetSectionField(const ImageEditor& f, const char* section, std::size_t field, T value) {
    f.Set<T>(f.SectionHeaderOffset(section) + field, value);
}

// Makes section reach one byte into the page where next begins.
void ReachInto(const ImageEditor& f, const char* section, const char* next) {
    SetSectionField<std::uint32_t>(f, section, offsetof(pe::SectionHeader, VirtualSize),
                                   f.Section(next).VirtualAddress - f.Section(section).VirtualAddress + 1);
}

TEST_F(Protections, APageSharedBySectionsGetsWhatEachOfThemNeeds) {
    const std::vector<SharedPage> cases = {
        {"writable data reaching into read-only data", [](const ImageEditor& f) { ReachInto(f, ".data", ".rdata"); },
         ".rdata", "rw-"},
        {"code reaching into read-only data",
         [](const ImageEditor& f) {
             SetSectionField<std::uint32_t>(f, ".data", offsetof(pe::SectionHeader, Characteristics),
                                            f.Section(".data").Characteristics & ~pe::kSectionWrite);
             ReachInto(f, ".text", ".data");
         },
         ".data", "r-x"},
    };
    for (const SharedPage& c : cases) {
        SCOPED_TRACE(c.name);
        ByteSet image = MainFixture();
        const ImageEditor file = ImageEditor::OfFile(image);
        c.patch(file);
        system.ClearRecords();

        ASSERT_TRUE(module.Load(image));
        const std::size_t size = system.reservations.back().size;
        const std::size_t page = file.Section(c.section).VirtualAddress / kPageSize;
        EXPECT_EQ(RecordedPageAccess(system, module.BaseAddress(), size).at(page), c.access);
        if (const auto actual = ActualPageAccess(module.BaseAddress(), size)) {
            EXPECT_EQ(actual->at(page), c.access);
        }
        EXPECT_EQ(CallExport("ReadGlobal"), 42u);
        EXPECT_TRUE(module.Free());
    }
}

TEST_F(Protections, ASystemThatRefusesThemFailsTheLoadBeforeAnyCodeRuns) {
    system.refuseProtection = true;
    EXPECT_FALSE(module.Load(MainFixture()));
    EXPECT_EQ(module.BaseAddress(), 0u);
    EXPECT_TRUE(system.calls.empty());
    EXPECT_TRUE(HelperEvents().empty());
    EXPECT_EQ(system.steps, (std::vector<Step>{Step::Reserve, Step::Bind, Step::Protect, Step::Release}));
    EXPECT_TRUE(system.Outstanding().empty());
}

}  // namespace
}  // namespace morvane::testing
