// Markers drawn into a device: each symbol's ink around its centre, at the size the zoom
// and resolution give.
#include <gtest/gtest.h>

#include <algorithm>

#include "base_fixture.h"
#include "device_target.h"
#include "sheetchart/xls_marker.h"
#include "sheetview/xls_window_dc.h"

namespace {

constexpr int32_t kInk = 0x02000000;

class SheetChartMarkerDrawing : public base_testing::EngineBase {
protected:
    struct Box {
        int left = 1000, top = 1000, right = -1, bottom = -1, ink = 0;
        int width() const { return ink == 0 ? 0 : right - left + 1; }
        int height() const { return ink == 0 ? 0 : bottom - top + 1; }
    };
    // The ink of one marker of the style drawn at (20, 20).
    Box Draw(int16_t style, int32_t zoom = 100, int32_t twips = xlsMarker::kAutoSize, bool automatic = true)
    {
        view_testing::DeviceTarget target(40, 40);
        xlsWindowDC dc(nullptr, target.dc(), 96, 96);
        dc.setZoom(zoom);
        dc.getLineStyle().set(xlsPen::kSolid, kInk, 0, false);
        dc.getFillStyle().set(1, kInk, kInk, false);
        dc.updatePenBrush();
        xlsMarker marker(nullptr);
        marker.style = style;
        marker.size = twips;
        marker.autoFormat = automatic;
        marker.draw(&dc, 20, 20, false);
        Box box;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                if (target.Pixel(x, y) != view_testing::kWhite) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                    ++box.ink;
                }
            }
        }
        return box;
    }
};

// Each symbol drawn in the rectangle the layout gives its marker (the marker rectangles'
// table: 100 twips at 96 dpi and zoom 100 are 7 pixels, 6 for diamonds and circles, from
// x - s / 2): crossed lines ink it exactly, framed shapes at most the pen's pixel more; the
// plus's lines stop short of their last pixel.
TEST_F(SheetChartMarkerDrawing, SymbolsFillTheRectangleTheLayoutGivesThem)
{
    struct Case {
        int16_t style;
        int32_t size;
        int slack;
        int32_t inked;
    };
    const Case cases[] = {
        {xlsMarker::kSquare, 7, 1, 7}, {xlsMarker::kDiamond, 6, 1, 6},      {xlsMarker::kTriangle, 7, 1, 7},
        {xlsMarker::kX, 7, 0, 7},      {xlsMarker::kStar, 7, 0, 7},         {xlsMarker::kPlus, 7, 0, 6},
        {xlsMarker::kCircle, 6, 1, 6}, {xlsMarker::kTriangleDown, 7, 1, 7}, {42, 7, 1, 7}};
    for (const Case& c : cases) {
        const Box box = Draw(c.style);
        const int first = 20 - c.size / 2;
        const int last = first + c.size - 1;
        EXPECT_GE(box.left, first - c.slack) << c.style;
        EXPECT_GE(box.top, first - c.slack) << c.style;
        EXPECT_LE(box.right, last + c.slack) << c.style;
        EXPECT_LE(box.bottom, last + c.slack) << c.style;
        EXPECT_GE(box.width(), c.inked) << c.style;
        EXPECT_GE(box.height(), c.inked) << c.style;
    }
    const Box bar = Draw(xlsMarker::kShortBar);
    EXPECT_GE(bar.width(), 7);
    EXPECT_LE(bar.height(), 3);
    // A filled square holds more ink than the outline of a cross.
    EXPECT_GT(Draw(xlsMarker::kSquare).ink, Draw(xlsMarker::kPlus).ink);
    EXPECT_EQ(Draw(xlsMarker::kNone).ink, 0);
}

TEST_F(SheetChartMarkerDrawing, OwnSizeOnlyWhenNotAutomatic)
{
    const int own = Draw(xlsMarker::kSquare, 100, 300, false).width();
    EXPECT_GE(own, 21);  // 20 pixels made odd, and the pen's pixel
    EXPECT_LE(own, 22);
    EXPECT_LE(Draw(xlsMarker::kSquare, 100, 300, true).width(), 9);
    EXPECT_GE(Draw(xlsMarker::kSquare, 200).width(), 14);
}

}  // namespace
