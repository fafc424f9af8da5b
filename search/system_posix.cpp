// The search's sources on POSIX systems: files and directories through the
// system calls, standard input, and on Linux the memory of a process through
// /proc/N/maps and /proc/N/mem (which also reaches Windows programs running
// under Wine).
#if !defined(_WIN32)

#define _FILE_OFFSET_BITS 64

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>

#include "search/sources.h"

namespace morvane::search {
namespace {

// Bytes read at a time: small enough to stay in the processor's cache
// between the copy out of the page cache and the scan.
constexpr std::size_t kBlock = 256 * 1024;
// Larger files are mapped a window at a time and searched where the page
// cache holds them, with no copy; the window bounds the memory they take
// (mapped pages count as resident). Measured on page-cached files of 0.6 and
// 1 GiB: reading them into a reused buffer instead cost 20 to 60% more
// processor time, the copy; 16 MiB windows, or MADV_SEQUENTIAL, MADV_WILLNEED
// or MADV_POPULATE_READ in place of MAP_POPULATE, changed nothing beyond the
// noise. A loop that only loads every byte of the windows takes nearly as
// long as the search of one signature: memory, not the search, sets the pace.
constexpr std::uint64_t kMapFrom = 4u << 20;
constexpr std::size_t kWindow = 8u << 20;

std::string Reason(int error) { return std::strerror(error); }

// A file that shrinks while it is mapped raises SIGBUS where its end was.
// The window being searched is known here; a fault inside it gets zero pages
// mapped over the rest of the window, so the search reads zeros and ends,
// and the reader reports the file as cut short. Faults elsewhere are real
// and crash as they would have.
thread_local std::uint8_t* guardedWindow = nullptr;
thread_local std::size_t guardedLength = 0;
thread_local bool windowCut = false;
struct sigaction previousBusAction {};

void OnBusError(int signal, siginfo_t* info, void* context) {
    auto* at = static_cast<std::uint8_t*>(info->si_addr);
    if (guardedWindow != nullptr && at >= guardedWindow && at < guardedWindow + guardedLength) {
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        auto* from = reinterpret_cast<std::uint8_t*>(reinterpret_cast<std::uintptr_t>(at) & ~(page - 1));
        if (mmap(from, static_cast<std::size_t>(guardedWindow + guardedLength - from), PROT_READ,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            windowCut = true;
            return;
        }
    }
    sigaction(SIGBUS, &previousBusAction, nullptr);
    (void)signal, (void)context;
}

void GuardMappedFiles() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &previousBusAction) == 0;
    }();
    (void)installed;
}

class MappedReader final : public ByteReader {
public:
    MappedReader(int fd, std::uint64_t size) : fd_(fd), size_(size) { GuardMappedFiles(); }
    ~MappedReader() override {
        Unmap();
        close(fd_);
    }
    std::span<const std::uint8_t> Next() override {
        Unmap();
        if (windowCut) {
            windowCut = false;
            throw SourceError("the file was cut short while it was read");
        }
        if (offset_ >= size_) return {};
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size_ - offset_));
        void* view = mmap(nullptr, length, PROT_READ, MAP_SHARED | MAP_POPULATE, fd_, static_cast<off_t>(offset_));
        if (view == MAP_FAILED) throw SourceError(Reason(errno));
        window_ = static_cast<std::uint8_t*>(view);
        length_ = length;
        guardedWindow = window_;
        guardedLength = length_;
        offset_ += length;
        return {window_, length_};
    }
    std::optional<std::uint64_t> Size() const override { return size_; }

private:
    void Unmap() {
        if (window_ == nullptr) return;
        guardedWindow = nullptr;
        munmap(window_, length_);
        window_ = nullptr;
    }
    int fd_;
    std::uint64_t size_;
    std::uint64_t offset_ = 0;
    std::uint8_t* window_ = nullptr;
    std::size_t length_ = 0;
};

class FdReader final : public ByteReader {
public:
    FdReader(int fd, bool owned, std::optional<std::uint64_t> size) : fd_(fd), owned_(owned), size_(size), buffer_(kBlock) {}
    ~FdReader() override {
        if (owned_) close(fd_);
    }
    std::span<const std::uint8_t> Next() override {
        // Fill the block where the stream allows, so pipes give large pieces too.
        std::size_t filled = 0;
        while (filled < buffer_.size()) {
            const ssize_t n = read(fd_, buffer_.data() + filled, buffer_.size() - filled);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw SourceError(Reason(errno));
            if (n == 0) break;
            filled += static_cast<std::size_t>(n);
            if (size_) break;  // a file gives whole reads; no second call needed
        }
        return std::span(buffer_).first(filled);
    }
    std::optional<std::uint64_t> Size() const override { return size_; }

private:
    int fd_;
    bool owned_;
    std::optional<std::uint64_t> size_;
    std::vector<std::uint8_t> buffer_;
};

#if defined(__linux__)
class LinuxProcess final : public ProcessMemory {
public:
    LinuxProcess(std::uint32_t pid, int mem) : pid_(pid), mem_(mem) {}
    ~LinuxProcess() override { close(mem_); }

    // Lines of /proc/N/maps: "start-end perms offset dev inode   path".
    std::vector<MemoryRegion> Regions() override {
        std::vector<MemoryRegion> regions;
        std::ifstream maps("/proc/" + std::to_string(pid_) + "/maps");
        for (std::string line; std::getline(maps, line);) {
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode, path;
            fields >> range >> perms >> offset >> device >> inode;
            std::getline(fields >> std::ws, path);
            const auto dash = range.find('-');
            if (dash == std::string::npos || perms.empty() || perms[0] != 'r') continue;
            // The kernel's own pages for the C library's clock and system
            // calls cannot be read through mem; they hold nothing of the program.
            if (path == "[vvar]" || path == "[vvar_vclock]" || path == "[vsyscall]") continue;
            MemoryRegion region;
            region.address = std::stoull(range.substr(0, dash), nullptr, 16);
            region.size = std::stoull(range.substr(dash + 1), nullptr, 16) - region.address;
            if (!path.empty() && path[0] == '/') {
                region.module = path;
                region.moduleOffset = std::stoull(offset, nullptr, 16);
            }
            regions.push_back(std::move(region));
        }
        return regions;
    }

    std::size_t Read(std::uint64_t address, std::span<std::uint8_t> buffer) override {
        std::size_t got = 0;
        while (got < buffer.size()) {
            const ssize_t n = pread(mem_, buffer.data() + got, buffer.size() - got, static_cast<off_t>(address + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        return got;
    }

private:
    std::uint32_t pid_;
    int mem_;
};
#endif

class PosixSources final : public SourceSystem {
public:
    PathInfo Describe(const std::string& path) override {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0) return {};
        if (S_ISDIR(info.st_mode)) return {PathKind::Directory, 0};
        if (S_ISREG(info.st_mode)) return {PathKind::File, static_cast<std::uint64_t>(info.st_size)};
        return {PathKind::Other, 0};
    }

    std::unique_ptr<ByteReader> OpenFile(const std::string& path) override {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw SourceError(Reason(errno));
        struct stat info {};
        std::optional<std::uint64_t> size;
        if (fstat(fd, &info) == 0) {
            if (S_ISDIR(info.st_mode)) {
                close(fd);
                throw SourceError(Reason(EISDIR));
            }
            if (S_ISREG(info.st_mode)) size = static_cast<std::uint64_t>(info.st_size);
        }
        if (size && *size >= kMapFrom) return std::make_unique<MappedReader>(fd, *size);
#if defined(POSIX_FADV_SEQUENTIAL)
        posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
        return std::make_unique<FdReader>(fd, true, size);
    }

    std::unique_ptr<ByteReader> OpenStandardInput() override {
        return std::make_unique<FdReader>(STDIN_FILENO, false, std::nullopt);
    }

    std::vector<std::string> ListDirectory(const std::string& path) override {
        DIR* dir = opendir(path.c_str());
        if (dir == nullptr) throw SourceError(Reason(errno));
        std::vector<std::string> names;
        errno = 0;
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        const int error = errno;
        closedir(dir);
        if (error != 0) throw SourceError(Reason(error));
        std::sort(names.begin(), names.end());
        return names;
    }

    bool IsLink(const std::string& path) override {
        struct stat info {};
        return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    }

    std::unique_ptr<ProcessMemory> OpenProcess(std::uint32_t pid) override {
#if defined(__linux__)
        const std::string mem = "/proc/" + std::to_string(pid) + "/mem";
        const int fd = open(mem.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) throw SourceError("no such process");
            throw SourceError(Reason(errno) + " (reading another program's memory needs the right to trace it)");
        }
        return std::make_unique<LinuxProcess>(pid, fd);
#else
        (void)pid;
        throw SourceError("reading a process's memory is not supported on this system");
#endif
    }
};

}  // namespace

SourceSystem& RealSources() {
    static PosixSources sources;
    return sources;
}

}  // namespace morvane::search

#endif
