// What a run needs of the system: inputs, outputs, standard error and the
// terminal's encoding. The platform files provide the real one; tests their own.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "cli/transcoder.h"
#include "search/sources.h"

namespace morvane::cli {

class Input {
public:
    virtual ~Input() = default;
    // Up to `capacity` bytes; 0 at the end. Fails the run when reading fails.
    virtual std::size_t Read(char* buffer, std::size_t capacity) = 0;
};

// Standard output, or a file written under a temporary name and renamed into
// place by Commit; an output destroyed without Commit leaves no file behind.
class Output {
public:
    virtual ~Output() = default;
    // Fails the run when writing fails; throws ClosedPipe when the reader has gone.
    virtual void Write(std::string_view bytes) = 0;
    virtual void Commit() = 0;
    virtual bool IsTerminal() const = 0;
};

class Environment {
public:
    virtual ~Environment() = default;
    // "-" is standard input.
    virtual std::unique_ptr<Input> OpenInput(const std::string& path) = 0;
    // The empty path is standard output.
    virtual std::unique_ptr<Output> OpenOutput(const std::string& path) = 0;
    virtual void WriteError(std::string_view text) = 0;
    // The encoding of text read and written (UTF-8, the console's code page).
    virtual TextEncoding TerminalEncoding() = 0;
    // The encoding of the command line's own words (signatures given as arguments).
    virtual TextEncoding ArgumentEncoding() = 0;
    // Bytes read at a time; tests make it small.
    virtual std::size_t BlockSize() { return 256 * 1024; }
    // Files, directories, standard input and processes for find.
    virtual search::SourceSystem& Sources() = 0;
};

}  // namespace morvane::cli
