// Connectors: hit on their line (its straight runs, or its curve's control polygon) within
// the tolerance and through their flips, and drawn as lines with the pen's heads, unfilled.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "base_fixture.h"
#include "device_target.h"
#include "sheetmodel/xls_pen.h"
#include "sheetshapes/xls_preset_shapes.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_window_dc.h"

namespace {

using view_testing::DeviceTarget;
using Connectors = base_testing::EngineBase;

constexpr int32_t kConnectorInk = 0x02000000;
constexpr uint32_t kConnectorPaper = view_testing::kWhite;

template <class Connector>
std::unique_ptr<Connector> Built(int flips = 0)
{
    auto shape = std::make_unique<Connector>(nullptr);
    shape->setFlipCode(flips);
    shape->makeUnitShape(BRect(0, 0, 1000, 1000));
    return shape;
}

TEST_F(Connectors, ABentConnectorIsHitOnItsRunsOnly)
{
    // From the top-left along the top to the middle, down, and along the bottom.
    auto bent = Built<CBentConnector3>();
    struct Row {
        int x, y;
        bool hit;
    } rows[] = {{25, 1, true},   {25, 3, true},  {25, 10, false}, {49, 25, true},
                {40, 25, false}, {75, 48, true}, {75, 30, false}, {90, 2, false}};
    for (const Row& row : rows) {
        EXPECT_EQ(bent->hit(nullptr, 100, 50, row.x, row.y, false), row.hit ? 1 : 0) << row.x << "," << row.y;
    }
    EXPECT_EQ(bent->getDragMode(), xlsGRObject::kDragMove);
    // Mirrored across, its top run lies on the right.
    auto mirrored = Built<CBentConnector3>(1);
    EXPECT_EQ(mirrored->hit(nullptr, 100, 50, 75, 1, false), 1);
    EXPECT_EQ(mirrored->hit(nullptr, 100, 50, 25, 1, false), 0);
    // A knob wins when asked for: a connector's two sit on its ends, none on the frame's
    // other corners.
    EXPECT_EQ(bent->hit(nullptr, 100, 50, 30, 25, true), 0);
    EXPECT_EQ(bent->hit(nullptr, 100, 50, 120, 30, false), 0);
    EXPECT_EQ(bent->hit(nullptr, 100, 50, 120, 30, true), 1);
    EXPECT_EQ(bent->hit(nullptr, 100, 50, 99, 0, true), 0);
    // Without an outline there is nothing to hit.
    CBentConnector2 bare(nullptr);
    EXPECT_EQ(bare.hit(nullptr, 100, 50, 0, 0, false), 0);
}

TEST_F(Connectors, ACurvedConnectorIsHitAlongItsCurve)
{
    auto curved = Built<CCurvedConnector3>();
    EXPECT_EQ(curved->hit(nullptr, 100, 100, 1, 1, false), 1);
    EXPECT_EQ(curved->hit(nullptr, 100, 100, 50, 50, false), 1);
    EXPECT_EQ(curved->hit(nullptr, 100, 100, 98, 98, false), 1);
    EXPECT_EQ(curved->hit(nullptr, 100, 100, 90, 10, false), 0);
    EXPECT_EQ(curved->hit(nullptr, 100, 100, 10, 90, false), 0);
}

TEST_F(Connectors, AConnectorIsDrawnUnfilledWithItsArrowHead)
{
    DeviceTarget device(120, 120);
    xlsWindowDC wdc(nullptr, device.dc(), 96, 96);
    xlsSheetPainter painter;
    painter.init(&wdc);
    xlsBrush brush;
    brush.set(1, kConnectorInk, kConnectorInk, false);
    xlsPen pen;
    pen.set(1, kConnectorInk, 15, false);
    // Ink pixels within 10 pixels of the line's end.
    auto inkNearEnd = [&] {
        int ink = 0;
        for (int y = 50; y <= 70; ++y) {
            for (int x = 100; x <= 115; ++x) {
                ink += device.Pixel(x, y) != kConnectorPaper ? 1 : 0;
            }
        }
        return ink;
    };
    auto draw = [&](bool arrow) {
        device.Clear();
        CStraightConnector1 line(nullptr);
        if (arrow) {
            auto* head = new xlsDrawArrow();
            head->setArrowType(0, 1);
            head->setArrowSize(false, 8);  // wide and long
            line.getPen()->setArrow(head);
        }
        BRect rect(10, 10, 110, 60);
        BRect clip = rect;
        line.draw(&painter, rect, 100, 50, clip, brush, pen, 255);
    };
    draw(false);
    EXPECT_NE(device.Pixel(60, 35), kConnectorPaper);
    EXPECT_EQ(device.Pixel(85, 20), kConnectorPaper) << "a connector is never filled";
    const int plain = inkNearEnd();
    draw(true);
    EXPECT_NE(device.Pixel(60, 35), kConnectorPaper);
    EXPECT_GT(inkNearEnd(), plain + 20) << "the head spreads beside the line's end";
}

}  // namespace
