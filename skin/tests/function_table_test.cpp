#include <functional>
#include <string>
#include <vector>

#include "skin/tests/loader_test_support.h"

namespace morvane::testing {
namespace {

constexpr bool kHasFunctionTable = pe::NativeFormat::kHasFunctionTable;

pe::DataDirectory ExceptionDirectory(ByteSet& image) {
    return ImageEditor::OfFile(image).Directory(pe::kExceptionDirectory);
}

using FunctionTables = LoaderTest;

TEST_F(FunctionTables, AreKnownFromBeforeTheEntryPointRunsUntilTheMemoryIsReleased) {
    ByteSet image = MainFixture();
    ASSERT_TRUE(module.Load(image));
    const std::uintptr_t base = module.BaseAddress();
    const pe::DataDirectory directory = ExceptionDirectory(image);
    const std::uintptr_t table = base + directory.VirtualAddress;
    if constexpr (kHasFunctionTable) {
        ASSERT_GE(directory.Size, sizeof(pe::RuntimeFunction)) << "the fixture has a function table";
        EXPECT_EQ(system.addedFunctionTables, (std::vector<FunctionTable>{{table, directory.Size / 12, base}}));
        EXPECT_EQ(system.steps,
                  (std::vector<Step>{Step::Reserve, Step::Bind, Step::Protect, Step::AddFunctionTable, Step::Call}));
    } else {
        EXPECT_TRUE(system.addedFunctionTables.empty());
        EXPECT_EQ(system.steps, (std::vector<Step>{Step::Reserve, Step::Bind, Step::Protect, Step::Call}));
    }

    system.ClearRecords();
    EXPECT_TRUE(module.Free());
    if constexpr (kHasFunctionTable) {
        EXPECT_EQ(system.removedFunctionTables, std::vector<std::uintptr_t>{table});
        EXPECT_EQ(system.steps, (std::vector<Step>{Step::Call, Step::RemoveFunctionTable, Step::Release}));
    } else {
        EXPECT_TRUE(system.removedFunctionTables.empty());
        EXPECT_EQ(system.steps, (std::vector<Step>{Step::Call, Step::Release}));
    }
}

TEST_F(FunctionTables, AreForgottenBeforeTheReleaseWhenTheEntryPointFails) {
    EXPECT_FALSE(module.Load(FailingFixture()));
    EXPECT_TRUE(system.OutstandingFunctionTables().empty());
    EXPECT_TRUE(system.Outstanding().empty());
    if constexpr (kHasFunctionTable)
        EXPECT_EQ(system.steps, (std::vector<Step>{Step::Reserve, Step::Bind, Step::Protect, Step::AddFunctionTable,
                                                   Step::Call, Step::RemoveFunctionTable, Step::Release}));
    else
        EXPECT_EQ(system.steps,
                  (std::vector<Step>{Step::Reserve, Step::Bind, Step::Protect, Step::Call, Step::Release}));
}

TEST_F(FunctionTables, ASystemThatRefusesTheTableFailsTheLoadBeforeAnyCodeRuns) {
    if constexpr (!kHasFunctionTable) GTEST_SKIP() << "images of this width carry no function table";
    system.refuseFunctionTable = true;
    EXPECT_FALSE(module.Load(MainFixture()));
    EXPECT_TRUE(system.calls.empty());
    EXPECT_TRUE(HelperEvents().empty());
    EXPECT_TRUE(system.Outstanding().empty());
    EXPECT_EQ(system.steps,
              (std::vector<Step>{Step::Reserve, Step::Bind, Step::Protect, Step::AddFunctionTable, Step::Release}));
}

// An exception directory and how many entries of it are registered.
struct DirectoryCase {
    std::string name;
    std::function<pe::DataDirectory(pe::DataDirectory linked)> directory;
    std::function<std::uint32_t(pe::DataDirectory linked)> entries;
};

TEST_F(FunctionTables, HoldTheWholeEntriesOfTheExceptionDirectory) {
    if constexpr (!kHasFunctionTable) GTEST_SKIP() << "images of this width carry no function table";
    const std::vector<DirectoryCase> cases = {
        {"as linked", [](pe::DataDirectory d) { return d; }, [](pe::DataDirectory d) { return d.Size / 12; }},
        {"a part entry at the end is left out",
         [](pe::DataDirectory d) { return pe::DataDirectory{d.VirtualAddress, d.Size - 5}; },
         [](pe::DataDirectory d) { return d.Size / 12 - 1; }},
        {"less than one entry", [](pe::DataDirectory d) { return pe::DataDirectory{d.VirtualAddress, 11}; },
         [](pe::DataDirectory) { return 0u; }},
        {"no address", [](pe::DataDirectory d) { return pe::DataDirectory{0, d.Size}; },
         [](pe::DataDirectory) { return 0u; }},
    };
    for (const DirectoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ByteSet image = MainFixture();
        const pe::DataDirectory linked = ExceptionDirectory(image);
        ASSERT_EQ(linked.Size % 12, 0u);
        ImageEditor::OfFile(image).SetNt(DirectoryAddressField(pe::kExceptionDirectory), c.directory(linked));
        system.ClearRecords();

        ASSERT_TRUE(module.Load(image));
        const std::uint32_t entries = c.entries(linked);
        if (entries == 0) {
            EXPECT_TRUE(system.addedFunctionTables.empty());
        } else {
            const std::uintptr_t base = module.BaseAddress();
            EXPECT_EQ(system.addedFunctionTables,
                      (std::vector<FunctionTable>{{base + linked.VirtualAddress, entries, base}}));
        }
        EXPECT_TRUE(module.Free());
        EXPECT_TRUE(system.OutstandingFunctionTables().empty());
    }
}

}  // namespace
}  // namespace morvane::testing
