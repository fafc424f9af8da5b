// An environment in memory: standard input from a string, outputs into
// strings, and the input handed over in pieces cut where the test says.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "cli/environment.h"
#include "cli/run.h"
#include "cli/stage.h"
#include "search/fake_sources.h"

namespace morvane::cli::testing {

class MemoryEnvironment final : public Environment {
public:
    std::string input;
    // Reads end at these offsets as well as at the block size.
    std::vector<std::size_t> cuts;
    std::size_t blockSize = 256 * 1024;
    TextEncoding terminal = TextEncoding::Utf8();
    bool outputIsTerminal = false;
    // Written outputs by path ("" is standard output); committed ones only in files.
    std::string standardOutput, standardError;
    std::map<std::string, std::string> files;
    // Standard output takes this many bytes, then its reader goes away.
    std::size_t closeOutputAfter = static_cast<std::size_t>(-1);

    std::unique_ptr<Input> OpenInput(const std::string& path) override {
        if (path != "-") {
            const auto found = files.find(path);
            if (found == files.end()) throw Failure(path + ": cannot open: No such file or directory");
            return std::make_unique<MemoryInput>(found->second, cuts);
        }
        return std::make_unique<MemoryInput>(input, cuts);
    }
    std::unique_ptr<Output> OpenOutput(const std::string& path) override {
        return std::make_unique<MemoryOutput>(*this, path);
    }
    void WriteError(std::string_view text) override { standardError.append(text); }
    TextEncoding TerminalEncoding() override { return terminal; }
    TextEncoding ArgumentEncoding() override { return terminal; }
    std::size_t BlockSize() override { return blockSize; }

    // What find reads: standard input is `input`, cut as the other commands' input is.
    search::testing::FakeSources sources;
    search::SourceSystem& Sources() override {
        sources.standardInput = input;
        sources.cuts = cuts;
        sources.block = blockSize;
        return sources;
    }

    int Run(const std::vector<std::string>& args) { return cli::Run(args, *this); }

private:
    class MemoryInput final : public Input {
    public:
        MemoryInput(const std::string& data, const std::vector<std::size_t>& cuts) : data_(data), cuts_(cuts) {}
        std::size_t Read(char* buffer, std::size_t capacity) override {
            std::size_t end = std::min(data_.size(), position_ + capacity);
            for (const std::size_t cut : cuts_)
                if (cut > position_ && cut < end) end = cut;
            const std::size_t n = end - position_;
            std::copy_n(data_.data() + position_, n, buffer);
            position_ = end;
            return n;
        }

    private:
        const std::string& data_;
        const std::vector<std::size_t>& cuts_;
        std::size_t position_ = 0;
    };

    class MemoryOutput final : public Output {
    public:
        MemoryOutput(MemoryEnvironment& env, std::string path) : env_(env), path_(std::move(path)) {}
        void Write(std::string_view bytes) override {
            if (!path_.empty()) {
                pending_.append(bytes);
                return;
            }
            if (env_.standardOutput.size() + bytes.size() > env_.closeOutputAfter) throw ClosedPipe{};
            env_.standardOutput.append(bytes);
        }
        void Commit() override {
            if (!path_.empty()) env_.files[path_] = pending_;
        }
        bool IsTerminal() const override { return path_.empty() && env_.outputIsTerminal; }

    private:
        MemoryEnvironment& env_;
        std::string path_;
        std::string pending_;
    };
};

}  // namespace morvane::cli::testing
