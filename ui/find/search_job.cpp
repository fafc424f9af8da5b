// search_job.h over the project's search library: the pattern read by the
// same reader as `morvane-cli find`, the files and folders read and matched by
// its search, hits placed in PE images by its section map, and what it reports
// passed on to the window's sink as it arrives.
#include "ui/find/search_job.h"

#include <string>

#include "search/pattern.h"
#include "search/search.h"

namespace morvane::ui::find {
namespace {

namespace fs = std::filesystem;
using Fault = search::PatternFault::Kind;

// What the results window says of each fault.
struct FaultWords {
    Fault kind;
    const char* what;
};
constexpr FaultWords kFaultWords[] = {
    {Fault::Empty, "没有内容"},
    {Fault::BadCharacter, "不是十六进制数字、? 或空白"},
    {Fault::OddDigits, "连写的数字是单数个"},
    {Fault::OnlyWildcards, "只有通配符"},
};

std::string Utf8(const fs::path& path) {
    const std::u8string units = path.u8string();
    return {units.begin(), units.end()};
}

fs::path PathOf(std::string_view utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// Passes what the library reports on to the window's sink. The library names
// no file before its first hit, so a file counts as started at its first hit
// or, without hits, once it is done.
class Relay final : public search::ResultSink {
public:
    explicit Relay(SearchSink& sink) : sink_(sink) {}

    bool OnHit(const search::FoundHit& hit) override {
        start(hit.source);
        FileHit shown;
        shown.offset = hit.offset;
        if (hit.image) {
            shown.section = hit.image->section;
            shown.rva = hit.image->rva;
        }
        shown.before = hit.before;
        shown.match = hit.match;
        shown.after = hit.after;
        sink_.found(shown);
        return !sink_.stopping();
    }

    void OnSourceDone(std::string_view source, std::uint64_t) override {
        start(source);
        started_ = false;
    }

    void OnSourceError(std::string_view source, std::string_view reason) override {
        sink_.unreadable(PathOf(source), std::string(reason));
    }

    bool OnProgress(std::uint64_t done, std::uint64_t total) override {
        sink_.progress(done, total);
        return !sink_.stopping();
    }

private:
    void start(std::string_view source) {
        if (started_) return;
        started_ = true;
        sink_.fileStarted(PathOf(source));
    }

    SearchSink& sink_;
    bool started_ = false;
};

}  // namespace

std::optional<PatternRefusal> RefusalOf(std::string_view text) {
    const search::PatternReading reading = search::ReadPattern(text);
    if (reading.pattern) return std::nullopt;
    PatternRefusal refusal{static_cast<int>(reading.fault.column), ""};
    for (const FaultWords& words : kFaultWords) {
        if (words.kind == reading.fault.kind) refusal.what = words.what;
    }
    return refusal;
}

std::string ShownPattern(std::string_view text) {
    const search::PatternReading reading = search::ReadPattern(text);
    return reading.pattern ? search::FormatPattern(*reading.pattern) : std::string();
}

void SearchFiles(std::string_view text, std::span<const fs::path> sources, SearchSink& sink) {
    search::PatternReading reading = search::ReadPattern(text);
    if (!reading.pattern || sources.empty()) return;  // no sources would mean standard input to the library
    const search::PatternSet patterns({std::move(*reading.pattern)});
    search::SourceRequest request;
    request.recursive = true;
    for (const fs::path& source : sources) request.paths.push_back(Utf8(source));
    search::SearchOptions options;
    options.context = kContextBytes;
    Relay relay(sink);
    search::Search(patterns, request, search::RealSources(), relay, options);
}

}  // namespace morvane::ui::find
