/*
 * Keeps the rows of one search in compact form and turns them into cells, a summary line and copy
 * text for the results list. start or refuse empties everything; add then appends each batch from
 * a SearchRun. Paths, section names and context bytes go into shared pools that each Row indexes.
 * Hit rows keep their before, match and after bytes back to back in bytes_, while unreadable rows
 * index their own path and reason lists.
 */
#include "ui/find/find_results.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace morvane::ui::find {
namespace {

constexpr std::uint64_t kNoRva = std::numeric_limits<std::uint64_t>::max();

std::string Hex(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    // Digits are built from the lowest nibble up, each inserted at the front. The do-while gives
    // "0x0" for zero, and 0x1A2 gives "0x1A2".
    do {
        digits.insert(digits.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return "0x" + digits;
}

void AppendBytes(std::string& out, std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (const std::uint8_t byte : bytes) {
        // A space goes before each byte unless the byte opens the text or follows '[' directly, so
        // a match reads "[AA BB]" with no inner padding.
        if (!out.empty() && out.back() != '[') out += ' ';
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
}

std::string Utf8(const std::filesystem::path& path) {
    const std::u8string units = path.u8string();
    return {units.begin(), units.end()};
}

// A cell is one field of a tab-separated line.
std::string OneField(std::string text) {
    // A tab or line break inside a cell would split the copied line or its fields, so each one
    // becomes a space.
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return text;
}

}  // namespace

void FindResults::clear() {
    started_ = false;
    pattern_.clear();
    refusal_.clear();
    progress_ = {};
    unreadable_ = 0;
    files_.clear();
    // Index 0 of sections_ stays the empty name, which means no section.
    sections_.assign(1, "");
    unreadableSources_.clear();
    reasons_.clear();
    bytes_.clear();
    rows_.clear();
}

void FindResults::start(std::string shownPattern) {
    clear();
    started_ = true;
    pattern_ = std::move(shownPattern);
}

void FindResults::refuse(std::string line) {
    clear();
    refusal_ = std::move(line);
}

std::uint16_t FindResults::sectionIndex(const std::string& name) {
    if (name.empty()) return 0;
    const auto known = std::find(sections_.begin(), sections_.end(), name);
    if (known != sections_.end()) return static_cast<std::uint16_t>(known - sections_.begin());
    // Once 65536 names are kept, no new index fits in 16 bits, so any further new section shows as
    // none.
    if (sections_.size() > std::numeric_limits<std::uint16_t>::max()) return 0;
    sections_.push_back(name);
    return static_cast<std::uint16_t>(sections_.size() - 1);
}

void FindResults::add(SearchRun::Batch batch) {
    // Batches are ignored after refuse, or before any start.
    if (!started_) return;
    for (std::filesystem::path& file : batch.newFiles) files_.push_back(std::move(file));
    for (Finding& finding : batch.findings) {
        if (auto* found = std::get_if<HitFound>(&finding)) {
            const HitFound& hit = *found;
            Row row{};
            row.file = static_cast<std::uint32_t>(found->file);
            row.readable = true;
            row.section = sectionIndex(hit.section);
            // At most 255 bytes are kept on each side, the ones nearest the match: the end of
            // before and the start of after.
            row.beforeLength = static_cast<std::uint8_t>(std::min<std::size_t>(hit.before.size(), 255));
            row.afterLength = static_cast<std::uint8_t>(std::min<std::size_t>(hit.after.size(), 255));
            row.matchLength = static_cast<std::uint32_t>(hit.match.size());
            row.offset = hit.offset;
            row.rva = hit.rva.value_or(kNoRva);
            row.bytes = bytes_.size();
            bytes_.insert(bytes_.end(), hit.before.end() - row.beforeLength, hit.before.end());
            bytes_.insert(bytes_.end(), hit.match.begin(), hit.match.end());
            bytes_.insert(bytes_.end(), hit.after.begin(), hit.after.begin() + row.afterLength);
            rows_.push_back(row);
        } else {
            auto& unreadable = std::get<SourceUnreadable>(finding);
            Row row{};
            // For an unreadable source, file indexes both unreadableSources_ and reasons_, which
            // grow together.
            row.file = static_cast<std::uint32_t>(unreadableSources_.size());
            row.readable = false;
            unreadableSources_.push_back(std::move(unreadable.source));
            reasons_.push_back(std::move(unreadable.reason));
            rows_.push_back(row);
            ++unreadable_;
        }
    }
    // Progress is replaced, not added to, since each batch carries the totals as they stand.
    progress_ = batch.progress;
}

std::string FindResults::cell(std::size_t index, std::size_t column) const {
    if (index >= rows_.size()) return {};
    const Row& row = rows_[index];
    // Unreadable rows show only a path and a reason; their other columns stay empty.
    if (!row.readable) {
        switch (static_cast<Column>(column)) {
            case Column::File:
                return Utf8(unreadableSources_[row.file]);
            case Column::Context:
                return "无法读取：" + reasons_[row.file];
            default:
                return {};
        }
    }
    switch (static_cast<Column>(column)) {
        case Column::File:
            // Checked against the files received so far, so an index past them gives an empty
            // cell.
            return row.file < files_.size() ? Utf8(files_[row.file]) : std::string{};
        case Column::Offset:
            return Hex(row.offset);
        case Column::Section:
            return sections_[row.section];
        case Column::Rva:
            return row.rva == kNoRva ? std::string{} : Hex(row.rva);
        case Column::Context: {
            const std::span<const std::uint8_t> all(bytes_.data() + row.bytes,
                                                    row.beforeLength + row.matchLength + row.afterLength);
            std::string text;
            AppendBytes(text, all.first(row.beforeLength));
            // For example, before 01 02, match AA and after 03 give "01 02 [AA] 03"; with nothing
            // before, the text opens with "[".
            text += text.empty() ? "[" : " [";
            AppendBytes(text, all.subspan(row.beforeLength, row.matchLength));
            text += ']';
            AppendBytes(text, all.subspan(row.beforeLength + row.matchLength));
            return text;
        }
    }
    return {};
}

std::string FindResults::summary() const {
    if (!started_) return refusal_;
    const std::string hits = std::to_string(progress_.hits);
    const std::string files = std::to_string(progress_.filesSearched);
    // While the search runs, or after it was stopped, only the counts so far are shown.
    if (!progress_.finished || progress_.stopped) {
        return (progress_.finished ? "已取消。" + pattern_ : "正在查找 " + pattern_) + "：已查 " + files +
               " 个文件，找到 " + hits + " 处";
    }
    std::string line = pattern_ + "：在 " + files + " 个文件中找到 " + hits + " 处";
    if (progress_.hits == 1) line += "，唯一";
    if (unreadable_ != 0) line += "，" + std::to_string(unreadable_) + " 个无法读取";
    // Hit rows are all rows less the unreadable ones. Fewer of them than hits counted means the
    // list was cut, so the line says how many are listed.
    const std::uint64_t hitRows = rows_.size() - unreadable_;
    if (hitRows < progress_.hits) line += "，列出前 " + std::to_string(hitRows) + " 处";
    return line;
}

std::string FindResults::copyText(std::span<const std::size_t> selected) const {
    std::vector<std::size_t> order(selected.begin(), selected.end());
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    std::string text;
    for (const std::size_t row : order) {
        // The indexes are sorted, so once one is past the rows all the rest are too.
        if (row >= rows_.size()) break;
        for (std::size_t column = 0; column < kColumnCount; ++column) {
            if (column != 0) text += '\t';
            text += OneField(cell(row, column));
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace morvane::ui::find
