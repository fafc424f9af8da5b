// A stage that runs one of the core's codecs: the conversion itself is the
// core's; this only hands it the blocks and passes its output on.
#pragma once

#include <algorithm>
#include <string>
#include <utility>

#include "cli/stage.h"
#include "core/codec.h"

namespace morvane::cli {

template <class Codec>
class CodecStage final : public Stage {
public:
    CodecStage(Codec codec, Stage& next) : codec_(std::move(codec)), next_(next) {}
    // A fault of the codec fails the run: "SUBJECT: byte offset N: WHAT".
    CodecStage(Codec codec, std::string subject, std::string what, Stage& next)
        : codec_(std::move(codec)), next_(next), subject_(std::move(subject)), what_(std::move(what)) {}

    void Put(std::string_view block) override {
        // Pieces keep the output buffer small whatever the block size.
        for (std::size_t done = 0; done < block.size();) {
            const std::size_t n = std::min(kPiece, block.size() - done);
            Pass([&](char* out) { return codec_.Put(block.substr(done, n), out); }, n);
            done += n;
        }
    }
    void End() override {
        Pass([&](char* out) { return codec_.Finish(out); }, 0);
        next_.End();
    }

private:
    static constexpr std::size_t kPiece = 64 * 1024;

    template <class Write>
    void Pass(Write write, std::size_t n) {
        out_.resize(codec_.MaxOutput(n));
        const std::size_t written = write(out_.data());
        // What came before a fault is passed on: a stream cannot take it back.
        if (written > 0) next_.Put(std::string_view(out_.data(), written));
        if constexpr (requires { codec_.Fault(); }) {
            if (codec_.Fault())
                throw Failure(subject_ + ": byte offset " + std::to_string(codec_.Fault()->offset) + ": " + what_);
        }
    }

    Codec codec_;
    Stage& next_;
    std::string subject_, what_;
    std::string out_;
};

}  // namespace morvane::cli
