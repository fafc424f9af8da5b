// A program that holds a pattern in its memory for `find --pid` to find, in
// a block of its heap and in a file it maps, and a Chinese text in that block
// for `strings --pid`. Linux and Windows.
//
//   pattern_holder [--commit MIB] HEX FILE            plants, says where, waits for standard input to close
//   pattern_holder [--commit MIB] HEX FILE -- CMD...  plants, says where, then runs CMD with every {pid}
//                                                     replaced by its own process number, and ends with
//                                                     CMD's status
//
// It says, a line each: "pid N", "heap 0xADDRESS", "mapped 0xADDRESS", "file
// PATH" and "file_offset 0xOFFSET": the pattern lies at heap+0x345 and at
// mapped+file_offset. The same block holds 文件已保存 in GBK at heap+0x1000
// and 正在下载更新 in UTF-16LE at heap+0x2000, each ended by a zero. The pattern's bytes are decoded straight into the heap
// block and written to the file from there, so no other copy of them is left
// in the program. --commit fills MIB more of memory with changing bytes, for
// timing a search of a large program.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

constexpr std::size_t kHeapOffset = 0x345, kFileOffset = 0x1234, kFileSize = 0x10000;

// The texts strings must find among the heap's zeros; the block's zeros end them.
constexpr std::size_t kGbkOffset = 0x1000, kUtf16Offset = 0x2000;
constexpr unsigned char kGbkText[] = {0xCE, 0xC4, 0xBC, 0xFE, 0xD2, 0xD1, 0xB1, 0xA3, 0xB4, 0xE6};  // 文件已保存
constexpr char16_t kUtf16Text[] = {0x6B63, 0x5728, 0x4E0B, 0x8F7D, 0x66F4, 0x65B0};                 // 正在下载更新

int Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void Say(const std::string& line) {
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

std::string Hex(const void* address) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
    return text;
}

#if defined(_WIN32)
std::wstring Wide(const char* text) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), n);
    wide.pop_back();
    return wide;
}

std::string Utf8(const std::wstring& wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, text.data(), n, nullptr, nullptr);
    text.pop_back();
    return text;
}

const void* MapFile(const char* path, const unsigned char* pattern, std::size_t length, std::string& fullPath) {
    const std::wstring name = Wide(path);
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    std::vector<unsigned char> zeros(kFileSize, 0);
    DWORD written = 0;
    WriteFile(file, zeros.data(), static_cast<DWORD>(zeros.size()), &written, nullptr);
    SetFilePointer(file, kFileOffset, nullptr, FILE_BEGIN);
    WriteFile(file, pattern, static_cast<DWORD>(length), &written, nullptr);
    const HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    wchar_t full[MAX_PATH];
    GetFullPathNameW(name.c_str(), MAX_PATH, full, nullptr);
    fullPath = Utf8(full);
    return mapping == nullptr ? nullptr : MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
}

int RunCommand(const std::vector<std::string>& words) {
    std::wstring line;
    for (const std::string& word : words) {
        if (!line.empty()) line += L' ';
        line += L'"' + Wide(word.c_str()) + L'"';
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) return 125;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 125;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}

unsigned long OwnPid() { return GetCurrentProcessId(); }
void WaitForEnd() {
    char buffer[256];
    DWORD n = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &n, nullptr) && n > 0) {
    }
}
#else
const void* MapFile(const char* path, const unsigned char* pattern, std::size_t length, std::string& fullPath) {
    const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ftruncate(fd, kFileSize) != 0) return nullptr;
    if (pwrite(fd, pattern, length, kFileOffset) != static_cast<ssize_t>(length)) return nullptr;
    char full[4096];
    fullPath = realpath(path, full) != nullptr ? full : path;
    void* view = mmap(nullptr, kFileSize, PROT_READ, MAP_SHARED, fd, 0);
    return view == MAP_FAILED ? nullptr : view;
}

int RunCommand(const std::vector<std::string>& words) {
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(125);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) < 0) return 125;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}

unsigned long OwnPid() { return static_cast<unsigned long>(getpid()); }
void WaitForEnd() {
    char buffer[256];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
}
#endif

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::size_t commit = 0;
    if (argc > 2 && std::strcmp(argv[1], "--commit") == 0) {
        commit = std::strtoull(argv[2], nullptr, 10) << 20;
        argv += 2;
        argc -= 2;
    }
    if (argc < 3 || std::strlen(argv[1]) % 2 != 0) {
        std::fprintf(stderr, "usage: pattern_holder [--commit MIB] HEX FILE [-- COMMAND...]\n");
        return 2;
    }
    if (commit > 0) {
        auto* bulk = static_cast<std::uint32_t*>(std::malloc(commit));
        std::uint32_t x = 2463534242u;
        for (std::size_t i = 0; i < commit / 4; ++i) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            bulk[i] = x;
        }
    }
    const std::size_t length = std::strlen(argv[1]) / 2;
    auto* heap = static_cast<unsigned char*>(std::calloc(1, 0x10000));
    for (std::size_t i = 0; i < length; ++i) {
        const int high = Digit(argv[1][2 * i]), low = Digit(argv[1][2 * i + 1]);
        if (high < 0 || low < 0) return 2;
        heap[kHeapOffset + i] = static_cast<unsigned char>(high * 16 + low);
    }
    std::memcpy(heap + kGbkOffset, kGbkText, sizeof kGbkText);
    for (std::size_t i = 0; i < sizeof kUtf16Text / sizeof kUtf16Text[0]; ++i) {
        heap[kUtf16Offset + 2 * i] = static_cast<unsigned char>(kUtf16Text[i] & 0xFF);
        heap[kUtf16Offset + 2 * i + 1] = static_cast<unsigned char>(kUtf16Text[i] >> 8);
    }
    std::string fullPath;
    const void* mapped = MapFile(argv[2], heap + kHeapOffset, length, fullPath);
    if (mapped == nullptr) {
        std::fprintf(stderr, "pattern_holder: cannot map %s\n", argv[2]);
        return 2;
    }
    Say("pid " + std::to_string(OwnPid()));
    Say("heap " + Hex(heap));
    Say("mapped " + Hex(mapped));
    Say("file " + fullPath);
    Say("file_offset " + Hex(reinterpret_cast<const void*>(kFileOffset)));
    if (argc > 4 && std::strcmp(argv[3], "--") == 0) {
        std::vector<std::string> words;
        for (int i = 4; i < argc; ++i) {
            std::string word = argv[i];
            for (std::size_t at; (at = word.find("{pid}")) != std::string::npos;) word.replace(at, 5, std::to_string(OwnPid()));
            words.push_back(word);
        }
        return RunCommand(words);
    }
    WaitForEnd();
    return 0;
}
