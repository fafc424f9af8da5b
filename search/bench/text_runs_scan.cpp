// The text-run scanner over files, for the strings benchmark: one line per
// run (offset, encoding, characters, bytes, margin, zero characters around it
// as "az" (after one, terminated by one), the characters' own score, text as
// UTF-8), tab separated. --shift N lowers every threshold by N quarter bits, so the
// candidates just below the line show with a negative margin. --plain reads
// every region, without the quick pass.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "search/text_run_scanner.h"

namespace {

using morvane::search::RunEncoding;
using morvane::search::TextRun;

// Gives the encoding column its label; a value outside the four cases prints "?".
const char* Name(RunEncoding e) {
    switch (e) {
        case RunEncoding::Gbk: return "gbk";
        case RunEncoding::Utf16Le: return "utf-16le";
        case RunEncoding::Utf8: return "utf-8";
        case RunEncoding::Ascii: return "ascii";
    }
    return "?";
}

void PutUtf8(std::string& out, char32_t c) {
    // A tab inside the text becomes a space so it cannot split the tab-separated columns.
    if (c == '\t') c = ' ';
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

class LineSink final : public morvane::search::TextRunSink {
public:
    explicit LineSink(bool quiet) : quiet_(quiet), judge_({}) {}
    void Take(const TextRun& run) override {
        ++runs;
        // With --quiet each run is still counted for the closing summary, but no line is built or
        // printed.
        if (quiet_) return;
        line_.clear();
        for (char32_t c : run.characters) PutUtf8(line_, c);
        // ASCII runs are weighed in the GBK lane; the other encodings are weighed in their own.
        const RunEncoding lane = run.encoding == RunEncoding::Ascii ? RunEncoding::Gbk : run.encoding;
        std::printf("%llu\t%s\t%zu\t%llu\t%d\t%c%c\t%d\t%s\n", static_cast<unsigned long long>(run.offset),
                    Name(run.encoding), run.characters.size(), static_cast<unsigned long long>(run.byteLength),
                    run.margin, run.afterZero ? 'a' : '-', run.terminated ? 'z' : '-',
                    judge_.Weigh(lane, run.characters).score, line_.c_str());
    }
    unsigned long long runs = 0;

private:
    bool quiet_;
    morvane::search::TextJudge judge_;
    std::string line_;
};

}  // namespace

int main(int argc, char** argv) {
    morvane::search::ScanSettings settings;
    std::size_t block = 1 << 16;
    bool quiet = false;
    int i = 1;
    // Options are read up to the first argument that does not begin with '-'; an unknown option,
    // or one missing its value, prints the usage and exits with 2.
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const std::string a = argv[i];
        // The value is negated, so "--shift 8" stores -8 in thresholdShift.
        if (a == "--shift" && i + 1 < argc) settings.thresholdShift = -std::atoi(argv[++i]);
        else if (a == "--all") settings.all = true;
        else if (a == "--quiet") quiet = true;
        else if (a == "--plain") settings.filter = false;
        else if (a == "--block" && i + 1 < argc) block = std::strtoul(argv[++i], nullptr, 10);
        else if (a == "-n" && i + 1 < argc) settings.minChars = static_cast<unsigned>(std::atoi(argv[++i]));
        else if (a == "--encoding" && i + 1 < argc) {
            const std::string e = argv[++i];
            // Each flag is set only when the name matches, so naming one encoding turns the other
            // two off, and a name that matches none turns all three off.
            settings.gbk = e == "gbk";
            settings.utf16le = e == "utf-16le";
            settings.utf8 = e == "utf-8";
        } else {
            std::fprintf(stderr, "usage: text_runs_scan [--shift N] [--all] [--plain] [--quiet] [--block N] [-n MIN] [--encoding E] FILE\n");
            return 2;
        }
    }
    // Exactly one argument must be left after the options: the file to scan.
    if (i + 1 != argc) {
        std::fprintf(stderr, "text_runs_scan: one file\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[i], "rb");
    if (!f) {
        std::perror(argv[i]);
        return 2;
    }
    LineSink sink(quiet);
    morvane::search::TextRunScanner scanner(settings, sink);
    std::vector<std::uint8_t> buffer(block);
    std::uint64_t offset = 0;
    const auto begin = std::chrono::steady_clock::now();
    // Each block is scanned with its offset in the file, so a run reports an absolute position;
    // when reading stops, offset holds the total byte count.
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0; offset += n)
        scanner.Scan({buffer.data(), n}, offset);
    // Finish is called once, after the last block has been scanned.
    scanner.Finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::fclose(f);
    // The summary goes to stderr, keeping stdout for run lines; the throughput is the total bytes
    // in MiB divided by the time spent reading and scanning.
    std::fprintf(stderr, "%llu runs, %.1f MiB in %.3f s: %.1f MiB/s\n", sink.runs, offset / 1048576.0, seconds,
                 offset / 1048576.0 / seconds);
    return 0;
}
