// The byte helpers and the reallocation the platform's file-system and crypto code call.
#include "core/platform_stubs.h"

#include "ftl/VLX1OAM.h"
#include "hw/phone.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(PlatformStubs, FillAndCopyStopAtTheBufferTheCallerGives)
{
    struct Case {
        uint32_t length, buffer, touched;
    };
    const Case cases[] = {{8, 16, 8}, {16, 16, 16}, {24, 16, 16}, {8, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " bytes into " << c.buffer);
        Bytes filled(32, 0xEE), copied(32, 0xEE);
        const Bytes source(32, 0x5A);
        AcMemsetEx(filled.data(), 0x11, c.length, c.buffer);
        AcMemcpyEx(copied.data(), source.data(), c.length, c.buffer);
        for (uint32_t i = 0; i < 32; ++i) {
            EXPECT_EQ(filled[i], i < c.touched ? 0x11 : 0xEE) << i;
            EXPECT_EQ(copied[i], i < c.touched ? 0x5A : 0xEE) << i;
        }
    }
    const uint8_t a[] = {1, 2, 3}, b[] = {1, 2, 4};
    EXPECT_EQ(AcMemcmp(a, b, 2), 0);
    EXPECT_LT(AcMemcmp(a, b, 3), 0);
    EXPECT_GT(AcMemcmp(b, a, 3), 0);
}

void reallocate()
{
    auto* old = static_cast<uint8_t*>(VLX_OAM_Malloc(16));
    ASSERT_NE(old, nullptr);
    for (uint8_t i = 0; i < 16; ++i)
        old[i] = uint8_t(i + 1);
    auto* grown = static_cast<uint8_t*>(MemReAllocTraceEx(1, old, 64, "test"));
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, old);
    EXPECT_EQ(std::memcmp(grown, old, 16), 0);
    EXPECT_NE(MemReAllocTraceEx(1, nullptr, 8, "test"), nullptr) << "a null block is a plain allocation";
    // A pool that cannot give the size keeps the old block.
    EXPECT_EQ(MemReAllocTraceEx(1, grown, 0xFFFFFFF0u, "test"), grown);
    EXPECT_EQ(AcClock(), 0u);
    SWCECCFreeParam(grown);
    SWCECCBefFreeParam(grown);
}

// In a run of its own: the test empties the pool, which stays empty.
TEST(PlatformStubs, ReallocationMovesTheBytesIntoANewBlockOfThePool)
{
    vorn::hw::Phone phone;
    const vorn::hw::RunResult r = phone.run({}, [](vorn::hw::Board& board) {
        reallocate();
        board.end_run(vorn::hw::RunEnd::Returned, ::testing::Test::HasFailure() ? "an expectation failed" : "");
    });
    EXPECT_EQ(r.end, vorn::hw::RunEnd::Returned) << r.detail;
    EXPECT_EQ(r.detail, "");
}

}  // namespace
