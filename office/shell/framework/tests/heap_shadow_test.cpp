// A million seeded steps of allocations, frees and reallocations against a model of the live
// blocks: no two blocks overlap, and every block keeps what was written into it. Expansion
// heaps come and go, small heaps cut pools from spans, and the platform serves what is left.
// In CI a sample of the seeds runs; VORN_EVERY_CASE=HeapShadow runs them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "heap_fixture.h"
#include "testing/case_sample.h"

namespace {

constexpr int kSeeds = 20;
constexpr int kStepsPerSeed = 50000;

struct Block {
    uint32_t size;  // what was asked for and written
    uint8_t fill;
    size_t slot;         // its place among the live blocks
    uint32_t alignment;  // 0 for a plain block
    uint32_t held;       // what the heap holds for it
};

// The first of `size` bytes that is not `fill`, or size; compared a window at a time so that
// blocks of megabytes cost what the C library's compare costs.
uint32_t FirstChanged(const uint8_t* p, uint32_t size, uint8_t fill)
{
    static uint8_t pattern[64 * 1024];
    std::memset(pattern, fill, std::min<size_t>(size, sizeof pattern));
    for (uint32_t at = 0; at < size; at += sizeof pattern) {
        const uint32_t window = std::min<uint32_t>(size - at, sizeof pattern);
        if (std::memcmp(p + at, pattern, window) != 0) {
            return static_cast<uint32_t>(
                std::find_if(p + at, p + at + window, [fill](uint8_t b) { return b != fill; }) - p);
        }
    }
    return size;
}

class Shadow {
public:
    explicit Shadow(palCHeap& heap) : heap_(heap) {}

    void Alloc(uint32_t size, uint8_t fill)
    {
        auto* p = static_cast<uint8_t*>(heap_.IAlloc(size));
        if (p == nullptr) {
            return;
        }
        Enter(p, size, fill, 0);
    }

    void AllocAligned(uint32_t size, uint8_t fill)
    {
        auto* p = static_cast<uint8_t*>(heap_.IAlignedFrameAlloc(size));
        if (p == nullptr) {
            return;
        }
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % size, 0u);
        Enter(p, size, fill, size);
    }

    void Free(size_t pick)
    {
        if (live_.empty()) {
            return;
        }
        auto it = Pick(pick);
        Check(it->first, it->second);
        if (it->second.alignment != 0) {
            heap_.IAlignedFrameFree(it->first, it->second.alignment);
        } else {
            heap_.IFree(it->first);
        }
        Forget(it);
    }

    void Realloc(size_t pick, uint32_t size, uint8_t fill)
    {
        if (live_.empty()) {
            return;
        }
        auto it = Pick(pick);
        if (it->second.alignment != 0) {
            Free(pick);
            return;
        }
        uint8_t* old = it->first;
        const Block was = it->second;
        Check(old, was);
        Forget(it);
        auto* p = static_cast<uint8_t*>(heap_.IRealloc(old, size));
        if (p == nullptr) {
            return;
        }
        const uint32_t kept = std::min(was.size, size);
        ASSERT_EQ(FirstChanged(p, kept, was.fill), kept) << "a byte lost in a reallocation";
        Enter(p, size, fill, 0);
    }

    void FreeAll()
    {
        while (!live_.empty()) {
            Free(0);
        }
    }

    size_t Live() const { return live_.size(); }

private:
    std::map<uint8_t*, Block>::iterator Pick(size_t pick) { return live_.find(order_[pick % order_.size()]); }

    void Forget(std::map<uint8_t*, Block>::iterator it)
    {
        const size_t slot = it->second.slot;
        order_[slot] = order_.back();
        live_[order_[slot]].slot = slot;
        order_.pop_back();
        live_.erase(it);
    }

    void Enter(uint8_t* p, uint32_t size, uint8_t fill, uint32_t alignment)
    {
        // An aligned platform block keeps no size word: its size is what was asked for.
        const uint32_t held = alignment != 0 && !heap_.FirstRegion()->HoldsBlock(p) ? size : heap_.IMemSize(p);
        ASSERT_GE(held, size) << "a block smaller than asked for";
        auto next = live_.lower_bound(p);
        if (next != live_.end()) {
            ASSERT_LE(p + held, next->first) << "overlaps the block above";
        }
        if (next != live_.begin()) {
            auto below = std::prev(next);
            ASSERT_LE(below->first + below->second.held, p) << "overlaps the block below";
        }
        std::memset(p, fill, size);
        live_[p] = Block{size, fill, order_.size(), alignment, held};
        order_.push_back(p);
    }

    void Check(uint8_t* p, const Block& block)
    {
        ASSERT_EQ(FirstChanged(p, block.size, block.fill), block.size) << "a byte of a block changed";
    }

    palCHeap& heap_;
    std::map<uint8_t*, Block> live_;
    std::vector<uint8_t*> order_;
};

uint32_t DrawSize(std::mt19937& rng)
{
    const uint32_t kind = rng() % 100;
    if (kind < 60) {
        return 1 + rng() % 256;
    }
    if (kind < 85) {
        return 257 + rng() % (2080 - 256);
    }
    if (kind < 99) {
        return 2081 + rng() % 60000;
    }
    return 1 + rng() % (3 * kMegabyte);
}

class HeapShadow : public HeapTest {};

TEST_F(HeapShadow, SeededStepsKeepEveryBlockApartAndIntact)
{
    const case_sample::Sample sample(case_sample::CurrentTest(), kSeeds, 6, {0});
    for (const size_t seed : sample.cases()) {
        SCOPED_TRACE(seed);
        // Even seeds run on a large first region, odd ones on a small one that grows.
        palCHeap& h = seed % 2 == 0 ? Make(8 * kMegabyte) : Make(kMegabyte, 12 * kMegabyte, kMegabyte);
        std::mt19937 rng(static_cast<uint32_t>(seed) * 7919u + 1);
        {
            Shadow shadow(h);
            for (int step = 0; step < kStepsPerSeed; ++step) {
                const uint32_t op = rng() % 100;
                const uint8_t fill = static_cast<uint8_t>(rng());
                const size_t pick = static_cast<size_t>(rng()) << 20 | rng();
                if (op < 5) {
                    shadow.AllocAligned(512u << (rng() % 8), fill);
                } else if (op < 50 || shadow.Live() < 16) {
                    shadow.Alloc(DrawSize(rng), fill);
                } else if (op < 88) {
                    shadow.Free(pick);
                } else if (op < 99) {
                    shadow.Realloc(pick, DrawSize(rng), fill);
                } else {
                    h.IMemTest(0);
                }
                if (HasFatalFailure()) {
                    return;
                }
            }
            shadow.FreeAll();
        }
        h.IMemTest(0);
        EXPECT_EQ(h.FirstRegion()->shared->overused, 0u);
        EXPECT_EQ(h.FirstRegion()->shared->heapSize, seed % 2 == 0 ? 8 * kMegabyte : kMegabyte);
        TearDown();
        heap = nullptr;
        SetUp();
    }
}

}  // namespace
