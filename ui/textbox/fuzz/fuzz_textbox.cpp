// Drives the text box model with operations chosen by the input and checks it
// after each one against a plain string and a fresh wrap; any mismatch,
// crash or sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ui/textbox/tests/model_exerciser.h"

namespace {

class InputChoices final : public morvane::ui::testing::Choices {
public:
    InputChoices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t next(std::size_t bound) override {
        std::size_t value = 0;
        for (int i = 0; i < 2 && at_ < size_; ++i) value = value << 8 | data_[at_++];
        return value % bound;
    }
    bool exhausted() const override { return at_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputChoices choices(data, size);
    morvane::ui::testing::ModelExerciser exerciser;
    while (!choices.exhausted()) {
        const std::string failure = exerciser.step(choices);
        if (!failure.empty()) {
            std::fprintf(stderr, "%s\n", failure.c_str());
            std::abort();
        }
    }
    return 0;
}
