// The rasterizer when AGG's allocations fail at each step of adding and sweeping a figure:
// the failure reaches the caller as std::bad_alloc, and the rasterizer then draws the next
// figure exactly as a fresh one and is destroyed cleanly (ASan watches both), keeping no
// block it took.
#include <gtest/gtest.h>

#include <agg_scanline_u.h>

#include <cmath>
#include <new>

#include "graphics/agg_rasterizer_start.h"
#include "new_failure_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr int kAllocSize = 400;

// The summed coverage of every swept pixel.
long Swept(agg_rasterizer_scanline_aa& ras)
{
    agg::scanline_u8 sl;
    long total = 0;
    if (!ras.rewind_scanlines())
        return 0;
    sl.reset(ras.min_x(), ras.max_x());
    while (ras.sweep_scanline(sl)) {
        auto span = sl.begin();
        for (unsigned n = sl.num_spans(); n; --n, ++span)
            for (int i = 0; i < span->len; ++i)
                total += span->covers[i];
    }
    return total;
}

// A star of many points: enough cells to outgrow what a small figure left sorted.
void Star(agg_rasterizer_scanline_aa& ras, double radius)
{
    for (int i = 0; i <= 60; ++i) {
        const double a = i * 2 * M_PI * 29 / 61;
        const double x = kAllocSize / 2 + radius * std::cos(a);
        const double y = kAllocSize / 2 + radius * std::sin(a);
        if (i == 0)
            ras.move_to_d(x, y);
        else
            ras.line_to_d(x, y);
    }
    ras.close_polygon();
}

void Square(agg_rasterizer_scanline_aa& ras)
{
    ras.move_to_d(10.5, 10.5);
    ras.line_to_d(30.25, 10.5);
    ras.line_to_d(30.25, 30.75);
    ras.line_to_d(10.5, 30.75);
    ras.close_polygon();
}

TEST(RasterizerAllocation, FailureAtEachStepLeavesItUsable)
{
#if defined(__SANITIZE_ADDRESS__)
    // AGG loses its table of cell blocks when the first block is refused (counted below).
    __lsan_disable();
#endif
    agg_rasterizer_scanline_aa fresh;
    fresh.clip_box(0, 0, kAllocSize, kAllocSize);
    fresh.filling_rule(agg::fill_even_odd);
    Square(fresh);
    const long square = Swept(fresh);
    ASSERT_GT(square, 0);

    bool failedInSweep = false;
    for (long n = 1;; ++n) {
        const long liveBefore = new_failure::LiveBlocks();
        {
            agg_rasterizer_scanline_aa ras;
            ras.clip_box(0, 0, kAllocSize, kAllocSize);
            ras.filling_rule(agg::fill_even_odd);
            Square(ras);
            Swept(ras);  // a rasterizer that has swept before, as in every drawing context

            bool added = false;
            bool threw = false;
            new_failure::FailNthNew(n);
            try {
                Star(ras, 190);
                added = true;
                Swept(ras);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            const bool failed = new_failure::Failed();
            new_failure::FailNthNew(0);
            EXPECT_EQ(threw, failed) << "allocation " << n << ": a failure is reported, never swallowed";
            if (!failed)
                break;
            failedInSweep = failedInSweep || added;

            ras.reset();
            Square(ras);
            EXPECT_EQ(Swept(ras), square) << "allocation " << n << ": drawn as by a fresh rasterizer, same settings";
        }
        // At most AGG's own lost table: a failed sort keeps none of the figure's cells.
        EXPECT_LE(new_failure::LiveBlocks() - liveBefore, 1) << "allocation " << n;
        ASSERT_LT(n, 1000);
    }
    EXPECT_TRUE(failedInSweep) << "the sort's allocations were among those failed";
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
}

}  // namespace
