// Files, standard streams and the terminal's encoding on POSIX systems.
#if !defined(_WIN32)

#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <string_view>

#include "cli/stage.h"
#include "cli/system_environment.h"

namespace morvane::cli {
namespace {

// Gives the text for the current errno, so it must be called before anything else can change
// errno.
std::string Reason() { return std::strerror(errno); }

// owned_ is false for standard input, so the destructor never closes descriptor 0.
class FileInput final : public Input {
public:
    FileInput(int fd, std::string name, bool owned) : fd_(fd), name_(std::move(name)), owned_(owned) {}
    ~FileInput() override {
        if (owned_) close(fd_);
    }
    // A return of 0 is end of input. A read cut short by a signal (EINTR) is retried; any other
    // error throws Failure naming the input.
    std::size_t Read(char* buffer, std::size_t capacity) override {
        for (;;) {
            const ssize_t n = read(fd_, buffer, capacity);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) throw Failure(name_ + ": cannot read: " + Reason());
        }
    }

private:
    int fd_;
    std::string name_;
    bool owned_;
};

// write may take fewer bytes than asked, so the loop drops what was written and writes the rest.
// EPIPE arrives here because PrepareProcess ignores SIGPIPE, and it becomes ClosedPipe so the run
// ends quietly.
void WriteAll(int fd, std::string_view bytes, const std::string& name) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EPIPE) throw ClosedPipe{};
            throw Failure(name + ": cannot write: " + Reason());
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

class StandardOutput final : public Output {
public:
    void Write(std::string_view bytes) override { WriteAll(STDOUT_FILENO, bytes, "standard output"); }
    void Commit() override {}
    bool IsTerminal() const override { return isatty(STDOUT_FILENO) == 1; }
};

// Written under a temporary name beside the file, renamed into place when whole.
class FileOutput final : public Output {
public:
    explicit FileOutput(std::string path) : path_(std::move(path)), temporary_(path_ + ".XXXXXX") {
        // mkstemp replaces the six X's inside temporary_ with a unique name and creates that file.
        // Because the file lies in the target's directory, rename can later replace the target in
        // one step.
        fd_ = mkstemp(temporary_.data());
        if (fd_ < 0) throw Failure(path_ + ": cannot write: " + Reason());
        // mkstemp makes the file private; give it the mode a new file would get.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd_, 0666 & ~mask);
    }
    ~FileOutput() override {
        if (fd_ >= 0) close(fd_);
        // Without a Commit, for example when a Failure unwinds the run, the partial file is
        // removed and the target is left as it was.
        if (!committed_) unlink(temporary_.c_str());
    }
    void Write(std::string_view bytes) override { WriteAll(fd_, bytes, path_); }
    void Commit() override {
        const int fd = fd_;
        // fd_ is cleared before close, so the destructor never closes the descriptor a second
        // time, even when close fails and throws.
        fd_ = -1;
        // close can report a write that failed late, so its error stops the commit before the
        // rename.
        if (close(fd) != 0) throw Failure(path_ + ": cannot write: " + Reason());
        if (rename(temporary_.c_str(), path_.c_str()) != 0) throw Failure(path_ + ": cannot write: " + Reason());
        committed_ = true;
    }
    bool IsTerminal() const override { return false; }

private:
    std::string path_, temporary_;
    int fd_ = -1;
    bool committed_ = false;
};

class PosixEnvironment final : public Environment {
public:
    std::unique_ptr<Input> OpenInput(const std::string& path) override {
        if (path == "-") return std::make_unique<FileInput>(STDIN_FILENO, "standard input", false);
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw Failure(path + ": cannot open: " + Reason());
        struct stat info {};
        // open succeeds on a directory, so a directory is refused here with the EISDIR text rather
        // than failing on the first read.
        if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
            close(fd);
            throw Failure(path + ": cannot open: " + std::strerror(EISDIR));
        }
        return std::make_unique<FileInput>(fd, path, true);
    }
    std::unique_ptr<Output> OpenOutput(const std::string& path) override {
        if (path.empty() || path == "-") return std::make_unique<StandardOutput>();
        return std::make_unique<FileOutput>(path);
    }
    // Error messages are written on a best-effort basis. A write that takes nothing, or fails with
    // anything but EINTR, drops the rest without throwing.
    void WriteError(std::string_view text) override {
        while (!text.empty()) {
            const ssize_t n = write(STDERR_FILENO, text.data(), text.size());
            if (n <= 0 && errno != EINTR) return;
            if (n > 0) text.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    // The locale's character set: code page 936 for the GBK family, UTF-8
    // otherwise (also for the plain C locale of scripts and containers).
    TextEncoding TerminalEncoding() override {
        // This depends on the LC_CTYPE locale set by PrepareProcess. Without it the C locale's
        // codeset is reported, which falls to UTF-8 below.
        const std::string_view codeset = nl_langinfo(CODESET);
        // Names are compared exactly, so any other spelling of them falls to UTF-8.
        for (const char* name : {"GBK", "GB2312", "CP936", "EUC-CN"})
            if (codeset == name) return TextEncoding::Gbk();
        return TextEncoding::Utf8();
    }
    search::SourceSystem& Sources() override { return search::RealSources(); }
    TextEncoding ArgumentEncoding() override { return TerminalEncoding(); }
};

}  // namespace

std::unique_ptr<Environment> MakeSystemEnvironment() { return std::make_unique<PosixEnvironment>(); }

std::vector<std::string> CommandLineWords(int argc, char** argv) {
    // argv[0], the program's name, is skipped. With argc 0 the list is empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void PrepareProcess() {
    // A closed pipe shows as EPIPE from write, and ends the run quietly.
    std::signal(SIGPIPE, SIG_IGN);
    // The empty name takes the character type from the environment, which TerminalEncoding then
    // reads.
    std::setlocale(LC_CTYPE, "");
}

}  // namespace morvane::cli

#endif
