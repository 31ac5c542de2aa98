// Connectors: hit on their line (its straight runs, or its curve's control polygon) within
// the tolerance and through their flips, their two handles moving their ends under the
// pointer, and drawn as lines with the pen's heads, unfilled.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "device_target.h"
#include "recording_object_host.h"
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

std::string Text(const BRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The centre of a handle's box: the point it marks.
BPoint KnobPoint(CStraightConnector1& line, const BRect& frame, int handle)
{
    BRect box;
    line.getKnob(nullptr, frame.right - frame.left, frame.bottom - frame.top, handle, box);
    return {frame.left + box.left + xlsGRObject::kKnobOffset, frame.top + box.top + xlsGRObject::kKnobOffset};
}

TEST_F(Connectors, TheTwoHandlesMoveTheLinesEnds)
{
    // Pointer rows on the straight connector over the cells' device rectangle
    // 100,100,200,150: press on a handle, drag, release; then where its frame, its direction
    // and its handles are.
    struct Row {
        const char* name;
        int handle;
        std::vector<BPoint> moves;
        const char* frameAfter;
        int quadrantAfter;
        int flipsAfter;
        BPoint startAfter, endAfter;  // device pixels
    };
    const Row rows[] = {
        {"the end", 1, {{10, 5}, {30, 20}}, "100,100,229,169", 0, 0, {100, 100}, {228, 168}},
        {"the start", 0, {{-20, -10}}, "80,90,200,150", 0, 0, {80, 90}, {199, 149}},
        // Dragged past the start the line turns over: it now runs from the top-right.
        {"the end across the start", 1, {{-150, 0}}, "49,100,100,149", 1, 1, {99, 100}, {49, 148}},
        {"the end above and across", 1, {{-150, -100}}, "49,49,100,100", 2, 3, {99, 99}, {49, 49}},
        {"a press without a move", 1, {{0, 0}}, "100,100,200,150", 0, 0, {100, 100}, {199, 149}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        object_pointer_testing::RecordingObjectHost host;
        auto line = Built<CStraightConnector1>();
        const BRect frame = host.anchor;
        const BPoint press = KnobPoint(*line, frame, row.handle);
        ASSERT_EQ(line->hit(&host, 100, 50, press.x - frame.left, press.y - frame.top, true), 1);
        EXPECT_EQ(line->getActiveKnob(), row.handle);
        EXPECT_EQ(host.cursor, CStraightConnector1::kEndCursor);
        line->mouseDown(&host, frame, press.x, press.y);
        for (const BPoint& m : row.moves) {
            line->mouseMove(&host, m.x, m.y);
        }
        line->mouseUp(&host, row.moves.back().x, row.moves.back().y);
        EXPECT_EQ(Text(host.anchor), row.frameAfter);
        EXPECT_EQ(line->getQuadrant(), row.quadrantAfter);
        EXPECT_EQ(line->getFlipCode(), row.flipsAfter);
        const BPoint start = KnobPoint(*line, host.anchor, 0);
        const BPoint end = KnobPoint(*line, host.anchor, 1);
        EXPECT_EQ(Text(BRect(start.x, start.y, end.x, end.y)),
                  Text(BRect(row.startAfter.x, row.startAfter.y, row.endAfter.x, row.endAfter.y)));
        // The line is hit where its handles now stand, and its body elsewhere moves it.
        const int w = host.anchor.right - host.anchor.left, h = host.anchor.bottom - host.anchor.top;
        EXPECT_EQ(line->hit(&host, w, h, start.x - host.anchor.left, start.y - host.anchor.top, false), 1);
        EXPECT_EQ(line->hit(&host, w, h, end.x - host.anchor.left, end.y - host.anchor.top, false), 1);
    }
    // A second drag takes the turned line's start from its new corner.
    object_pointer_testing::RecordingObjectHost host;
    auto line = Built<CStraightConnector1>();
    host.anchor = BRect(49, 100, 100, 149);
    line->setFlipCode(1);
    line->setQuadrant(1);
    const BPoint press = KnobPoint(*line, host.anchor, 0);
    ASSERT_EQ(line->hit(&host, 51, 49, press.x - 49, press.y - 100, true), 1);
    EXPECT_EQ(line->getDragMode(), xlsGRObject::kDragTopRight);
    line->mouseDown(&host, host.anchor, press.x, press.y);
    line->mouseUp(&host, 20, -10);
    EXPECT_EQ(Text(host.anchor), "49,90,119,149");
}

// Connectors drawn by a sheet painter into a device of 160 by 120 pixels.
class ConnectorDrawing : public Connectors {
protected:
    void SetUp() override
    {
        Connectors::SetUp();
        target = std::make_unique<DeviceTarget>(160, 120);
        wdc = std::make_unique<xlsWindowDC>(nullptr, target->dc(), 96, 96);
        painter.init(wdc.get());
    }
    void TearDown() override
    {
        painter.unInit();
        wdc.reset();
        target.reset();
        Connectors::TearDown();
    }
    // Made once the engine runs.
    std::unique_ptr<DeviceTarget> target;
    std::unique_ptr<xlsWindowDC> wdc;
    xlsSheetPainter painter;
};

TEST_F(ConnectorDrawing, AConnectorIsDrawnUnfilledWithItsArrowHead)
{
    xlsBrush brush;
    brush.set(1, kConnectorInk, kConnectorInk, false);
    xlsPen pen;
    pen.set(1, kConnectorInk, 15, false);
    // Ink pixels within 10 pixels of the line's end.
    auto inkNearEnd = [&] {
        int ink = 0;
        for (int y = 50; y <= 70; ++y) {
            for (int x = 100; x <= 115; ++x) {
                ink += target->Pixel(x, y) != kConnectorPaper ? 1 : 0;
            }
        }
        return ink;
    };
    auto draw = [&](bool arrow) {
        target->Clear();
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
    EXPECT_NE(target->Pixel(60, 35), kConnectorPaper);
    EXPECT_EQ(target->Pixel(85, 20), kConnectorPaper) << "a connector is never filled";
    const int plain = inkNearEnd();
    draw(true);
    EXPECT_NE(target->Pixel(60, 35), kConnectorPaper);
    EXPECT_GT(inkNearEnd(), plain + 20) << "the head spreads beside the line's end";
}

// A straight connector is an open line: its wide stroke stops square at both of its ends,
// where a closed one would turn back and reach past the far end by its join.
TEST_F(ConnectorDrawing, AStraightConnectorsStrokeEndsAtItsEnds)
{
    xlsBrush none;
    xlsPen pen;
    pen.set(1, kConnectorInk, 150, false);  // 10 pixels wide
    CStraightConnector1 line(nullptr);
    BRect rect(20, 20, 120, 80);
    BRect clip(0, 0, 160, 120);
    line.draw(&painter, rect, 100, 60, clip, none, pen, 255);
    // Along the line, (100, 60) a unit: a point 4 pixels before an end is inked, 4 pixels
    // past it is not.
    const double ux = 100 / 116.62, uy = 60 / 116.62;
    struct End {
        double x, y;
        int outward;
    };
    for (const End& end : {End{20, 20, -1}, End{120, 80, 1}}) {
        SCOPED_TRACE(testing::Message() << "the end at " << end.x << ", " << end.y);
        const auto at = [&](double along) {
            return target->Pixel(static_cast<int32_t>(end.x + end.outward * along * ux),
                                 static_cast<int32_t>(end.y + end.outward * along * uy));
        };
        EXPECT_NE(at(-4), kConnectorPaper);
        EXPECT_EQ(at(4), kConnectorPaper);
    }
}

}  // namespace
