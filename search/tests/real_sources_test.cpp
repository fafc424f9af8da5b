// The real system's sources on this machine's files: small files read, large
// ones mapped, both giving every byte; a file cut short while mapped reported,
// not a crash; directories listed in order; failures with their reasons.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "search/sources.h"

namespace morvane::search {
namespace {

namespace fs = std::filesystem;

class RealSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Unique to this run, so runs of the native, 32-bit and Windows builds side by side never meet.
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        std::string name = "search-sources-";
        name += std::to_string(now);
        dir_ = fs::temp_directory_path() / name;
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static std::string ReadAll(ByteReader& reader) {
        std::string all;
        for (auto piece = reader.Next(); !piece.empty(); piece = reader.Next()) all.append(piece.begin(), piece.end());
        return all;
    }
    fs::path dir_;
};

TEST_F(RealSourcesTest, GivesEveryByteOfSmallAndLargeFiles) {
    // Read below 4 MiB, mapped in windows of 8 MiB above: both sides of the
    // change, and a file of two windows and a few bytes.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1000}, std::size_t{(4u << 20) - 1}, std::size_t{(16u << 20) + 3}}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 24);
        const std::string path = Write(std::to_string(size) + ".bin", bytes);
        const PathInfo info = RealSources().Describe(path);
        EXPECT_EQ(info.kind, PathKind::File);
        EXPECT_EQ(info.size, size);
        const auto reader = RealSources().OpenFile(path);
        EXPECT_EQ(reader->Size(), std::optional<std::uint64_t>(size));
        EXPECT_TRUE(ReadAll(*reader) == bytes) << size;
    }
}

// Not under qemu's user mode (the 32-bit Linux build's tests), which hands the
// retried access the emulator's own mapping rather than the zero pages.
#if !defined(_WIN32) && !(defined(__linux__) && defined(__i386__))
TEST_F(RealSourcesTest, ReportsAFileCutShortWhileMapped) {
    const std::string path = Write("shrinking.bin", std::string(16u << 20, 'x'));
    const auto reader = RealSources().OpenFile(path);
    const std::span<const std::uint8_t> window = reader->Next();
    ASSERT_GT(window.size(), 2u << 20);
    fs::resize_file(path, 1u << 20);
    // The bytes past the new end read as zeros instead of faulting.
    EXPECT_EQ(window[0], 'x');
    EXPECT_EQ(window[(1u << 20) - 1], 'x');
    EXPECT_EQ(window[(2u << 20) + 5], 0);
    EXPECT_THROW(reader->Next(), SourceError);
}
#endif

TEST_F(RealSourcesTest, ListsDirectoriesAndNamesFailures) {
    Write("tree/b.bin", "b");
    Write("tree/a.bin", "a");
    Write("tree/sub/c.bin", "c");
    const std::string tree = (dir_ / "tree").string();
    EXPECT_EQ(RealSources().ListDirectory(tree), (std::vector<std::string>{"a.bin", "b.bin", "sub"}));
    EXPECT_EQ(RealSources().Describe(tree).kind, PathKind::Directory);
    EXPECT_EQ(RealSources().Describe(JoinPath(tree, "none")).kind, PathKind::Missing);
    EXPECT_FALSE(RealSources().IsLink(JoinPath(tree, "a.bin")));
    EXPECT_THROW(RealSources().OpenFile(JoinPath(tree, "none")), SourceError);
    EXPECT_THROW(RealSources().OpenFile(tree), SourceError);
    EXPECT_THROW(RealSources().ListDirectory(JoinPath(tree, "none")), SourceError);
#if !defined(_WIN32)
    fs::create_symlink(dir_ / "tree" / "sub", dir_ / "tree" / "loop");
    EXPECT_TRUE(RealSources().IsLink(JoinPath(tree, "loop")));
#endif
}

TEST(JoinPath, NamesAFileFoundInAFolderAsTheFolderIsWritten) {
    const struct {
        const char* directory;
        const char* expected;
    } cases[] = {
        {"", "a.bin"},
        {"dir", "dir/a.bin"},
        {"dir/", "dir/a.bin"},
        {"d/sub", "d/sub/a.bin"},
#ifdef _WIN32
        {"C:\\d\\sub", "C:\\d\\sub\\a.bin"},
        {"C:\\", "C:\\a.bin"},
#endif
    };
    for (const auto& c : cases) EXPECT_EQ(JoinPath(c.directory, "a.bin"), c.expected) << c.directory;
}

TEST(RealProcesses, RefuseAProcessThatIsNotThere) {
    EXPECT_THROW(RealSources().OpenProcess(0x7FFFFFF0), SourceError);
}

}  // namespace
}  // namespace morvane::search
