// nandboot's memory pool for the flash layer, reached in the stage itself as the flash
// layer reaches it.
#include "ftl/VLX1OAM.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <dlfcn.h>

namespace {

constexpr uintptr_t kPoolWords = 0x4000;

class NandbootPool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh copy of the stage's data for each test: loaded, used, unloaded.
        handle_ = dlopen(NANDBOOT_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        malloc_ = reinterpret_cast<decltype(malloc_)>(dlsym(handle_, "_Z14VLX_OAM_Mallocj"));
        malloc_ext_ = reinterpret_cast<decltype(malloc_ext_)>(dlsym(handle_, "_Z17VLX_OAM_MallocExtjjj"));
        reset_ = reinterpret_cast<decltype(reset_)>(dlsym(handle_, "_Z19VLX_OAM_ResetMallocjj"));
        ASSERT_TRUE(malloc_ && malloc_ext_ && reset_);
    }
    void TearDown() override
    {
        if (handle_)
            dlclose(handle_);
    }

    void* handle_ = nullptr;
    void* (*malloc_)(uint32_t) = nullptr;
    void* (*malloc_ext_)(uint32_t, uint32_t, uint32_t) = nullptr;
    void (*reset_)(uint32_t, uint32_t) = nullptr;
};

TEST_F(NandbootPool, HandsOutWholeWordsUntilFullThenNothingEver)
{
    auto* first = static_cast<uint8_t*>(malloc_(5 * 1024));
    ASSERT_NE(first, nullptr);
    auto* second = static_cast<uint8_t*>(malloc_(1));
    EXPECT_EQ(second - first, 5 * 1024) << "the pool pointer moves by 1,280 words";
    auto* third = static_cast<uint8_t*>(malloc_(6));
    EXPECT_EQ(third - second, 4) << "one byte takes a word";
    EXPECT_EQ(malloc_((kPoolWords - 1280 - 1 - 2 + 1) * 4), nullptr) << "one word past the pool";
    EXPECT_EQ(malloc_(4), nullptr) << "a failed request leaves the pool exhausted";
    EXPECT_EQ(malloc_(0xFFFFFFFFu), nullptr);
    reset_(0, 1);
    EXPECT_EQ(malloc_(4), first) << "a reset starts the pool again";
}

TEST_F(NandbootPool, OnlyTheFirstMemoryTypeHasAPool)
{
    void* block = malloc_ext_(0, 64, 0);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(malloc_ext_(0, 64, 1), nullptr);
    EXPECT_EQ(malloc_(kPoolWords * 4), nullptr) << "the first request took words of the same pool";
}

TEST_F(NandbootPool, AHugeRequestDoesNotWrapIntoThePool)
{
    EXPECT_EQ(malloc_(0xFFFFFFFCu), nullptr);
    EXPECT_EQ(malloc_(4), nullptr);
}

}  // namespace
