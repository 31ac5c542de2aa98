// The ring's index by address: blocks added in any order are found from any address inside
// them and from none outside, and leave it one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "rt/block_index.h"
#include "rt/mem_pool_layout.h"
#include "rt_fixture.h"

namespace {

using namespace rt;

using BlockIndexes = rt_testing::EngineRuntime;

TEST_F(BlockIndexes, ABlockIsFoundFromEveryAddressUpToTheNextAndFromNoneBelowTheFirst)
{
    // Stand-in blocks in one array, so their addresses are ordered, added shuffled.
    std::vector<_B_MEMORY> blocks(100);
    std::vector<_B_MEMORY*> order;
    for (_B_MEMORY& block : blocks) {
        order.push_back(&block);
    }
    std::mt19937 random(3);
    std::shuffle(order.begin(), order.end(), random);
    BlockIndex index{};
    for (_B_MEMORY* block : order) {
        ASSERT_TRUE(BlockIndexReserve(index));
        BlockIndexAdd(index, block);
    }
    const auto* bytes = reinterpret_cast<const char*>(blocks.data());
    EXPECT_EQ(BlockIndexFind(index, bytes - 1), nullptr);
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(BlockIndexFind(index, &blocks[i]), &blocks[i]);
        EXPECT_EQ(BlockIndexFind(index, reinterpret_cast<const char*>(&blocks[i]) + sizeof(_B_MEMORY) - 1), &blocks[i]);
    }
    std::shuffle(order.begin(), order.end(), random);
    for (size_t n = 0; n < order.size(); ++n) {
        BlockIndexRemove(index, order[n]);
        BlockIndexRemove(index, order[n]);  // a second removal changes nothing
        ASSERT_EQ(index.count, order.size() - n - 1);
        // A removed block's addresses fall to the block below it, if any is left.
        const _B_MEMORY* below = nullptr;
        for (size_t m = n + 1; m < order.size(); ++m) {
            if (order[m] < order[n] && (below == nullptr || order[m] > below)) {
                below = order[m];
            }
        }
        EXPECT_EQ(BlockIndexFind(index, order[n]), below);
    }
    BlockIndexRelease(index);
    EXPECT_EQ(index.blocks, nullptr);
}

}  // namespace
