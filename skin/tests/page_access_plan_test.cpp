/*
 * Checks PlanPageAccess and AccessAt. PlanPageAccess turns section headers and a mapping size into
 * runs of page access. AccessAt reads back the access of the run holding an offset. Each case
 * builds its headers with Section and compares the whole plan against the runs it expects. PrintTo
 * makes a failed comparison print each run as hex offset, size and access name.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "skin/page_access_plan.h"

namespace morvane {

// Failures show runs as offset, size and access.
void PrintTo(const PageRun& run, std::ostream* out) {
    // The array is indexed by the enum's integer value, so names print correctly only while
    // PageAccess's values run 0 to 3 in the order R, RW, RX, RWX.
    static const char* const kNames[] = {"R", "RW", "RX", "RWX"};
    *out << std::hex << "{0x" << run.offset << ", 0x" << run.size << ", " << kNames[static_cast<int>(run.access)]
         << "}" << std::dec;
}

namespace testing {
namespace {

// The three flag sets differ only in the write and execute rights. kCode has execute, kData has
// write, and kReadOnly has neither, and the expected plans follow from those rights alone.
constexpr std::uint32_t kCode = pe::kSectionCode | pe::kSectionExecute | 0x40000000;
constexpr std::uint32_t kData = 0x00000040 | 0x40000000 | pe::kSectionWrite;
constexpr std::uint32_t kReadOnly = 0x00000040 | 0x40000000;

// Only the address, both sizes and the characteristics are set; everything else stays zeroed.
// rawSize defaults to 0, so a section's extent is its VirtualSize unless a case passes raw data.
pe::SectionHeader Section(std::uint32_t address, std::uint32_t virtualSize, std::uint32_t characteristics,
                          std::uint32_t rawSize = 0) {
    pe::SectionHeader s{};
    s.VirtualAddress = address;
    s.VirtualSize = virtualSize;
    s.SizeOfRawData = rawSize;
    s.Characteristics = characteristics;
    return s;
}

constexpr PageAccess R = PageAccess::ReadOnly;
constexpr PageAccess RW = PageAccess::ReadWrite;
constexpr PageAccess RX = PageAccess::ExecuteRead;
constexpr PageAccess RWX = PageAccess::ExecuteReadWrite;

struct PlanCase {
    std::string name;
    std::vector<pe::SectionHeader> sections;
    // The mapping size; the last run is cut to it, so it need not be a whole number of pages.
    std::size_t size;
    std::vector<PageRun> plan;
};

TEST(PageAccessPlan, FollowsTheSectionsOnEachPage) {
    // Page 0 starts as R for the headers, and each page gets every right that any section touching
    // it needs. Adjacent pages with equal access merge into one run. For example, read-only data
    // at 0x3000 of size 0x1001 spills one byte onto page 0x4000, giving one R run of 0x2000 bytes.
    // With raw size 0x1800, data at 0x1000 reaches 0x2800 and covers two pages.
    const std::vector<PlanCase> cases = {
        {"headers alone", {}, 0x2800, std::vector<PageRun>{{0, 0x2800, R}}},
        {"code, data and read-only data on pages of their own",
         {Section(0x1000, 0x200, kCode), Section(0x2000, 0x10, kData), Section(0x3000, 0x1001, kReadOnly)},
         0x5000,
         std::vector<PageRun>{{0, 0x1000, R}, {0x1000, 0x1000, RX}, {0x2000, 0x1000, RW}, {0x3000, 0x2000, R}}},
        {"neighbours with the same access make one run",
         {Section(0x1000, 0x1000, kData), Section(0x2000, 0x1000, kData)},
         0x3000,
         std::vector<PageRun>{{0, 0x1000, R}, {0x1000, 0x2000, RW}}},
        {"a page shared by data and read-only data is read-write",
         {Section(0x1000, 0x800, kReadOnly), Section(0x1800, 0x800, kData)},
         0x2000,
         std::vector<PageRun>{{0, 0x1000, R}, {0x1000, 0x1000, RW}}},
        {"a page shared by code and read-only data is execute-read",
         {Section(0x1000, 0x800, kCode), Section(0x1800, 0x1000, kReadOnly)},
         0x3000,
         std::vector<PageRun>{{0, 0x1000, R}, {0x1000, 0x1000, RX}, {0x2000, 0x1000, R}}},
        {"a section starting inside the headers' page shares it",
         {Section(0x400, 0x100, kCode)},
         0x1000,
         std::vector<PageRun>{{0, 0x1000, RX}}},
        {"code marked only as contents", {Section(0x1000, 0x10, pe::kSectionCode)}, 0x2000,
         std::vector<PageRun>{{0, 0x1000, R}, {0x1000, 0x1000, RX}}},
        {"copied raw data longer than the virtual size counts",
         {Section(0x1000, 0x10, kData, 0x1800)},
         0x3000,
         std::vector<PageRun>{{0, 0x1000, R}, {0x1000, 0x2000, RW}}},
        {"raw data that is never copied does not",
         {Section(0x1000, 0x10, kData, 0x80000000)},
         0x3000,
         std::vector<PageRun>{{0, 0x1000, R}, {0x1000, 0x1000, RW}, {0x2000, 0x1000, R}}},
        {"a section reaching past the mapping is cut at its end",
         {Section(0x1000, 0x7FFFF000, kData)},
         0x1800,
         std::vector<PageRun>{{0, 0x1000, R}, {0x1000, 0x800, RW}}},
        {"sections at address 0, of size 0 or past the end leave pages alone",
         {Section(0, 0x3000, kCode), Section(0x1000, 0, kCode), Section(0x5000, 0x10, kData)},
         0x2000,
         std::vector<PageRun>{{0, 0x2000, R}}},
        // Pages that need writing and running both.
        {"a section both writable and executable, on exactly its pages",
         {Section(0x1000, 0x10, kCode), Section(0x2000, 0x1800, kCode | pe::kSectionWrite),
          Section(0x4000, 0x10, kReadOnly)},
         0x5000,
         std::vector<PageRun>{{0, 0x1000, R}, {0x1000, 0x1000, RX}, {0x2000, 0x2000, RWX}, {0x4000, 0x1000, R}}},
        {"code and writable data sharing a page",
         {Section(0x1000, 0x800, kCode), Section(0x1800, 0x800, kData)},
         0x2000,
         std::vector<PageRun>{{0, 0x1000, R}, {0x1000, 0x1000, RWX}}},
        {"sections 512 bytes apart: only the page code shares with data",
         {Section(0x400, 0xE00, kCode), Section(0x1200, 0x200, kData), Section(0x1400, 0x1E00, kReadOnly),
          Section(0x3200, 0x100, kData)},
         0x3400,
         std::vector<PageRun>{{0, 0x1000, RX}, {0x1000, 0x1000, RWX}, {0x2000, 0x1000, R}, {0x3000, 0x400, RW}}},
        {"code overlapping writable data further on",
         {Section(0x1000, 0x3000, kCode), Section(0x3000, 0x1000, kData)},
         0x4000,
         std::vector<PageRun>{{0, 0x1000, R}, {0x1000, 0x2000, RX}, {0x3000, 0x1000, RWX}}},
    };
    // SCOPED_TRACE tags any failure with the case's name, and EXPECT_EQ lets every remaining case
    // still run after one fails.
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlanPageAccess(c.sections, c.size), c.plan);
    }
}

TEST(PageAccessPlan, TellsTheAccessOfThePageHoldingAnOffset) {
    // The runs stop at 0x4800, which is not a page boundary, to show a lookup ending mid-page.
    const std::vector<PageRun> plan{{0, 0x1000, R}, {0x1000, 0x2000, RX}, {0x3000, 0x1000, RW}, {0x4000, 0x800, RWX}};
    EXPECT_EQ(AccessAt(plan, 0), R);
    EXPECT_EQ(AccessAt(plan, 0xFFF), R);
    EXPECT_EQ(AccessAt(plan, 0x1000), RX);
    EXPECT_EQ(AccessAt(plan, 0x2FFF), RX);
    EXPECT_EQ(AccessAt(plan, 0x3FFF), RW);
    EXPECT_EQ(AccessAt(plan, 0x4000), RWX);
    EXPECT_EQ(AccessAt(plan, 0x47FF), RWX);
    // An offset at or past the end of the last run reads as R.
    EXPECT_EQ(AccessAt(plan, 0x4800), R);
}

}  // namespace
}  // namespace testing
}  // namespace morvane
