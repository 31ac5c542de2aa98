// A heap of the given geometry on a share object record of its own, torn down after each test.
#pragma once

#include <gtest/gtest.h>

#include "common/component.h"
#include "framework/palCHeap.h"
#include "porting/host_seams.h"

constexpr uint32_t kMegabyte = 0x100000;

class HeapTest : public ::testing::Test {
protected:
    void SetUp() override { platformBlocks = porting::OutstandingHeapBlocks(); }
    void TearDown() override
    {
        palCHeap::DeleteInstance();
        if (heap != nullptr) {
            heap->~palCHeap();
        }
        tqCQuorlinShareObj::DeleteShareObj();
        porting::RefuseHeapRequest(0);
        EXPECT_EQ(porting::OutstandingHeapBlocks(), platformBlocks) << "a platform block was not returned";
    }

    palCHeap& Make(uint32_t size, uint32_t limit = 0, uint32_t step = 0, uint32_t keep = 0)
    {
        tqCQuorlinShareObj::CreateShareObj();
        heap = palCHeap::Instance();
        EXPECT_EQ(palCHeap::CreateInstance(size, limit, step, keep), 1);
        return *heap;
    }

    palCHeapImpl& First() { return *heap->FirstRegion(); }

    palCHeap* heap = nullptr;
    long platformBlocks = 0;
};
