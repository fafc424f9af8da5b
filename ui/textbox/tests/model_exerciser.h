// Drives a text box model with a stream of operations (from a random generator
// or a fuzzer) and checks it after each one against a plain string, a
// straightforward re-wrap, a fresh count and a fresh conversion of the whole text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/textbox/tests/fake_encoder.h"
#include "ui/textbox/tests/fake_measurer.h"
#include "ui/textbox/text_box_model.h"

namespace morvane::ui::testing {

// Where the operations' choices come from.
class Choices {
public:
    virtual ~Choices() = default;
    // A number in [0, bound); bound > 0.
    virtual std::size_t next(std::size_t bound) = 0;
    virtual bool exhausted() const { return false; }
};

class ModelExerciser {
public:
    ModelExerciser() : model_(measurer_, true, &encoder_) { model_.setViewport(60, 3); }

    // Runs one operation and checks the model; an empty string, or what went wrong.
    std::string step(Choices& choices);

    const TextBoxModel& model() const { return model_; }

private:
    std::u16string randomUnits(Choices& choices, std::size_t maxLength);
    std::string check(const std::string& operation);
    void noteChange();

    std::string checkCounts(const std::string& operation);

    FakeMeasurer measurer_;
    FakeEncoder encoder_;
    TextBoxModel model_;
    // The selection and text when the selection's counts were last reported.
    Selection reported_;
    std::u16string reportedText_;
    std::u16string expected_;  // what the text must be after the last operation
    // Texts after each change since the history last started, for undo and redo.
    std::vector<std::u16string> history_{u""};
    std::size_t at_ = 0;
};

}  // namespace morvane::ui::testing
