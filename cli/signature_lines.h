// merge: signatures one per line (a line feed ends one, with a carriage
// return before it) or given whole, merged by the core as they arrive.
#pragma once

#include <string_view>

#include "cli/stage.h"
#include "core/shaping_codecs.h"

namespace morvane::cli {

class SignatureLines final : public Stage {
public:
    explicit SignatureLines(Stage& next) : next_(next) {}
    void Put(std::string_view block) override;
    // Writes the pattern; fails when fewer than two signatures came.
    void End() override;
    void AddSignature(std::string_view signature);

private:
    void TakeBytes(std::string_view bytes);
    void EndLine();
    Stage& next_;
    SignatureMerge merge_;
    bool inLine_ = false;  // bytes of an unended line have come
    bool pendingReturn_ = false;
};

}  // namespace morvane::cli
