// A whole search over a system in memory: files, directories, standard input
// and processes; failures of each; PE files placed by their section table;
// progress and a sink that cancels.
#include <gtest/gtest.h>

#include <sstream>

#include "search/fake_sources.h"
#include "search/search.h"
#include "search/tests/search_testing.h"

extern const unsigned char search_fixture_image[];
extern const std::size_t search_fixture_image_size;
extern const unsigned char search_fixture_symbols[];
extern const std::size_t search_fixture_symbols_size;

namespace morvane::search {
namespace {

using namespace testing;

// What reached the sink, one line per event, so a test compares whole stories.
class Record final : public ResultSink {
public:
    std::size_t stopAfterHits = SIZE_MAX;
    std::uint64_t cancelAfterBytes = UINT64_MAX;
    std::vector<std::string> lines;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;

    bool OnHit(const FoundHit& hit) override {
        std::ostringstream line;
        line << std::string(hit.source) << " " << std::hex << hit.offset << " p" << hit.pattern;
        if (hit.image) line << " [" << std::string(hit.image->section) << " " << hit.image->rva << " " << hit.image->address << "]";
        if (hit.module) line << " {" << std::string(hit.module->module) << " " << hit.module->offset << "}";
        lines.push_back(line.str());
        return --stopAfterHits > 0;
    }
    void OnSourceError(std::string_view source, std::string_view reason) override {
        lines.push_back("error " + std::string(source) + ": " + std::string(reason));
    }
    void OnSourceDone(std::string_view source, std::uint64_t hits) override {
        lines.push_back("done " + std::string(source) + " " + std::to_string(hits));
    }
    void OnRegionsSkipped(std::string_view source, std::uint64_t regions, std::uint64_t bytes) override {
        lines.push_back("skipped " + std::string(source) + " " + std::to_string(regions) + " " + std::to_string(bytes));
    }
    bool OnProgress(std::uint64_t done, std::uint64_t total) override {
        progress.emplace_back(done, total);
        return done < cancelAfterBytes;
    }
};

const std::string kCode = "\x55\x8B\x45\xF8\x89\x45\xFC\x8B\x55\xF0";

std::vector<std::string> SearchIn(FakeSources& system, const SourceRequest& request, Record& record,
                             const std::vector<std::string>& patterns = {"8B ?5 F?"}) {
    std::vector<Pattern> read;
    for (const std::string& p : patterns) read.push_back(Read(p));
    const PatternSet set(read);
    Search(set, request, system, record);
    return record.lines;
}

TEST(Search, ReadsFilesDirectoriesAndStandardInputInTheOrderGiven) {
    FakeSources system;
    system.files["a.bin"].bytes = kCode;
    system.files["dir/x.bin"].bytes = "\x8B\x05\xF1";
    system.files["dir/sub/y.bin"].bytes = kCode;
    system.files["dir/link.bin"].bytes = kCode;  // a link found in a walk is not followed
    system.links.insert("dir/link.bin");
    system.standardInput = std::string("\x00\x8B\x15\xFF", 4);
    Record record;
    const std::vector<std::string> expected = {
        "a.bin 1 p0", "a.bin 7 p0", "done a.bin 2",
        "dir/sub/y.bin 1 p0", "dir/sub/y.bin 7 p0", "done dir/sub/y.bin 2",
        "dir/x.bin 0 p0", "done dir/x.bin 1",
        "standard input 1 p0", "done standard input 1"};
    EXPECT_EQ(SearchIn(system, {{"a.bin", "dir", "-"}, true, {}}, record), expected);
    // Without -r a directory is an error, and the others are still read.
    Record flat;
    const std::vector<std::string> expectedFlat = {"error dir: Is a directory", "a.bin 1 p0", "a.bin 7 p0", "done a.bin 2"};
    EXPECT_EQ(SearchIn(system, {{"dir", "a.bin"}, false, {}}, flat), expectedFlat);
    // No path at all: standard input.
    Record none;
    EXPECT_EQ(SearchIn(system, {}, none), (std::vector<std::string>{"standard input 1 p0", "done standard input 1"}));
}

TEST(Search, GoesOnPastSourcesThatCannotBeRead) {
    FakeSources system;
    system.files["locked.bin"] = {kCode, "Permission denied"};
    system.files["broken.bin"] = {kCode + std::string(5000, '\0') + kCode, "", 4096};
    system.files["good.bin"].bytes = kCode;
    system.files["tree/a.bin"].bytes = kCode;
    system.badDirectories["tree/closed"] = "Permission denied";
    Record record;
    // Errors come in the order of the sources, those of walks too.
    const std::vector<std::string> expected = {
        "error missing.bin: No such file or directory",
        "error locked.bin: Permission denied",
        // The hits before the failure are kept.
        "broken.bin 1 p0", "broken.bin 7 p0", "done broken.bin 2", "error broken.bin: Input/output error",
        "good.bin 1 p0", "good.bin 7 p0", "done good.bin 2",
        "tree/a.bin 1 p0", "tree/a.bin 7 p0", "done tree/a.bin 2", "error tree/closed: Permission denied"};
    EXPECT_EQ(SearchIn(system, {{"missing.bin", "locked.bin", "broken.bin", "good.bin", "tree"}, true, {}}, record), expected);
}

struct Fixture {
    std::string image{reinterpret_cast<const char*>(search_fixture_image), search_fixture_image_size};
    std::string symbols{reinterpret_cast<const char*>(search_fixture_symbols), search_fixture_symbols_size};

    // The address the linker gave a symbol, from the symbol table nm printed.
    std::uint64_t Symbol(const std::string& name) const {
        std::istringstream lines(symbols);
        for (std::string address, type, shown; lines >> address >> type >> shown;)
            if (shown == name) return std::stoull(address, nullptr, 16);
        ADD_FAILURE() << "no symbol " << name;
        return 0;
    }
};

std::string Hex(const std::string& text) {
    std::string hex;
    for (const unsigned char c : text) hex += "0123456789ABCDEF"[c >> 4], hex += "0123456789ABCDEF"[c & 15];
    return hex;
}

TEST(Search, PlacesHitsInAPeFileByItsSectionTable) {
    // The fixture is linked at 0x180000000; each marker lies in its own section.
    const Fixture fixture;
    const std::uint64_t base = 0x180000000;
    struct Marker {
        std::string text, symbol, section;
    };
    const Marker markers[] = {{"section map: read-only data", "read_only_marker", ".rdata"},
                              {"section map: writable data", "writable_marker", ".data"},
                              {"section map: own section", "small_marker", ".small"}};
    FakeSources system;
    system.files["sections.dll"].bytes = fixture.image;
    system.standardInput = fixture.image;
    system.block = 100;  // the headers arrive in many pieces
    for (const Marker& m : markers) {
        const std::uint64_t address = fixture.Symbol(m.symbol);
        std::ostringstream place;
        place << std::hex << " p0 [" << m.section << " " << address - base << " " << address << "]";
        const std::size_t offset = fixture.image.find(m.text);
        ASSERT_NE(offset, std::string::npos);
        std::ostringstream at;
        at << std::hex << offset;
        Record record;
        // A file and the same bytes on standard input, whose size is unknown.
        const std::vector<std::string> expected = {"sections.dll " + at.str() + place.str(), "done sections.dll 1",
                                                   "standard input " + at.str() + place.str(), "done standard input 1"};
        EXPECT_EQ(SearchIn(system, {{"sections.dll", "-"}, false, {}}, record, {Hex(m.text)}), expected) << m.text;
    }
    // The headers have RVAs but no section: "PE\0\0" lies at e_lfanew.
    Record headers;
    const std::size_t lfanew = static_cast<unsigned char>(fixture.image[60]) | static_cast<unsigned char>(fixture.image[61]) << 8;
    std::ostringstream signature;
    signature << std::hex << "sections.dll " << lfanew << " p0 [ " << lfanew << " " << base + lfanew << "]";
    EXPECT_EQ(SearchIn(system, {{"sections.dll"}, false, {}}, headers, {"50 45 00 00"}),
              (std::vector<std::string>{signature.str(), "done sections.dll 1"}));
}

TEST(Search, SearchesADamagedPeFileAsBytes) {
    const Fixture fixture;
    const std::string marker = "section map: own section";
    const std::size_t lfanew = static_cast<unsigned char>(fixture.image[60]) | static_cast<unsigned char>(fixture.image[61]) << 8;
    struct Damage {
        const char* name;
        std::size_t at;
        std::string bytes;
    };
    const Damage damages[] = {
        {"no PE signature", lfanew, "XX"},
        // Headers said to lie far past the file's end: read to the end, then no map.
        {"e_lfanew past the end", 60, std::string("\x00\x00\x30\x00", 4)},
        {"a file cut inside its section table", 0, ""},
    };
    for (const Damage& d : damages) {
        FakeSources system;
        std::string image = fixture.image;
        if (d.bytes.empty()) image = image.substr(0, lfanew + 24 + 240 + 20) + std::string(4000, '\0') + marker;
        else image.replace(d.at, d.bytes.size(), d.bytes);
        system.files["damaged.dll"].bytes = image;
        system.block = 64;
        Record record;
        std::ostringstream expected;
        expected << "damaged.dll " << std::hex << image.find(marker) << " p0";
        EXPECT_EQ(SearchIn(system, {{"damaged.dll"}, false, {}}, record, {Hex(marker)}),
                  (std::vector<std::string>{expected.str(), "done damaged.dll 1"}))
            << d.name;
    }
}

TEST(Search, ReadsAProcessRegionByRegionAndSkipsWhatCannotBeRead) {
    FakeSources system;
    auto& regions = system.processes[42].regions;
    const auto add = [&](std::uint64_t address, std::string module, std::uint64_t moduleOffset, std::string bytes,
                         std::size_t readable = SIZE_MAX) {
        FakeSources::Region region;
        region.region.address = address;
        region.region.size = bytes.size();
        region.region.module = std::move(module);
        region.region.moduleOffset = moduleOffset;
        region.bytes = std::move(bytes);
        region.readable = readable;
        regions.push_back(std::move(region));
    };
    // A module whose two regions lie side by side: a hit may straddle them.
    add(0x10000, "/usr/lib/libx.so", 0, std::string(0xFFE, '\0') + "\x8B\x45");
    add(0x11000, "/usr/lib/libx.so", 0x2000, "\xF8" + std::string(0xFFF, '\0'));
    // Heap far away: a hit, then memory that goes away.
    std::string heap(0x3000, '\0');
    heap.replace(0x10, 3, "\x8B\x55\xF0");
    heap.replace(0x2800, 3, "\x8B\x55\xF0");
    add(0x7F0000, "", 0, heap, 0x2000);
    // After a gap the stream starts anew: these bytes do not join the ones before.
    add(0x900000, "", 0, "\x55\xF0" + std::string(14, '\0'));
    Record record;
    const std::vector<std::string> expected = {"pid 42 10ffe p0 {/usr/lib/libx.so ffe}", "pid 42 7f0010 p0",
                                               "skipped pid 42 1 4096", "done pid 42 2"};
    EXPECT_EQ(SearchIn(system, {{}, false, 42}, record), expected);
    EXPECT_EQ(record.progress.back(), (std::pair<std::uint64_t, std::uint64_t>(0x4010, 0x5010)));

    Record missing;
    EXPECT_EQ(SearchIn(system, {{}, false, 7}, missing), (std::vector<std::string>{"error pid 7: no such process"}));
}

TEST(Search, ReportsProgressAndStopsWhenTheSinkSaysSo) {
    FakeSources system;
    system.files["a.bin"].bytes = std::string(10000, '\x8B') + kCode;
    system.files["b.bin"].bytes = kCode;
    system.block = 4096;
    Record whole;
    SearchIn(system, {{"a.bin", "b.bin"}, false, {}}, whole);
    const std::uint64_t total = 10000 + 2 * kCode.size();
    ASSERT_FALSE(whole.progress.empty());
    EXPECT_EQ(whole.progress.back(), std::make_pair(total, total));
    EXPECT_TRUE(std::is_sorted(whole.progress.begin(), whole.progress.end()));

    // Cancelled after the first block: nothing of the second file is read.
    Record cancelled;
    cancelled.cancelAfterBytes = 1;
    const auto lines = SearchIn(system, {{"a.bin", "b.bin"}, false, {}}, cancelled);
    EXPECT_EQ(cancelled.progress.size(), 1u);
    EXPECT_EQ(lines, (std::vector<std::string>{"done a.bin 0"}));

    // Stopped by a hit.
    Record stopped;
    stopped.stopAfterHits = 1;
    EXPECT_EQ(SearchIn(system, {{"a.bin", "b.bin"}, false, {}}, stopped), (std::vector<std::string>{"a.bin 2711 p0", "done a.bin 1"}));
}

}  // namespace
}  // namespace morvane::search
