// The walk over a request's sources: the list of files made first
// (directories walked), then each source read once into the stream, and each
// find placed on request.
#include "search/source_walk.h"

#include <algorithm>

namespace morvane::search {
namespace {

constexpr std::string_view kStandardInput = "standard input";
// Bytes of process memory read at a time.
constexpr std::size_t kMemoryBlock = 1u << 20;

}  // namespace

// A source to read, or one that failed while the list was made, reported in its turn.
struct SourceWalk::Listed {
    std::string path;  // "-" for standard input
    std::uint64_t size = 0;
    std::string error;
};

void SourceWalk::Read(const SourceRequest& request, SourceStream& stream) {
    if (request.pid) ReadProcess(*request.pid, stream);
    else ReadPaths(request, stream);
}

void SourceWalk::ReadPaths(const SourceRequest& request, SourceStream& stream) {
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
        else ReadFile(file.path, stream);
    }
}

void SourceWalk::ReadProcess(std::uint32_t pid, SourceStream& stream) {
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
        // Adjacent regions are one stream, so a find may straddle them.
        if (!streaming || region.address != next) {
            if (streaming && !stream.Finish()) break;
            stream.Start(region.address);
            streaming = true;
        }
        std::uint64_t at = region.address;
        const std::uint64_t end = region.address + region.size;
        while (at < end) {
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - at));
            const std::size_t got = memory->Read(at, std::span(buffer).first(want));
            if (got > 0 && !stream.Feed(std::span(buffer).first(got))) break;
            at += got;
            if (!Progress(got)) break;
            if (got < want) {
                // Gone or unreadable from here on: the rest of the region is skipped.
                ++skipped;
                skippedBytes += end - at;
                if (!stream.Finish()) break;
                streaming = false;
                break;
            }
        }
        if (summary_.stopped) break;
        next = end;
    }
    if (streaming && !summary_.stopped) stream.Finish();
    if (skipped > 0) events_.OnRegionsSkipped(name, skipped, skippedBytes);
    EndSource();
    regions_.clear();
}

void SourceWalk::Fail(const std::string& source, std::string_view reason) {
    ++summary_.failedSources;
    events_.OnSourceError(source, reason);
}

void SourceWalk::Walk(const std::string& directory, std::vector<Listed>& files) {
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

void SourceWalk::ReadFile(const std::string& path, SourceStream& stream) {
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
        // map is known before the first find is placed.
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
        stream.Start(0);
        if (!first.empty() && (!stream.Feed(first) || !Progress(first.size()))) return EndSource();
        while (!ended) {
            const std::span<const std::uint8_t> piece = reader->Next();
            if (piece.empty()) break;
            if (!stream.Feed(piece) || !Progress(piece.size())) return EndSource();
        }
        stream.Finish();
        EndSource();
    } catch (const SourceError& error) {
        // Finds before the failure have been reported; those still waiting
        // for what follows them are reported with what there is.
        if (began) {
            stream.Finish();
            EndSource();
        }
        Fail(name, error.what());
    }
}

void SourceWalk::BeginSource(std::string name) {
    source_ = std::move(name);
    sourceHits_ = 0;
    ++summary_.sources;
}

void SourceWalk::EndSource() {
    events_.OnSourceDone(source_, sourceHits_);
    map_.reset();
}

bool SourceWalk::Progress(std::size_t bytes) {
    done_ += bytes;
    if (!events_.OnProgress(done_, total_)) summary_.stopped = true;
    return !summary_.stopped;
}

Placement SourceWalk::Place(std::uint64_t offset) const {
    Placement found;
    if (map_) {
        if (const auto place = map_->AtFileOffset(offset))
            found.image = ImagePlace{place->section ? std::string_view(place->section->name) : std::string_view(),
                                     place->rva, place->address};
    }
    if (!regions_.empty()) {
        // The region holding the find's first byte.
        const auto after = std::upper_bound(regions_.begin(), regions_.end(), offset,
                                            [](std::uint64_t a, const MemoryRegion& r) { return a < r.address; });
        if (after != regions_.begin()) {
            const MemoryRegion& region = *(after - 1);
            if (!region.module.empty() && offset - region.address < region.size)
                found.module = ModulePlace{region.module, region.moduleOffset + (offset - region.address)};
        }
    }
    return found;
}

bool SourceWalk::Counted(bool goOn) {
    ++sourceHits_;
    ++summary_.hits;
    if (!goOn) summary_.stopped = true;
    return !summary_.stopped;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    const char last = directory.back();
    if (last == '/' || last == '\\') return directory + name;
    // Windows users read C:\dir\a.bin, not C:\dir/a.bin: a folder written
    // with backslashes gets one before the names found in it.
#ifdef _WIN32
    if (directory.find('\\') != std::string::npos) return directory + "\\" + name;
#endif
    return directory + "/" + name;
}

}  // namespace morvane::search
