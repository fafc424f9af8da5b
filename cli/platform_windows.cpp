// Files, standard streams, the console's code page and UTF-16 arguments on
// Windows. The one file of the command-line program that sees the Windows headers.
#if defined(_WIN32)

#include <windows.h>
#include <shellapi.h>

#include <string_view>

#include "cli/stage.h"
#include "cli/system_environment.h"
#include "core/code_page_936.h"

namespace morvane::cli {
namespace {

// Uses two calls: the first, given no buffer, returns the length in UTF-16 units, and the second
// fills the string. Empty text returns early, because a zero length makes the call fail. If the
// conversion fails (n is 0), the result is empty.
std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

// With a length of -1 the count includes the terminating zero, so n - 1 characters are kept. n of
// 0 (failure) or 1 (an empty string) gives "".
std::string Utf8(const wchar_t* wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(n > 1 ? n - 1 : 0), '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), n, nullptr, nullptr);
    return text;
}

// The buffer is allocated by FormatMessageW and released with LocalFree. If there is no text, the
// reason becomes "error N".
std::string Reason(DWORD error) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = text != nullptr ? Utf8(text) : "error " + std::to_string(error);
    LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) reason.pop_back();
    return reason;
}

class HandleInput final : public Input {
public:
    HandleInput(HANDLE handle, std::string name, bool owned) : handle_(handle), name_(std::move(name)), owned_(owned) {}
    ~HandleInput() override {
        if (owned_) CloseHandle(handle_);
    }
    std::size_t Read(char* buffer, std::size_t capacity) override {
        DWORD n = 0;
        // ReadFile takes a DWORD count, so each read asks for at most 1 GiB (1 << 30). A larger
        // buffer is simply filled in part.
        const DWORD want = static_cast<DWORD>(capacity < (1u << 30) ? capacity : (1u << 30));
        if (!ReadFile(handle_, buffer, want, &n, nullptr)) {
            const DWORD error = GetLastError();
            // Both errors are treated like a read of nothing, returning 0, which the pump takes as
            // end of input.
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;  // the writer has finished
            throw Failure(name_ + ": cannot read: " + Reason(error));
        }
        return n;
    }

private:
    HANDLE handle_;
    std::string name_;
    bool owned_;
};

void WriteAll(HANDLE handle, std::string_view bytes, const std::string& name) {
    while (!bytes.empty()) {
        DWORD n = 0;
        // Each write asks for at most 1 GiB, and the loop writes whatever WriteFile did not take.
        const DWORD want = static_cast<DWORD>(bytes.size() < (1u << 30) ? bytes.size() : (1u << 30));
        if (!WriteFile(handle, bytes.data(), want, &n, nullptr)) {
            const DWORD error = GetLastError();
            // Each of these three errors means the reader of a pipe has gone. ClosedPipe then ends
            // the run without a message.
            if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED) throw ClosedPipe{};
            throw Failure(name + ": cannot write: " + Reason(error));
        }
        bytes.remove_prefix(n);
    }
}

class StandardOutput final : public Output {
public:
    void Write(std::string_view bytes) override { WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes, "standard output"); }
    void Commit() override {}
    bool IsTerminal() const override {
        DWORD mode;
        // GetConsoleMode succeeds only on a console handle, so redirected output to a file or pipe
        // is not a terminal.
        return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
    }
};

// Written under a temporary name beside the file, moved into place when whole.
class FileOutput final : public Output {
public:
    explicit FileOutput(std::string path) : path_(std::move(path)) {
        const std::wstring target = Wide(path_);
        // The temporary name is the target plus the process id and an attempt number, such as
        // "out.bin.4120-0.tmp". CREATE_NEW fails with ERROR_FILE_EXISTS when the name is taken,
        // and the next number is tried, up to 100. Any other error stops at once.
        for (unsigned attempt = 0; attempt < 100 && handle_ == INVALID_HANDLE_VALUE; ++attempt) {
            temporary_ = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt) + L".tmp";
            handle_ = CreateFileW(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle_ == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
        }
        // GetLastError still holds the error of the last CreateFileW here.
        if (handle_ == INVALID_HANDLE_VALUE) throw Failure(path_ + ": cannot write: " + Reason(GetLastError()));
    }
    ~FileOutput() override {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        // An uncommitted temporary file is deleted, leaving the target untouched.
        if (!committed_) DeleteFileW(temporary_.c_str());
    }
    void Write(std::string_view bytes) override { WriteAll(handle_, bytes, path_); }
    void Commit() override {
        CloseHandle(handle_);
        // The handle is marked invalid right after closing, so the destructor does not close it
        // again when the move fails.
        handle_ = INVALID_HANDLE_VALUE;
        // MOVEFILE_REPLACE_EXISTING lets the temporary file replace a target that already exists.
        if (!MoveFileExW(temporary_.c_str(), Wide(path_).c_str(), MOVEFILE_REPLACE_EXISTING))
            throw Failure(path_ + ": cannot write: " + Reason(GetLastError()));
        committed_ = true;
    }
    bool IsTerminal() const override { return false; }

private:
    std::string path_;
    std::wstring temporary_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool committed_ = false;
};

class WindowsEnvironment final : public Environment {
public:
    std::unique_ptr<Input> OpenInput(const std::string& path) override {
        if (path == "-") return std::make_unique<HandleInput>(GetStdHandle(STD_INPUT_HANDLE), "standard input", false);
        // Other processes may still read and write the file while it is being read.
        const HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (handle == INVALID_HANDLE_VALUE) throw Failure(path + ": cannot open: " + Reason(GetLastError()));
        return std::make_unique<HandleInput>(handle, path, true);
    }
    std::unique_ptr<Output> OpenOutput(const std::string& path) override {
        if (path.empty() || path == "-") return std::make_unique<StandardOutput>();
        return std::make_unique<FileOutput>(path);
    }
    void WriteError(std::string_view text) override {
        DWORD n;
        // Uses a single WriteFile with its result unchecked, so a short or failed message write is
        // dropped without throwing.
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
    }
    // The console's code page; the system's ANSI code page without a console.
    TextEncoding TerminalEncoding() override {
        UINT codePage = GetConsoleOutputCP();
        // GetConsoleOutputCP returns 0 when the process has no console.
        if (codePage == 0) codePage = GetACP();
        if (codePage == 936) return TextEncoding::Gbk();
        if (codePage == CP_UTF8) return TextEncoding::Utf8();
        CPINFO info{};
        // Besides 936 and UTF-8, only single-byte code pages are supported. Any multi-byte one
        // fails the run with a hint about --raw and chcp.
        if (!GetCPInfo(codePage, &info) || info.MaxCharSize != 1)
            throw Failure("the console's code page " + std::to_string(codePage) +
                          " is not supported: use --raw, or 'chcp 65001' or 'chcp 936' first");
        // Builds a table of the UTF-16 unit each byte 0 to 255 maps to in this code page. A byte
        // the code page does not define makes the checked conversion fail and gets kNoUnit.
        std::array<std::uint16_t, 256> units{};
        for (unsigned b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            wchar_t unit = 0;
            units[b] = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &byte, 1, &unit, 1) == 1
                           ? static_cast<std::uint16_t>(unit)
                           : kNoUnit;
        }
        return TextEncoding::SingleByte("code page " + std::to_string(codePage), units);
    }
    // The arguments arrive as UTF-16 and are kept as UTF-8.
    search::SourceSystem& Sources() override { return search::RealSources(); }
    // CommandLineWords already yields UTF-8, whatever the console's code page.
    TextEncoding ArgumentEncoding() override { return TextEncoding::Utf8(); }
};

}  // namespace

std::unique_ptr<Environment> MakeSystemEnvironment() { return std::make_unique<WindowsEnvironment>(); }

// argc and argv go unused. The arguments are taken instead from the UTF-16 command line, split
// again, with index 0 (the program) skipped.
std::vector<std::string> CommandLineWords(int, char**) {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    for (int i = 1; i < count; ++i) result.push_back(Utf8(words[i]));
    LocalFree(words);
    return result;
}

// Nothing needs setting up: a write to a closed pipe comes back as an error, which WriteAll turns
// into ClosedPipe.
void PrepareProcess() {}

}  // namespace morvane::cli

#endif
