/*
 * Runs a search job on its own thread and gathers what it reports into one pending Batch guarded
 * by a mutex; the window's thread takes that batch whole with take. The Sink is the job's only way
 * in: it appends files and findings and updates progress. stop only sets an atomic flag, which the
 * job polls through stopping. When the job returns or throws, the thread publishes the final hit
 * count and marks the progress finished.
 */
#include "ui/find/search_run.h"

#include <exception>
#include <utility>

namespace morvane::ui::find {

// Lives on the searching thread. Hits are counted here and handed over under
// the lock only while they are kept, so a pattern that hits at every byte
// costs the search no lock per hit once the limit is reached.
class SearchRun::Sink final : public SearchSink {
public:
    explicit Sink(SearchRun& run) : run_(run) {}

    void fileStarted(const std::filesystem::path& file) override {
        std::lock_guard lock(run_.mutex_);
        // Every hit so far lies in earlier files, so the count is published as it stands.
        run_.pending_.progress.hits = hits_;  // all of the files before it
        run_.pending_.newFiles.push_back(file);
        // The new file's index is its place in the run's file list, and the hits that follow name
        // it.
        file_ = run_.pending_.progress.filesSearched++;
    }

    void found(const FileHit& hit) override {
        ++hits_;
        // Hits past the limit are counted without taking the lock.
        if (kept_ >= run_.hitLimit_) return;
        ++kept_;
        std::lock_guard lock(run_.mutex_);
        run_.pending_.findings.emplace_back(std::in_place_type<HitFound>, HitFound::Of(file_, hit));
        run_.pending_.progress.hits = hits_;
    }

    void unreadable(const std::filesystem::path& source, std::string reason) override {
        std::lock_guard lock(run_.mutex_);
        run_.pending_.findings.emplace_back(std::in_place_type<SourceUnreadable>, SourceUnreadable{source, std::move(reason)});
    }

    void progress(std::uint64_t done, std::uint64_t total) override {
        std::lock_guard lock(run_.mutex_);
        run_.pending_.progress.bytesSearched = done;
        run_.pending_.progress.bytesPlanned = total;
        run_.pending_.progress.hits = hits_;
    }

    bool stopping() const override { return run_.stopRequested_.load(std::memory_order_relaxed); }

    void publishHits() {
        std::lock_guard lock(run_.mutex_);
        // found never publishes hits past the limit, so the final count is written here.
        run_.pending_.progress.hits = hits_;
    }

private:
    SearchRun& run_;
    std::size_t file_ = 0;
    std::uint64_t hits_ = 0;
    std::size_t kept_ = 0;
};

SearchRun::SearchRun(std::string pattern, std::vector<std::filesystem::path> sources, std::size_t hitLimit, Job job)
    : pattern_(std::move(pattern)), sources_(std::move(sources)), hitLimit_(hitLimit) {
    thread_ = std::thread([this, job = std::move(job)] {
        Sink sink(*this);
        try {
            job(pattern_, sources_, sink);
        } catch (const std::exception& failure) {
            // A job that throws is reported as a source with an empty path, whose reason is the
            // exception's message.
            sink.unreadable({}, failure.what());
        }
        sink.publishHits();
        std::lock_guard lock(mutex_);
        pending_.progress.finished = true;
        // Records whether a stop was asked for before the end, so a search that ran to its end and
        // one that was cancelled can be told apart.
        pending_.progress.stopped = stopRequested_.load();
    });
}

SearchRun::~SearchRun() {
    // The flag is set first, so the join waits only until the job next asks stopping.
    stop();
    if (thread_.joinable()) thread_.join();
}

void SearchRun::stop() { stopRequested_.store(true, std::memory_order_relaxed); }

bool SearchRun::finished() {
    std::lock_guard lock(mutex_);
    return pending_.progress.finished;
}

SearchRun::Batch SearchRun::take() {
    std::lock_guard lock(mutex_);
    Batch taken;
    taken.newFiles = std::exchange(pending_.newFiles, {});
    taken.findings = std::exchange(pending_.findings, {});
    // Progress is copied, not reset, because it holds running totals.
    taken.progress = pending_.progress;
    return taken;
}

}  // namespace morvane::ui::find
