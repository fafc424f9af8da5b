// The rows, cells, summary line and copied text of the results window, fed
// with batches as a search run hands them over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/find/find_results.h"

namespace morvane::ui::find {
namespace {

// Cell casts the Column enum to the index that FindResults::cell takes, so each check names its
// column instead of a bare number.
std::string Cell(const FindResults& results, std::size_t row, Column column) {
    return results.cell(row, static_cast<std::size_t>(column));
}

// Hit builds a HitFound in its field order: the file as an index into the paths announced so far,
// the offset, section, rva, then the before, match and after bytes. Section and rva default to
// empty, so hits outside a PE image need only their bytes.
HitFound Hit(std::size_t file, std::uint64_t offset, std::vector<std::uint8_t> before,
             std::vector<std::uint8_t> match, std::vector<std::uint8_t> after, std::string section = "",
             std::optional<std::uint64_t> rva = {}) {
    return {file, offset, std::move(section), rva, std::move(before), std::move(match), std::move(after)};
}

// Progress fills only the SearchProgress fields that the results window reads in these tests, and
// the rest keep their defaults.
SearchProgress Progress(std::uint64_t searched, std::uint64_t hits, bool finished, bool stopped = false) {
    SearchProgress progress;
    progress.filesSearched = searched;
    progress.hits = hits;
    progress.finished = finished;
    progress.stopped = stopped;
    return progress;
}

TEST(FindResults, CellsOfHitsAndOfUnreadableSources) {
    FindResults results;
    results.start("8B ?5");
    SearchRun::Batch batch;
    // The second path has index 1, which the second hit below refers to.
    batch.newFiles = {"C:/data/a.dll", std::filesystem::path(u8"C:/data/中文.bin")};  // as UTF-8 on every system
    // An unreadable source takes its path from the finding itself, not from newFiles, so its row
    // has no offset, section or RVA.
    batch.findings = {
        Hit(0, 0x1A2B, {0x55, 0x8B, 0xEC}, {0x8B, 0x45}, {0x89, 0x45}, ".text", 0x2B2B),
        Hit(1, 0, {}, {0x8B, 0x55}, {}),
        SourceUnreadable{"C:/data/locked.bin", "拒绝访问"},
    };
    batch.progress = Progress(2, 2, true);
    results.add(std::move(batch));

    ASSERT_EQ(results.rowCount(), 3u);
    struct Expected {
        std::size_t row;
        const char* file;
        const char* offset;
        const char* section;
        const char* rva;
        const char* context;
    };
    // Offsets and RVAs are 0x hex with no padding, so offset 0 shows "0x0". Context shows the
    // before bytes, the match in brackets and the after bytes, as uppercase hex parted by spaces.
    // An unreadable row puts its reason in the Context cell.
    const Expected table[] = {
        {0, "C:/data/a.dll", "0x1A2B", ".text", "0x2B2B", "55 8B EC [8B 45] 89 45"},
        {1, "C:/data/中文.bin", "0x0", "", "", "[8B 55]"},
        {2, "C:/data/locked.bin", "", "", "", "无法读取：拒绝访问"},
    };
    for (const Expected& row : table) {
        EXPECT_EQ(Cell(results, row.row, Column::File), row.file) << row.row;
        EXPECT_EQ(Cell(results, row.row, Column::Offset), row.offset) << row.row;
        EXPECT_EQ(Cell(results, row.row, Column::Section), row.section) << row.row;
        EXPECT_EQ(Cell(results, row.row, Column::Rva), row.rva) << row.row;
        EXPECT_EQ(Cell(results, row.row, Column::Context), row.context) << row.row;
    }
    // A row past rowCount gives an empty cell and does not fail.
    EXPECT_EQ(results.cell(3, 0), "");  // past the rows
}

TEST(FindResults, HitsOfLaterBatchesKeepTheirFiles) {
    FindResults results;
    results.start("41");
    SearchRun::Batch first;
    first.newFiles = {"one"};
    first.findings = {Hit(0, 1, {}, {0x41}, {})};
    results.add(std::move(first));
    SearchRun::Batch second;
    second.newFiles = {"two"};
    // File indexes count across batches: index 0 still means "one" from the first batch, and index
    // 1 means "two", which is announced here.
    second.findings = {Hit(0, 2, {}, {0x41}, {}), Hit(1, 3, {}, {0x41}, {})};
    results.add(std::move(second));
    ASSERT_EQ(results.rowCount(), 3u);
    EXPECT_EQ(Cell(results, 1, Column::File), "one");
    EXPECT_EQ(Cell(results, 2, Column::File), "two");
    EXPECT_EQ(Cell(results, 2, Column::Offset), "0x3");
}

TEST(FindResults, SummaryLineAtEveryStage) {
    struct Case {
        const char* what;
        SearchProgress progress;
        int unreadable;
        int keptHits;
        const char* line;
    };
    // The line depends on finished, stopped, the hit count against the rows kept, and the
    // unreadable count. For example, 500 hits with 2 rows kept adds a clause that lists the first
    // 2, and exactly one hit adds the word for unique.
    const Case table[] = {
        {"nothing yet", Progress(0, 0, false), 0, 0, "正在查找 8B ?5：已查 0 个文件，找到 0 处"},
        {"half way", Progress(2, 3, false), 0, 3, "正在查找 8B ?5：已查 2 个文件，找到 3 处"},
        {"nothing found", Progress(2, 0, true), 0, 0, "8B ?5：在 2 个文件中找到 0 处"},
        {"exactly one", Progress(2, 1, true), 0, 1, "8B ?5：在 2 个文件中找到 1 处，唯一"},
        {"several", Progress(1, 2, true), 0, 2, "8B ?5：在 1 个文件中找到 2 处"},
        {"one unreadable", Progress(2, 1, true), 1, 1, "8B ?5：在 2 个文件中找到 1 处，唯一，1 个无法读取"},
        {"more hits than rows", Progress(1, 500, true), 0, 2, "8B ?5：在 1 个文件中找到 500 处，列出前 2 处"},
        {"stopped", Progress(2, 1, true, true), 0, 1, "已取消。8B ?5：已查 2 个文件，找到 1 处"},
    };
    for (const Case& c : table) {
        FindResults results;
        results.start("8B ?5");
        SearchRun::Batch batch;
        batch.newFiles = {"f"};
        // Kept rows are added apart from progress.hits, which is the run's own count and may be
        // larger.
        for (int i = 0; i < c.keptHits; ++i) batch.findings.push_back(Hit(0, i, {}, {0x8B}, {}));
        for (int i = 0; i < c.unreadable; ++i) batch.findings.push_back(SourceUnreadable{"g", "x"});
        batch.progress = c.progress;
        results.add(std::move(batch));
        EXPECT_EQ(results.summary(), c.line) << c.what;
        // searching() follows progress.finished alone, and the stopped case is finished too.
        EXPECT_EQ(results.searching(), !c.progress.finished) << c.what;
    }
}

TEST(FindResults, RefusalShowsItsLineAndNoRows) {
    FindResults results;
    results.start("41");
    SearchRun::Batch batch;
    batch.newFiles = {"f"};
    batch.findings = {Hit(0, 0, {}, {0x41}, {})};
    results.add(std::move(batch));
    // refuse drops the rows already added and replaces the summary with its own text.
    results.refuse("结果是空的，没有可查找的特征码");
    EXPECT_EQ(results.rowCount(), 0u);
    EXPECT_EQ(results.summary(), "结果是空的，没有可查找的特征码");
    EXPECT_FALSE(results.searching());
    // A batch of an earlier run that arrives late adds nothing.
    SearchRun::Batch late;
    late.findings = {Hit(0, 0, {}, {0x41}, {})};
    results.add(std::move(late));
    EXPECT_EQ(results.rowCount(), 0u);
}

TEST(FindResults, CopiedRowsAreTabSeparatedLinesInRowOrder) {
    FindResults results;
    results.start("41");
    SearchRun::Batch batch;
    batch.newFiles = {"a\tb.bin"};  // a tab in a name must not make a column
    batch.findings = {
        Hit(0, 0x10, {0x40}, {0x41}, {0x42}, ".data", 0x1010),
        Hit(0, 0x20, {}, {0x41}, {}),
        SourceUnreadable{"gone", "找不到该文件"},
    };
    results.add(std::move(batch));
    // Order and repeats of the selection do not matter. Rows 2, 0 and 2 give row 0 and then row 2,
    // once each, and the out-of-range 9 gives nothing.
    const std::vector<std::size_t> selected{2, 0, 2, 9};
    // Each line ends in CRLF, and the tab in the file name becomes a space. Empty cells keep their
    // tabs, so an unreadable row has four tabs before its reason.
    EXPECT_EQ(results.copyText(selected),
              "a b.bin\t0x10\t.data\t0x1010\t40 [41] 42\r\n"
              "gone\t\t\t\t无法读取：找不到该文件\r\n");
    EXPECT_EQ(results.copyText({}), "");
}

}  // namespace
}  // namespace morvane::ui::find
