// Text runs over a system in memory: a PE file's runs placed as find places
// its hits, a process's regions read as one stream where they touch, sources
// that fail among others, and a sink that stops.
#include <gtest/gtest.h>

#include <sstream>

#include "search/fake_sources.h"
#include "search/tests/scan_helpers.h"
#include "search/text_search.h"

// The fixture's PE image, and a symbol listing of it with one "hex-address type name" per line, as
// the lambda in the first test parses it.
extern const unsigned char search_fixture_image[];
extern const std::size_t search_fixture_image_size;
extern const unsigned char search_fixture_symbols[];
extern const std::size_t search_fixture_symbols_size;

namespace morvane::search {
namespace {

using namespace testing;

// What reached the sink, one line per event.
class RunRecord final : public TextRunResultSink {
public:
    // OnRun counts this down once per run and stops the search when it reaches zero. So SIZE_MAX
    // never stops the search, and 1 stops it after the first run.
    std::size_t stopAfterRuns = SIZE_MAX;
    std::vector<std::string> lines;

    bool OnRun(const FoundTextRun& found) override {
        std::ostringstream line;
        line << std::string(found.source) << " " << std::hex << found.run.offset << " ";
        // ASCII characters print as themselves and any other as one '*'. Offsets, RVAs and module
        // offsets all print in hex, because std::hex stays set on the stream.
        for (const char32_t c : found.run.characters) line << (c < 0x80 ? static_cast<char>(c) : '*');
        if (found.image) line << " [" << std::string(found.image->section) << " " << found.image->rva << "]";
        if (found.module) line << " {" << std::string(found.module->module) << " " << found.module->offset << "}";
        lines.push_back(line.str());
        return --stopAfterRuns > 0;
    }
    void OnSourceError(std::string_view source, std::string_view reason) override {
        lines.push_back("error " + std::string(source) + ": " + std::string(reason));
    }
    void OnSourceDone(std::string_view source, std::uint64_t runs) override {
        lines.push_back("done " + std::string(source) + " " + std::to_string(runs));
    }
};

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Eleven bytes that, by every expectation below, yield no run of their own. Each text placed after
// them and a zero starts at kCode.size() + 1.
const std::string kCode = "\x55\x8B\x45\xF8\x89\x45\xFC\x8B\x55\xF0\xC3";
// 文件已保存 in GBK: five characters, shown as five stars.
const std::string kSaved = Text(GbkBytes("文件已保存"));

// Runs one search, with default settings unless some are given, and returns every line the sink
// saw, in order.
std::vector<std::string> RunsIn(FakeSources& system, const SourceRequest& request, RunRecord& record,
                                ScanSettings settings = {}) {
    FindTextRuns(settings, request, system, record);
    return record.lines;
}

TEST(TextSearch, PlacesRunsInAPeFileAsFindPlacesHits) {
    const std::string image(reinterpret_cast<const char*>(search_fixture_image), search_fixture_image_size);
    const std::string symbols(reinterpret_cast<const char*>(search_fixture_symbols), search_fixture_symbols_size);
    const auto symbol = [&](const std::string& name) {
        std::istringstream lines(symbols);
        for (std::string address, type, shown; lines >> address >> type >> shown;)
            if (shown == name) return std::stoull(address, nullptr, 16);
        ADD_FAILURE() << "no symbol " << name;
        // Returns 0 after recording the failure, so the test goes on and the expected line then
        // fails to match.
        return 0ull;
    };
    // Subtracted from each symbol's address to give the RVA the expected line carries.
    const std::uint64_t base = 0x180000000;
    FakeSources system;
    system.files["sections.dll"].bytes = image;
    system.block = 100;  // the headers, and the texts, arrive in pieces
    ScanSettings all;
    all.all = true;
    RunRecord record;
    const auto lines = RunsIn(system, {{"sections.dll"}, false, {}}, record, all);
    for (const auto& [text, name, section] : {std::tuple{"section map: read-only data", "read_only_marker", ".rdata"},
                                              std::tuple{"section map: writable data", "writable_marker", ".data"},
                                              std::tuple{"section map: own section", "small_marker", ".small"}}) {
        std::ostringstream line;
        line << "sections.dll " << std::hex << image.find(text) << " " << text << " [" << section << " "
             << symbol(name) - base << "]";
        // Checks only that each line appears somewhere, so other runs the image yields do not fail
        // the test.
        EXPECT_NE(std::find(lines.begin(), lines.end(), line.str()), lines.end()) << line.str();
    }
}

TEST(TextSearch, ReadsTouchingRegionsAsOneStreamAndNamesTheirModule) {
    FakeSources system;
    // The text straddles two regions that touch; a third lies apart, so a
    // text cut by the gap is two halves, each too short to tell.
    const std::string first = kCode + '\0' + kSaved.substr(0, 4), second = kSaved.substr(4) + '\0' + kCode;
    const auto region = [](std::uint64_t address, const std::string& bytes, const std::string& module,
                           std::uint64_t moduleOffset) {
        FakeSources::Region r;
        r.region.address = address;
        r.region.size = bytes.size();
        r.region.module = module;
        r.region.moduleOffset = moduleOffset;
        r.bytes = bytes;
        return r;
    };
    FakeSources::Process process;
    process.regions.push_back(region(0x10000, first, "/lib/a.so", 0x200));
    // Starts where the first region ends, so the two touch and the text split across them reads as
    // one run of five characters.
    process.regions.push_back(region(0x10000 + first.size(), second, "/lib/a.so", 0x200 + first.size()));
    // Ends at 0x20000 while the next region starts at 0x20010, sixteen bytes apart. Its two
    // characters and the next region's three are never joined, and the default minimum of four
    // characters rejects each half.
    process.regions.push_back(region(0x20000 - 4, kSaved.substr(0, 4), "", 0));
    process.regions.push_back(region(0x20010, kSaved.substr(4) + '\0', "", 0));
    system.processes[42] = process;
    RunRecord record;
    std::ostringstream line;
    // kCode is 11 bytes, so the run starts after it and its zero: 0x10000 + 12 = 0x1000c in the
    // process, and 0x200 + 12 = 0x20c in the module.
    line << "pid 42 " << std::hex << 0x10000 + kCode.size() + 1 << " ***** {/lib/a.so " << 0x200 + kCode.size() + 1 << "}";
    EXPECT_EQ(RunsIn(system, {{}, false, 42}, record), (std::vector<std::string>{line.str(), "done pid 42 1"}));
}

TEST(TextSearch, GoesOnPastSourcesThatFailAndStopsWhenTheSinkSays) {
    FakeSources system;
    // kCode, a zero, the ten GBK bytes, a zero, then kCode again: 34 bytes, with the text at
    // offset 12.
    const std::string withText = kCode + '\0' + kSaved + '\0' + kCode;
    system.files["a.bin"].bytes = withText;
    // Fails with this reason, and by the expectation below it yields no run and no done line.
    system.files["locked.bin"] = {withText, "Permission denied"};
    // Past the first 64 bytes, which the walk reads whole to tell a PE file.
    system.files["broken.bin"] = {withText + withText + withText, "", 2 * withText.size()};
    system.files["b.bin"].bytes = withText + withText;
    // The text's offset in the first copy of withText: 12, printed as "c".
    const std::string at = [] {
        std::ostringstream o;
        o << std::hex << kCode.size() + 1;
        return o.str();
    }();
    // The text's offset in the second copy: 34 + 12 = 46, printed as "2e".
    const std::string again = [&] {
        std::ostringstream o;
        o << std::hex << withText.size() + kCode.size() + 1;
        return o.str();
    }();
    RunRecord record;
    // Sources are taken in request order, and a failure ends only its own source. broken.bin
    // reports the two runs before its failing point and its done line ahead of its error.
    // missing.bin, absent from the fake, reports not found.
    EXPECT_EQ(RunsIn(system, {{"a.bin", "locked.bin", "broken.bin", "missing.bin", "b.bin"}, false, {}}, record),
              (std::vector<std::string>{"a.bin " + at + " *****", "done a.bin 1", "error locked.bin: Permission denied",
                                        "broken.bin " + at + " *****", "broken.bin " + again + " *****",
                                        "done broken.bin 2",
                                        "error broken.bin: Input/output error", "error missing.bin: No such file or directory",
                                        "b.bin " + at + " *****", "b.bin " + again + " *****", "done b.bin 2"}));
    RunRecord stopping;
    // The sink's first run returns false, so the search ends there. b.bin's done line counts that
    // one run, and a.bin is never read.
    stopping.stopAfterRuns = 1;
    EXPECT_EQ(RunsIn(system, {{"b.bin", "a.bin"}, false, {}}, stopping),
              (std::vector<std::string>{"b.bin " + at + " *****", "done b.bin 1"}));
}

}  // namespace
}  // namespace morvane::search
