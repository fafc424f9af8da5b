#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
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

// The access of a page holding sections of the given accesses: each right
// any of them needs.
std::string Merged(const std::string& a, const std::string& b) {
    std::string merged = a;
    for (std::size_t i = 0; i < merged.size(); ++i)
        if (merged[i] == '-') merged[i] = b[i];
    return merged;
}

// The pages a section's bytes lie on.
std::vector<std::size_t> PagesOf(const pe::SectionHeader& s) {
    std::vector<std::size_t> pages;
    const std::size_t end = s.VirtualAddress + std::max(s.VirtualSize, s.SizeOfRawData);
    for (std::size_t page = s.VirtualAddress / kPageSize; page < PageCount(end); ++page) pages.push_back(page);
    return pages;
}

// A fixture's pages: read-only for the headers, and on each page what the
// sections on it need together, taken from kSectionAccess unless changed
// names the section.
std::vector<std::string> ExpectedPageAccess(const ImageEditor& file, std::size_t size,
                                            const std::map<std::string, std::string>& changed) {
    std::vector<std::string> pages(PageCount(size), "r--");
    for (std::size_t i = 0; i < file.SectionCount(); ++i) {
        const pe::SectionHeader s = file.Section(i);
        const std::map<std::string, std::string>& known = changed.contains(SectionName(s)) ? changed : kSectionAccess;
        const auto access = known.find(SectionName(s));
        if (access == known.end()) {
            ADD_FAILURE() << "no access known for section " << SectionName(s);
            continue;
        }
        for (const std::size_t page : PagesOf(s)) pages.at(page) = Merged(pages.at(page), access->second);
    }
    return pages;
}

// The indexes of the pages given access.
std::vector<std::size_t> PagesWith(const std::vector<std::string>& pages, const std::string& access) {
    std::vector<std::size_t> found;
    for (std::size_t page = 0; page < pages.size(); ++page)
        if (pages[page] == access) found.push_back(page);
    return found;
}

// The pages holding bytes of both sections.
std::vector<std::size_t> SharedPages(const ImageEditor& f, const char* a, const char* b) {
    const std::vector<std::size_t> pagesOfA = PagesOf(f.Section(a));
    const std::vector<std::size_t> pagesOfB = PagesOf(f.Section(b));
    std::vector<std::size_t> shared;
    std::set_intersection(pagesOfA.begin(), pagesOfA.end(), pagesOfB.begin(), pagesOfB.end(),
                          std::back_inserter(shared));
    return shared;
}

template <class T>
void SetSectionField(const ImageEditor& f, const char* section, std::size_t field, T value) {
    f.Set<T>(f.SectionHeaderOffset(section) + field, value);
}

void ChangeCharacteristics(const ImageEditor& f, const char* section, std::uint32_t set, std::uint32_t clear) {
    SetSectionField<std::uint32_t>(f, section, offsetof(pe::SectionHeader, Characteristics),
                                   (f.Section(section).Characteristics | set) & ~clear);
}

// Makes section reach one byte into the page where next begins.
void ReachInto(const ImageEditor& f, const char* section, const char* next) {
    SetSectionField<std::uint32_t>(f, section, offsetof(pe::SectionHeader, VirtualSize),
                                   f.Section(next).VirtualAddress - f.Section(section).VirtualAddress + 1);
}

// An image the system loads, as a fixture and a change to it.
struct Layout {
    std::string name;
    ByteSet (*fixture)();
    std::function<void(const ImageEditor&)> patch;
    // Sections whose access the change alters, with the access they now ask for.
    std::map<std::string, std::string> changed;
    // The pages that must be writable and executable: those the image's own
    // sections ask both rights of, and no others.
    std::function<std::vector<std::size_t>(const ImageEditor&)> writableAndExecutable;
};

using Protections = LoaderTest;

const auto kAsLinked = [](const ImageEditor&) {};
const auto kNone = [](const ImageEditor&) { return std::vector<std::size_t>{}; };

TEST_F(Protections, EachPageGetsWhatTheSectionsOnItAskFor) {
    const std::vector<Layout> layouts = {
        {"as linked: code and writable data on pages of their own", MainFixture, kAsLinked, {}, kNone},
        {"sections 512 bytes apart: only the page code shares with writable data", PackedFixture, kAsLinked, {},
         [](const ImageEditor& f) { return SharedPages(f, ".text", ".data"); }},
        {"code asking to be writable as well",
         MainFixture,
         [](const ImageEditor& f) { ChangeCharacteristics(f, ".text", pe::kSectionWrite, 0); },
         {{".text", "rwx"}},
         [](const ImageEditor& f) { return PagesOf(f.Section(".text")); }},
        {"code reaching into writable data", MainFixture,
         [](const ImageEditor& f) { ReachInto(f, ".text", ".data"); }, {},
         [](const ImageEditor& f) { return SharedPages(f, ".text", ".data"); }},
        {"writable data reaching into read-only data", MainFixture,
         [](const ImageEditor& f) { ReachInto(f, ".data", ".rdata"); }, {}, kNone},
        {"code reaching into data that is not writable",
         MainFixture,
         [](const ImageEditor& f) {
             ChangeCharacteristics(f, ".data", 0, pe::kSectionWrite);
             ReachInto(f, ".text", ".data");
         },
         {{".data", "r--"}},
         kNone},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        ByteSet image = layout.fixture();
        const ImageEditor file = ImageEditor::OfFile(image);
        layout.patch(file);
        system.ClearRecords();

        ASSERT_TRUE(module.Load(image));
        const std::size_t size = system.reservations.back().size;
        const std::vector<std::string> expected = ExpectedPageAccess(file, size, layout.changed);
        EXPECT_EQ(PagesWith(expected, "rwx"), layout.writableAndExecutable(file));

        const std::vector<std::string> recorded = RecordedPageAccess(system, module.BaseAddress(), size);
        EXPECT_EQ(recorded, expected);
        EXPECT_EQ(PagesWith(recorded, "rwx"), layout.writableAndExecutable(file));
        if (const auto actual = ActualPageAccess(module.BaseAddress(), size)) {
            EXPECT_EQ(*actual, expected);
        }
        EXPECT_EQ(CallExport("ReadGlobal"), 42u);
        EXPECT_EQ(CallExport("UseTwice", {20}), 41u);
        EXPECT_TRUE(module.Free());
#ifdef _WIN32
        // The system's own loader takes each of these images too.
        EXPECT_EQ(SystemReadGlobal(image), 42);
#endif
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
