// The search's sources on Windows: files and directories by their UTF-16
// names, standard input, and the memory of a process through VirtualQueryEx
// and ReadProcessMemory. The one file of the search that sees Windows headers.
#if defined(_WIN32)

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <map>

#include "search/sources.h"

namespace morvane::search {
namespace {

// Bytes asked of ReadFile per piece; HandleReader's buffer has this size and is reused for every
// piece.
constexpr std::size_t kBlock = 256 * 1024;

// Two passes: the first call, with no buffer, measures the length in UTF-16 units and the second
// fills the string. Empty input returns before any call, and a failed conversion (n of 0) yields
// an empty string.
std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

// With length -1 the input ends at its terminator, which the count includes: L"ab" gives n = 3,
// "ab\0", and the pop leaves "ab". With an explicit length no terminator is counted or removed.
std::string Utf8(const wchar_t* wide, int length = -1) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide, length, text.data(), n, nullptr, nullptr);
    if (length < 0 && !text.empty()) text.pop_back();  // the terminator
    return text;
}

// FormatMessageW allocates the text, which LocalFree releases; a code with no message becomes
// "error N". Trailing line breaks and periods are cut, so "Access is denied.\r\n" reads "Access is
// denied".
std::string Reason(DWORD error) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = text != nullptr ? Utf8(text) : "error " + std::to_string(error);
    LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) reason.pop_back();
    return reason;
}

// A handle closed by its owner.
class Handle {
public:
    // Null and INVALID_HANDLE_VALUE both mean nothing to close, since OpenProcess fails with the
    // first and CreateFileW with the second. Copying is deleted so each handle is closed once.
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

class HandleReader final : public ByteReader {
public:
    // Only an owned handle goes into handle_; for standard input handle_ holds null, so
    // destruction leaves it open while raw_ still serves every read.
    HandleReader(HANDLE handle, bool owned, std::optional<std::uint64_t> size)
        : handle_(owned ? handle : nullptr), raw_(handle), size_(size), buffer_(kBlock) {}
    // Keeps reading until the block is full so pipes give large pieces; a file of known size stops
    // after one read. A broken pipe or end-of-file error ends the stream like a zero-byte read.
    // The span points into buffer_ and holds only until the next call.
    std::span<const std::uint8_t> Next() override {
        std::size_t filled = 0;
        while (filled < buffer_.size()) {
            DWORD n = 0;
            if (!ReadFile(raw_, buffer_.data() + filled, static_cast<DWORD>(buffer_.size() - filled), &n, nullptr)) {
                const DWORD error = GetLastError();
                if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;  // the writer has finished
                throw SourceError(Reason(error));
            }
            if (n == 0) break;
            filled += n;
            if (size_) break;
        }
        return std::span(buffer_).first(filled);
    }
    std::optional<std::uint64_t> Size() const override { return size_; }

private:
    Handle handle_;
    HANDLE raw_;
    std::optional<std::uint64_t> size_;
    std::vector<std::uint8_t> buffer_;
};

// Committed, not guard or no-access, and a base protection that permits reading. The 0xFF mask
// keeps the base protection and drops modifier flags such as PAGE_NOCACHE.
bool Readable(const MEMORY_BASIC_INFORMATION& info) {
    if (info.State != MEM_COMMIT || (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0) return false;
    const DWORD access = info.Protect & 0xFF;
    return access == PAGE_READONLY || access == PAGE_READWRITE || access == PAGE_WRITECOPY || access == PAGE_EXECUTE_READ ||
           access == PAGE_EXECUTE_READWRITE || access == PAGE_EXECUTE_WRITECOPY;
}

// "\Device\HarddiskVolume1\dir\x.dll" as "C:\dir\x.dll", where a drive maps
// the device; Wine's "\??\Z:\dir\x.dll" without its prefix.
std::wstring DosPath(const std::wstring& device) {
    // The drive list is "C:\", "D:\" and so on, each terminated, ending with an empty string. It
    // is used only when n shows it fit the buffer; otherwise the device path is returned as it is.
    if (device.compare(0, 4, L"\\??\\") == 0) return device.substr(4);
    wchar_t drives[512];
    const DWORD n = GetLogicalDriveStringsW(512, drives);
    for (const wchar_t* drive = drives; n > 0 && n < 512 && *drive != L'\0'; drive += wcslen(drive) + 1) {
        const std::wstring letter(drive, 2);  // "C:"
        wchar_t target[MAX_PATH];
        if (QueryDosDeviceW(letter.c_str(), target, MAX_PATH) == 0) continue;
        const std::wstring prefix = target;
        // The backslash check keeps "\Device\HarddiskVolume1" from matching a path on
        // "\Device\HarddiskVolume10".
        if (device.size() > prefix.size() && device.compare(0, prefix.size(), prefix) == 0 && device[prefix.size()] == L'\\')
            return letter + device.substr(prefix.size());
    }
    return device;
}

class WindowsProcess final : public ProcessMemory {
public:
    explicit WindowsProcess(HANDLE process) : process_(process) {}

    // Each VirtualQueryEx call describes a run of pages with one state, and the next query starts
    // where that run ends. The walk stops when a query fails, past the top of user space, or when
    // the next address does not advance.
    std::vector<MemoryRegion> Regions() override {
        std::vector<MemoryRegion> regions;
        std::map<std::uintptr_t, std::string> names;  // of each mapping, by its allocation base
        MEMORY_BASIC_INFORMATION info{};
        for (std::uintptr_t at = 0; VirtualQueryEx(process_.get(), reinterpret_cast<void*>(at), &info, sizeof info) == sizeof info;) {
            const auto base = reinterpret_cast<std::uintptr_t>(info.BaseAddress);
            if (Readable(info)) {
                MemoryRegion region;
                region.address = base;
                region.size = info.RegionSize;
                if (info.Type == MEM_IMAGE || info.Type == MEM_MAPPED) {
                    const auto allocation = reinterpret_cast<std::uintptr_t>(info.AllocationBase);
                    auto name = names.find(allocation);
                    // Names are cached by allocation base, so GetMappedFileNameW runs once per
                    // mapping rather than once per region of it.
                    if (name == names.end()) name = names.emplace(allocation, MappedName(info.AllocationBase)).first;
                    region.module = name->second;
                    // An image's offsets count from its base, as RVAs do.
                    region.moduleOffset = base - allocation;
                }
                regions.push_back(std::move(region));
            }
            const std::uintptr_t next = base + info.RegionSize;
            if (next <= at) break;
            at = next;
        }
        return regions;
    }

    // The whole buffer is tried in one call; on failure or a short read, the start is read again
    // page by page and the run of whole pages returned. At address 0x1000800 the first want is
    // 4096 - 0x800 = 2048, so later reads fall on 4096-byte boundaries.
    std::size_t Read(std::uint64_t address, std::span<std::uint8_t> buffer) override {
        SIZE_T got = 0;
        if (ReadProcessMemory(process_.get(), reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address)), buffer.data(),
                              buffer.size(), &got) &&
            got == buffer.size())
            return buffer.size();
        // Part of it went away: what can still be read, a page at a time.
        std::size_t done = 0;
        constexpr std::size_t kPage = 4096;
        while (done < buffer.size()) {
            const std::size_t want = std::min(kPage - static_cast<std::size_t>((address + done) % kPage), buffer.size() - done);
            SIZE_T n = 0;
            if (!ReadProcessMemory(process_.get(), reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address + done)),
                                   buffer.data() + done, want, &n) ||
                n != want)
                break;
            done += want;
        }
        return done;
    }

private:
    // Empty when the query fails or fills the whole buffer, since the name may then be cut.
    std::string MappedName(void* base) {
        wchar_t name[1024];
        const DWORD n = GetMappedFileNameW(process_.get(), base, name, 1024);
        if (n == 0 || n >= 1024) return "";
        return Utf8(DosPath(std::wstring(name, n)).c_str());
    }

    Handle process_;
};

class WindowsSources final : public SourceSystem {
public:
    // Anything that is not a directory is reported as a File with its size; a failed query returns
    // the default, Missing.
    PathInfo Describe(const std::string& path) override {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return {};
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return {PathKind::Directory, 0};
        return {PathKind::File, (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow};
    }

    // Sharing read, write and delete lets files open elsewhere still be read.
    std::unique_ptr<ByteReader> OpenFile(const std::string& path) override {
        const HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            // The error is saved first because Describe makes more system calls. A directory gets
            // the text "Is a directory" rather than the system's reason.
            const DWORD error = GetLastError();
            if (Describe(path).kind == PathKind::Directory) throw SourceError("Is a directory");
            throw SourceError(Reason(error));
        }
        LARGE_INTEGER size{};
        std::optional<std::uint64_t> known;
        // Only disk files report a size; pipes and consoles stay unsized, so HandleReader loops to
        // fill its block.
        if (GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &size)) known = static_cast<std::uint64_t>(size.QuadPart);
        return std::make_unique<HandleReader>(handle, true, known);
    }

    std::unique_ptr<ByteReader> OpenStandardInput() override {
        return std::make_unique<HandleReader>(GetStdHandle(STD_INPUT_HANDLE), false, std::nullopt);
    }

    std::vector<std::string> ListDirectory(const std::string& path) override {
        WIN32_FIND_DATAW data{};
        // JoinPath puts "*" after a backslash when the path has one, so every name in the
        // directory matches.
        const std::wstring pattern = Wide(JoinPath(path, "*"));
        const HANDLE find = FindFirstFileW(pattern.c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) throw SourceError(Reason(GetLastError()));
        std::vector<std::string> names;
        do {
            const std::string name = Utf8(data.cFileName);
            if (name != "." && name != "..") names.push_back(name);
        } while (FindNextFileW(find, &data));
        FindClose(find);
        // Sorted by byte value, so walks list files in the same order each run.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Every reparse point counts as a link, junctions included, so walks never enter one.
    bool IsLink(const std::string& path) override {
        const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    }

    std::unique_ptr<ProcessMemory> OpenProcess(std::uint32_t pid) override {
        const HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
        if (process == nullptr) {
            const DWORD error = GetLastError();
            // An unknown pid makes OpenProcess fail with ERROR_INVALID_PARAMETER; any other error
            // is passed on as its system text.
            throw SourceError(error == ERROR_INVALID_PARAMETER ? "no such process" : Reason(error));
        }
        return std::make_unique<WindowsProcess>(process);
    }
};

}  // namespace

SourceSystem& RealSources() {
    // Built on first use and shared by every later caller.
    static WindowsSources sources;
    return sources;
}

}  // namespace morvane::search

#endif
