// Runs the tests it is linked with on windows the skin engine draws, mapped
// and attached as the program does it at start-up.
#include <gtest/gtest.h>

#include "skin/binding/skin_engine.h"
#include "ui/skin_steps.h"
#include "ui/toolkit/application.h"

namespace morvane::ui::testing {
namespace {

class SkinnedWindows : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(InitialiseToolkit());
        SkinStartUpSteps();  // the main window's created handler attaches the skin
        ASSERT_NE(SkinEngine(), nullptr);
        ASSERT_NE(SkinEngine()->BaseAddress(), 0u) << "the engine must be mapped for these tests to mean anything";
    }
};

[[maybe_unused]] const auto* const kSkinnedWindows = ::testing::AddGlobalTestEnvironment(new SkinnedWindows);

}  // namespace
}  // namespace morvane::ui::testing
