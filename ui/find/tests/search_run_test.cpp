// The search thread and what it hands over, with jobs that stand for searches.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "ui/find/search_run.h"

namespace morvane::ui::find {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The array has static storage, so the span in each FileHit outlives HitAt. The run copies the
// bytes into the vector that HitFound keeps.
constexpr std::uint8_t kMatched[] = {0xAB};

FileHit HitAt(std::uint64_t offset) {
    FileHit hit;
    hit.offset = offset;
    hit.match = kMatched;
    hit.section = ".text";
    return hit;
}

// Takes until the run has finished, gathering every batch into one.
SearchRun::Batch TakeAll(SearchRun& run) {
    SearchRun::Batch all;
    // Polls up to 2000 times, 5 ms apart, before failing. Each take hands over only what arrived
    // since the last take, so paths and findings are appended and progress is replaced by the
    // latest.
    for (int i = 0; i < 2000; ++i) {
        SearchRun::Batch batch = run.take();
        all.newFiles.insert(all.newFiles.end(), batch.newFiles.begin(), batch.newFiles.end());
        for (Finding& finding : batch.findings) all.findings.push_back(std::move(finding));
        all.progress = batch.progress;
        if (all.progress.finished) return all;
        std::this_thread::sleep_for(5ms);
    }
    ADD_FAILURE() << "the run did not finish";
    return all;
}

TEST(SearchRun, HandsOverEverythingInOrder) {
    // The third argument caps the hits kept, as the limit test below shows with 10.
    SearchRun run("AB", {"a", "dir"}, 100, [](std::string_view pattern, std::span<const fs::path> sources, SearchSink& sink) {
        EXPECT_EQ(pattern, "AB");
        ASSERT_EQ(sources.size(), 2u);
        sink.fileStarted("a");
        sink.found(HitAt(1));
        sink.progress(10, 30);
        std::this_thread::sleep_for(20ms);  // the window takes a batch meanwhile
        sink.fileStarted("dir/b");
        sink.unreadable("dir/b", "gone");
        sink.fileStarted("dir/c");
        sink.found(HitAt(2));
        sink.found(HitAt(3));
        sink.progress(30, 30);
    });
    const SearchRun::Batch all = TakeAll(run);
    // Each fileStarted adds one path, and HitFound.file is an index into them, so hits reported
    // after dir/c carry file 2.
    EXPECT_EQ(all.newFiles, (std::vector<fs::path>{"a", "dir/b", "dir/c"}));
    ASSERT_EQ(all.findings.size(), 4u);
    EXPECT_EQ(std::get<HitFound>(all.findings[0]).file, 0u);
    EXPECT_EQ(std::get<HitFound>(all.findings[0]).offset, 1u);
    EXPECT_EQ(std::get<HitFound>(all.findings[0]).match, std::vector<std::uint8_t>{0xAB});
    EXPECT_EQ(std::get<HitFound>(all.findings[0]).section, ".text");
    EXPECT_EQ(std::get<SourceUnreadable>(all.findings[1]).source, "dir/b");
    EXPECT_EQ(std::get<HitFound>(all.findings[2]).file, 2u);
    EXPECT_EQ(std::get<HitFound>(all.findings[3]).offset, 3u);
    // bytesPlanned takes the total from the last progress call. filesSearched counts fileStarted
    // calls, including the unreadable dir/b. hits counts found calls only.
    EXPECT_EQ(all.progress.bytesPlanned, 30u);
    EXPECT_EQ(all.progress.filesSearched, 3u);
    EXPECT_EQ(all.progress.bytesSearched, 30u);
    EXPECT_EQ(all.progress.hits, 3u);
    EXPECT_FALSE(all.progress.stopped);
}

// A job that searches until it is told to stop, as a search of a huge file does.
void SearchUntilStopped(std::string_view, std::span<const fs::path>, SearchSink& sink) {
    sink.fileStarted("huge");
    // Byte counts grow with a total of 0 until stopping turns true.
    for (std::uint64_t done = 1; !sink.stopping(); ++done) {
        sink.progress(done, 0);
        std::this_thread::sleep_for(1ms);
    }
}

TEST(SearchRun, StopEndsTheSearchAndSaysSo) {
    SearchRun run("AB", {"huge"}, 10, SearchUntilStopped);
    std::this_thread::sleep_for(30ms);
    // After 30 ms the job is still looping, so a take shows it unfinished.
    EXPECT_FALSE(run.take().progress.finished);
    run.stop();
    const SearchRun::Batch all = TakeAll(run);
    EXPECT_TRUE(all.progress.finished);
    EXPECT_TRUE(all.progress.stopped);
    // Bytes reported before the stop stay in the final progress.
    EXPECT_GT(all.progress.bytesSearched, 0u);
}

TEST(SearchRun, DestroyingARunStopsItAndWaitsForItsThread) {
    bool ended = false;
    {
        SearchRun run("AB", {"huge"}, 10, [&](std::string_view p, std::span<const fs::path> s, SearchSink& sink) {
            SearchUntilStopped(p, s, sink);
            ended = true;
        });
        std::this_thread::sleep_for(10ms);
    }
    // ended is set only after the job returns, so seeing it true once the block closes shows that
    // destroying the run stopped the job and waited for its thread.
    EXPECT_TRUE(ended);
}

TEST(SearchRun, HitsPastTheLimitAreCountedNotKept) {
    SearchRun run("AB", {"f"}, 10, [](std::string_view, std::span<const fs::path>, SearchSink& sink) {
        sink.fileStarted("f");
        for (std::uint64_t i = 0; i < 1000; ++i) sink.found(HitAt(i));
        sink.unreadable("f", "cut short");  // reasons are always kept
        sink.progress(1000, 1000);
    });
    const SearchRun::Batch all = TakeAll(run);
    // With a limit of 10, hits 0 to 9 are kept and the other 990 are only counted. The unreadable
    // finding follows at index 10.
    ASSERT_EQ(all.findings.size(), 11u);
    EXPECT_EQ(std::get<HitFound>(all.findings[9]).offset, 9u);
    EXPECT_TRUE(std::holds_alternative<SourceUnreadable>(all.findings[10]));
    EXPECT_EQ(all.progress.hits, 1000u);
}

TEST(SearchRun, AFailingSearchEndsWithItsReason) {
    SearchRun run("AB", {"f"}, 10, [](std::string_view, std::span<const fs::path>, SearchSink& sink) {
        sink.fileStarted("f");
        // The exception becomes a SourceUnreadable carrying its message, and the run still reaches
        // finished.
        throw std::runtime_error("out of luck");
    });
    const SearchRun::Batch all = TakeAll(run);
    ASSERT_EQ(all.findings.size(), 1u);
    EXPECT_EQ(std::get<SourceUnreadable>(all.findings[0]).reason, "out of luck");
    EXPECT_TRUE(all.progress.finished);
}

}  // namespace
}  // namespace morvane::ui::find
