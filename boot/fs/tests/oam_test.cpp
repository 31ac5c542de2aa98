// The boot loader's OS adaptation and the runtime's wrappers over it: constant answers,
// formatted text that goes nowhere, semaphores that never block, and memory from the flash
// layer's pool (inside the phone, where the pool lives).
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "ftl/VLX1OAM.h"
#include "fs/glue_oam.h"
#include "fs/rz_oam.h"
#include "support/phone_run.h"

namespace {
TEST(OamTest, ConstantAnswers)
{
    EXPECT_EQ(OamGetCurrentTaskId(), 0u);
    EXPECT_EQ(RtlGetCurrentTaskId(), 0u);
    EXPECT_EQ(RtlGetUid(), RTL_DEFAULT_UID);
    EXPECT_EQ(RtlGetGid(), RTL_DEFAULT_GID);
    EXPECT_EQ(OamGetOffsetFromUtc(), 0);
    EXPECT_EQ(OamGetMilliSec(), 5101200u);
    EXPECT_EQ(RtlGetMilliSec(), 5101200u);
    EXPECT_EQ(OamGetChar(), 0);
    EXPECT_EQ(OamGetInt(), 0);
    EXPECT_EQ(OamInitMemory(), 0);
    EXPECT_EQ(RtlInitMemory(), 0);
    EXPECT_EQ(RtlTerminateMemory(), 0);

    for (int call = 0; call < 2; ++call) {
        OAM_TIME t{};
        t.wDayOfWeek = 6;
        OamGetSystemTime(&t);
        EXPECT_EQ(t.wYear, 2004);
        EXPECT_EQ(t.wMonth, 3);
        EXPECT_EQ(t.wDay, 1);
        EXPECT_EQ(t.wHour, 1);
        EXPECT_EQ(t.wMinute, 0);
        EXPECT_EQ(t.wSecond, 0);
        EXPECT_EQ(t.wMilliseconds, 0);
        EXPECT_EQ(t.wDayOfWeek, 6);  // not written
        SYS_TIME s{};
        s.wDayOfWeek = 3;
        RtlGetCurSysTime(&s);
        EXPECT_EQ(s.wYear, 2004);
        EXPECT_EQ(s.wHour, 1);
        EXPECT_EQ(s.wDayOfWeek, 3);
    }

    uint32_t counter = 0xFFFFFFFFu;
    EXPECT_EQ(RtlAtomicIncrement(&counter), 0u);
    EXPECT_EQ(OamAtomicIncrement(&counter), 1u);
    EXPECT_EQ(RtlAtomicDecrement(&counter), 0u);
    EXPECT_EQ(OamAtomicDecrement(&counter), 0xFFFFFFFFu);
}

int32_t ThroughVprintf(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    int32_t n = OamVprintf(format, ap);
    va_end(ap);
    return n;
}

TEST(OamTest, FormattedTextCountsAndStaysInItsBuffer)
{
    EXPECT_EQ(ThroughVprintf("%u:%x", 7u, 255u), 4);
    EXPECT_EQ(OamPrintf("%d-%s", 42, "ab"), 5);
    EXPECT_EQ(OamPrintf("%s", ""), 0);
    std::string longText(5000, 'x');  // past the 2048-byte buffer: counted, not written past it
    EXPECT_EQ(OamPrintf("%s!", longText.c_str()), 5001);
    EXPECT_EQ(ThroughVprintf("%s", longText.c_str()), 5000);
}

TEST(OamTest, MemoryFillCopyCompare)
{
    uint8_t a[8] = {1, 2, 3, 4, 5, 6, 7, 8}, b[8] = {};
    RtlCopyMem(b + 1, a + 2, 5);  // different alignments
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1], 3);
    EXPECT_EQ(b[5], 7);
    EXPECT_EQ(b[6], 0);
    RtlFillMem(b, 0x5A, 3);
    EXPECT_EQ(b[0], 0x5A);
    EXPECT_EQ(b[2], 0x5A);
    EXPECT_EQ(b[3], 5);
    const uint8_t x[] = {1, 2, 0xFF}, y[] = {1, 2, 0x01};
    EXPECT_EQ(RtlCmpMem(x, y, 3), 1);
    EXPECT_EQ(RtlCmpMem(y, x, 3), -1);
    EXPECT_EQ(RtlCmpMem(x, y, 2), 0);
    EXPECT_EQ(RtlCmpMem(x, y, 0), 0);
}

TEST(OamTest, AllocationsComeFromThePoolInOrder)
{
    RunCheckedInPhone([] {
        auto* a = static_cast<uint8_t*>(OamAllocateMemory(10));
        auto* b = static_cast<uint8_t*>(OamAllocateMemory(4));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a), VLX_OAM_POOL_BASE);
        EXPECT_EQ(b, a + 12);  // 10 rounds down to 8, plus 4
        OamFreeMemory(a);      // nothing is reused
        EXPECT_EQ(OamAllocateMemory(4), b + 8);
        EXPECT_EQ(OamAllocateMemory(VLX_OAM_POOL_SIZE), nullptr);
        EXPECT_EQ(OamAllocateMemory(4), nullptr);  // an exhausted pool stays exhausted
    });
}

TEST(OamTest, GatesAndSemaphores)
{
    RunCheckedInPhone([] {
        // Each semaphore is one zeroed 40-byte object of the pool.
        auto* dirty = static_cast<uint8_t*>(VLX_OAM_Malloc(0));
        for (uint32_t i = 0; i < 48; ++i)
            dirty[4 + i] = 0xCC;  // where the next objects will lie
        GATE gate{};
        ASSERT_TRUE(RtlCreateGate(&gate, 1));
        EXPECT_EQ(reinterpret_cast<uint8_t*>(gate.pSemaphore), dirty + 4);
        const auto* bytes = reinterpret_cast<const uint8_t*>(gate.pSemaphore);
        for (uint32_t i = 0; i < sizeof(OAM_SEMAPHORE); ++i)
            EXPECT_EQ(bytes[i], 0) << i;
        EXPECT_EQ(sizeof(OAM_SEMAPHORE), 40u);
        EXPECT_TRUE(RtlEnterGate(&gate));
        EXPECT_TRUE(RtlEnterGate(&gate));  // one task: nothing ever blocks
        EXPECT_TRUE(RtlExitGate(&gate));
        RtlDestroyGate(&gate);
        EXPECT_EQ(gate.pSemaphore, nullptr);

        SEMAPHORE sem{};
        ASSERT_TRUE(RtlCreateSemaphore(&sem, 0));
        EXPECT_TRUE(RtlGetSemaphore(&sem));
        EXPECT_TRUE(RtlTryGetSemaphore(&sem));
        EXPECT_TRUE(RtlPutSemaphore(&sem));
        RtlDestroySemaphore(&sem);

        RW_SEMAPHORE rw{};
        ASSERT_TRUE(RtlCreateRwSemaphore(&rw));
        EXPECT_NE(rw.bsRW.pSemaphore, rw.bsPreemption.pSemaphore);
        EXPECT_TRUE(RtlGetReadSemaphore(&rw));
        EXPECT_TRUE(RtlGetReadSemaphore(&rw));
        EXPECT_EQ(rw.dwReadCount, 2u);
        EXPECT_TRUE(RtlPutReadSemaphore(&rw));
        EXPECT_TRUE(RtlPutReadSemaphore(&rw));
        EXPECT_EQ(rw.dwReadCount, 0u);
        EXPECT_TRUE(RtlGetWriteSemaphore(&rw));
        EXPECT_TRUE(RtlTryGetWriteSemaphore(&rw));
        EXPECT_TRUE(RtlPutWriteSemaphore(&rw));
        RtlDestroyRwSemaphore(&rw);
        EXPECT_EQ(rw.bsRW.pSemaphore, nullptr);
        EXPECT_EQ(rw.bsPreemption.pSemaphore, nullptr);

        // Without memory nothing is created, and a half-made reader-writer semaphore is undone.
        // Take the pool down to room for one object (40 bytes take 44 there).
        uint32_t used = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(VLX_OAM_Malloc(0))) - VLX_OAM_POOL_BASE + 4;
        ASSERT_NE(VLX_OAM_Malloc(VLX_OAM_POOL_SIZE - used - 44 - 4), nullptr);
        EXPECT_FALSE(RtlCreateRwSemaphore(&rw));
        EXPECT_EQ(rw.bsRW.pSemaphore, nullptr);
        EXPECT_EQ(rw.bsPreemption.pSemaphore, nullptr);
        EXPECT_FALSE(RtlCreateGate(&gate, 1));
        EXPECT_EQ(gate.pSemaphore, nullptr);
    });
}
}  // namespace
