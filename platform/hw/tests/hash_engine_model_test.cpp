#include "hw/models/hash_engine.h"

#include "hw/local_board.h"
#include "hw/reg_access.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vorn::hw {
namespace {

constexpr uint32_t hash_reg(uint32_t offset) { return HashEngine::kBase + offset; }
constexpr uint32_t kHashedBytes = 0x40000000u;

void start_sha1(uint32_t source, uint32_t length)
{
    reg_write32(hash_reg(HashEngine::HASH_CONTROL), HashEngine::kEngineSha1);
    reg_write32(hash_reg(HashEngine::HASH_MSG_LENGTH_LOW), length);
    reg_write32(hash_reg(HashEngine::DMA_SOURCE), source);
    reg_write32(hash_reg(HashEngine::DMA_LENGTH), length);
}

TEST(HashEngineModel, AbcGivesTheFips180DigestInMemoryOrderWords)
{
    LocalBoard board;
    std::memcpy(reinterpret_cast<void*>(uintptr_t{kHashedBytes}), "abc", 3);
    EXPECT_EQ(reg_read32(hash_reg(HashEngine::HASH_STATUS)) & HashEngine::kStatusDone, 0u);
    start_sha1(kHashedBytes, 3);
    ASSERT_NE(reg_read32(hash_reg(HashEngine::HASH_STATUS)) & HashEngine::kStatusDone, 0u);
    // a9993e36 4706816a ba3e2571 7850c26c 9cd0d89d, each word read little-endian
    const uint32_t expected[5] = {0x363E99A9, 0x6A810647, 0x71253EBA, 0x6CC25078, 0x9DD8D09C};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(reg_read32(hash_reg(HashEngine::HASH_RESULT + 4 * i)), expected[i]) << i;
    reg_write32(hash_reg(HashEngine::HASH_STATUS), HashEngine::kStatusDone);
    EXPECT_EQ(reg_read32(hash_reg(HashEngine::HASH_STATUS)) & HashEngine::kStatusDone, 0u);
}

TEST(HashEngineModel, NoTransferWithoutTheSha1EngineOrWhileTheDmaIsHeldInReset)
{
    LocalBoard board;
    auto& engine = board->get<HashEngine>();
    reg_write32(hash_reg(HashEngine::DMA_CONTROL), HashEngine::kDmaReset);
    start_sha1(kHashedBytes, 3);
    EXPECT_EQ(engine.transfers(), 0u);
    reg_write32(hash_reg(HashEngine::DMA_CONTROL), 0);
    reg_write32(hash_reg(HashEngine::HASH_CONTROL), 0);
    reg_write32(hash_reg(HashEngine::DMA_LENGTH), 3);
    EXPECT_EQ(engine.transfers(), 0u);
    EXPECT_EQ(reg_read32(hash_reg(HashEngine::HASH_STATUS)), 0u);
}

}  // namespace
}  // namespace vorn::hw
