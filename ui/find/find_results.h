// What the results window shows of a search: a row per hit and per source that
// could not be read, the cells of each row, the summary line above them and
// the text that copying selected rows gives. Portable; fed from a SearchRun.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "ui/find/search_run.h"
#include "ui/toolkit/row_source.h"

namespace morvane::ui::find {

// The list's columns, in order: 文件, 偏移, 节, RVA, 上下文.
enum class Column : std::size_t { File, Offset, Section, Rva, Context };
inline constexpr std::size_t kColumnCount = 5;

// The most hit rows one search keeps; further hits are only counted.
inline constexpr std::size_t kRowLimit = 100'000;

class FindResults final : public RowSource {
public:
    // Empties the rows: a new search of this pattern (as ShownPattern names it) begins.
    void start(std::string shownPattern);
    // Empties the rows: nothing is searched, and the summary is this line.
    void refuse(std::string line);
    // Adds what a run has found since the last batch.
    void add(SearchRun::Batch batch);

    std::size_t rowCount() const override { return rows_.size(); }
    std::string cell(std::size_t row, std::size_t column) const override;

    // One line: the pattern, how far the search has come or what it found.
    std::string summary() const;
    // The rows, in ascending order of their index, a line each ending in CR LF,
    // their cells separated by tabs. Indexes past the rows are left out.
    std::string copyText(std::span<const std::size_t> rows) const;

    const SearchProgress& progress() const { return progress_; }
    bool searching() const { return started_ && !progress_.finished; }

private:
    struct Row {
        std::uint32_t file;      // into files_, or the reason's index for an unreadable source
        bool readable;
        std::uint16_t section;   // into sections_; 0 is none
        std::uint8_t beforeLength;
        std::uint8_t afterLength;
        std::uint32_t matchLength;
        std::uint64_t offset;
        std::uint64_t rva;       // all ones: none
        std::size_t bytes;       // start of before, match and after in bytes_
    };

    void clear();
    std::uint16_t sectionIndex(const std::string& name);

    bool started_ = false;
    std::string pattern_;
    std::string refusal_;
    SearchProgress progress_;
    std::uint64_t unreadable_ = 0;
    std::vector<std::filesystem::path> files_;
    std::vector<std::string> sections_{""};
    std::vector<std::filesystem::path> unreadableSources_;
    std::vector<std::string> reasons_;
    std::vector<std::uint8_t> bytes_;
    std::vector<Row> rows_;
};

}  // namespace morvane::ui::find
