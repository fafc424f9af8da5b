// Where the bytes a search reads come from, as the search sees the system:
// files, directories, standard input and the memory of running programs.
// The real system is system_posix.cpp or system_windows.cpp (the one file here
// that sees Windows headers); tests hand over a fake (fake_sources.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvane::search {

// A source that cannot be opened or read; what() is the reason, such as
// "Permission denied".
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A file or a stream, read front to back.
class ByteReader {
public:
    virtual ~ByteReader() = default;
    // The next bytes, held by the reader until the next call; empty at the
    // end. Throws SourceError when reading fails.
    virtual std::span<const std::uint8_t> Next() = 0;
    // The whole length when known beforehand (files), for progress and PE layouts.
    virtual std::optional<std::uint64_t> Size() const { return std::nullopt; }
};

// One stretch of a process's address space that can be read.
struct MemoryRegion {
    std::uint64_t address = 0;
    std::uint64_t size = 0;
    // The file mapped there, if any, and the offset in it of the region's
    // first byte (on Windows, of an image: the offset from the image's base).
    std::string module;
    std::uint64_t moduleOffset = 0;
};

// The memory of a running program, only ever read.
class ProcessMemory {
public:
    virtual ~ProcessMemory() = default;
    // The committed, readable regions, in order of address.
    virtual std::vector<MemoryRegion> Regions() = 0;
    // Reads up to buffer.size() bytes at address; returns how many were read,
    // fewer when the memory went away or cannot be read from some point on.
    virtual std::size_t Read(std::uint64_t address, std::span<std::uint8_t> buffer) = 0;
};

enum class PathKind { File, Directory, Other, Missing };

struct PathInfo {
    PathKind kind = PathKind::Missing;
    std::uint64_t size = 0;  // of a file
};

class SourceSystem {
public:
    virtual ~SourceSystem() = default;
    // What a path names (following links); Missing also when it cannot be told.
    virtual PathInfo Describe(const std::string& path) = 0;
    // Throws SourceError.
    virtual std::unique_ptr<ByteReader> OpenFile(const std::string& path) = 0;
    virtual std::unique_ptr<ByteReader> OpenStandardInput() = 0;
    // The names in a directory, sorted, without "." and ".."; throws SourceError.
    virtual std::vector<std::string> ListDirectory(const std::string& path) = 0;
    // Whether a name found in a directory is a link, which a walk does not follow.
    virtual bool IsLink(const std::string& path) = 0;
    // Throws SourceError when there is no such process or it may not be read.
    virtual std::unique_ptr<ProcessMemory> OpenProcess(std::uint32_t pid) = 0;
};

// The system this program runs on.
SourceSystem& RealSources();

// A name found in a directory, joined to the directory's path.
std::string JoinPath(const std::string& directory, const std::string& name);

}  // namespace morvane::search
