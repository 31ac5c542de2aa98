// Recorded paths of the drawing context: what each operation records, the figure rules
// of filling and stroking what was recorded as rows, and recorded paths filled, stroked and
// made the clip against cairo's drawing of the same paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coverage_fixture.h"
#include "graphics/brgn2.h"
#include "shapes_fixture.h"

namespace {

using coverage_testing::CairoFigure;

class TqDCPaths : public shapes_testing::ShapesTest {
protected:
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        const TqLOGOBJPATH* data = dc->objPath.getObjPathData();
        for (int i = 0; data != nullptr && i < data->count; ++i) {
            codes.push_back(data->code(i));
        }
        return codes;
    }

    // Records what `draw` does into a fresh path.
    void Record(const std::function<void()>& draw)
    {
        dc->beginPath(1);
        draw();
        dc->endPath();
    }
};

TEST_F(TqDCPaths, EachOperationRecordsItsObject)
{
    tagBPoint points[7] = {{10, 10}, {20, 5}, {30, 10}, {40, 20}, {50, 10}, {55, 30}, {60, 40}};
    unsigned short counts[2] = {3, 3};
    struct Row {
        const char* what;
        std::function<void()> draw;
        std::vector<int> codes;
    } rows[] = {
        {"drawLine", [&] { dc->drawLine(1, 2, 3, 4); }, {kObjMove, kObjLine}},
        {"rectangles",
         [&] {
             dc->rectangle(9, 9, 1, 1);
             dc->frameRect(0, 0, 5, 5);
             dc->fillRect(0, 0, 5, 5);
             dc->fillSolidRect(0, 0, 5, 5, 0x123456ul);
         },
         {kObjRect, kObjRect, kObjRect, kObjRect}},
        {"round rectangles",
         [&] {
             dc->roundRect(0, 0, 9, 9, -4, 4);
             dc->frameRoundRect(0, 0, 9, 9, 4, 4);
             dc->fillRoundRect(0, 0, 9, 9, 4, 4);
         },
         {kObjRoundRect, kObjRoundRect, kObjRoundRect}},
        {"ellipses",
         [&] {
             dc->ellipse(0, 0, 9, 9);
             dc->frameEllipse(0, 0, 9, 9);
             dc->fillEllipse(0, 0, 9, 9);
         },
         {kObjEllipse, kObjEllipse, kObjEllipse}},
        {"arcs",
         [&] {
             dc->arc(0, 0, 9, 9, 0, 90);
             dc->pie(0, 0, 9, 9, 0, 90);
             dc->arcTo(0, 0, 9, 9, 0, 90);
         },
         {kObjArc, kObjArc, kObjArc}},
        {"polylines",
         [&] {
             dc->polyline(points, 3);
             dc->polyline(points, 1);
             dc->framePolygon(points, 3);
             dc->polylineTo(points, 0);
             dc->polylineTo(points, 1);
             dc->polylineTo(points, 3);
         },
         {kObjPolyline, kObjPolygon, kObjLine, kObjPolylineTo}},
        {"polygons",
         [&] {
             dc->polygon(points, 3);
             dc->fillPolygon(points, 1);
             dc->fillPolygon(points, 3);
             dc->polyPolygon(points, counts, 2);
             dc->polyPolygon(points, counts, 0);
         },
         {kObjPolygon, kObjPolygon, kObjPolyPolygon}},
        {"Bezier lists",
         [&] {
             dc->polyBezier(points, 7);
             dc->polyBezier(points, 5);
             dc->fillPolyBezier(points, 4);
             dc->polyBezierTo(points, 6);
             dc->polyBezierTo(points, 4);
         },
         {kObjPolyBezier, kObjPolyBezier, kObjPolyBezierTo}},
        {"commands",
         [&] {
             dc->closePath();
             dc->closeFillPath();
             dc->setStartPostionType(2);
         },
         {kObjCommand, kObjCommand, kObjCommand}},
    };
    for (const Row& row : rows) {
        Clear();
        Record(row.draw);
        EXPECT_EQ(Codes(), row.codes) << row.what;
        EXPECT_EQ(TotalInk(), 0) << row.what << " draws nothing while recorded";
    }
    // The round rectangle keeps magnitudes, the box its order, the arc the direction.
    Record([&] {
        dc->roundRect(9, 9, 0, 0, -4, 6);
        dc->arc(0, 0, 9, 9, 0, 90);
    });
    const auto* box = static_cast<const TqObjBox*>(dc->objPath.getObjPathData()->block(0));
    EXPECT_EQ(box->left, 0);
    EXPECT_EQ(box->ellipseWidth, 4);
    EXPECT_EQ(static_cast<const TqObjArc*>(dc->objPath.getObjPathData()->block(1))->direction, dc->arcDirection);

    // Outside recording the commands record nothing; abortPath empties.
    dc->closePath();
    EXPECT_EQ(Codes().size(), 2u);
    dc->abortPath();
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(dc->fillPath(), 0);
    EXPECT_EQ(dc->strokePath(), 0);
}

// The head sits on the last line-like object, unless a closing command or a closed figure
// comes after it; the tail on the first.
TEST_F(TqDCPaths, ArrowObjects)
{
    tagBPoint three[3] = {{1, 1}, {5, 5}, {9, 1}};
    struct Row {
        const char* what;
        std::function<void()> draw;
        int head, tail;
    } rows[] = {
        {"two lines",
         [&] {
             dc->moveTo(0, 0);
             dc->lineTo(5, 5);
             dc->lineTo(9, 0);
         },
         2, 1},
        {"closed",
         [&] {
             dc->moveTo(0, 0);
             dc->lineTo(5, 5);
             dc->lineTo(9, 0);
             dc->closePath();
         },
         -1, 1},
        {"fill close only",
         [&] {
             dc->moveTo(0, 0);
             dc->lineTo(5, 5);
             dc->closeFillPath();
         },
         1, 1},
        {"rectangle first",
         [&] {
             dc->rectangle(0, 0, 5, 5);
             dc->lineTo(5, 5);
         },
         1, -1},
        {"pie last",
         [&] {
             dc->polyline(three, 3);
             dc->pie(0, 0, 9, 9, 0, 90);
         },
         -1, 0},
        {"arc", [&] { dc->arc(0, 0, 9, 9, 0, 90); }, 0, 0},
        {"moves only", [&] { dc->moveTo(0, 0); }, -1, -1},
    };
    for (const Row& row : rows) {
        Record(row.draw);
        int head = -9;
        int tail = -9;
        TqDC::getArrowIndexFromObjPath(dc->objPath.getObjPathData(), &head, &tail);
        EXPECT_EQ(head, row.head) << row.what;
        EXPECT_EQ(tail, row.tail) << row.what;
    }
}

TEST_F(TqDCPaths, FigureRules)
{
    Bind(100, 100);
    auto triangle = [&] {
        dc->moveTo(10, 10);
        dc->lineTo(50, 10);
        dc->lineTo(50, 50);
    };
    // Stroked with a closing line: three strokes, the last back to (10, 10).
    UsePen(1, 3);
    Record([&] {
        triangle();
        dc->closePath();
    });
    EXPECT_EQ(dc->strokePath(), 1);
    EXPECT_GT(Ink(30, 30), 128) << "the closing stroke";
    EXPECT_EQ(Ink(40, 20), 0) << "not filled";
    EXPECT_NE(dc->objPath.getObjPathData(), nullptr) << "the path stays";

    // Filled: the second line continues the polygon of the first: one triangle.
    Clear();
    UseNullPen();
    Record(triangle);
    EXPECT_EQ(dc->fillPath(), 1);
    EXPECT_EQ(Ink(40, 20), 255);
    EXPECT_EQ(Ink(20, 40), 0);

    // Start type 1 before a second move: the close returns to the first move point.
    Clear();
    UsePen(1, 3);
    Record([&] {
        dc->moveTo(10, 90);
        dc->setStartPostionType(1);
        dc->moveTo(60, 60);
        dc->lineTo(90, 60);
        dc->closePath();
    });
    dc->strokePath();
    EXPECT_GT(Ink(50, 75), 128) << "closed to (10, 90)";
    EXPECT_EQ(Ink(75, 60) > 128, true);

    // A zero-height rectangle filled without a pen is a one-pixel line in the brush, also
    // turned about a figure clip box.
    for (double angle : {0.0, 90.0}) {
        Clear();
        UseNullPen();
        dc->rotationAngle = angle;
        dc->setFigureClipBox(20, 20, 80, 80);
        Record([&] { dc->rectangle(30, 50, 70, 50); });
        dc->fillPath();
        EXPECT_GT(TotalInk(), 30 * 128) << angle;
        EXPECT_LT(TotalInk(), 50 * 255) << angle;
        dc->clearFigureClipBox();
    }

    // The context's own region takes the path as the clip; while recording nothing is taken.
    Clear();
    Record([&] { dc->rectangle(10, 10, 30, 30); });
    dc->beginPath(0);
    EXPECT_EQ(dc->selectClipPath(0), 0);
    dc->endPath();
    ASSERT_EQ(dc->selectClipPath(0), 1);
    dc->fillSolidRect(0, 0, 100, 100, 0ul);
    EXPECT_EQ(Ink(20, 20), 255);
    EXPECT_EQ(Ink(50, 50), 0);
    dc->clearClipRgn();
    Clear();

    // A rotated context without a figure clip box draws the path unrotated.
    Clear();
    dc->rotationAngle = 90;
    Record([&] { dc->rectangle(10, 40, 90, 50); });
    dc->fillPath();
    EXPECT_EQ(Ink(80, 45), 255);
    EXPECT_EQ(Ink(45, 80), 0);
    dc->rotationAngle = 0;
}

// A path that ends with a closing line carries no head; its first line keeps its tail.
TEST_F(TqDCPaths, ArrowsAtTheEndsOfTheWholeFigure)
{
    Bind(100, 100);
    UsePen(1, 2);
    pen->tailArrow = {1, 5};
    pen->headArrow = {1, 5};
    Record([&] {
        dc->moveTo(10, 50);
        dc->lineTo(50, 50);
        dc->lineTo(90, 50);
    });
    dc->strokePath();
    const long withHeads = TotalInk();
    EXPECT_GT(Ink(17, 52), 0) << "tail at the first point";
    EXPECT_GT(Ink(82, 52), 0) << "head at the last point";
    Clear();
    Record([&] {
        dc->moveTo(10, 50);
        dc->lineTo(50, 50);
        dc->lineTo(90, 50);
        dc->closePath();
    });
    dc->strokePath();
    EXPECT_GT(Ink(17, 52), 0) << "the tail stays";
    EXPECT_EQ(Ink(82, 52), 0) << "no head after a close";
    EXPECT_LT(TotalInk(), withHeads);
}

class TqDCPathJudge : public TqDCPaths {};

// Recorded paths filled, stroked and selected as the clip against cairo paths of the same
// objects.
TEST_F(TqDCPathJudge, FilledStrokedAndClippedPathsMatchCairo)
{
    constexpr int kSide = 100;
    Bind(kSide, kSide);
    dc->polyFillMode = 1;  // non-zero, as cairo fills
    auto figure = [&] {
        dc->moveTo(10, 10);
        dc->lineTo(80, 20);
        dc->lineTo(40, 90);
        dc->closeFillPath();
        dc->ellipse(50, 30, 94, 70);
    };
    CairoFigure cairoFigure;
    cairoFigure.moveTo(10, 10).lineTo(80, 20).lineTo(40, 90).close().ellipse(72, 50, 22, 20).fill();

    coverage_testing::MaskJudge judge;
    auto add = [&](const std::string& why, const CairoFigure& cairo) {
        coverage_testing::Grid grid;
        grid.width = kSide;
        grid.height = kSide;
        grid.alpha = Inks();
        judge.addStoredRgb565(why, grid, cairo);
    };

    Clear();
    UseNullPen();
    Record(figure);
    ASSERT_EQ(dc->fillPath(), 1);
    add("filled", cairoFigure);

    // Each object is its own stroke: butt-ended lines 4 wide, edges on whole pixels.
    Clear();
    UsePen(1, 4);
    Record([&] {
        dc->moveTo(10, 10);
        dc->lineTo(80, 10);
        dc->lineTo(80, 80);
        dc->closePath();
    });
    ASSERT_EQ(dc->strokePath(), 1);
    CairoFigure strokes;
    strokes.moveTo(10, 10).lineTo(80, 10).moveTo(80, 10).lineTo(80, 80).moveTo(80, 80).lineTo(10, 10).stroke(4, 0);
    add("stroked", strokes);

    // As the clip: a solid fill of the whole target shows the path.
    Clear();
    Record(figure);
    BRgn2 region(kSide, kSide);
    BRgn2* previous = dc->setClipRgn(&region);
    ASSERT_EQ(dc->selectClipPath(0), 1);
    dc->fillSolidRect(0, 0, kSide, kSide, 0ul);
    dc->setClipRgn(previous);
    add("clip", cairoFigure);

    judge.expectAllMatch(Scratch(""));
}

}  // namespace
