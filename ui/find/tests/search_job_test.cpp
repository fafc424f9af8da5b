// What the windows get from the search: signatures read from a box's text,
// and hits in files and folders made here.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "pe/tests/pe_fixtures.h"
#include "ui/find/search_job.h"

namespace morvane::ui::find {
namespace {

namespace fs = std::filesystem;

// ShownPattern reprints the read signature in one form: uppercase, two digits per byte, one space
// between bytes, and '?' for each unknown half.
TEST(SearchPattern, EveryWrittenFormReadsAsTheSameSignature) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // Unspaced text such as "8B?5F?89" is read two characters at a time into the bytes 8B, ?5, F?
    // and 89.
    const Case table[] = {
        {"8B ?5 F? 89", "8B ?5 F? 89"},
        {"8B?5F?89", "8B ?5 F? 89"},
        {"8b ?5 f? 89", "8B ?5 F? 89"},
        {"8B ?? 89", "8B ?? 89"},
        {"8B ? 89", "8B ?? 89"},  // a lone '?' is a whole byte
        {"  8B45  ?  89 ", "8B 45 ?? 89"},
        {"8B\r\n45\t89", "8B 45 89"},  // a box's lines: any white space parts bytes
    };
    for (const Case& c : table) {
        // Acceptance is checked first, so a refused text fails here and not only as a wrong shown
        // string.
        EXPECT_FALSE(RefusalOf(c.text).has_value()) << c.text;
        EXPECT_EQ(ShownPattern(c.text), c.shown) << c.text;
    }
}

TEST(SearchPattern, RefusalsNameTheirColumn) {
    struct Case {
        std::string text;
        int column;
        std::string what;
    };
    // Columns start at 1 with the first character. "8B 4G" is refused at the G in column 5, and
    // "8B 45F 89" is refused at the last digit of its odd run, column 6. A multi-byte character
    // counts as one column, reported at column 4 where it starts. Refusals of the whole text use
    // column 0.
    const Case table[] = {
        {"8B 4G", 5, "不是十六进制数字、? 或空白"},
        {"8B,45", 3, "不是十六进制数字、? 或空白"},
        {"8B \xD6\xD0", 4, "不是十六进制数字、? 或空白"},  // a Chinese character
        {"8B 45F 89", 6, "连写的数字是单数个"},
        {"?? ? ??", 0, "只有通配符"},
        {" \r\n ", 0, "没有内容"},
        {"", 0, "没有内容"},
    };
    for (const Case& c : table) {
        const auto refusal = RefusalOf(c.text);
        ASSERT_TRUE(refusal.has_value()) << c.text;
        EXPECT_EQ(refusal->column, c.column) << c.text;
        EXPECT_EQ(refusal->what, c.what) << c.text;
    }
}

// Records what a search reports.
class Recorder final : public SearchSink {
public:
    // Hit keeps copies of the spans a FileHit carries, so they can still be compared after found
    // returns.
    struct Hit {
        std::string file;
        std::uint64_t offset;
        std::vector<std::uint8_t> before, match, after;
        bool operator==(const Hit&) const = default;
    };
    // The file name alone is kept, and found tags each hit with the most recently started file.
    void fileStarted(const fs::path& file) override { current = file.filename().string(); started.push_back(current); }
    void found(const FileHit& hit) override {
        hits.push_back({current, hit.offset, {hit.before.begin(), hit.before.end()}, {hit.match.begin(), hit.match.end()},
                        {hit.after.begin(), hit.after.end()}});
        // places grows in step with hits, so the two vectors match index for index.
        places.push_back({std::string(hit.section), hit.rva});
    }
    void unreadable(const fs::path& source, std::string reason) override {
        unreadables.push_back(source.filename().string() + ": " + reason);
    }
    // The byte count must never go back, across files as well as within one.
    void progress(std::uint64_t done, std::uint64_t total) override {
        EXPECT_GE(done, searchedBytes);
        searchedBytes = done;
        totalBytes = total;
    }
    // With stopAfterFirstHit set, stopping turns true once any hit is recorded.
    bool stopping() const override { return stopAfterFirstHit && !hits.empty(); }

    std::uint64_t searchedBytes = 0, totalBytes = 0;
    std::string current;
    std::vector<std::string> started;
    std::vector<Hit> hits;
    struct Place {
        std::string section;
        std::optional<std::uint64_t> rva;
    };
    std::vector<Place> places;
    std::vector<std::string> unreadables;
    bool stopAfterFirstHit = false;
};

class SearchFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets its own folder, named after the test and cleared before and after, so
        // files left by an earlier run do not join the search.
        folder = fs::temp_directory_path() / (std::string("morvane-find-") + test->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path write(const fs::path& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path path = folder / name;
        // Parent folders are created, so names such as "dir/sub/c.bin" work.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    fs::path folder;
};

TEST_F(SearchFilesTest, OverlappingHitsWithTheirContextUpToTheFileEnds) {
    const fs::path file = write("a.bin", {0x01, 0xAA, 0xAA, 0xAA, 0x02});
    Recorder recorder;
    const fs::path sources[] = {file};
    // In 01 AA AA AA 02, the pattern "AA AA" hits at offsets 1 and 2, and the two hits overlap.
    // Context is cut at the file's ends: the first hit has only 01 before it, and the second has
    // only 02 after it.
    SearchFiles("AA AA", sources, recorder);
    EXPECT_EQ(recorder.hits, (std::vector<Recorder::Hit>{
                                 {"a.bin", 1, {0x01}, {0xAA, 0xAA}, {0xAA, 0x02}},
                                 {"a.bin", 2, {0x01, 0xAA}, {0xAA, 0xAA}, {0x02}},
                             }));
    // Both counts are 5: the bytes read, and the file size taken when the files were listed.
    EXPECT_EQ(recorder.searchedBytes, 5u);
    EXPECT_EQ(recorder.totalBytes, 5u);
}

// Files are read in blocks that end at every MiB: hits on either side of a block's end,
// across it, and with their context on the other side.
TEST_F(SearchFilesTest, HitsAtEveryPlaceAroundABlockBoundary) {
    // This must equal the search's block size for the planted offsets to sit at block ends.
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    std::vector<std::uint8_t> bytes(kBlock * 3 + 100);
    std::mt19937 random(7);
    // Filler stays below 0x80, so it never contains 8B and cannot make extra hits. The fixed seed
    // gives the same file on every run.
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random() % 0x80);  // never 8B, C3 or 9x
    // Ending just before a block's end, starting at it, and across it by one
    // and by two bytes (one boundary each, so that no two overlap).
    const std::vector<std::uint64_t> planted{0,          kBlock - 20,     kBlock - 3,        kBlock,
                                             2 * kBlock - 2, 3 * kBlock - 1, bytes.size() - 3};
    // The 3-byte pattern planted at kBlock - 3 ends on the block's last byte, at kBlock it starts
    // the next block, at 2 * kBlock - 2 it crosses by one byte, and at 3 * kBlock - 1 it crosses
    // by two. Offsets 0 and bytes.size() - 3 test the file's two ends.
    for (const std::uint64_t at : planted) {
        bytes[at] = 0x8B;
        bytes[at + 1] = 0xC3;
        bytes[at + 2] = 0x9F;
    }
    const fs::path file = write("big.bin", bytes);
    Recorder recorder;
    const fs::path sources[] = {file};
    // "9?" leaves the low half free, so the third byte 9F matches on its high half alone.
    SearchFiles("8B C3 9?", sources, recorder);
    std::vector<std::uint64_t> offsets;
    for (const auto& hit : recorder.hits) {
        offsets.push_back(hit.offset);
        const auto at = static_cast<std::ptrdiff_t>(hit.offset);
        const auto context = static_cast<std::ptrdiff_t>(kContextBytes);
        const auto size = static_cast<std::ptrdiff_t>(bytes.size());
        // Expected context is cut from the whole file and clamped to its ends. A hit near a block
        // end must therefore bring context from the other side of that end.
        EXPECT_EQ(hit.before, std::vector<std::uint8_t>(bytes.begin() + std::max<std::ptrdiff_t>(at - context, 0),
                                                        bytes.begin() + at))
            << hit.offset;
        EXPECT_EQ(hit.after, std::vector<std::uint8_t>(bytes.begin() + at + 3,
                                                       bytes.begin() + std::min(size, at + 3 + context)))
            << hit.offset;
    }
    // Offsets come in file order, each once, so no hit is reported twice across a boundary.
    EXPECT_EQ(offsets, planted);
}

TEST_F(SearchFilesTest, FoldersFileByFileInNameOrderAndUnreadableSourcesSayWhy) {
    write("dir/b.bin", {0x41});
    write("dir/a.bin", {0x00, 0x41});
    write("dir/sub/c.bin", {0x41, 0x41});
    const fs::path loose = write("loose.bin", {0x41});
    Recorder recorder;
    const fs::path sources[] = {folder / "dir", folder / "missing.bin", loose};
    SearchFiles("41", sources, recorder);
    // A folder's files are sorted by path, so the order is dir/a.bin, dir/b.bin, then
    // dir/sub/c.bin. The loose file follows in source order. missing.bin never starts because it
    // cannot be opened.
    EXPECT_EQ(recorder.started, (std::vector<std::string>{"a.bin", "b.bin", "c.bin", "loose.bin"}));
    std::vector<std::string> hitFiles;
    for (const auto& hit : recorder.hits) hitFiles.push_back(hit.file + "@" + std::to_string(hit.offset));
    EXPECT_EQ(hitFiles, (std::vector<std::string>{"a.bin@1", "b.bin@0", "c.bin@0", "c.bin@1", "loose.bin@0"}));
    ASSERT_EQ(recorder.unreadables.size(), 1u);
    // Only the name prefix is checked, because the reason text can come from the system's error
    // message.
    EXPECT_EQ(recorder.unreadables[0].rfind("missing.bin: ", 0), 0u) << recorder.unreadables[0];
    // 1 + 2 + 2 + 1 bytes over the four readable files. missing.bin adds nothing, since its size
    // cannot be read.
    EXPECT_EQ(recorder.searchedBytes, 6u);
    EXPECT_EQ(recorder.totalBytes, 6u);
}

// HexOf turns text into a signature of its bytes, two uppercase digits each with no spaces, which
// the reader takes as even-length runs.
std::string HexOf(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : text) {
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        // The mask keeps only the low four bits, so a signed char still indexes within kDigits.
        hex += kDigits[c & 0xF];
    }
    return hex;
}

// Texts in an image's sections are placed where the linker put their symbols;
// a file that only looks like an image is searched as plain bytes.
TEST_F(SearchFilesTest, HitsInPeImagesNameTheirSectionAndRva) {
    struct Marker {
        const char* symbol;
        const char* text;
        const char* section;
    };
    const Marker markers[] = {
        {"read_only_marker", "section map: read-only data", ".rdata"},
        {"writable_marker", "section map: writable data", ".data"},
        {"small_marker", "section map: own section", ".small"},
    };
    for (const pe::testing::Fixture& fixture : {pe::testing::Pe32Fixture(), pe::testing::Pe64Fixture()}) {
        SCOPED_TRACE(fixture.name);
        const fs::path image = write("image.dll", std::vector<std::uint8_t>(fixture.image.begin(), fixture.image.end()));
        for (const Marker& marker : markers) {
            Recorder recorder;
            const fs::path sources[] = {image};
            SearchFiles(HexOf(marker.text), sources, recorder);
            ASSERT_EQ(recorder.hits.size(), 1u) << marker.text;
            // Each marker text occurs once in the image. Its offset comes from the fixture's own
            // search, and its RVA is the symbol's linked address less the linked base.
            EXPECT_EQ(recorder.hits[0].offset, fixture.Find(marker.text)) << marker.text;
            EXPECT_EQ(recorder.places[0].section, marker.section) << marker.text;
            EXPECT_EQ(recorder.places[0].rva, fixture.Symbol(marker.symbol) - fixture.linkedBase) << marker.text;
        }
        // "MZ" at the start, in the headers: an RVA but no section.
        Recorder headers;
        const fs::path sources[] = {image};
        // 4D 5A at offset 0 lies in the headers, so the hit has RVA 0 and no section name.
        SearchFiles("4D 5A", sources, headers);
        ASSERT_FALSE(headers.hits.empty());
        EXPECT_EQ(headers.places[0].section, "");
        EXPECT_EQ(headers.places[0].rva, 0u);
    }
    const fs::path lookalike = write("lookalike.bin", {'M', 'Z', 0x41, 0x42});
    Recorder plain;
    const fs::path sources[] = {lookalike};
    // The hit at offset 2 in this four-byte file carries neither a section nor an RVA.
    SearchFiles("41 42", sources, plain);
    ASSERT_EQ(plain.places.size(), 1u);
    EXPECT_EQ(plain.places[0].section, "");
    EXPECT_FALSE(plain.places[0].rva.has_value());
}

TEST_F(SearchFilesTest, AStoppingSinkEndsTheSearch) {
    const fs::path first = write("1.bin", {0x41, 0x41});
    const fs::path second = write("2.bin", {0x41});
    Recorder recorder;
    recorder.stopAfterFirstHit = true;
    const fs::path sources[] = {first, second};
    // stopping is polled only before each block and each file, so the search still reports both
    // hits in 1.bin's single block, but 2.bin never starts.
    SearchFiles("41", sources, recorder);
    EXPECT_EQ(recorder.started, std::vector<std::string>{"1.bin"});
}

}  // namespace
}  // namespace morvane::ui::find
