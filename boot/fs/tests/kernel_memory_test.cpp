// Kernel-memory wrappers over the boot core's heap, run inside the phone where the heap's
// pool lives; a scripted heap places blocks across 16 MiB boundaries.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "fs/boot_memory.h"
#include "fs/qtl4_bootloader.h"
#include "hw/reg_access.h"
#include "support/heap_script.h"
#include "support/phone_run.h"

namespace {
using heap_script::Kind;
using vorn::hw::RunEnd;

uint32_t WordBelow(void* p, uint32_t back)
{
    uint32_t w;
    std::memcpy(&w, static_cast<uint8_t*>(p) - back, sizeof w);
    return w;
}

uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Blocks of the scripted heap: one that crosses the boundary at 0x4E000000 and two that do not.
constexpr uint32_t kCrossing = 0x4DFFFF00u, kClear = 0x4D000100u, kClear2 = 0x4C000040u;

TEST(KernelMemoryTest, AlignmentHeapAndHeader)
{
    struct Row {
        uint32_t size;
        bool cacheable;
        uint32_t alignment, expectAlign, expectHeap;
    };
    // clang-format off
    const Row rows[] = {
        {10, false, 0, 512, HEAP_KERNEL_NONCACHEABLE},   // 10 + 256 is still at most 512
        {10, true, 0, 64, HEAP_KERNEL_CACHEABLE},        // cacheable requests keep their alignment
        {500, false, 64, 64, HEAP_KERNEL_NONCACHEABLE},  // 564 is past the small-block limit
        {448, false, 64, 128, HEAP_KERNEL_NONCACHEABLE}, // 448 + 64 is exactly 512: doubled once
        {0, false, 0, 1024, HEAP_KERNEL_NONCACHEABLE},
        {100, true, 4096, 4096, HEAP_KERNEL_CACHEABLE},
        {3, true, 8, 8, HEAP_KERNEL_CACHEABLE},
    };
    // clang-format on
    RunCheckedInPhone([&] {
        for (const Row& r : rows) {
            heap_script::Reset();
            void* p = MemKernelAllocTraceEx(r.size, r.cacheable, r.alignment, "test.c", 1);
            ASSERT_NE(p, nullptr) << r.size;
            ASSERT_EQ(heap_script::Calls().size(), 1u);
            const heap_script::Call call = heap_script::Calls()[0];
            EXPECT_EQ(call.heap, r.expectHeap);
            EXPECT_EQ(call.size, r.size + r.expectAlign + 76) << r.size;
            EXPECT_EQ(Addr(p) % r.expectAlign, 0u) << r.size;
            uint32_t distance = WordBelow(p, 4);
            EXPECT_EQ(Addr(p) - distance, Addr(call.p));
            EXPECT_GE(distance, 12u);
            EXPECT_LT(distance, 12u + r.expectAlign);  // the first aligned address past the header
            EXPECT_EQ(WordBelow(p, 8), MEM_KERNEL_HEAP_MAGIC);
            EXPECT_EQ(WordBelow(p, 12), r.expectHeap);
            std::memset(p, 0xA5, r.size);  // the whole request is usable (the sanitizers watch)

            MemKernelFreeTrace(p, "test.c", 2);
            ASSERT_EQ(heap_script::Calls().size(), 2u);
            EXPECT_EQ(heap_script::Calls()[1].kind, Kind::Free);
            EXPECT_EQ(heap_script::Calls()[1].heap, r.expectHeap);
            EXPECT_EQ(heap_script::Calls()[1].p, call.p);
            EXPECT_EQ(WordBelow(p, 8), 0u);  // the magic is cleared
        }
        heap_script::Reset();
        void* p = MemKernelAllocTrace(10, "test.c", 3);
        EXPECT_EQ(Addr(p) % 512, 0u);
        EXPECT_EQ(heap_script::Calls().at(0).heap, HEAP_KERNEL_NONCACHEABLE);
    });
}

TEST(KernelMemoryTest, RequestsTooLargeOrUnservedGiveNull)
{
    RunCheckedInPhone([] {
        heap_script::Reset();
        EXPECT_EQ(MemKernelAllocTraceEx(0xFFFFFFF0u, true, 64, "test.c", 1), nullptr);
        EXPECT_TRUE(heap_script::Calls().empty());  // no wrapped, too small request reaches the heap
        heap_script::Queue(0);
        EXPECT_EQ(MemKernelAllocTrace(10, "test.c", 2), nullptr);
    });
}

// A block across a boundary is kept while another is requested, then given back.
TEST(KernelMemoryTest, BlocksAcrossABoundaryAreReplaced)
{
    struct Row {
        const char* what;
        bool cacheable;
        std::vector<uint32_t> queue;
        uint32_t used;                    // the block the result lies in, 0 for none
        std::vector<uint32_t> givenBack;  // through the multi-heap free, in order
    };
    const Row rows[] = {
        {"second block", false, {kCrossing, kClear}, kClear, {kCrossing}},
        {"second block, cacheable", true, {kCrossing, kClear}, kClear, {kCrossing}},
        {"third block, cacheable",
         true,
         {kCrossing, kCrossing - 0x1000000, kClear2},
         kClear2,
         {kCrossing, kCrossing - 0x1000000}},
        {"no second block", false, {kCrossing, 0}, 0, {kCrossing}},
        {"no third block", true, {kCrossing, kCrossing - 0x1000000, 0}, 0, {kCrossing, kCrossing - 0x1000000}},
    };
    RunCheckedInPhone([&] {
        for (const Row& r : rows) {
            heap_script::Reset();
            for (uint32_t phys : r.queue)
                heap_script::Queue(phys);
            void* p = MemKernelAllocTraceEx(300, r.cacheable, 64, "test.c", 1);
            if (r.used == 0) {
                EXPECT_EQ(p, nullptr) << r.what;
            } else {
                ASSERT_NE(p, nullptr) << r.what;
                EXPECT_EQ(Addr(p) - WordBelow(p, 4), Addr(phys_ptr<uint8_t>(r.used))) << r.what;
            }
            std::vector<uint32_t> back;
            for (const heap_script::Call& c : heap_script::Calls())
                if (c.kind == Kind::FreeMulti)
                    back.push_back(static_cast<uint32_t>(Addr(c.p)));
            EXPECT_EQ(back, r.givenBack) << r.what;
        }
    });
}

TEST(KernelMemoryTest, FatalCases)
{
    struct Row {
        const char* what;
        std::function<void()> body;
    };
    const Row rows[] = {
        {"two crossing blocks of the non-cacheable heap",
         [] {
             heap_script::Queue(kCrossing);
             heap_script::Queue(kCrossing - 0x1000000);
             MemKernelAllocTrace(300, "test.c", 1);
         }},
        {"three crossing blocks of the cacheable heap",
         [] {
             for (uint32_t i = 0; i < 3; ++i)
                 heap_script::Queue(kCrossing - i * 0x1000000);
             MemKernelAllocTraceEx(300, true, 0, "test.c", 1);
         }},
        {"double free",
         [] {
             void* p = MemKernelAllocTrace(32, "test.c", 1);
             MemKernelFreeTrace(p, "test.c", 2);
             MemKernelFreeTrace(p, "test.c", 3);
         }},
        {"free of memory never handed out",
         [] {
             alignas(8) static uint8_t plain[64] = {};
             MemKernelFreeTrace(plain + 32, "test.c", 1);
         }},
        {"free of null", [] { MemKernelFreeTrace(nullptr, "test.c", 1); }},
        {"heap free of the other interface", [] { OemMemFree(HEAP_KERNEL_CACHEABLE, nullptr, "test.c", 1); }},
    };
    for (const Row& r : rows) {
        vorn::hw::RunResult result = RunInPhone(r.body);
        EXPECT_EQ(result.end, RunEnd::Halted) << r.what << ": " << result.detail;
    }
}
}  // namespace
