// One search over every source: the list of files made first (directories
// walked), then each source read once through the finder, hits placed and
// passed on.
#include "search/search.h"

#include <algorithm>

#include "pe/section_map.h"

namespace morvane::search {
namespace {

constexpr std::string_view kStandardInput = "standard input";
// Bytes of process memory read at a time.
constexpr std::size_t kMemoryBlock = 1u << 20;

// A source to read, or one that failed while the list was made, reported in its turn.
struct Listed {
    std::string path;  // "-" for standard input
    std::uint64_t size = 0;
    std::string error;
};

class Run final : public HitSink {
public:
    Run(const PatternSet& patterns, SourceSystem& system, ResultSink& sink, const SearchOptions& options)
        : finder_(patterns, options.context, options.kernel), system_(system), sink_(sink) {}

    void SearchPaths(const SourceRequest& request) {
        std::vector<Listed> files;
        std::vector<std::string> paths = request.paths;
        if (paths.empty()) paths.push_back("-");
        bool sized = true;
        for (const std::string& path : paths) {
            if (path == "-") {
                files.push_back({path, 0, ""});
                sized = false;
                continue;
            }
            const PathInfo info = system_.Describe(path);
            if (info.kind == PathKind::Directory && request.recursive) Walk(path, files);
            else if (info.kind == PathKind::Directory) files.push_back({path, 0, "Is a directory"});
            else files.push_back({path, info.size, ""});
        }
        if (sized)
            for (const Listed& file : files) total_ += file.size;
        for (const Listed& file : files) {
            if (summary_.stopped) break;
            if (!file.error.empty()) Fail(file.path, file.error);
            else SearchFile(file.path);
        }
    }

    void SearchProcess(std::uint32_t pid) {
        const std::string name = "pid " + std::to_string(pid);
        std::unique_ptr<ProcessMemory> memory;
        try {
            memory = system_.OpenProcess(pid);
        } catch (const SourceError& error) {
            Fail(name, error.what());
            return;
        }
        regions_ = memory->Regions();
        for (const MemoryRegion& region : regions_) total_ += region.size;
        BeginSource(name);
        std::vector<std::uint8_t> buffer(kMemoryBlock);
        std::uint64_t skipped = 0, skippedBytes = 0;
        bool streaming = false;
        std::uint64_t next = 0;  // the address after the last byte fed
        for (const MemoryRegion& region : regions_) {
            // Adjacent regions are one stream, so a hit may straddle them.
            if (!streaming || region.address != next) {
                if (streaming && !finder_.Finish(*this)) break;
                finder_.Start(region.address);
                streaming = true;
            }
            std::uint64_t at = region.address;
            const std::uint64_t end = region.address + region.size;
            while (at < end) {
                const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - at));
                const std::size_t got = memory->Read(at, std::span(buffer).first(want));
                if (got > 0 && !finder_.Feed(std::span(buffer).first(got), *this)) break;
                at += got;
                if (!Progress(got)) break;
                if (got < want) {
                    // Gone or unreadable from here on: the rest of the region is skipped.
                    ++skipped;
                    skippedBytes += end - at;
                    if (!finder_.Finish(*this)) break;
                    streaming = false;
                    break;
                }
            }
            if (summary_.stopped) break;
            next = end;
        }
        if (streaming && !summary_.stopped) finder_.Finish(*this);
        if (skipped > 0) sink_.OnRegionsSkipped(name, skipped, skippedBytes);
        EndSource();
        regions_.clear();
    }

    SearchSummary summary() const { return summary_; }

private:
    void Fail(const std::string& source, std::string_view reason) {
        ++summary_.failedSources;
        sink_.OnSourceError(source, reason);
    }

    void Walk(const std::string& directory, std::vector<Listed>& files) {
        std::vector<std::string> names;
        try {
            names = system_.ListDirectory(directory);
        } catch (const SourceError& error) {
            files.push_back({directory, 0, error.what()});
            return;
        }
        for (const std::string& name : names) {
            const std::string path = JoinPath(directory, name);
            // Links inside a walk are left alone, so no walk runs in circles.
            if (system_.IsLink(path)) continue;
            const PathInfo info = system_.Describe(path);
            if (info.kind == PathKind::Directory) Walk(path, files);
            else if (info.kind == PathKind::File) files.push_back({path, info.size, ""});
        }
    }

    void SearchFile(const std::string& path) {
        const bool standardInput = path == "-";
        const std::string name = standardInput ? std::string(kStandardInput) : path;
        std::unique_ptr<ByteReader> reader;
        try {
            reader = standardInput ? system_.OpenStandardInput() : system_.OpenFile(path);
        } catch (const SourceError& error) {
            Fail(name, error.what());
            return;
        }
        bool began = false;
        try {
            // The PE headers come first: read until they are whole, so the
            // map is known before the first hit is placed.
            std::vector<std::uint8_t> head;
            std::span<const std::uint8_t> first = reader->Next();
            bool ended = first.empty();
            if (!ended && pe::HeaderBytesNeeded(first) > first.size()) {
                head.assign(first.begin(), first.end());
                while (pe::HeaderBytesNeeded(head) > head.size()) {
                    const std::span<const std::uint8_t> more = reader->Next();
                    if (more.empty()) {
                        ended = true;
                        break;
                    }
                    head.insert(head.end(), more.begin(), more.end());
                }
                first = head;
            }
            map_ = pe::ReadSectionMap(first, reader->Size());
            BeginSource(name);
            began = true;
            finder_.Start(0);
            if (!first.empty() && (!finder_.Feed(first, *this) || !Progress(first.size()))) return EndSource();
            while (!ended) {
                const std::span<const std::uint8_t> piece = reader->Next();
                if (piece.empty()) break;
                if (!finder_.Feed(piece, *this) || !Progress(piece.size())) return EndSource();
            }
            finder_.Finish(*this);
            EndSource();
        } catch (const SourceError& error) {
            // Hits before the failure have been reported; those still waiting for
            // their context are reported with what there is.
            if (began) {
                finder_.Finish(*this);
                EndSource();
            }
            Fail(name, error.what());
        }
    }

    void BeginSource(std::string name) {
        source_ = std::move(name);
        sourceHits_ = 0;
        ++summary_.sources;
    }

    void EndSource() {
        sink_.OnSourceDone(source_, sourceHits_);
        map_.reset();
    }

    bool Progress(std::size_t bytes) {
        done_ += bytes;
        if (!sink_.OnProgress(done_, total_)) summary_.stopped = true;
        return !summary_.stopped;
    }

    bool OnHit(const Hit& hit) override {
        FoundHit found;
        found.source = source_;
        found.offset = hit.offset;
        found.pattern = hit.pattern;
        found.before = hit.before, found.match = hit.match, found.after = hit.after;
        if (map_) {
            if (const auto place = map_->AtFileOffset(hit.offset))
                found.image = ImagePlace{place->section ? std::string_view(place->section->name) : std::string_view(),
                                         place->rva, place->address};
        }
        if (!regions_.empty()) {
            // The region holding the hit's first byte.
            const auto after = std::upper_bound(regions_.begin(), regions_.end(), hit.offset,
                                                [](std::uint64_t a, const MemoryRegion& r) { return a < r.address; });
            if (after != regions_.begin()) {
                const MemoryRegion& region = *(after - 1);
                if (!region.module.empty() && hit.offset - region.address < region.size)
                    found.module = ModulePlace{region.module, region.moduleOffset + (hit.offset - region.address)};
            }
        }
        ++sourceHits_;
        ++summary_.hits;
        if (!sink_.OnHit(found)) summary_.stopped = true;
        return !summary_.stopped;
    }

    Finder finder_;
    SourceSystem& system_;
    ResultSink& sink_;
    SearchSummary summary_;
    std::string source_;
    std::uint64_t sourceHits_ = 0;
    std::uint64_t done_ = 0, total_ = 0;
    std::optional<pe::SectionMap> map_;
    std::vector<MemoryRegion> regions_;
};

}  // namespace

SearchSummary Search(const PatternSet& patterns, const SourceRequest& request, SourceSystem& system, ResultSink& sink,
                     const SearchOptions& options) {
    Run run(patterns, system, sink, options);
    if (request.pid) run.SearchProcess(*request.pid);
    else run.SearchPaths(request);
    return run.summary();
}

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    const char last = directory.back();
    if (last == '/' || last == '\\') return directory + name;
    return directory + "/" + name;
}

}  // namespace morvane::search
