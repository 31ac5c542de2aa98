// The pointer's and the repaint's geometry of shapes: stroke margins and visible
// rectangles, frame, line, polygon and oval hit tests with their handles, the connectors'
// ends and direction, the scribble's points (the empty rectangles and the drawn-point cap a
// file or a long drag can reach), the arc's quarter, and the word art's shadow settings.
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <memory>
#include <vector>

#include "base_fixture.h"
#include "graphics/tq_shape_wordart_info.h"
#include "recording_object_host.h"
#include "sheetshapes/xls_preset_shapes.h"
#include "sheetshapes/xls_shape_scribble.h"
#include "sheetview/xls_gr_obj_view.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_window_dc.h"

namespace {

constexpr int kPenTwipsPerPixel = 15;  // at 96 dpi and 100 %

class ShapeInteraction : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        wdc_ = std::make_unique<xlsWindowDC>(nullptr, nullptr, 96, 96);
        painter_ = std::make_unique<xlsSheetPainter>();
        painter_->init(wdc_.get());
    }
    void TearDown() override
    {
        painter_.reset();
        wdc_.reset();
        EngineBase::TearDown();
    }
    BRect Margins(xlsShape& shape, int penPixels)
    {
        shape.getPen()->setWeight(penPixels * kPenTwipsPerPixel);
        return shape.getExtraRect(*wdc_, 100, 50);
    }
    BRect Visible(xlsShape& shape, BRect frame)
    {
        BRect out;
        shape.getVisibleRect(painter_.get(), frame, out);
        return out;
    }

    std::unique_ptr<xlsWindowDC> wdc_;
    std::unique_ptr<xlsSheetPainter> painter_;
};

void ExpectRect(const BRect& r, int l, int t, int rr, int b)
{
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rr);
    EXPECT_EQ(r.bottom, b);
}

TEST_F(ShapeInteraction, StrokeMarginsAreHalfThePenRoundedUpOnEverySide)
{
    struct Row {
        int pixels;
        int each;
    };
    for (const Row row : {Row{0, 0}, Row{1, 1}, Row{2, 1}, Row{3, 2}, Row{20, 10}}) {
        SCOPED_TRACE(row.pixels);
        xlsShapeRectangle rectangle(nullptr);
        xlsShapeHeart heart(nullptr);
        ExpectRect(Margins(rectangle, row.pixels), row.each, row.each, row.each, row.each);
        ExpectRect(Margins(heart, row.pixels), row.each, row.each, row.each, row.each);
    }
    // A plain shape and a picture frame keep no margins.
    xlsShape plain(nullptr);
    ExpectRect(Margins(plain, 20), 0, 0, 0, 0);
}

TEST_F(ShapeInteraction, TheObjectViewTakesTheStrokeMarginsOfLinesRectanglesOvalsArcsAndScribbles)
{
    // The view keeps the margins of the kinds whose pen is drawn across their edge; the other
    // presets (the heart's kind) keep none.
    const xlsPixelRect frame{0, 0, 100, 50};
    auto margins = [&](xlsShape& shape) {
        shape.getPen()->setWeight(20 * kPenTwipsPerPixel);
        const xlsPixelRect m = xlsGRObjView::getStrokeMargins(&shape, wdc_.get(), frame);
        return BRect(m.left, m.top, m.right, m.bottom);
    };
    xlsShapeRectangle rectangle(nullptr);
    xlsShapeEllipse ellipse(nullptr);
    xlsShapeArc arc(nullptr);
    xlsShapeScribble scribble(nullptr);
    for (xlsShape* shape : std::initializer_list<xlsShape*>{&rectangle, &ellipse, &arc, &scribble}) {
        SCOPED_TRACE(shape->getShapeType());
        ExpectRect(margins(*shape), 10, 10, 10, 10);
    }
    CStraightConnector1 line(nullptr);
    ExpectRect(margins(line), 10, 10, 10, 10);
    xlsShapeHeart heart(nullptr);
    ExpectRect(margins(heart), 0, 0, 0, 0);
}

TEST_F(ShapeInteraction, ConnectorMarginsFollowTheLineAndKeepAPixelRightAndBelow)
{
    struct Row {
        int pixels;
        int l, t, r, b;
    };
    for (const Row row : {Row{0, 0, 0, 1, 1}, Row{3, 1, 1, 2, 2}, Row{4, 2, 2, 2, 2}, Row{5, 2, 2, 3, 3}}) {
        SCOPED_TRACE(row.pixels);
        CBentConnector3 connector(nullptr);
        ExpectRect(Margins(connector, row.pixels), row.l, row.t, row.r, row.b);
    }
    CStraightConnector1 thin(nullptr);
    thin.getPen()->setWeight(kPenTwipsPerPixel);
    ExpectRect(Visible(thin, BRect(10, 10, 110, 60)), 7, 7, 113, 63);
    thin.getPen()->setWeight(10 * kPenTwipsPerPixel);
    ExpectRect(Visible(thin, BRect(10, 10, 110, 60)), 5, 5, 115, 65);
}

TEST_F(ShapeInteraction, VisibleRectanglesReachLeadersTailsAndBands)
{
    xlsShapeRectangle rectangle(nullptr);
    ExpectRect(Visible(rectangle, BRect(0, 0, 1000, 1000)), -3, -3, 1003, 1003);
    // One-segment callout by default: the leader 295 left, 1118 below.
    xlsShapeCallout1 callout(nullptr);
    ExpectRect(Visible(callout, BRect(0, 0, 1000, 1000)), -298, -3, 1003, 1000 + 1118 + 3);
    // Equal magnitudes: the later value (adjust 3, positive) moves the right edge.
    xlsShapeBorderCallout3 three(nullptr);
    three.setAdjustValue(0, -21600);
    three.setAdjustValue(2, 21600);
    three.setAdjustValue(4, 0);
    three.setAdjustValue(6, 0);
    EXPECT_EQ(Visible(three, BRect(0, 0, 100, 100)).right, 100 + 100 + 3);
    // The wedge's unset tail stores its default, its flag left clear.
    xlsShapeWedgeRectCallout wedge(nullptr);
    const BRect w = Visible(wedge, BRect(0, 0, 21600, 21600));
    EXPECT_EQ(wedge.getAdjustValues().value[0], 1536);
    EXPECT_EQ(wedge.getAdjustValues().value[1], 25931);
    EXPECT_FALSE(wedge.hasAdjustValue(0));
    ExpectRect(w, -3, -3, 21600 + 1536 + 3, 21600 + 25931 + 3);
    xlsShapeEllipseRibbon ribbon(nullptr);
    ExpectRect(Visible(ribbon, BRect(0, 0, 101, 51)), -50, -25, 151, 76);
    // A file's far adjust values stop at the int range.
    xlsShapeCallout1 far(nullptr);
    far.setAdjustValue(1, INT32_MAX);
    EXPECT_EQ(Visible(far, BRect(0, 0, INT32_MAX / 2, INT32_MAX / 2)).bottom, INT32_MAX);
}

struct HitRow {
    int x, y;
    bool hits;
};

void ExpectHits(xlsShape& shape, int w, int h, std::initializer_list<HitRow> rows, bool selected = false)
{
    for (const HitRow& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.x << ", " << row.y);
        EXPECT_EQ(shape.hit(nullptr, w, h, row.x, row.y, selected) != 0, row.hits);
    }
}

TEST_F(ShapeInteraction, PresetsHitTheirFrameWithinThreePixels)
{
    xlsShapeRectangle open(nullptr);
    open.getBrush()->setPattern(0);
    ExpectHits(open, 100, 50,
               {{50, 25, false}, {50, 2, true}, {98, 25, true}, {50, 54, false}, {-3, 25, true}, {-4, 25, false}});
    EXPECT_EQ(open.getDragMode(), xlsShape::kDragMove);
    xlsShapeRectangle filled(nullptr);
    filled.getBrush()->setPattern(1);
    ExpectHits(filled, 100, 50, {{50, 25, true}, {102, 52, true}, {103, 25, false}});
    // Turned a quarter: the point is turned back about the centre first.
    xlsShapeRectangle turned(nullptr);
    turned.getBrush()->setPattern(1);
    turned.setRotation(90);
    ExpectHits(turned, 100, 20, {{50, -20, true}, {5, 10, false}});
}

TEST_F(ShapeInteraction, SelectedShapesTryTheirHandlesFirst)
{
    xlsShapeRectangle shape(nullptr);
    shape.getBrush()->setPattern(0);
    object_pointer_testing::RecordingObjectHost host;
    struct Row {
        int x, y, offsetType, cursor;
    };
    for (const Row row : {Row{0, 0, 0, 8}, Row{99, 0, 2, 1}, Row{0, 49, 5, 2}, Row{99, 49, 7, 7}}) {
        EXPECT_EQ(shape.hit(&host, 100, 50, row.x + 4, row.y + 4, true), 1);
        EXPECT_EQ(shape.getDragMode(), row.offsetType);
        EXPECT_EQ(host.cursor, row.cursor);
    }
    // Unselected, the same point is only the frame's.
    host.cursor = -1;
    EXPECT_EQ(shape.hit(&host, 100, 50, 2, 2, false), 1);
    EXPECT_EQ(shape.getDragMode(), xlsShape::kDragMove);
    EXPECT_EQ(host.cursor, -1);
}

TEST_F(ShapeInteraction, ClassIdentity)
{
    xlsShapeRectangle rectangle(nullptr);
    xlsShapeHexagon hexagon(nullptr);
    EXPECT_TRUE(rectangle.instanceof (19));
    EXPECT_TRUE(rectangle.instanceof (111));
    EXPECT_FALSE(rectangle.instanceof (27));
    EXPECT_FALSE(hexagon.instanceof (19));
}

// Placements from (x0, y0) to (x1, y1): the quadrant each gives, and the corners read back in
// the order they were placed.
struct Placement {
    double x0, y0, x1, y1;
    int quadrant;
};

template <class Shape>
void ExpectPlacements(std::initializer_list<Placement> rows)
{
    for (const Placement& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.x0 << ", " << row.y0 << " to " << row.x1 << ", " << row.y1);
        Shape shape(nullptr);
        shape.setPos(row.x0, row.y0, row.x1, row.y1);
        EXPECT_EQ(shape.getQuadrant(), row.quadrant);
        const std::unique_ptr<xlsGRObjectPos> pos = shape.getPos();
        EXPECT_DOUBLE_EQ(pos->x1, row.x0);
        EXPECT_DOUBLE_EQ(pos->y1, row.y0);
        EXPECT_DOUBLE_EQ(pos->x2, row.x1);
        EXPECT_DOUBLE_EQ(pos->y2, row.y1);
    }
}

TEST_F(ShapeInteraction, ConnectorsRememberTheirDirection)
{
    ExpectPlacements<CBentConnector2>(
        {{5, 1, 2, 3, 1}, {2, 3, 5, 1, 3}, {5, 3, 2, 1, 2}, {2, 1, 5, 3, 0}, {2, 2, 2, 2, 0}});
    CBentConnector2 bent(nullptr);
    bent.setPos(5, 3, 2, 1);
    EXPECT_EQ(bent.getOffsetType(nullptr, 0), 7);
    EXPECT_EQ(bent.getOffsetType(nullptr, 1), 0);
    EXPECT_EQ(bent.getKnobCount(nullptr), 2);
    EXPECT_EQ(bent.getKnobCursor(nullptr, 1), 9);
}

TEST_F(ShapeInteraction, ConnectorEndsLieOnTheFramesLastPixels)
{
    CStraightConnector1 line(nullptr);
    tagBPoint s{}, e{};
    line.setConnectorEnds(0, 0, 10, 10);
    line.getStartEnd(s, e, 100, 50);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(e.x, 99);
    EXPECT_EQ(e.y, 49);
    line.setConnectorEnds(10, 0, 0, 10);
    line.getStartEnd(s, e, 100, 50);
    EXPECT_EQ(s.x, 99);
    EXPECT_EQ(e.x, 0);
    line.getStartEnd(s, e, 0, 50);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(e.x, 0);
    // Built in its frame, the straight one runs from the frame's top-left.
    line.makeUnitShape(BRect(0, 0, 1000, 1000));
    EXPECT_EQ(line.getConnectorEnds()[0], 0);
    EXPECT_EQ(line.getConnectorEnds()[2], 1000);
}

TEST_F(ShapeInteraction, StraightConnectorIsHitAlongItsLineOnly)
{
    CStraightConnector1 line(nullptr);
    line.setConnectorEnds(0, 0, 1, 1);
    line.getBrush()->setPattern(1);
    // A steep line from (0, 0) to (9, 99): measured sideways.
    ExpectHits(line, 10, 100, {{5 - 3, 55, true}, {5 - 4, 55, false}, {50, 50, false}});
    // Selected, a handle away from the line still hits.
    ExpectHits(line, 10, 100, {{9 + 3, 99 + 3, true}}, true);
}

// The scribble of the closed square (0, 0) to (1000, 1000) with its closing vertex.
std::unique_ptr<xlsShapeScribble> Square(bool filled)
{
    auto scribble = std::make_unique<xlsShapeScribble>(nullptr);
    scribble->setVertices({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}}, BRect(0, 0, 1000, 1000));
    scribble->getBrush()->setPattern(filled ? 1 : 0);
    return scribble;
}

TEST_F(ShapeInteraction, ScribbleHitsItsPolygonOrPolyline)
{
    ExpectHits(*Square(true), 100, 100, {{50, 50, true}, {150, 50, false}, {101, 50, false}, {1, 1, true}});
    ExpectHits(*Square(false), 100, 100, {{50, 50, false}, {50, 2, true}, {2, 50, true}});
    EXPECT_TRUE(Square(true)->isClosed());
    // A concave outline: the notch's vertex keeps its direction and counts once.
    xlsShapeScribble notch(nullptr);
    notch.setVertices({{0, 0}, {100, 0}, {100, 100}, {50, 50}, {0, 100}}, BRect(0, 0, 100, 100));
    notch.getBrush()->setPattern(1);
    ExpectHits(notch, 100, 100, {{50, 25, true}, {50, 80, false}, {10, 80, true}, {90, 50, true}});
}

TEST_F(ShapeInteraction, ScribbleSurvivesEmptyRectanglesAndFrames)
{
    // A file's unit rectangle of no extent counts as one unit; a frame of no size hits
    // nothing: neither divides by 0.
    xlsShapeScribble flat(nullptr);
    flat.setVertices({{0, 0}, {0, 0}, {0, 0}, {1, 0}}, BRect(5, 5, 5, 5));
    flat.getBrush()->setPattern(1);
    EXPECT_EQ(flat.toDevice(BPoint(1, 1), 100, 100).x, 100);
    ExpectHits(flat, 100, 100, {{50, 50, false}});
    ExpectHits(flat, 0, 0, {{0, 0, false}});
    BPoint out;
    EXPECT_FALSE(flat.toPointSpace(1, 1, 0, 10, out));
    xlsShapeScribble none(nullptr);
    none.setVertices({}, BRect(0, 0, 0, 0));
    EXPECT_FALSE(none.hasVertexPoints());
    ExpectHits(none, 0, 0, {{0, 0, false}});
    ExpectHits(*Square(false), 0, 0, {{0, 0, false}, {1, 1, false}});
    ExpectHits(*Square(false), 0, 100, {{0, 50, false}});
}

TEST_F(ShapeInteraction, ScribbleOfExtremeVerticesHitsWithoutOverflow)
{
    // Vertices a file can hold at the ends of the 32-bit range, in a unit box as wide.
    const std::vector<BPoint> vertices = {
        {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
    for (const int pattern : {1, 0}) {
        xlsShapeScribble wide(nullptr);
        wide.setVertices(vertices, BRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
        wide.getBrush()->setPattern(pattern);
        for (const BPoint p : {BPoint(50, 50), BPoint(0, 0), BPoint(99, 99)}) {
            (void)wide.hit(nullptr, 100, 100, p.x, p.y, false);
        }
        wide.mirrorForResize(BRect(100, 100, 0, 0));
    }
    // A unit box of one unit takes such vertices to the ends of the device's range.
    xlsShapeScribble steep(nullptr);
    steep.setVertices({{0, 0}, {INT_MAX, INT_MAX}, {INT_MIN, 5}}, BRect(0, 0, 1, 1));
    steep.getBrush()->setPattern(0);  // the polyline's test
    for (const BPoint p : {BPoint(50, 50), BPoint(0, 0), BPoint(99, 1)}) {
        (void)steep.hit(nullptr, 100, 100, p.x, p.y, false);
    }
}

TEST_F(ShapeInteraction, ScribbleDirectionMirroringAndDrawnPoints)
{
    struct Row {
        std::vector<BPoint> vertices;
        int flags;
    };
    for (const Row& row : {Row{{{1000, 0}, {0, 1000}}, 0x0A40}, Row{{{0, 1000}, {1000, 0}}, 0x0A80},
                           Row{{{1000, 1000}, {0, 0}}, 0x0AC0}, Row{{{0, 0}, {5, 5}, {9, 1}}, 0x0A00}}) {
        xlsShapeScribble scribble(nullptr);
        scribble.setVertices(row.vertices, BRect(0, 0, 1000, 1000));
        EXPECT_EQ(scribble.getQuadrantFlags(), row.flags);
    }
    // A resize across the opposite edge (the move a handle drag ends in) mirrors it.
    object_pointer_testing::RecordingObjectHost host;
    xlsShapeScribble mirrored(nullptr);
    mirrored.setVertices({{100, 0}, {1000, 300}}, BRect(0, 0, 1000, 1000));
    mirrored.move(&host, BRect(50, 0, 10, 20));
    EXPECT_EQ(mirrored.getPointList().point(0).x, 900);
    EXPECT_EQ(mirrored.getPointList().point(1).x, 0);
    EXPECT_EQ(mirrored.getPointList().point(1).y, 300);
    EXPECT_EQ(host.anchor.left, 10) << "placed in the rectangle, its sides in order";
    // The same as pointer rows: its one handle dragged past the opposite corner.
    xlsShapeScribble dragged(nullptr);
    dragged.setVertices({{100, 0}, {1000, 300}}, BRect(0, 0, 1000, 1000));
    host.anchor = BRect(0, 0, 100, 100);
    host.bounds = BRect(0, 0, 1000, 1000);
    ASSERT_EQ(dragged.hit(&host, 100, 100, 0, 0, true), 1);
    dragged.mouseDown(&host, BRect(0, 0, 100, 100), 0, 0);
    dragged.mouseUp(&host, 150, 150);
    EXPECT_EQ(dragged.getPointList().point(0).x, 900);
    EXPECT_EQ(dragged.getPointList().point(0).y, 1000);
    EXPECT_EQ(host.anchor.right, 150);
    // A file's curve, mirrored, is still the curve: its path is kept, its vertices turned.
    xlsShapeScribble curve(nullptr);
    curve.setVertices({{0, 0}, {300, 1000}, {700, 1000}, {1000, 0}}, BRect(0, 0, 1000, 1000));
    BArray<_tagShapeVertices> literal;
    ASSERT_NE(literal.resize(4), 0u);
    for (uint32_t i = 0; i < 4; ++i) {
        literal[i] = _tagShapeVertices{0, curve.getPointList().point(i).x, 0, curve.getPointList().point(i).y};
    }
    BArray<_tagShapeSegment> bezier;
    ASSERT_NE(bezier.resize(3), 0u);
    bezier[0] = {4, 1, 0};  // move to, curve to, end
    bezier[1] = {2, 1, 0};
    bezier[2] = {17, 1, 0};
    curve.setOwnGeometry(BRect(0, 0, 1000, 1000), literal, bezier);
    curve.move(&host, BRect(100, 0, 0, 100));
    const _tagFreeFormShapeAtts* kept = curve.getTemplateGeometry();
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->segments.count(), 3u);
    EXPECT_EQ(kept->segments[1].kind, 2) << "the curve became a line";
    EXPECT_EQ(kept->vertices[1].x, 700);

    // A drag that never ends: the 16-bit count stops at the chain's cap rather than
    // wrapping to 0, and the points past it take nothing.
    xlsShapeScribble drawn(nullptr);
    for (int i = 0; i < xlsShapeScribble::kMaxChainPoints + 3; ++i) {
        drawn.addPoint(&host, i % 300, i % 200, true);
    }
    EXPECT_EQ(drawn.getCreateCount(), xlsShapeScribble::kMaxChainPoints);
    EXPECT_EQ(drawn.getCreateList().size(), static_cast<size_t>(xlsShapeScribble::kMaxChainPoints));
    drawn.offsetInvert(10, -5);
    EXPECT_EQ(drawn.getCreateList()[0].x, 10);
    EXPECT_EQ(drawn.getLastPoint().y, (xlsShapeScribble::kMaxChainPoints - 1) % 200 - 5);
    drawn.finishCreating(&host);
    EXPECT_EQ(drawn.getPointList().count(), static_cast<uint32_t>(xlsShapeScribble::kMaxChainPoints));
    EXPECT_EQ(drawn.getCreateCount(), 0);
    drawn.addPoint(&host, 1, 1, true);
    EXPECT_EQ(drawn.getCreateCount(), 1);
}

TEST_F(ShapeInteraction, ArcQuarterEllipseAndHit)
{
    xlsShapeArc arc(nullptr);
    arc.setPos(0, 0, 2, 1);
    EXPECT_EQ(arc.getQuadrant(), 1);
    arc.getRectAndStartEnd(100, 50);
    ExpectRect(arc.getEllipseRect(), 0, 0, 199, 99);
    arc.getRectAndStartEnd(-100, 50);
    EXPECT_EQ(arc.getDrawQuadrant(), 0);
    ExpectRect(arc.getEllipseRect(), -198, 0, 1, 99);
    arc.keepDrawQuadrant();
    EXPECT_EQ(arc.getQuadrant(), 0);
    ExpectPlacements<xlsShapeArc>({{0, 0, 2, 1, 1}, {2, 0, 0, 1, 0}, {0, 1, 2, 0, 2}, {2, 1, 0, 0, 3}});
    // Unfilled, the top-left quarter of a 200 x 100 ellipse: near its curve only.
    xlsShapeArc open(nullptr);
    open.getBrush()->setPattern(0);
    ExpectHits(open, 100, 50, {{99, 1, true}, {90, 40, false}, {1, 49, true}, {150, 10, false}});
    xlsShapeArc filled(nullptr);
    filled.getBrush()->setPattern(1);
    ExpectHits(filled, 100, 50, {{90, 40, true}, {5, 5, false}});
}

TEST_F(ShapeInteraction, EllipseIsHitInsideItsOval)
{
    xlsShapeEllipse ellipse(nullptr);
    ellipse.getBrush()->setPattern(1);
    // The frame widened by 3 only gates the test: the filled oval is hit inside its own
    // curve, as every drawing object's oval is.
    ExpectHits(ellipse, 100, 50, {{50, 25, true}, {1, 1, false}, {0, 25, true}, {-2, 25, false}, {-4, 25, false}});
}

_TqShapeShadowInfo ShadowOf(const xlsShadow& shadow)
{
    xlsShapeWordArt art(nullptr);
    art.setShadowRecord(std::make_unique<xlsShadow>(shadow));
    _TqShapeShadowInfo info;
    xlsShapeWordArt::setShadow(&art, &info);
    return info;
}

TEST_F(ShapeInteraction, WordArtShadowStyles)
{
    struct Row {
        int type;
        int32_t dx, dy, a, b, p;
        int style;
        int32_t offsetX, offsetY;
    };
    const Row rows[] = {
        {0, -10, -10, 0, 0, 0, 1, -10, -10}, {0, 10, -10, 0, 0, 0, 2, 10, -10},    {0, -10, 10, 0, 0, 0, 5, -10, 10},
        {0, 10, 10, 0, 0, 0, 6, 10, 10},     {0, 0, 10, 0, 0, 0, 14, 0, 10},       {1, 5, 5, 0, 0, 0, 13, 5, 5},
        {2, 0, 0, 1150, 1150, 0, 3, -2, -2}, {2, 0, 0, 1150, 1150, -1, 21, -2, 2}, {2, 0, 0, 0, -1150, 0, 20, 0, -2},
        {2, 0, 0, 1150, 0, -1, 11, -2, 0},   {5, 5, 5, 0, 0, 0, 17, 5, 5},         {5, 5, -5, 0, 0, 0, 99, 5, -5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "type " << row.type << " style " << row.style);
        xlsShadow shadow;
        shadow.type = row.type;
        shadow.style = 99;
        shadow.offsetX = row.dx;
        shadow.offsetY = row.dy;
        shadow.scaleYToX = row.a;
        shadow.scaleYToY = row.b;
        shadow.perspectiveY = row.p;
        const _TqShapeShadowInfo info = ShadowOf(shadow);
        EXPECT_EQ(info.kind, row.type + 1);
        EXPECT_EQ(info.style, row.style);
        if (row.dx != 0 || row.dy != 0 || row.type == 2) {
            EXPECT_EQ(info.offsetX, row.offsetX);
            EXPECT_EQ(info.offsetY, row.offsetY);
        }
    }
    // No offsets at all: 2 points each way; colours as their bytes, red lowest.
    xlsShadow none;
    none.colour = {0x11, 0x22, 0x33};
    const _TqShapeShadowInfo info = ShadowOf(none);
    EXPECT_EQ(info.offsetX, 40);
    EXPECT_EQ(info.offsetY, 40);
    EXPECT_EQ(info.color, 0x332211u);
    // A type no shadow has draws none.
    xlsShadow unknown;
    unknown.type = 9;
    EXPECT_EQ(ShadowOf(unknown).kind, 0);
    // Without a shadow or a record, nothing changes.
    xlsShapeWordArt plain(nullptr);
    _TqShapeShadowInfo untouched;
    untouched.style = 42;
    xlsShapeWordArt::setShadow(&plain, &untouched);
    xlsShapeWordArt::setShadow(&plain, nullptr);
    EXPECT_EQ(untouched.style, 42);
}

TEST_F(ShapeInteraction, WordArtBuildsItsSettingsWithinRange)
{
    auto* art = static_cast<xlsShapeWordArt*>(xlsPresetShape::createPresetShape(140, nullptr));
    std::unique_ptr<xlsShapeWordArt> owned(art);
    art->setText(BString("Vorn"));
    xlsWordArtText text;
    text.fontSize = 1000000;  // a file's size: kept within what a sheet shows
    text.faceName = BString("A face name longer than the renderer's thirty-one characters");
    art->setTextAttributes(text);
    EXPECT_EQ(art->getStyle(), -1);
    EXPECT_EQ(art->makeUnitShape(BRect(0, 0, 1000, 1000)), 1);
    EXPECT_EQ(art->getStyle(), 4);
    EXPECT_EQ(art->getWordartInfo().fontSize, xlsWordArtText::kMaxFontSize);
    EXPECT_EQ(art->getWordartInfo().text.count(), 4u);
    EXPECT_EQ(art->getWordartInfo().faceName[31], 0);
    EXPECT_EQ(art->getShadowInfo().kind, 0);
}

}  // namespace
