/*
 * Tests how BlockCache rounds request sizes, which kept block a take returns, and which blocks
 * keep hands back to be freed. Blocks are freed when they are too small or too large, or when the
 * byte budget or the slots run out. The blocks are made-up addresses, so only their identities and
 * sizes are checked.
 */
#include "ui/textbox/block_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace morvane::ui {
namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

// Distinct addresses that are never dereferenced.
void* Block(int n) { return reinterpret_cast<void*>(std::uintptr_t{0x1000} * static_cast<std::uintptr_t>(n)); }

// keep returns a fixed set whose unused entries are null; the non-null blocks are collected in
// order.
std::vector<void*> Freed(const BlockCache::ToFree& toFree) {
    std::vector<void*> freed;
    for (void* block : toFree)
        if (block) freed.push_back(block);
    return freed;
}

TEST(BlockCache, AllocationSizeRoundsLargeRequestsUpToWholeMebibytes) {
    const std::pair<std::size_t, std::size_t> cases[] = {
        {0, 0}, {100, 100}, {MiB - 1, MiB - 1}, {MiB, MiB}, {MiB + 1, 2 * MiB}, {15 * MiB + 4, 16 * MiB},
    };
    for (const auto& [size, allocated] : cases) EXPECT_EQ(BlockCache::AllocationSize(size), allocated) << size;
}

TEST(BlockCache, AKeptBlockServesTheNextRequestOfAboutItsSize) {
    BlockCache cache(256 * MiB);
    // A buffer one keystroke longer than the one before fits the same rounded block.
    EXPECT_TRUE(Freed(cache.keep(Block(1), BlockCache::AllocationSize(15 * MiB - 3))).empty());
    EXPECT_EQ(cache.take(15 * MiB - 2), Block(1));
    EXPECT_EQ(cache.take(15 * MiB - 2), nullptr) << "a block is handed out once";
    EXPECT_EQ(cache.keptBytes(), 0u);
}

TEST(BlockCache, RequestsTooLargeOrMuchSmallerThanAKeptBlockAreNotServed) {
    BlockCache cache(256 * MiB);
    cache.keep(Block(1), 16 * MiB);
    EXPECT_EQ(cache.take(17 * MiB), nullptr);
    // A 16 MiB block serves a 13 MiB request but not a 5 MiB one.
    EXPECT_EQ(cache.take(5 * MiB), nullptr) << "a small buffer would hold on to a large block's room";
    EXPECT_EQ(cache.take(MiB / 2), nullptr);
    EXPECT_EQ(cache.take(13 * MiB), Block(1));
}

TEST(BlockCache, TheSmallestFittingBlockIsTaken) {
    BlockCache cache(256 * MiB);
    cache.keep(Block(1), 12 * MiB);
    cache.keep(Block(2), 10 * MiB);
    cache.keep(Block(3), 11 * MiB);
    EXPECT_EQ(cache.take(10 * MiB), Block(2));
    EXPECT_EQ(cache.take(10 * MiB), Block(3));
    EXPECT_EQ(cache.take(10 * MiB), Block(1));
}

TEST(BlockCache, SmallAndOversizedBlocksAreFreedAtOnce) {
    BlockCache cache(64 * MiB);
    EXPECT_EQ(Freed(cache.keep(Block(1), MiB - 1)), std::vector<void*>{Block(1)});
    EXPECT_EQ(Freed(cache.keep(Block(2), 65 * MiB)), std::vector<void*>{Block(2)});
    EXPECT_EQ(cache.keptBytes(), 0u);
}

TEST(BlockCache, TheOldestBlocksLeaveWhenTheBytesOrTheSlotsRunOut) {
    BlockCache cache(64 * MiB);
    cache.keep(Block(1), 30 * MiB);
    cache.keep(Block(2), 30 * MiB);
    // With a 64 MiB budget, a third 30 MiB block would bring the total to 90 MiB, so the oldest
    // block leaves. A 60 MiB block then needs both remaining blocks gone.
    EXPECT_EQ(Freed(cache.keep(Block(3), 30 * MiB)), std::vector<void*>{Block(1)});
    EXPECT_EQ(Freed(cache.keep(Block(4), 60 * MiB)), (std::vector<void*>{Block(2), Block(3)}));
    EXPECT_EQ(cache.keptBytes(), 60 * MiB);

    BlockCache slots(1024 * MiB);
    // kSlots blocks of 2 MiB stay well within the bytes, so the next keep frees Block(1) only
    // because the slots ran out.
    for (int i = 1; i <= static_cast<int>(BlockCache::kSlots); ++i) EXPECT_TRUE(Freed(slots.keep(Block(i), 2 * MiB)).empty());
    EXPECT_EQ(Freed(slots.keep(Block(99), 2 * MiB)), std::vector<void*>{Block(1)});
    EXPECT_EQ(slots.keptBytes(), BlockCache::kSlots * 2 * MiB);
}

}  // namespace
}  // namespace morvane::ui
