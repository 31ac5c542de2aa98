// A document of many pages on a 480 x 800 screen, laid out in the continuous column, and
// the column's invariants.
#pragma once

#include <cstdint>

#include "painter_fixture.h"

namespace painter_testing {

// 1000 x 1500 pixels at zoom 100 and 200 pixels per inch.
constexpr int32_t kPageWidth = 7200;
constexpr int32_t kPageHeight = 10800;

class ColumnTest : public PainterTest {
protected:
    void TearDown() override;
    // Pages of one size, each recorded in the page cache as measured.
    void OpenDocument(uint32_t pages, int32_t widthTwips, int32_t heightTwips);
    void SetPageSize(uint32_t page, int32_t widthTwips, int32_t heightTwips);
    BSize PageSize(uint32_t page) const;
    int32_t LowestZoom();
    // Continuous mode from the single-page view at the current zoom.
    void EnterColumn();
    // A document of `pages` pages of the default size in the column at `zoom` (kLowestZoom:
    // the lowest), jumped to `page`.
    static constexpr int16_t kLowestZoom = -1;
    void ShowColumn(uint32_t pages, int16_t zoom, int32_t page);
    // Sorted, contiguous pages a gap apart, each touching the drawing rectangle, and no empty
    // band on the screen between the ends' gaps.
    void ExpectColumnSound() const;
};

}  // namespace painter_testing
