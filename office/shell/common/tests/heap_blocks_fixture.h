// A test of the component layer that leaves no component-heap block behind, refusals off.
#pragma once

#include <gtest/gtest.h>

#include "common/component_heap.h"

class ComponentHeapTest : public ::testing::Test {
protected:
    void SetUp() override { blocks = common::ComponentHeapBlocksInUse(); }
    void TearDown() override
    {
        common::RefuseComponentHeapRequest(0);
        EXPECT_EQ(common::ComponentHeapBlocksInUse(), blocks) << "a component block was not returned";
    }
    long blocks = 0;
};
