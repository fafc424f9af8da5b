// A search through files on a thread of its own. The window that shows it
// takes, now and then, what has been found since it last looked; nothing here
// touches a window, so the window's thread never waits for a disk.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "ui/find/search_job.h"

namespace morvane::ui::find {

// A hit kept for the window, with copies of what the search pointed to.
struct HitFound {
    std::size_t file = 0;  // index into the files started, counted over the whole run
    std::uint64_t offset = 0;
    std::string section;
    std::optional<std::uint64_t> rva;
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> match;
    std::vector<std::uint8_t> after;

    static HitFound Of(std::size_t file, const FileHit& hit) {
        return {file, hit.offset, std::string(hit.section), hit.rva, {hit.before.begin(), hit.before.end()},
                {hit.match.begin(), hit.match.end()}, {hit.after.begin(), hit.after.end()}};
    }
};

struct SourceUnreadable {
    std::filesystem::path source;
    std::string reason;
};

using Finding = std::variant<HitFound, SourceUnreadable>;

struct SearchProgress {
    std::uint64_t filesSearched = 0;  // started, wholly searched or not
    std::uint64_t bytesSearched = 0;
    std::uint64_t bytesPlanned = 0;  // 0 while not known
    std::uint64_t hits = 0;  // all of them, also those past the limit
    bool finished = false;   // the search has ended, stopped or not
    bool stopped = false;    // it ended because it was asked to
};

class SearchRun {
public:
    using Job = std::function<void(std::string_view pattern, std::span<const std::filesystem::path> sources,
                                   SearchSink& sink)>;

    // Starts at once. Hits past hitLimit are counted but not kept, so no
    // source can fill the memory with them.
    SearchRun(std::string pattern, std::vector<std::filesystem::path> sources, std::size_t hitLimit,
              Job job = SearchFiles);
    // Stops the search and waits for its thread.
    ~SearchRun();
    SearchRun(const SearchRun&) = delete;
    SearchRun& operator=(const SearchRun&) = delete;

    // Asks the search to end; it does between two blocks of a file.
    void stop();
    // True once the search has ended, stopped or not.
    bool finished();

    struct Batch {
        std::vector<std::filesystem::path> newFiles;  // started since the last take, in order
        std::vector<Finding> findings;                // in the order they were found
        SearchProgress progress;                      // as it stands now
    };
    // What has arrived since the last take.
    Batch take();

private:
    class Sink;

    const std::string pattern_;
    const std::vector<std::filesystem::path> sources_;
    const std::size_t hitLimit_;
    std::atomic<bool> stopRequested_{false};
    std::mutex mutex_;
    Batch pending_;  // guarded by mutex_
    std::thread thread_;
};

}  // namespace morvane::ui::find
