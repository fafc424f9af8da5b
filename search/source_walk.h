// Reading every source a request names, one after another, as streams of
// bytes: the files listed first (directories walked), each file's PE headers
// read before its first byte is passed on, a process's regions in order of
// address. What reads the stream (the finder, the text-run scanner) is a
// SourceStream; each thing it finds is placed (section, RVA and address in a
// PE file; module and offset in a process) by the walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pe/section_map.h"
#include "search/sources.h"

namespace morvane::search {

struct SourceRequest {
    // Files (and with recursive, directories) in the order given; none, or
    // "-", means standard input.
    std::vector<std::string> paths;
    bool recursive = false;
    // The memory of this process instead of paths.
    std::optional<std::uint32_t> pid;
};

// Where a find in a PE file lies once the image is mapped.
struct ImagePlace {
    std::string_view section;  // empty in the headers
    std::uint32_t rva = 0;
    std::uint64_t address = 0;  // at the image's preferred base
};

// Where a find in a process's memory lies in the file mapped there.
struct ModulePlace {
    std::string_view module;
    std::uint64_t offset = 0;
};

struct Placement {
    std::optional<ImagePlace> image;    // in a PE file, outside its overlay
    std::optional<ModulePlace> module;  // in a process, where a file is mapped
};

// What a walk tells besides the finds themselves, which each kind of search
// hands over its own way.
class SourceEvents {
public:
    virtual ~SourceEvents() = default;
    // A source that could not be opened or read (after some of it, maybe);
    // the search goes on with the next one.
    virtual void OnSourceError(std::string_view source, std::string_view reason) = 0;
    // A source read to its end (or to where the search stopped) with this many finds.
    virtual void OnSourceDone(std::string_view source, std::uint64_t hits) { (void)source, (void)hits; }
    // Regions of a process that went away or could not be read while it was
    // searched, skipped; called once per process when there were any.
    virtual void OnRegionsSkipped(std::string_view source, std::uint64_t regions, std::uint64_t bytes) {
        (void)source, (void)regions, (void)bytes;
    }
    // Bytes read so far of all sources, and the total when every size is
    // known beforehand (0 otherwise). Called after each block. False stops
    // the search.
    virtual bool OnProgress(std::uint64_t done, std::uint64_t total) { return (void)done, (void)total, true; }
};

struct SearchSummary {
    std::uint64_t hits = 0;
    std::size_t sources = 0;        // searched, wholly or in part
    std::size_t failedSources = 0;  // reported to OnSourceError
    bool stopped = false;           // by the sink
};

// Reads one stream at a time: Start at the offset of its first byte, the
// bytes in order, Finish at its end or at a gap. False from Feed or Finish
// stops the walk.
class SourceStream {
public:
    virtual ~SourceStream() = default;
    virtual void Start(std::uint64_t offset) = 0;
    virtual bool Feed(std::span<const std::uint8_t> piece) = 0;
    virtual bool Finish() = 0;
};

class SourceWalk {
public:
    SourceWalk(SourceSystem& system, SourceEvents& events) : system_(system), events_(events) {}
    SourceWalk(const SourceWalk&) = delete;
    SourceWalk& operator=(const SourceWalk&) = delete;

    void Read(const SourceRequest& request, SourceStream& stream);

    // For the stream, while it reads: the source's name as the events get it,
    // where an offset lies, and a find counted (false: stopped).
    std::string_view Source() const { return source_; }
    Placement Place(std::uint64_t offset) const;
    bool Counted(bool goOn);
    bool Stopped() const { return summary_.stopped; }

    const SearchSummary& summary() const { return summary_; }

private:
    struct Listed;
    void ReadPaths(const SourceRequest& request, SourceStream& stream);
    void ReadProcess(std::uint32_t pid, SourceStream& stream);
    void ReadFile(const std::string& path, SourceStream& stream);
    void Walk(const std::string& directory, std::vector<Listed>& files);
    void Fail(const std::string& source, std::string_view reason);
    void BeginSource(std::string name);
    void EndSource();
    bool Progress(std::size_t bytes);

    SourceSystem& system_;
    SourceEvents& events_;
    SearchSummary summary_;
    std::string source_;
    std::uint64_t sourceHits_ = 0;
    std::uint64_t done_ = 0, total_ = 0;
    std::optional<pe::SectionMap> map_;
    std::vector<MemoryRegion> regions_;
};

// A name found in a directory, joined to the directory's path.
std::string JoinPath(const std::string& directory, const std::string& name);

}  // namespace morvane::search
