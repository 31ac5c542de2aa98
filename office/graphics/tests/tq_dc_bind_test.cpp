// Binding a target to the drawing context.
#include <gtest/gtest.h>

#include "graphics/tq_dc.h"

namespace {

TEST(TqDCBind, UnboundContextHasNoRenderer)
{
    TqDC dc;
    EXPECT_FALSE(dc.isBound());
    EXPECT_EQ(dc.setBitmapDC(nullptr), 0);
}

}  // namespace
