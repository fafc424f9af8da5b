// The window shows parsed literal bytes as a text, which ends at the first
// zero byte (ToText of a byte set).
#pragma once

#include "cli/stage.h"

namespace morvane::cli {

class ZeroStop final : public Stage {
public:
    explicit ZeroStop(Stage& next) : next_(next) {}
    void Put(std::string_view block) override {
        if (stopped_) return;
        const std::size_t zero = block.find('\0');
        if (zero != std::string_view::npos) {
            stopped_ = true;
            block = block.substr(0, zero);
        }
        if (!block.empty()) next_.Put(block);
    }
    void End() override { next_.End(); }

private:
    Stage& next_;
    bool stopped_ = false;
};

}  // namespace morvane::cli
