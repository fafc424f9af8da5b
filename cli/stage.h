// A stream of bytes passed through a chain of stages, block by block, so any
// input size runs in constant memory.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace morvane::cli {

// One step of a conversion: takes its input in blocks of any size and passes
// its output on to the next stage. The result is the same however the input
// is cut into blocks.
class Stage {
public:
    virtual ~Stage() = default;
    virtual void Put(std::string_view block) = 0;
    // The input has ended: pass on what is held back, then end the next stage.
    virtual void End() = 0;
};

// What stops a run: a message for standard error and the exit status.
struct Failure : std::runtime_error {
    Failure(std::string message, int status = 1) : std::runtime_error(std::move(message)), status(status) {}
    int status;
};

// The reader of the output has gone; the program ends quietly.
struct ClosedPipe {};

// Collects what a stage passes on (arguments, tests).
class StringStage final : public Stage {
public:
    void Put(std::string_view block) override { text.append(block); }
    void End() override { ended = true; }
    std::string text;
    bool ended = false;
};

}  // namespace morvane::cli
