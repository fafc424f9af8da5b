// A system in memory for the tests of the search and of the command line:
// files and directories by path, standard input, processes with regions, and
// every kind of failure a real one shows. Reads end at the cuts the test asks
// for as well as every `block` bytes.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "search/sources.h"

namespace morvane::search::testing {

// The system's state is its public fields, which a test fills in before the calls. Readers and
// process memories it hands out keep references to the map entries they read and to this object.
// So both must outlive them, and an open file's bytes must not change while it is read.
class FakeSources final : public SourceSystem {
public:
    struct File {
        std::string bytes;
        std::string openError;               // non-empty: opening fails with this reason
        // Example: with 10 bytes and failAfter 4, the first Next gives bytes 0 to 3 and the second
        // throws. A failAfter at or past the end never fails.
        std::size_t failAfter = SIZE_MAX;    // reading fails once this many bytes have been read
    };
    struct Region {
        MemoryRegion region;
        std::string bytes;                  // as long as region.size
        // Read copies nothing from this offset on, so a read that starts there returns 0.
        std::size_t readable = SIZE_MAX;    // reads fail from this offset in the region on
    };
    struct Process {
        std::vector<Region> regions;
    };

    // Any file whose name begins with path plus "/" makes that path a directory. For example,
    // "a/b/c" makes both "a" and "a/b" directories.
    std::map<std::string, File> files;             // by path; directories are the paths' prefixes
    // These count as directories even with no files under them, and they appear by name in their
    // parent's listing.
    std::map<std::string, std::string> badDirectories;  // listing fails with this reason
    std::set<std::string> links;
    std::string standardInput;
    std::map<std::uint32_t, Process> processes;
    // Stream offsets where Next ends a piece early. They are counted from the start of each stream
    // and apply to every reader alike.
    std::vector<std::size_t> cuts;
    std::size_t block = 4096;
    // Only successful file and standard input opens count; process opens do not.
    std::size_t opened = 0;  // files and streams opened, to check that a refused run opens none

    PathInfo Describe(const std::string& path) override {
        if (const auto f = files.find(path); f != files.end()) return {PathKind::File, f->second.bytes.size()};
        if (badDirectories.count(path) > 0) return {PathKind::Directory, 0};
        const std::string prefix = path + "/";
        for (const auto& [name, file] : files)
            if (name.compare(0, prefix.size(), prefix) == 0) return {PathKind::Directory, 0};
        // A path that is neither a file nor a directory gets a default PathInfo.
        return {};
    }

    std::unique_ptr<ByteReader> OpenFile(const std::string& path) override {
        const auto f = files.find(path);
        if (f == files.end())
            throw SourceError(Describe(path).kind == PathKind::Directory ? "Is a directory" : "No such file or directory");
        if (!f->second.openError.empty()) throw SourceError(f->second.openError);
        ++opened;
        return std::make_unique<Reader>(f->second.bytes, f->second.failAfter, true, *this);
    }

    std::unique_ptr<ByteReader> OpenStandardInput() override {
        ++opened;
        // Unsized, so Size reports no length, as for a pipe.
        return std::make_unique<Reader>(standardInput, SIZE_MAX, false, *this);
    }

    std::vector<std::string> ListDirectory(const std::string& path) override {
        if (const auto bad = badDirectories.find(path); bad != badDirectories.end()) throw SourceError(bad->second);
        std::set<std::string> names;
        const std::string prefix = path + "/";
        const auto add = [&](const std::string& name) {
            if (name.compare(0, prefix.size(), prefix) == 0)
                names.insert(name.substr(prefix.size(), name.find('/', prefix.size()) - prefix.size()));
        };
        for (const auto& [name, file] : files) add(name);
        for (const auto& [name, reason] : badDirectories) add(name);
        return {names.begin(), names.end()};
    }

    bool IsLink(const std::string& path) override { return links.count(path) > 0; }

    std::unique_ptr<ProcessMemory> OpenProcess(std::uint32_t pid) override {
        const auto p = processes.find(pid);
        if (p == processes.end()) throw SourceError("no such process");
        return std::make_unique<Memory>(p->second);
    }

private:
    class Reader final : public ByteReader {
    public:
        Reader(const std::string& bytes, std::size_t failAfter, bool sized, const FakeSources& system)
            : bytes_(bytes), failAfter_(failAfter), sized_(sized), system_(system) {}
        std::span<const std::uint8_t> Next() override {
            // Throws only while bytes remain. Once at_ reaches the end, Next returns an empty
            // piece instead.
            if (at_ >= failAfter_ && at_ < bytes_.size()) throw SourceError("Input/output error");
            // Example: with block 4096, 10000 bytes and a cut at 5000, the pieces are 4096, 904,
            // 4096 and 904 bytes long.
            std::size_t end = at_ + std::min(system_.block, bytes_.size() - at_);
            for (const std::size_t cut : system_.cuts)
                if (cut > at_ && cut < end) end = cut;
            // Stops a piece at failAfter, so the bytes before it are all delivered before the
            // throw.
            end = std::min(end, std::max(failAfter_, at_));
            const auto* data = reinterpret_cast<const std::uint8_t*>(bytes_.data());
            // The piece points into the file's string itself, not a copy.
            const std::span<const std::uint8_t> piece(data + at_, end - at_);
            at_ = end;
            return piece;
        }
        std::optional<std::uint64_t> Size() const override {
            return sized_ ? std::optional<std::uint64_t>(bytes_.size()) : std::nullopt;
        }

    private:
        const std::string& bytes_;
        std::size_t failAfter_;
        bool sized_;
        const FakeSources& system_;
        std::size_t at_ = 0;
    };

    class Memory final : public ProcessMemory {
    public:
        explicit Memory(const Process& process) : process_(process) {}
        std::vector<MemoryRegion> Regions() override {
            std::vector<MemoryRegion> regions;
            for (const Region& r : process_.regions) regions.push_back(r.region);
            return regions;
        }
        std::size_t Read(std::uint64_t address, std::span<std::uint8_t> buffer) override {
            for (const Region& r : process_.regions) {
                // Subtracts only after checking address >= start, so the difference cannot wrap.
                if (address < r.region.address || address - r.region.address >= r.region.size) continue;
                const std::size_t from = static_cast<std::size_t>(address - r.region.address);
                // Bounded by the stored bytes too, in case they are shorter than region.size.
                const std::size_t end = std::min({r.bytes.size(), r.readable, from + buffer.size()});
                if (end <= from) return 0;
                std::copy(r.bytes.begin() + static_cast<std::ptrdiff_t>(from), r.bytes.begin() + static_cast<std::ptrdiff_t>(end),
                          buffer.begin());
                // A read never continues into the next region, so it may return fewer bytes than
                // the buffer holds.
                return end - from;
            }
            return 0;
        }

    private:
        const Process& process_;
    };
};

}  // namespace morvane::search::testing
