// Pens, arrow heads and dashes: the pen's record and its arrow record kept or dropped, the
// widths on screen, every head kind judged against Pillow's raster of the same outline, the
// end shortening of lines, polylines, arcs and shape arcs, the dash pieces of straight
// lines and of the dashed-path walker measured along what was drawn, and Bezier cutting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base_fixture.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "painter/screen_buffers.h"
#include "scratch_folder.h"
#include "text_draw_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/bezier.h"
#include "wordproc/drawing/dash_line.h"
#include "wordproc/drawing/draw_arrow.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/shapes.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/pen_obj.h"

namespace wordproc_testing {
namespace {

using Runs = std::vector<std::pair<int32_t, int32_t>>;  // [start, end) of ink

// The pen's tests draw on a white canvas at 200 dots an inch (the fixture's) and 100 %.
class LineDrawing : public TextDrawing {
protected:
    void TearDown() override
    {
        if (bound) {
            Context()->setPen(static_cast<TqPen*>(nullptr));
            Context()->setBrush(nullptr);
        }
        TextDrawing::TearDown();
    }
    TqDC* Canvas(int32_t w, int32_t h)
    {
        canvas = Bitmap(MakeDeviceDIB(w, h, 0));
        FillColorDDB(canvas.dib, 0xFFFFFF, 255);
        EXPECT_EQ(bindContext(Context(), canvas.dib), 1);
        bound = true;
        return Context();
    }
    // The black brush and one-pixel pen the heads and the walker draw with when a test
    // calls them directly (the pen's drawing selects its own).
    TqDC* Inked(TqDC* dc)
    {
        dc->setBrush(&blackBrush);
        dc->setPen(&blackPen);
        return dc;
    }
    // Darker than mid grey: anti-aliased edges count by their coverage.
    bool Ink(int32_t x, int32_t y) const
    {
        const uint32_t c = canvas.at(x, y);
        return (c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF) < 3 * 128;
    }
    int CountInk(int32_t left, int32_t top, int32_t right, int32_t bottom) const
    {
        int n = 0;
        for (int32_t y = std::max(0, top); y <= std::min(bottom, canvas.height() - 1); ++y) {
            for (int32_t x = std::max(0, left); x <= std::min(right, canvas.width() - 1); ++x) {
                n += Ink(x, y) ? 1 : 0;
            }
        }
        return n;
    }
    int CountInk() const { return CountInk(0, 0, canvas.width() - 1, canvas.height() - 1); }
    Runs RowRuns(int32_t y) const { return RunsAlong(y, true); }
    Runs ColumnRuns(int32_t x) const { return RunsAlong(x, false); }
    Runs RunsAlong(int32_t at, bool row) const
    {
        Runs runs;
        const int32_t n = row ? canvas.width() : canvas.height();
        int32_t start = -1;
        for (int32_t i = 0; i <= n; ++i) {
            const bool ink = i < n && (row ? Ink(i, at) : Ink(at, i));
            if (ink && start < 0) {
                start = i;
            } else if (!ink && start >= 0) {
                runs.emplace_back(start, i);
                start = -1;
            }
        }
        return runs;
    }
    // How much of each pixel the ink covers, 0 to 255, rows top first: black over the
    // canvas white.
    std::string Coverage() const
    {
        const uint32_t white = 0xF8 + 0xFC + 0xF8;
        std::string bytes;
        for (int32_t y = 0; y < canvas.height(); ++y) {
            for (int32_t x = 0; x < canvas.width(); ++x) {
                const uint32_t c = canvas.at(x, y);
                const uint32_t sum = (c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF);
                bytes.push_back(static_cast<char>(255 - std::min(sum, white) * 255 / white));
            }
        }
        return bytes;
    }
    // The ink as one byte a pixel, rows top first.
    std::string Mask() const
    {
        std::string bytes;
        for (int32_t y = 0; y < canvas.height(); ++y) {
            for (int32_t x = 0; x < canvas.width(); ++x) {
                bytes.push_back(Ink(x, y) ? '\1' : '\0');
            }
        }
        return bytes;
    }

    // A one-pixel stroke along y covers row y - 1 or y, by how the context snaps it.
    Runs StrokeRowRuns(int32_t y) const { return Union(RowRuns(y - 1), RowRuns(y)); }
    Runs StrokeColumnRuns(int32_t x) const { return Union(ColumnRuns(x - 1), ColumnRuns(x)); }
    static Runs Union(const Runs& a, const Runs& b)
    {
        std::vector<bool> ink;
        for (const Runs* runs : {&a, &b}) {
            for (const auto& [from, to] : *runs) {
                ink.resize(std::max<size_t>(ink.size(), static_cast<size_t>(to)));
                for (int32_t i = from; i < to; ++i) {
                    ink[static_cast<size_t>(i)] = true;
                }
            }
        }
        Runs out;
        for (size_t i = 0; i < ink.size(); ++i) {
            if (ink[i] && (i == 0 || !ink[i - 1])) {
                out.emplace_back(static_cast<int32_t>(i), static_cast<int32_t>(i));
            }
            if (ink[i]) {
                out.back().second = static_cast<int32_t>(i) + 1;
            }
        }
        return out;
    }

    Bitmap canvas;
    bool bound = false;
    TqKdwBrush blackBrush{static_cast<uint32_t>(0)};
    TqKdwPen blackPen{1, 1, static_cast<uint32_t>(0)};
};

std::string Describe(const Runs& runs)
{
    std::ostringstream out;
    for (const auto& [from, to] : runs) {
        out << "[" << from << "," << to << ") ";
    }
    return out.str();
}

// ---- the pen's record ----

TEST_F(LineDrawing, WidthIndexFollowsTheWidthTable)
{
    const struct {
        int32_t width;
        int index;
    } cases[] = {{0, 0},  {1, 0},  {4, 0},    {5, 1},    {6, 1},     {9, 1},  {10, 2}, {11, 2},
                 {15, 3}, {20, 4}, {30, 5},   {40, 6},   {50, 7},    {60, 8}, {61, 8}, {89, 8},
                 {90, 9}, {91, 9}, {120, 10}, {121, -1}, {5000, -1}, {-5, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(CPenObj::getPenWidthIndex(c.width), c.index) << "width " << c.width;
    }
}

TEST_F(LineDrawing, ArrowRecordKeptOnlyWhileItSaysSomething)
{
    // (start, end) types: whether a pen keeps its record after setData and checkArrowIsValid.
    const struct {
        int32_t start;
        int32_t end;
        bool kept;
    } cases[] = {{0, 0, false}, {0, 1, true}, {0, 2, true}, {0, 5, true}, {1, 0, true}, {3, 1, true}};
    for (const auto& c : cases) {
        CPenObj source;
        source.createArrow();
        source.m_pArrow->m_nStartArrowType = c.start;
        source.m_pArrow->m_nEndArrowType = c.end;
        source.m_pArrow->m_nEndArrowSize = 4;
        CPenObj target;
        target.setArrowType(2, 2);
        ASSERT_EQ(target.setData(&source), 1);
        EXPECT_EQ(source.m_pArrow != nullptr, c.kept) << c.start << "/" << c.end;
        EXPECT_EQ(target.m_pArrow != nullptr, c.kept) << c.start << "/" << c.end;
        if (c.kept) {
            EXPECT_NE(target.m_pArrow, source.m_pArrow) << "the copy shares the record";
            EXPECT_EQ(target.getEndArrowSizeIndex(), 4);
        }
        EXPECT_EQ(source.checkArrowIsValid(), c.kept ? 1 : 0);

        CPenObj direct;
        EXPECT_EQ(direct.setArrowType(c.start, c.end), 1);
        EXPECT_EQ(direct.m_pArrow != nullptr, c.kept) << "setArrowType " << c.start << "/" << c.end;
    }
}

TEST_F(LineDrawing, ArrowSettersAndGettersWithAndWithoutARecord)
{
    CPenObj pen;
    EXPECT_EQ(pen.getStartArrowType(), 0);
    EXPECT_EQ(pen.getEndArrowType(), 0);
    EXPECT_EQ(pen.getStartArrowSizeIndex(), 0);
    EXPECT_EQ(pen.getEndArrowSizeIndex(), 0);
    EXPECT_EQ(pen.setEndArrowType(0), 1);
    EXPECT_EQ(pen.m_pArrow, nullptr) << "no head at either end is the default";
    EXPECT_EQ(pen.setEndArrowType(1), 1);
    EXPECT_EQ(pen.getEndArrowType(), 1) << "an end head of type 1 is kept";
    EXPECT_EQ(pen.setEndArrowType(0), 1);
    EXPECT_EQ(pen.setStartArrowSizeIndex(7), 1);
    ASSERT_NE(pen.m_pArrow, nullptr) << "a size index makes the record";
    EXPECT_EQ(pen.getStartArrowSizeIndex(), 7);
    EXPECT_EQ(pen.setStartArrowType(3), 1);
    EXPECT_EQ(pen.setEndArrowType(4), 1);
    EXPECT_EQ(pen.setEndArrowSizeIndex(2), 1);
    EXPECT_EQ(pen.getStartArrowType(), 3);
    EXPECT_EQ(pen.getEndArrowType(), 4);
    EXPECT_EQ(pen.getEndArrowSizeIndex(), 2);
    EXPECT_EQ(pen.setStartArrowType(0), 1);
    EXPECT_EQ(pen.getEndArrowType(), 4) << "the other end is kept";
    pen.init();
    EXPECT_EQ(pen.m_pArrow, nullptr);
    EXPECT_EQ(pen.m_nWidth, 5);
    EXPECT_EQ(pen.m_nLineKind, 1);
    EXPECT_EQ(pen.m_nLineStyle, 1);
}

TEST_F(LineDrawing, CloneAndEqualityCoverEveryField)
{
    CPenObj pen;
    pen.m_nWidth = 40;
    pen.m_nLineKind = 5;
    pen.m_nLineStyle = 2;
    pen.m_nColor = 0x123456;
    pen.setArrowType(2, 3);
    pen.setEndArrowSizeIndex(8);
    CPenObj* copy = pen.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->isEqual(&pen), 1);
    ASSERT_NE(copy->m_pArrow, nullptr);
    EXPECT_NE(copy->m_pArrow, pen.m_pArrow);
    copy->m_pArrow->m_nEndArrowSize = 1;
    EXPECT_EQ(pen.getEndArrowSizeIndex(), 8) << "the clone's record is its own";
    EXPECT_EQ(copy->isEqual(&pen), 0);
    delete copy;

    const std::vector<std::pair<const char*, void (*)(CPenObj&)>> changes = {
        {"width", [](CPenObj& p) { p.m_nWidth = 41; }},
        {"kind", [](CPenObj& p) { p.m_nLineKind = 4; }},
        {"style", [](CPenObj& p) { p.m_nLineStyle = 3; }},
        {"colour", [](CPenObj& p) { p.m_nColor = 0x123457; }},
        {"start type", [](CPenObj& p) { p.m_pArrow->m_nStartArrowType = 1; }},
        {"end type", [](CPenObj& p) { p.m_pArrow->m_nEndArrowType = 5; }},
        {"start size", [](CPenObj& p) { p.m_pArrow->m_nStartArrowSize = 3; }},
        {"end size", [](CPenObj& p) { p.m_pArrow->m_nEndArrowSize = 0; }},
        {"no arrows",
         [](CPenObj& p) {
             delete p.m_pArrow;
             p.m_pArrow = nullptr;
         }},
    };
    for (const auto& [what, change] : changes) {
        CPenObj other;
        ASSERT_EQ(other.setData(&pen), 1);
        EXPECT_EQ(other.isEqual(&pen), 1) << what;
        change(other);
        EXPECT_EQ(other.isEqual(&pen), 0) << what;
        EXPECT_EQ(pen.isEqual(&other), 0) << what;
    }
    EXPECT_EQ(pen.isEqual(nullptr), 0);
}

// A refused allocation in a copy leaves the target whole and without arrows, says so, and
// leaks nothing (the sweep checks the pool after each refusal).
TEST_F(LineDrawing, CopiesUnderRefusedAllocations)
{
    CPenObj source;
    source.setArrowType(2, 3);
    CPenObj* target = nullptr;
    CPenObj* clone = nullptr;
    int result = -1;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        target = new CPenObj;
        target->setArrowType(4, 4);
        result = -1;
    };
    sweep.operation = [&] {
        result = target->setData(&source);
        clone = source.Clone();
    };
    sweep.check = [&] {
        if (result == 0) {
            EXPECT_EQ(target->m_pArrow, nullptr);
        } else {
            ASSERT_NE(target->m_pArrow, nullptr);
            EXPECT_EQ(target->isEqual(&source), 1);
        }
        EXPECT_TRUE(clone == nullptr || clone->isEqual(&source)) << "a clone is whole or absent";
    };
    sweep.release = [&] {
        delete clone;
        clone = nullptr;
        delete target;
        target = nullptr;
    };
    EXPECT_GE(base_testing::SweepAllocationFailures(sweep), 3);

    base_testing::FailureSweep setters;
    CPenObj* pen = nullptr;
    setters.prepare = [&] { pen = new CPenObj; };
    setters.operation = [&] { result = pen->setArrowType(2, 0) & pen->setEndArrowSizeIndex(3); };
    setters.check = [&] { EXPECT_TRUE(result == 0 || pen->m_pArrow != nullptr); };
    setters.release = [&] {
        delete pen;
        pen = nullptr;
    };
    EXPECT_GE(base_testing::SweepAllocationFailures(setters), 1);
}

TEST_F(LineDrawing, ArrowSizeWidthInTwips)
{
    CDrawArrow arrow;
    const struct {
        int32_t index;
        int32_t twips;
    } cases[] = {{0, CDrawUnit::mmToTWIP(3)},
                 {2, CDrawUnit::mmToTWIP(10)},
                 {3, CDrawUnit::mmToTWIP(5)},
                 {5, CDrawUnit::mmToTWIP(10)},
                 {6, CDrawUnit::mmToTWIP(10)},
                 {9, 0},
                 {10, 0},
                 {-1, 0}};
    for (const auto& c : cases) {
        arrow.m_nStartArrowSize = c.index;
        arrow.m_nEndArrowSize = c.index;
        EXPECT_EQ(arrow.getStartArrowSizeWidth(), c.twips) << "index " << c.index;
        EXPECT_EQ(arrow.getEndArrowSizeWidth(), c.twips) << "index " << c.index;
    }
    EXPECT_EQ(CDrawUnit::mmToTWIP(10), 566);
}

TEST_F(LineDrawing, WidthsOnScreen)
{
    CPenObj pen;
    const struct {
        int32_t width;
        int32_t zoom;
        int32_t real;
        int32_t noZoom;
    } cases[] = {{72, 100, 10, 10}, {72, 50, 5, 10}, {72, 400, 40, 10}, {0, 100, 1, 1}, {3, 10, 1, 1}};
    for (const auto& c : cases) {
        pen.m_nWidth = c.width;
        doc->cmdEngine.zoom = c.zoom;
        EXPECT_EQ(pen.getRealPenWidth(), c.real) << c.width << " at " << c.zoom;
        EXPECT_EQ(pen.getRealPenWidthNoZoom(), c.noZoom) << c.width << " at " << c.zoom;
    }
    // Without zoom the width follows the vertical resolution.
    doc->cmdEngine.zoom = 100;
    doc->cmdEngine.dpiY = 100;
    pen.m_nWidth = 144;
    EXPECT_EQ(pen.getRealPenWidthNoZoom(), 10);
}

// ---- arrow heads ----

// Each head kind at several angles and pen widths, judged by Pillow: the outline of the
// head table, scaled, turned and filled independently, supersampled into how much of each
// pixel it covers. Coverage against coverage, so that an edge through pixel centres (the
// diamond's) weighs what it covers on both sides.
TEST_F(LineDrawing, HeadsMatchAnIndependentRaster)
{
    constexpr int32_t kSize = 300;
    constexpr int32_t kZoom = 400;
    doc->cmdEngine.zoom = kZoom;
    base_testing::ScratchFolder folder;
    std::string masks;
    std::ostringstream cases;
    const int angles[] = {0, 37, 90, 145, 210, 300};
    const int32_t pens[] = {1, 9};
    for (int type = 1; type <= 5; ++type) {
        for (int angle : angles) {
            for (int32_t pen : pens) {
                Canvas(kSize, kSize);
                CDrawArrow arrow;
                arrow.drawArrowObject(Inked(Context()), type, pen, BPoint(kSize / 2, kSize / 2), angle);
                masks += Coverage();
                cases << "(" << type << "," << angle << "," << pen << "),";
            }
        }
    }
    const std::string path = folder.Write("heads.bin", masks);
    std::ostringstream program;
    program << "import numpy as np\nfrom PIL import Image, ImageDraw\nimport math\n"
            << "S, dpi, zoom = " << kSize << ", " << kDpi << ", " << kZoom << "\n"
            << "cases = [" << cases.str() << "]\n"
            << R"PY(
twips = 3 * 14400 / 254
A = round(twips * dpi * zoom / 144000)
B = A
heads = {1: [(0, 0), (200, -100), (200, 100)],
         2: [(0, 0), (200, -100), (150, 0), (200, 100)],
         3: [(0, 0), (200, -100), (100, 0), (200, 100)],
         4: [(0, -100), (100, 0), (0, 100), (-100, 0)]}
data = np.fromfile(')PY"
            << path << R"PY(', dtype=np.uint8).reshape(len(cases), S, S)
K = 4
worst = 1.0
for i, (kind, angle, pen) in enumerate(cases):
    image = Image.new('L', (S * K, S * K), 0)
    draw = ImageDraw.Draw(image)
    cx = cy = S // 2
    sx = (A + pen) / 200.0
    sy = (B + pen) / 200.0
    if kind == 5:
        box = [(cx - 100 * sx) * K, (cy - 100 * sy) * K, (cx + 100 * sx) * K, (cy + 100 * sy) * K]
        draw.ellipse(box, fill=255)
    else:
        # The vertices as the head's definition computes them: scaled and rounded half away
        # from zero, turned, each offset truncated towards zero.
        a = (angle % 360) * 3.14159 / 180
        rnd = lambda v: int(math.copysign(math.floor(abs(v) + 0.5), v))
        pts = []
        for X, Y in heads[kind]:
            x, y = rnd(X * sx), rnd(Y * sy)
            pts.append(((cx + int(math.cos(a) * x - math.sin(a) * y)) * K,
                        (cy - int(math.cos(a) * y + math.sin(a) * x)) * K))
        draw.polygon(pts, fill=255)
    want = np.asarray(image.reduce(K)).astype(float) / 255
    got = data[i].astype(float) / 255
    iou = np.minimum(want, got).sum() / max(1e-9, np.maximum(want, got).sum())
    worst = min(worst, iou)
    if iou < 0.95:
        print('case', kind, angle, pen, 'iou', round(iou, 3))
print('worst', round(worst, 3))
)PY";
    const std::string out = RunPython(program.str());
    EXPECT_EQ(out.find("case"), std::string::npos) << out;
    EXPECT_NE(out.find("worst"), std::string::npos) << out;
}

// On an output device the head is 3 mm at the device's resolution, at least a pixel; the
// shape-arc shortening moves by twice the head width, which shows it.
TEST_F(LineDrawing, HeadSizeOnAnOutputDevice)
{
    const struct {
        int32_t dpi;
        int32_t head;
    } cases[] = {{72, 9}, {200, 24}, {8, 1}, {4, 1}, {1, 1}};
    for (const auto& c : cases) {
        doc->cmdEngine.dpiX = doc->cmdEngine.dpiY = c.dpi;
        doc->cmdEngine.zoom = 300;  // not used for an output device
        CDrawArrow arrow;
        arrow.m_bUnzoomed = 1;
        BPoint p(0, 0);
        BSize size(1000, 1000);
        arrow.adjustShapeArc(0, 0, p, size);
        EXPECT_EQ(p.x, 2 * c.head) << c.dpi << " dpi";
        EXPECT_EQ(size.width, 1000 - 2 * c.head) << c.dpi << " dpi";
    }
    // A device whose resolutions differ: the extent along the line (A) comes from the
    // horizontal one, the extent across it (B) from the vertical one.
    doc->cmdEngine.dpiX = 72;
    doc->cmdEngine.dpiY = 144;
    {
        CDrawArrow arrow;
        arrow.m_bUnzoomed = 1;
        BPoint p(0, 0);
        BSize size(1000, 1000);
        arrow.adjustShapeArc(0, 0, p, size);
        EXPECT_EQ(p.x, 2 * 9) << "A at 72 dpi";
        Canvas(40, 40);
        arrow.drawArrowObject(Inked(Context()), 1, 0, BPoint(10, 20), 0);
        const Runs base = ColumnRuns(18);
        ASSERT_EQ(base.size(), 1U) << Describe(base);
        EXPECT_GE(base[0].second - base[0].first, 13) << "B of 17 at 144 dpi: " << Describe(base);
    }
    // The drawn triangle at 72 dpi and pen 0 reaches 9 pixels back from its tip.
    doc->cmdEngine.dpiX = doc->cmdEngine.dpiY = 72;
    Canvas(40, 40);
    CDrawArrow arrow;
    arrow.m_bUnzoomed = 1;
    arrow.drawArrowObject(Inked(Context()), 1, 0, BPoint(10, 20), 0);
    const Runs row = RowRuns(20);
    ASSERT_EQ(row.size(), 1U) << Describe(row);
    EXPECT_NEAR(row[0].first, 10, 1);
    EXPECT_EQ(row[0].second, 19);
}

TEST_F(LineDrawing, LineHeadsSitAtTheirEnds)
{
    doc->cmdEngine.zoom = 200;
    CPenObj pen;
    pen.m_nWidth = 0;
    pen.m_bUnzoomed = 1;
    ASSERT_EQ(pen.setArrowType(1, 0), 1);
    BPoint from(20, 50);
    BPoint to(120, 50);
    Canvas(160, 100);
    BVector<void> args;
    args.Add(&from);
    args.Add(&to);
    EXPECT_EQ(pen.drawArrows(Context(), CPenObj::kLine, BRect(from, to), &args), 1);
    const Runs row = RowRuns(50);
    ASSERT_EQ(row.size(), 1U) << Describe(row);
    EXPECT_NEAR(row[0].first, 20, 1) << "the tip is the line's start";
    EXPECT_GT(row[0].second, 40) << "the base lies to the right";
    EXPECT_EQ(CountInk(0, 0, 19, 99), 0);
    EXPECT_EQ(CountInk(80, 0, 159, 99), 0) << "no end head";

    // The end head points the other way, its base to the left of the end.
    ASSERT_EQ(pen.setArrowType(0, 2), 1);
    Canvas(160, 100);
    pen.drawArrows(Context(), CPenObj::kLine, BRect(from, to), &args);
    const Runs end = RowRuns(50);
    ASSERT_FALSE(end.empty());
    EXPECT_NEAR(end.back().second, 120, 1);
    EXPECT_EQ(CountInk(0, 0, 60, 99), 0);
}

TEST_F(LineDrawing, PolylineEndHeadTakesItsDirectionPastARepeatedPoint)
{
    doc->cmdEngine.zoom = 200;
    CDrawArrow arrow;
    arrow.m_nEndArrowType = 1;
    // Going right then down; the last point repeated: the head must point up the last leg.
    tagBPoint points[4] = {{20, 20}, {100, 20}, {100, 120}, {100, 120}};
    int count = 4;
    CDrawPoly poly;
    BVector<void> args;
    args.Add(points);
    args.Add(&count);
    args.Add(&poly);
    Canvas(200, 160);
    EXPECT_EQ(arrow.drawPolyArrow(Inked(Context()), 1, &args), 1);
    const Runs column = ColumnRuns(100);
    ASSERT_EQ(column.size(), 1U) << Describe(column);
    EXPECT_NEAR(column[0].second, 120, 1) << "the tip is the last point";
    EXPECT_LT(column[0].first, 110) << "the head runs back up the leg";
    EXPECT_EQ(CountInk(0, 121, 199, 159), 0);

    poly.m_bClosed = 1;
    Canvas(200, 160);
    EXPECT_EQ(arrow.drawPolyArrow(Inked(Context()), 1, &args), 0) << "a closed figure has no ends";
    EXPECT_EQ(CountInk(), 0);

    // Without a poly object the points are an open polyline: heads and shortening too.
    BVector<void> open;
    open.Add(points);
    open.Add(&count);
    open.Add(nullptr);
    Canvas(200, 160);
    EXPECT_EQ(arrow.drawPolyArrow(Inked(Context()), 1, &open), 1);
    EXPECT_TRUE(Ink(100, 115));
    CDrawArrow::adjustPolygonPoint(40, &open, 0);
    EXPECT_EQ(points[3].y, 100);
    EXPECT_EQ(points[2].y, 100);
}

TEST_F(LineDrawing, QuarterArcHeadsByStartAngle)
{
    doc->cmdEngine.zoom = 100;
    CDrawArrow arrow;
    arrow.m_nStartArrowType = 4;
    arrow.m_nEndArrowType = 5;
    const BRect rect(40, 40, 160, 120);  // middles (100, 40), (100, 120), (40, 80), (160, 80)
    const struct {
        int32_t start;
        BPoint startTip;
        BPoint endTip;
    } cases[] = {{0, BPoint(160, 80), BPoint(100, 40)},    {90, BPoint(100, 40), BPoint(40, 80)},
                 {180, BPoint(40, 80), BPoint(100, 120)},  {270, BPoint(100, 120), BPoint(160, 80)},
                 {-90, BPoint(100, 120), BPoint(160, 80)}, {450, BPoint(100, 40), BPoint(40, 80)}};
    for (const auto& c : cases) {
        Canvas(200, 160);
        EXPECT_EQ(arrow.drawArcArrow(Inked(Context()), 2, rect, BPoint(c.start, c.start + 90)), 1);
        // The diamond and the ellipse are centred on their tips.
        EXPECT_TRUE(Ink(c.startTip.x, c.startTip.y)) << c.start;
        EXPECT_TRUE(Ink(c.endTip.x, c.endTip.y)) << c.start;
        EXPECT_EQ(CountInk(90, 70, 110, 90), 0) << "nothing at the centre, start " << c.start;
    }
    // Triangles show the direction: each head's body runs back along the arc, the start's
    // turned a quarter past the start angle, the end's at the start angle itself.
    const struct {
        int32_t start;
        BPoint tip;
        BPoint body;  // unit step from the tip into the head
        bool atStart;
    } directions[] = {
        {0, BPoint(160, 80), BPoint(0, -1), true},   {0, BPoint(100, 40), BPoint(1, 0), false},
        {90, BPoint(100, 40), BPoint(-1, 0), true},  {90, BPoint(40, 80), BPoint(0, -1), false},
        {180, BPoint(40, 80), BPoint(0, 1), true},   {180, BPoint(100, 120), BPoint(-1, 0), false},
        {270, BPoint(100, 120), BPoint(1, 0), true}, {270, BPoint(160, 80), BPoint(0, 1), false},
    };
    for (const auto& d : directions) {
        CDrawArrow one;
        (d.atStart ? one.m_nStartArrowType : one.m_nEndArrowType) = 1;
        Canvas(200, 160);
        EXPECT_EQ(one.drawArcArrow(Inked(Context()), 2, rect, BPoint(d.start, d.start + 90)), 1);
        EXPECT_TRUE(Ink(d.tip.x + 10 * d.body.x, d.tip.y + 10 * d.body.y))
            << d.start << (d.atStart ? " start" : " end");
        EXPECT_FALSE(Ink(d.tip.x - 10 * d.body.x, d.tip.y - 10 * d.body.y))
            << d.start << (d.atStart ? " start" : " end");
    }
    for (int32_t start : {45, 1, 359}) {
        Canvas(200, 160);
        EXPECT_EQ(arrow.drawArcArrow(Inked(Context()), 2, rect, BPoint(start, start + 90)), 0);
        EXPECT_EQ(CountInk(), 0) << start;
    }
}

// A line-like preset's heads: a straight list and an arc list, the heads drawn at their
// tips in pixels and the units under them shortened, written back in unit space.
TEST_F(LineDrawing, TemplateHeadsShortenTheShapesUnits)
{
    doc->cmdEngine.zoom = 100;           // heads 24 pixels
    const BRect rect(20, 20, 220, 120);  // unit space 1000 x 1000: E = 0.2, F = 0.1
    CShapeBentConnector3 shape(rect);
    shape.unitLists.RemoveAll();
    CShapeInfo* straight = shape.makePolygon(2, 1, 0);
    CShapeInfo* arc = shape.makePolygon(3, 1, 0);
    ASSERT_NE(straight, nullptr);
    ASSERT_NE(arc, nullptr);
    *straight->units.at(0) = {0, 500, CShapeUnit::kMoveTo};
    *straight->units.at(1) = {1000, 500, CShapeUnit::kLineTo};
    *arc->units.at(0) = {0, 0, CShapeUnit::kArc};
    *arc->units.at(1) = {1000, 1000, CShapeUnit::kData};
    *arc->units.at(2) = {0, 90, CShapeUnit::kData};
    CPenObj pen;
    pen.m_nWidth = 2;
    pen.m_bUnzoomed = 1;
    ASSERT_EQ(pen.setArrowType(1, 2), 1);
    BVector<void> args;
    args.Add(&shape);

    const int32_t info[4] = {0, 0, 0, 1};
    std::copy(info, info + 4, shape.arrowInfo);
    Canvas(240, 140);
    EXPECT_EQ(pen.drawArrows(Context(), CPenObj::kTemplate, rect, &args), 1);
    EXPECT_TRUE(Ink(30, 70)) << "start head at the left end";
    EXPECT_TRUE(Ink(210, 70)) << "end head at the right end";
    EXPECT_EQ(CountInk(60, 0, 180, 139), 0);
    // Each tip moved (24 + 2) / 2 = 13 pixels in, 65 units.
    EXPECT_NEAR(straight->units.at(0)->x, 65, 0.01);
    EXPECT_NEAR(straight->units.at(1)->x, 935, 0.01);
    EXPECT_EQ(straight->units.at(0)->y, 500);
    EXPECT_EQ(straight->units.at(1)->kind, CShapeUnit::kLineTo);

    // The arc from 0 to 90 degrees: its start (right middle) shortens the height, then its
    // end (top middle) the width, each by 2 (2 + 24) pixels.
    shape.arrowInfo[0] = shape.arrowInfo[1] = 1;
    shape.arrowInfo[2] = shape.arrowInfo[3] = 0;
    Canvas(240, 140);
    EXPECT_EQ(pen.drawArrows(Context(), CPenObj::kTemplate, rect, &args), 1);
    EXPECT_TRUE(Ink(220, 60)) << "start head above the right middle";
    EXPECT_TRUE(Ink(130, 20)) << "end head right of the top middle";
    EXPECT_NEAR(arc->units.at(0)->x, 260, 0.01);
    EXPECT_NEAR(arc->units.at(0)->y, 0, 0.01);
    EXPECT_NEAR(arc->units.at(1)->x, 740, 0.01);
    EXPECT_NEAR(arc->units.at(1)->y, 480, 0.01);

    // No heads without arrow information or with a list the shape does not have.
    for (int32_t list : {2, -1}) {
        shape.arrowInfo[1] = list;
        Canvas(240, 140);
        EXPECT_EQ(pen.drawArrows(Context(), CPenObj::kTemplate, rect, &args), 0) << list;
        EXPECT_EQ(CountInk(), 0) << list;
    }
    CShape plain;
    BVector<void> plainArgs;
    plainArgs.Add(&plain);
    EXPECT_EQ(pen.drawArrows(Context(), CPenObj::kTemplate, rect, &plainArgs), 0);
}

TEST_F(LineDrawing, DrawSelectsAndRestoresItsBrushAndPen)
{
    Canvas(100, 100);
    TqKdwBrush brush(static_cast<uint32_t>(0x00FF00));
    TqKdwPen pen(1, 3, static_cast<uint32_t>(0x0000FF));
    Context()->setBrush(&brush);
    Context()->setPen(&pen);
    CDrawArrow arrow;
    arrow.m_nStartArrowType = 1;
    BPoint a(10, 10);
    BPoint b(90, 10);
    BVector<void> args;
    args.Add(&a);
    args.Add(&b);
    EXPECT_EQ(arrow.draw(Context(), 1, CPenObj::kLine, BRect(a, b), &args, 0x000000), 1);
    EXPECT_EQ(Context()->curBrush, &brush);
    EXPECT_EQ(Context()->curPen, &pen);
    EXPECT_EQ(arrow.draw(Context(), 1, 7, BRect(a, b), &args, 0), 0) << "no heads on an ellipse";
    EXPECT_EQ(arrow.draw(Context(), 1, CPenObj::kLine, BRect(a, b), nullptr, 0), 0);
    // The pen's stroking selects its own and gives the caller's back, whatever the figure.
    CPenObj outline;
    ASSERT_EQ(outline.setArrowType(1, 1), 1);
    EXPECT_EQ(outline.drawRect(Context(), BRect(20, 20, 80, 80)), 1);
    EXPECT_EQ(outline.drawLine(Context(), a, b), 1);
    EXPECT_EQ(Context()->curBrush, &brush);
    EXPECT_EQ(Context()->curPen, &pen);
}

// Heads are filled in the pen's colour (0x00BBGGRR), not the outline pen's black.
TEST_F(LineDrawing, HeadsTakeThePensColour)
{
    doc->cmdEngine.zoom = 200;
    CPenObj pen;
    pen.m_nWidth = 0;
    pen.m_nColor = 0x0000FF;
    ASSERT_EQ(pen.setArrowType(5, 0), 1);
    BPoint from(40, 50);
    BPoint to(140, 50);
    BVector<void> args;
    args.Add(&from);
    args.Add(&to);
    Canvas(180, 100);
    EXPECT_EQ(pen.drawArrows(Context(), CPenObj::kLine, BRect(from, to), &args), 1);
    const uint32_t inside = canvas.at(40, 50);
    EXPECT_GT(inside & 0xFF, 0xC0U) << std::hex << inside;
    EXPECT_LT(inside >> 8 & 0xFF, 0x40U) << std::hex << inside;
    EXPECT_LT(inside >> 16 & 0xFF, 0x40U) << std::hex << inside;
}

// ---- end shortening ----

TEST_F(LineDrawing, LineEndsShortenOnlyUnderCoveringHeads)
{
    doc->cmdEngine.zoom = 100;
    const int32_t head = 24;  // 3 mm at 200 dpi
    // (start type, end type, unzoomed): where the ends of (0, 0) to (200, 0) go; the pen is
    // 72 twips, 10 pixels on screen.
    const struct {
        int32_t start;
        int32_t end;
        uint8_t unzoomed;
        int32_t x1;
        int32_t x2;
    } cases[] = {
        {1, 0, 0, (10 + head) / 2, 200},
        {2, 3, 0, (10 + head) / 2, 200 - (10 + head) / 2},
        {0, 1, 0, 0, 200 - (10 + head) / 2},
        {4, 4, 0, 0, 200},
        {5, 0, 0, 0, 200},
        {0, 4, 0, 0, 200},
        {1, 1, 1, (72 + head) / 2, 200 - (72 + head) / 2},
    };
    for (const auto& c : cases) {
        CPenObj pen;
        pen.m_nWidth = 72;
        pen.m_bUnzoomed = c.unzoomed;
        pen.createArrow();
        pen.m_pArrow->m_nStartArrowType = c.start;
        pen.m_pArrow->m_nEndArrowType = c.end;
        pen.m_pArrow->m_bUnzoomed = c.unzoomed;
        BPoint p1(0, 0);
        BPoint p2(200, 0);
        BRect rect(p1, p2);
        BVector<void> args;
        args.Add(&p1);
        args.Add(&p2);
        pen.adjustTeminatePoint(CPenObj::kLine, rect, &args);
        EXPECT_EQ(p1.x, c.x1) << c.start << "/" << c.end << " unzoomed " << int(c.unzoomed);
        EXPECT_EQ(p2.x, c.x2) << c.start << "/" << c.end << " unzoomed " << int(c.unzoomed);
    }
    // An unzoomed pen shortens by its raw width and the head at the device's resolution
    // (24 pixels at 200 dpi), not at the view's zoom (71 at 300 %), whatever its record says.
    doc->cmdEngine.zoom = 300;
    CPenObj unzoomed;
    unzoomed.m_nWidth = 72;
    unzoomed.m_bUnzoomed = 1;
    unzoomed.setArrowType(1, 0);
    ASSERT_NE(unzoomed.m_pArrow, nullptr);
    {
        BPoint p1(0, 0);
        BPoint p2(400, 0);
        BRect rect(p1, p2);
        BVector<void> args;
        args.Add(&p1);
        args.Add(&p2);
        unzoomed.adjustTeminatePoint(CPenObj::kLine, rect, &args);
        EXPECT_EQ(p1.x, (72 + head) / 2);
        EXPECT_EQ(unzoomed.m_pArrow->m_bUnzoomed, 0) << "the record keeps its own flag";
    }
    CPenObj bare;
    BPoint p1(0, 0);
    BPoint p2(9, 9);
    BRect rect(p1, p2);
    EXPECT_EQ(bare.adjustTeminatePoint(CPenObj::kLine, rect, nullptr), 0) << "no record, no shortening";
}

TEST_F(LineDrawing, AdjustLinePointNeverPassesTheOtherEnd)
{
    const struct {
        int32_t distance;
        BPoint p;
        BPoint q;
        BPoint moved;
    } cases[] = {
        {20, BPoint(0, 0), BPoint(100, 0), BPoint(10, 0)},
        {20, BPoint(100, 0), BPoint(0, 0), BPoint(90, 0)},
        {20, BPoint(0, 0), BPoint(0, -50), BPoint(0, -10)},
        {20, BPoint(0, 0), BPoint(30, 40), BPoint(6, 8)},
        {500, BPoint(0, 0), BPoint(30, 40), BPoint(30, 40)},
        {500, BPoint(10, 10), BPoint(-5, 10), BPoint(-5, 10)},
        {20, BPoint(7, 7), BPoint(7, 7), BPoint(7, 7)},
        {3, BPoint(0, 0), BPoint(-10, -10), BPoint(-1, -1)},
        // The move is truncated, whichever way it runs: 2.5 pixels move 2.
        {5, BPoint(0, 0), BPoint(10, 0), BPoint(2, 0)},
        {5, BPoint(10, 0), BPoint(0, 0), BPoint(8, 0)},
        {5, BPoint(0, 10), BPoint(0, 0), BPoint(0, 8)},
        {5, BPoint(-1, 0), BPoint(10, 0), BPoint(1, 0)},
        // Ends as far apart as 32 bits hold.
        {INT32_MAX, BPoint(INT32_MIN, 0), BPoint(INT32_MAX, 0), BPoint(INT32_MIN + INT32_MAX / 2, 0)},
        {INT32_MAX, BPoint(INT32_MAX, INT32_MAX), BPoint(INT32_MIN, INT32_MAX),
         BPoint(INT32_MAX - INT32_MAX / 2, INT32_MAX)},
    };
    for (const auto& c : cases) {
        BPoint p = c.p;
        CDrawArrow::adjustLinePoint(c.distance, p, c.q);
        EXPECT_EQ(p.x, c.moved.x) << c.p.x << "," << c.p.y << " to " << c.q.x << "," << c.q.y;
        EXPECT_EQ(p.y, c.moved.y) << c.p.x << "," << c.p.y << " to " << c.q.x << "," << c.q.y;
    }
}

TEST_F(LineDrawing, PolylineEndsShorten)
{
    CDrawPoly poly;
    int count = 4;
    tagBPoint points[4];
    BVector<void> args;
    args.Add(points);
    args.Add(&count);
    args.Add(&poly);
    auto reset = [&](std::initializer_list<tagBPoint> values) {
        int i = 0;
        for (const tagBPoint& p : values) {
            points[i++] = p;
        }
    };
    reset({{0, 0}, {100, 0}, {100, 100}, {100, 200}});
    CDrawArrow::adjustPolygonPoint(40, &args, 1);
    EXPECT_EQ(points[0].x, 20);
    CDrawArrow::adjustPolygonPoint(40, &args, 0);
    EXPECT_EQ(points[3].y, 180);
    EXPECT_EQ(points[2].y, 100);

    // The last two coincide: the third-last gives the way, both last places take the point.
    reset({{0, 0}, {100, 0}, {100, 100}, {100, 100}});
    CDrawArrow::adjustPolygonPoint(40, &args, 0);
    EXPECT_EQ(points[3].x, 100);
    EXPECT_EQ(points[3].y, 80);
    EXPECT_EQ(points[2].y, 80);
    EXPECT_EQ(points[1].x, 100);
    EXPECT_EQ(points[1].y, 0);

    poly.m_bClosed = 1;
    reset({{0, 0}, {100, 0}, {100, 100}, {0, 0}});
    CDrawArrow::adjustPolygonPoint(40, &args, 1);
    CDrawArrow::adjustPolygonPoint(40, &args, 0);
    EXPECT_EQ(points[0].x, 0);
    EXPECT_EQ(points[3].x, 0);
}

TEST_F(LineDrawing, ArcEndsShortenOneSideOfTheEllipse)
{
    // The whole ellipse (0, 0)-(200, 100); per start angle and end, the side moved by 2d.
    const struct {
        int32_t angle;
        int atStart;
        BRect moved;
    } cases[] = {
        {0, 1, BRect(0, 0, 180, 100)},   {0, 0, BRect(0, 20, 200, 100)},   {90, 1, BRect(0, 20, 200, 100)},
        {90, 0, BRect(20, 0, 200, 100)}, {180, 1, BRect(20, 0, 200, 100)}, {180, 0, BRect(0, 0, 200, 80)},
        {270, 1, BRect(0, 0, 200, 80)},  {270, 0, BRect(0, 0, 180, 100)},  {45, 1, BRect(0, 0, 200, 100)},
    };
    for (const auto& c : cases) {
        BRect rect(0, 0, 200, 100);
        BPoint start(-1, -1);
        BPoint end(-1, -1);
        BPoint angles(c.angle, c.angle + 90);
        BVector<void> args;
        args.Add(&start);
        args.Add(&end);
        args.Add(&angles);
        CDrawArrow::adjustArBPoint(10, rect, &args, c.atStart);
        EXPECT_TRUE(rect.EqualRect(c.moved)) << c.angle << " start " << c.atStart << ": " << rect.left << ","
                                             << rect.top << "," << rect.right << "," << rect.bottom;
    }
    // A side never passes its opposite.
    BRect thin(0, 0, 10, 100);
    BPoint s(0, 0);
    BPoint e(0, 0);
    BPoint angles(0, 90);
    BVector<void> args;
    args.Add(&s);
    args.Add(&e);
    args.Add(&angles);
    CDrawArrow::adjustArBPoint(50, thin, &args, 1);
    EXPECT_GT(thin.right, thin.left);
}

TEST_F(LineDrawing, ShapeArcShortensTheSideOfItsAngle)
{
    doc->cmdEngine.zoom = 100;
    const int32_t shift = 2 * (4 + 24);
    const struct {
        int angle;
        BPoint p;
        BSize size;
    } cases[] = {{0, BPoint(shift, 0), BSize(300 - shift, 200)},
                 {90, BPoint(0, 0), BSize(300, 200 - shift)},
                 {180, BPoint(0, 0), BSize(300 - shift, 200)},
                 {270, BPoint(0, shift), BSize(300, 200 - shift)}};
    CDrawArrow arrow;
    for (const auto& c : cases) {
        BPoint p(0, 0);
        BSize size(300, 200);
        arrow.adjustShapeArc(4, c.angle, p, size);
        EXPECT_EQ(p.x, c.p.x) << c.angle;
        EXPECT_EQ(p.y, c.p.y) << c.angle;
        EXPECT_EQ(size.width, c.size.width) << c.angle;
        EXPECT_EQ(size.height, c.size.height) << c.angle;
    }
    // Limited by the size at every angle, never below 1: the origin moves at most by it.
    const struct {
        int angle;
        BPoint p;
        BSize size;
    } limited[] = {{0, BPoint(10, 0), BSize(1, 12)},
                   {90, BPoint(0, 0), BSize(10, 1)},
                   {180, BPoint(0, 0), BSize(1, 12)},
                   {270, BPoint(0, 12), BSize(10, 1)}};
    for (const auto& c : limited) {
        BPoint p(0, 0);
        BSize small(10, 12);
        arrow.adjustShapeArc(4, c.angle, p, small);
        EXPECT_EQ(p.x, c.p.x) << c.angle;
        EXPECT_EQ(p.y, c.p.y) << c.angle;
        EXPECT_EQ(small.width, c.size.width) << c.angle;
        EXPECT_EQ(small.height, c.size.height) << c.angle;
    }
}

// ---- straight lines as bands ----

// Ink runs along a line of 4 pixels' width drawn by each line kind, against the on/off
// table in widths, clipped at the line's end.
TEST_F(LineDrawing, StraightLineDashPieces)
{
    constexpr int32_t w = 4;
    const struct {
        uint8_t kind;
        std::vector<int32_t> pattern;  // on, off, ... in widths
    } cases[] = {{1, {}}, {2, {1, 1}}, {4, {3, 3}}, {5, {3, 1, 1, 1}}, {9, {3, 1, 1, 1, 1, 1}}};
    const int32_t lengths[] = {12 * w, 12 * w + 2, 7 * w + 1, 1};
    for (const auto& c : cases) {
        for (int32_t length : lengths) {
            for (bool vertical : {false, true}) {
                Runs want;
                if (c.pattern.empty()) {
                    want.emplace_back(10, 10 + length);
                } else {
                    for (int32_t at = 0, i = 0; at < length; i = (i + 1) % static_cast<int32_t>(c.pattern.size())) {
                        const int32_t next = at + c.pattern[i] * w;
                        if (i % 2 == 0) {
                            want.emplace_back(10 + at, 10 + std::min(next, length));
                        }
                        at = next;
                    }
                }
                Canvas(120, 120);
                CPenObj pen;
                pen.m_nLineKind = c.kind;
                pen.m_nWidth = 29;  // 4 pixels at 200 dpi without zoom
                doc->cmdEngine.zoom = 300;
                const BPoint from = vertical ? BPoint(50, 10 + length) : BPoint(10 + length, 50);
                const BPoint to = vertical ? BPoint(50, 10) : BPoint(10, 50);
                EXPECT_EQ(pen.drawStrightLine(Context(), from, to, nullptr), 1);
                const Runs got = vertical ? ColumnRuns(50) : RowRuns(50);
                EXPECT_EQ(got, want) << "kind " << int(c.kind) << " length " << length << (vertical ? " down" : "")
                                     << ": " << Describe(got) << " want " << Describe(want);
                // The band is the width across, centred on the line.
                if (length > 2) {
                    const Runs across = vertical ? RowRuns(11) : ColumnRuns(11);
                    EXPECT_EQ(across, (Runs{{50 - w / 2, 50 - w / 2 + w}})) << Describe(across);
                }
            }
        }
    }
}

TEST_F(LineDrawing, DashDotOfTwelveWidths)
{
    Canvas(200, 40);
    CPenObj pen;
    pen.m_nLineKind = 5;
    pen.m_nWidth = 72;  // 10 pixels
    EXPECT_EQ(pen.drawStrightLine(Context(), BPoint(10, 20), BPoint(130, 20), nullptr), 1);
    EXPECT_EQ(RowRuns(20), (Runs{{10, 40}, {50, 60}, {70, 100}, {110, 120}})) << Describe(RowRuns(20));
}

TEST_F(LineDrawing, StraightLineResetsTheLineEndAdjustments)
{
    for (uint8_t kind : {1, 3, 4}) {
        Canvas(100, 40);
        CPenObj pen;
        pen.m_nLineKind = kind;
        pen.setStartLineAdjust(1, 2, 3);
        pen.setEndLineAdjust(4, 5, 6);
        pen.drawStrightLine(Context(), BPoint(10, 20), BPoint(90, 20), nullptr);
        for (int i = 0; i < CPenObj::kAdjustCount; ++i) {
            EXPECT_EQ(pen.m_startAdjust[i], 0) << int(kind);
            EXPECT_EQ(pen.m_endAdjust[i], 0) << int(kind);
        }
        if (kind == 3) {
            EXPECT_EQ(CountInk(), 0) << "kind 3 has no straight pattern";
        }
    }
}

TEST_F(LineDrawing, StraightLineInTwipsThroughADrawUnit)
{
    Canvas(200, 60);
    CDrawUnit unit;
    unit.xResolution = unit.yResolution = kDpi;
    unit.zoom = 100;
    CPenObj pen;
    pen.m_nWidth = 6;  // taken as it stands with a unit
    EXPECT_EQ(pen.drawStrightLine(Context(), BPoint(72, 216), BPoint(720, 216), &unit), 1);
    // 72 twips = 10 pixels at 200 dpi: (10, 30) to (100, 30), 6 pixels across.
    EXPECT_EQ(RowRuns(30), (Runs{{10, 100}})) << Describe(RowRuns(30));
    EXPECT_EQ(ColumnRuns(50), (Runs{{27, 33}})) << Describe(ColumnRuns(50));
}

TEST_F(LineDrawing, StraightArrowLineShortensUnderItsHead)
{
    doc->cmdEngine.zoom = 100;
    Canvas(200, 60);
    CPenObj pen;
    pen.m_nWidth = 2;
    pen.m_nColor = 0;
    pen.m_bUnzoomed = 1;
    pen.setArrowType(1, 0);
    ASSERT_NE(pen.m_pArrow, nullptr);
    EXPECT_EQ(pen.drawStrightArrowLine(Context(), BPoint(20, 30), BPoint(180, 30), nullptr), 1);
    const Runs row = RowRuns(30);
    ASSERT_EQ(row.size(), 1U) << Describe(row);
    EXPECT_NEAR(row[0].first, 20, 1) << "the head's tip stays at the line's start";
    EXPECT_EQ(row[0].second, 180);
    // Beyond the head the band is the pen's width only.
    EXPECT_EQ(ColumnRuns(100).size(), 1U);
    EXPECT_EQ(ColumnRuns(100)[0].second - ColumnRuns(100)[0].first, 1);
}

// A width as large as a file can claim: every dash kind's pieces, the band and the heads
// stay within 32 bits (the sanitizer stops on an overflow).
TEST_F(LineDrawing, ExtremeWidthsStayWithinRange)
{
    CDrawUnit unit;
    for (uint8_t kind : {1, 2, 4, 5, 9}) {
        CPenObj pen;
        pen.m_nLineKind = kind;
        pen.m_nWidth = INT32_MAX;
        Canvas(60, 40);
        EXPECT_EQ(pen.drawStrightLine(Context(), BPoint(10, 20), BPoint(50, 20), &unit), 1) << int(kind);
    }
    CPenObj pen;
    pen.m_nWidth = INT32_MAX;
    pen.m_bUnzoomed = 1;
    ASSERT_EQ(pen.setArrowType(1, 5), 1);
    BPoint from(10, 20);
    BPoint to(50, 20);
    Canvas(60, 40);
    EXPECT_EQ(pen.drawLine(Context(), from, to), 1);
    EXPECT_EQ(pen.drawStrightArrowLine(Context(), from, to, nullptr), 1);

    // The shortening of arcs by such a pen stops at the other side.
    CDrawArrow arrow;
    BPoint origin(0, 0);
    BSize size(300, 200);
    arrow.adjustShapeArc(INT32_MAX, 0, origin, size);
    EXPECT_EQ(origin.x, 300);
    EXPECT_EQ(size.width, 1);
    BPoint start(0, 0);
    BPoint end(0, 0);
    BPoint angles(0, 90);
    BVector<void> args;
    args.Add(&start);
    args.Add(&end);
    args.Add(&angles);
    BRect ellipse(0, 0, 300, 200);
    CDrawArrow::adjustArBPoint(INT32_MAX, ellipse, &args, 1);
    EXPECT_EQ(ellipse.right, 1);
}

// The offsets of the outlined bands' edges across the line, from the first edge.
std::vector<int32_t> EdgeOffsets(const Runs& across)
{
    std::vector<int32_t> offsets;
    for (const auto& run : across) {
        offsets.push_back(run.first - across.front().first);
    }
    return offsets;
}

TEST_F(LineDrawing, CompoundBandsWithTheirAdjustments)
{
    Canvas(200, 60);
    CPenObj pen;
    pen.setStartLineAdjust(-5, 0, 5);
    pen.setEndLineAdjust(5, 0, -5);
    EXPECT_EQ(pen.drawThinThickThinLine(Context(), BPoint(100, 20), BPoint(40, 20), 36), 1);
    for (int i = 0; i < CPenObj::kAdjustCount; ++i) {
        EXPECT_EQ(pen.m_startAdjust[i], 0);
        EXPECT_EQ(pen.m_endAdjust[i], 0);
    }
    // Across the line of 36: bands [0, 6], [12, 24], [30, 36] outlined.
    const Runs across = ColumnRuns(70);
    ASSERT_EQ(across.size(), 6U) << Describe(across);
    EXPECT_EQ(EdgeOffsets(across), (std::vector<int32_t>{0, 6, 12, 24, 30, 36})) << Describe(across);
    // Each band's ends moved by its own adjustments: the outer ones by -5/+5 and +5/-5.
    const int32_t ends[3][2] = {{35, 105}, {40, 100}, {45, 95}};
    for (int band = 0; band < 3; ++band) {
        const Runs along = RowRuns(across[2 * band].first);
        ASSERT_EQ(along.size(), 1U) << band << ": " << Describe(along);
        EXPECT_NEAR(along[0].first, ends[band][0], 1) << band;
        EXPECT_NEAR(along[0].second, ends[band][1], 1) << band;
    }

    const struct {
        int (CPenObj::*draw)(TqDC*, const BPoint&, const BPoint&, int32_t);
        std::vector<int32_t> edges;
    } kinds[] = {{&CPenObj::drawThinThickLine, {0, 9, 18, 36}},
                 {&CPenObj::drawThickThinLine, {0, 18, 27, 36}},
                 {&CPenObj::drawDoubleLine, {0, 9, 27, 36}}};
    for (const auto& k : kinds) {
        Canvas(200, 60);
        (pen.*k.draw)(Context(), BPoint(40, 20), BPoint(100, 20), 36);
        EXPECT_EQ(EdgeOffsets(ColumnRuns(70)), k.edges) << Describe(ColumnRuns(70));
    }
    // A band thinner than a unit is widened to one: each band still shows.
    Canvas(200, 60);
    pen.drawThinThickThinLine(Context(), BPoint(40, 20), BPoint(100, 20), 3);
    EXPECT_GE(CountInk(60, 0, 80, 59), 3 * 20);
    // Two thin bands of a 3-unit line: the first, [0, 0.75), is widened to [0, 1], so the
    // outlines meet the second's [2, 3] with no gap between them.
    Canvas(200, 60);
    pen.drawDoubleLine(Context(), BPoint(40, 20), BPoint(100, 20), 3);
    EXPECT_EQ(ColumnRuns(70).size(), 1U) << Describe(ColumnRuns(70));
}

// ---- stroking figures ----

TEST_F(LineDrawing, StrokesOnlyWithALineStyleAndAPenKind)
{
    const BRect rect(20, 20, 80, 60);
    const struct {
        uint8_t style;
        uint8_t kind;
        bool rect;
        bool poly;
    } cases[] = {{1, 1, true, true},   {0, 1, false, false}, {1, 0, false, true},
                 {1, 10, false, true}, {5, 9, true, true},   {6, 1, true, true}};
    for (const auto& c : cases) {
        CPenObj pen;
        pen.m_nLineStyle = c.style;
        pen.m_nLineKind = c.kind;
        Canvas(100, 80);
        pen.drawRect(Context(), rect);
        EXPECT_EQ(CountInk() > 0, c.rect) << "rect " << int(c.style) << "/" << int(c.kind);
        Canvas(100, 80);
        tagBPoint points[3] = {{10, 10}, {90, 10}, {90, 70}};
        pen.drawPoly(Context(), rect, points, 3, nullptr);
        EXPECT_EQ(CountInk() > 0, c.poly) << "poly " << int(c.style) << "/" << int(c.kind);
    }
}

// `draw` handed a list shorter than its figure reads (or none) strokes nothing and says so.
TEST_F(LineDrawing, DrawRefusesShortArgumentLists)
{
    CPenObj pen;
    BPoint point(10, 10);
    BVector<void> one;
    ASSERT_EQ(one.Add(&point), 1);
    for (int kind :
         {CPenObj::kTemplate, CPenObj::kLine, CPenObj::kRoundRect, CPenObj::kPoly, CPenObj::kArc, CPenObj::kPie}) {
        Canvas(40, 40);
        EXPECT_EQ(pen.draw(Context(), BRect(5, 5, 30, 30), kind, nullptr), 0) << kind;
        if (kind != CPenObj::kTemplate && kind != CPenObj::kRoundRect) {
            EXPECT_EQ(pen.draw(Context(), BRect(5, 5, 30, 30), kind, &one), 0) << kind;
        }
        EXPECT_EQ(CountInk(), 0) << kind;
    }
}

// The drawing pen takes the pen's head types and sizes: a type outside 1 to 5 or a size
// of 0 gives no head.
TEST_F(LineDrawing, DrawingPenCarriesTheHeads)
{
    const auto inkWith = [&](int32_t type, int32_t size) {
        CPenObj pen;
        pen.m_nWidth = 15;
        if (type != 0) {
            pen.createArrow();
            pen.m_pArrow->m_nStartArrowType = type;
            pen.m_pArrow->m_nStartArrowSize = size;
            pen.m_pArrow->m_nEndArrowType = type;
            pen.m_pArrow->m_nEndArrowSize = size;
        }
        Canvas(200, 100);
        tagBPoint points[3] = {{30, 50}, {100, 30}, {170, 50}};
        pen.drawPoly(Context(), BRect(0, 0, 200, 100), points, 3, nullptr);
        return CountInk();
    };
    const int plain = inkWith(0, 0);
    EXPECT_GT(inkWith(1, 5), plain + 20);
    EXPECT_EQ(inkWith(6, 5), plain);
    EXPECT_EQ(inkWith(1, 0), plain);
    // The start's head goes on the first point, the end's on the last.
    for (bool atStart : {true, false}) {
        CPenObj pen;
        pen.m_nWidth = 15;
        ASSERT_NE(pen.createArrow(), nullptr);
        (atStart ? pen.m_pArrow->m_nStartArrowType : pen.m_pArrow->m_nEndArrowType) = 1;
        (atStart ? pen.m_pArrow->m_nStartArrowSize : pen.m_pArrow->m_nEndArrowSize) = 9;
        Canvas(200, 100);
        tagBPoint points[3] = {{30, 50}, {100, 30}, {170, 50}};
        pen.drawPoly(Context(), BRect(0, 0, 200, 100), points, 3, nullptr);
        const int nearStart = CountInk(0, 0, 60, 99);
        const int nearEnd = CountInk(140, 0, 199, 99);
        if (atStart) {
            EXPECT_GT(nearStart, nearEnd + 20);
        } else {
            EXPECT_GT(nearEnd, nearStart + 20);
        }
    }
}

TEST_F(LineDrawing, FiguresAreOutlines)
{
    CPenObj pen;
    pen.m_nWidth = 15;  // 2 pixels
    const BRect rect(20, 20, 120, 80);
    const BRect centre(55, 40, 85, 60);
    const struct {
        const char* what;
        std::function<int(TqDC*)> draw;
        BRect inside;
    } figures[] = {
        {"rect", [&](TqDC* dc) { return pen.drawRect(dc, rect); }, centre},
        {"ellipse", [&](TqDC* dc) { return pen.drawEllipse(dc, rect); }, centre},
        {"round rect", [&](TqDC* dc) { return pen.drawRoundRect(dc, rect, BSize(30, 20)); }, centre},
        {"square round rect", [&](TqDC* dc) { return pen.drawRoundRect(dc, rect, BSize(0, 0)); }, centre},
        // The quarter from 0 to 90 degrees: its radii run through the centre.
        {"pie", [&](TqDC* dc) { return pen.drawPie(dc, rect, 0.7, 90.9); }, BRect(78, 30, 100, 45)},
    };
    for (const auto& f : figures) {
        Canvas(140, 100);
        EXPECT_EQ(f.draw(Context()), 1) << f.what;
        EXPECT_GT(CountInk(), 50) << f.what;
        EXPECT_EQ(CountInk(f.inside.left, f.inside.top, f.inside.right, f.inside.bottom), 0)
            << f.what << ": the inside stays unfilled";
    }
    // A rounded rectangle with a corner of no width or no height is the rectangle.
    Canvas(140, 100);
    pen.drawRect(Context(), rect);
    const std::string square = Mask();
    for (const BSize& corner : {BSize(0, 0), BSize(30, 0), BSize(0, 20)}) {
        Canvas(140, 100);
        pen.drawRoundRect(Context(), rect, corner);
        EXPECT_EQ(Mask(), square) << corner.width << " by " << corner.height;
    }
    // A pie's angles are whole degrees: the fractions are cut off.
    const BRect large(20, 20, 380, 380);
    Canvas(400, 400);
    pen.drawPie(Context(), large, 10, 80);
    const std::string whole = Mask();
    Canvas(400, 400);
    pen.drawPie(Context(), large, 10.9, 80.9);
    EXPECT_EQ(Mask(), whole);
}

TEST_F(LineDrawing, QuarterArcStrokesItsOwnQuarter)
{
    CPenObj pen;
    pen.m_nWidth = 15;
    // The frame of quadrant 0 (0 to 90 degrees) is the upper right quarter of the ellipse
    // (0, 20)-(200, 140): the arc runs from (200, 80) up to (100, 20).
    Canvas(220, 160);
    EXPECT_EQ(pen.drawArc(Context(), BRect(100, 20, 200, 80), 0), 1);
    EXPECT_GT(CountInk(100, 15, 205, 85), 100);
    EXPECT_EQ(CountInk(0, 0, 95, 159), 0) << "nothing left of the centre";
    EXPECT_EQ(CountInk(0, 86, 219, 159), 0) << "nothing below the centre";
    EXPECT_EQ(CountInk(105, 40, 150, 78), 0) << "an arc, not a pie";
}

// A preset shape's outline: its unit lists stroked with the rectangle, a list that begins
// a filled path left to the fill.
TEST_F(LineDrawing, TemplateOutlineStrokesItsUnitLists)
{
    const BRect rect(20, 20, 220, 120);
    CShape shape;
    CShapeInfo* line = shape.makePolygon(2, 1, 0);
    CShapeInfo* path = shape.makePolygon(3, 1, 0);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(path, nullptr);
    *line->units.at(0) = {0, 200, CShapeUnit::kMoveTo};
    *line->units.at(1) = {1000, 200, CShapeUnit::kLineTo};
    *path->units.at(0) = {0, 0, CShapeUnit::kBeginPath};
    *path->units.at(1) = {0, 800, CShapeUnit::kMoveTo};
    *path->units.at(2) = {1000, 800, CShapeUnit::kLineTo};
    CPenObj pen;
    pen.m_nWidth = 15;
    Canvas(240, 140);
    EXPECT_EQ(pen.drawTemplate(Context(), rect, &shape), 1);
    EXPECT_GT(CountInk(20, 36, 220, 44), 150) << "the line at 200 units";
    EXPECT_EQ(CountInk(0, 90, 239, 139), 0) << "the path list is not stroked";
    EXPECT_EQ(pen.drawTemplate(Context(), rect, nullptr), 0);
}

// A refused allocation while a figure's arguments or a line's pieces are gathered draws
// nothing and says so. (The context's own refusals it cannot see: a figure it was handed
// may then be drawn in part.) Nothing leaks at any step.
TEST_F(LineDrawing, FiguresUnderRefusedAllocations)
{
    CPenObj pen;
    pen.m_nWidth = 29;
    pen.m_nLineKind = 9;
    const std::vector<std::pair<const char*, std::function<int(TqDC*)>>> figures = {
        {"dashed straight line",
         [&](TqDC* dc) { return pen.drawStrightLine(dc, BPoint(10, 20), BPoint(190, 20), nullptr); }},
        {"line", [&](TqDC* dc) { return pen.drawLine(dc, BPoint(10, 30), BPoint(190, 30)); }},
        {"arc", [&](TqDC* dc) { return pen.drawArc(dc, BRect(100, 10, 190, 35), 0); }},
        {"pie", [&](TqDC* dc) { return pen.drawPie(dc, BRect(10, 5, 90, 35), 0, 90); }},
    };
    for (const auto& figure : figures) {
        const char* what = figure.first;
        const std::function<int(TqDC*)>& draw = figure.second;
        Canvas(200, 40);
        ASSERT_EQ(draw(Context()), 1) << what;
        int result = -1;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            Canvas(200, 40);
            result = -1;
        };
        sweep.operation = [&] { result = draw(Context()); };
        sweep.check = [&] {
            if (result == 0) {
                EXPECT_EQ(CountInk(), 0) << what << ": a refusal draws nothing";
            }
        };
        EXPECT_GE(base_testing::SweepAllocationFailures(sweep), 1) << what;
    }
}

// A straight line with heads under refused allocations: a refusal draws no line and
// reports 0; a drawing reported done has its heads and its line.
TEST_F(LineDrawing, StraightArrowLineUnderRefusedAllocations)
{
    doc->cmdEngine.zoom = 100;
    CPenObj pen;
    pen.m_nWidth = 2;
    pen.m_bUnzoomed = 1;
    ASSERT_EQ(pen.setArrowType(4, 0), 1);
    Canvas(200, 60);
    int result = -1;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        Canvas(200, 60);
        result = -1;
    };
    sweep.operation = [&] { result = pen.drawStrightArrowLine(Context(), BPoint(40, 30), BPoint(180, 30), nullptr); };
    sweep.check = [&] {
        if (result == 0) {
            EXPECT_EQ(CountInk(70, 0, 199, 59), 0) << "a refusal draws no line (the heads come first)";
        } else {
            EXPECT_TRUE(Ink(40, 22)) << "the diamond at the start, above the line";
            EXPECT_TRUE(Ink(120, 30)) << "and the line";
        }
    };
    EXPECT_GE(base_testing::SweepAllocationFailures(sweep), 1);
}

TEST_F(LineDrawing, ArcHelpers)
{
    const struct {
        int quadrant;
        BRect whole;
    } grown[] = {{0, BRect(0, 20, 200, 140)},
                 {1, BRect(100, 20, 300, 140)},
                 {2, BRect(100, -40, 300, 80)},
                 {3, BRect(0, -40, 200, 80)},
                 {4, BRect(100, 20, 200, 80)}};
    for (const auto& g : grown) {
        BRect r(100, 20, 200, 80);
        CPenObj::recalcArBRect(r, g.quadrant);
        EXPECT_TRUE(r.EqualRect(g.whole)) << g.quadrant;
    }
    const struct {
        int quadrant;
        float first;
        float second;
    } degrees[] = {{0, 0, -90}, {1, 180, 90}, {2, 180, -90}, {3, 360, 90}, {4, -1, -1}, {-1, -1, -1}};
    for (const auto& d : degrees) {
        float first = -1;
        float second = -1;
        CPenObj::getDegree(d.quadrant, first, second);
        EXPECT_EQ(first, d.first) << d.quadrant;
        EXPECT_EQ(second, d.second) << d.quadrant;
    }
    const struct {
        BPoint point;
        double angle;
    } around[] = {{BPoint(200, 50), 0},    {BPoint(100, 0), 90}, {BPoint(0, 50), 180},
                  {BPoint(100, 100), 270}, {BPoint(150, 0), 45}, {BPoint(150, 100), 315}};
    for (const auto& a : around) {
        EXPECT_NEAR(CPenObj::getDegree(0, 0, 200, 100, a.point), a.angle, 0.01) << a.point.x << "," << a.point.y;
    }
    EXPECT_EQ(CPenObj::GetDistance(BPoint(0, 0), BPoint(30, 40)), 50.0);
    const tagBPoint corners[4] = {{0, 0}, {10, 0}, {10, 5}, {1, 6}};
    EXPECT_EQ(CDrawArrow::getCenterPt(corners, 4), BPoint(5, 2));
    const tagBPoint uneven[3] = {{0, 0}, {1, 1}, {1, 1}};
    EXPECT_EQ(CDrawArrow::getCenterPt(uneven, 3), BPoint(0, 0)) << "the average truncated, not rounded";
    BPoint a(1, 2);
    BPoint b(3, 4);
    CPenObj::swap(a, b);
    EXPECT_EQ(a, BPoint(3, 4));
    EXPECT_EQ(CPenObj::GetNextPoint(BPoint(0, 0), BPoint(0, 100), 25), BPoint(0, 25));
}

TEST_F(LineDrawing, CurvesTakeGroupsOfThreePoints)
{
    // Seven points: two cubic segments; the eighth is left over and not drawn.
    tagBPoint points[8] = {{10, 50}, {30, 10}, {50, 10}, {70, 50}, {90, 90}, {110, 90}, {130, 50}, {190, 10}};
    CPenObj pen;
    CDrawPoly poly;
    poly.m_bCurve = 1;
    Canvas(200, 100);
    pen.drawPoly(Context(), BRect(0, 0, 200, 100), points, 8, &poly);
    EXPECT_TRUE(Ink(70, 50));
    EXPECT_GT(CountInk(0, 0, 130, 99), 60);
    EXPECT_EQ(CountInk(135, 0, 199, 99), 0) << "the leftover point draws nothing";
    // Exactly seven: the second segment is drawn too.
    Canvas(200, 100);
    pen.drawPoly(Context(), BRect(0, 0, 200, 100), points, 7, &poly);
    EXPECT_GT(CountInk(75, 0, 130, 99), 20);
}

// ---- the dashed-path walker ----

TEST_F(LineDrawing, WalkerPatterns)
{
    const struct {
        int kind;
        std::vector<int32_t> segments;  // in units
    } cases[] = {{3, {1, 1}}, {4, {3, 3}}, {5, {3, 2, 1, 2}}, {9, {6, 2, 1, 2, 1, 2}}, {1, {}}, {2, {}}, {0, {}}};
    for (const auto& c : cases) {
        int32_t segments[CBwDashLine::kMaxSegments] = {};
        const int n = CBwDashLine::GetPattern(segments, 0, 3, c.kind);
        ASSERT_EQ(n, static_cast<int>(c.segments.size())) << c.kind;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(segments[i], 3 * c.segments[i]) << c.kind << " segment " << i;
        }
    }
    int32_t segments[CBwDashLine::kMaxSegments] = {};
    EXPECT_EQ(CBwDashLine::GetPattern(segments, 0, 0, 4), 0) << "no unit, no pattern";
}

// A dashed line walked by the walker: the ink along it against the pattern, pixel by pixel
// from the first pixel after the start.
TEST_F(LineDrawing, WalkerDashesAlongALine)
{
    for (int kind : {3, 4, 5, 9}) {
        for (int32_t length : {100, 37}) {
            Canvas(160, 40);
            TqKdwPen pen(1, 1, static_cast<uint32_t>(0));
            Context()->setPen(&pen);
            CBwDashLine walker;
            walker.SetPattern(Context(), 0, 3, kind);
            EXPECT_EQ(walker.m_bSolid, 0);
            walker.MoveTo(10, 20);
            walker.LineTo(10 + length, 20);
            int32_t segments[CBwDashLine::kMaxSegments];
            const int n = CBwDashLine::GetPattern(segments, 0, 3, kind);
            Runs want;
            int32_t at = 10;
            for (int i = 0; at < 10 + length; i = (i + 1) % n) {
                const int32_t next = std::min(at + segments[i], 10 + length);
                if (i % 2 == 0) {
                    want.emplace_back(at, next);
                }
                at = next;
            }
            EXPECT_EQ(StrokeRowRuns(20), want) << "kind " << kind << " length " << length << ": "
                                               << Describe(StrokeRowRuns(20)) << " want " << Describe(want);
            Context()->setPen(static_cast<TqPen*>(nullptr));
        }
    }
}

// The pattern runs on around a corner. A dot pending where a leg ends is drawn to the
// corner, never joined to the next leg by a chord across the inside of the corner.
TEST_F(LineDrawing, WalkerCarriesThePatternRoundCorners)
{
    Canvas(120, 120);
    CBwDashLine walker;
    walker.SetPattern(Inked(Context()), 0, 6, 5);  // 18 on, 12 off, 6 on, 12 off
    walker.MoveTo(10, 10);
    walker.LineTo(43, 10);  // 33 pixels: the dash, the gap, then half the dot
    walker.LineTo(43, 80);
    EXPECT_EQ(CountInk(11, 11, 41, 119), 0) << "nothing inside the corner";
    EXPECT_EQ(StrokeRowRuns(10), (Runs{{10, 28}, {40, 43}})) << Describe(StrokeRowRuns(10));
    // The dot's other half goes on down the next leg, then the gap and the next dash.
    const Runs column = StrokeColumnRuns(43);
    ASSERT_GE(column.size(), 2U) << Describe(column);
    EXPECT_EQ(column[0], std::make_pair(9, 13)) << Describe(column);
    EXPECT_EQ(column[1], std::make_pair(25, 43)) << Describe(column);
}

TEST_F(LineDrawing, WalkerWithoutAPatternDrawsStraight)
{
    Canvas(100, 40);
    TqKdwPen pen(1, 1, static_cast<uint32_t>(0));
    Context()->setPen(&pen);
    g_DashLine.SetPattern(Context(), 0, 3, 1);
    EXPECT_EQ(g_DashLine.m_bSolid, 1);
    g_DashLine.MoveTo(10, 20);
    g_DashLine.LineTo(10, 20);
    g_DashLine.LineTo(BPoint(90, 20));
    EXPECT_EQ(StrokeRowRuns(20), (Runs{{10, 90}})) << Describe(StrokeRowRuns(20));
    EXPECT_EQ(g_DashLine.m_pos, BPoint(90, 20));
    Context()->setPen(static_cast<TqPen*>(nullptr));
    g_DashLine.SetPattern(nullptr, 0, 0, 0);
}

// A straight curve (control points on the chord at thirds) is walked like a line.
TEST_F(LineDrawing, WalkerDashesAlongACurve)
{
    Canvas(160, 40);
    TqKdwPen pen(1, 1, static_cast<uint32_t>(0));
    Context()->setPen(&pen);
    CBwDashLine walker;
    walker.SetPattern(Context(), 0, 4, 4);  // 12 on, 12 off
    walker.MoveTo(10, 20);
    const BPoint curve[3] = {BPoint(40, 20), BPoint(70, 20), BPoint(100, 20)};
    walker.BezierTo(curve);
    Context()->setPen(static_cast<TqPen*>(nullptr));
    EXPECT_EQ(walker.m_pos, BPoint(100, 20));
    const Runs row = StrokeRowRuns(20);
    ASSERT_EQ(row.size(), 4U) << Describe(row);
    const int32_t starts[4] = {10, 34, 58, 82};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(row[i].first, starts[i], 1) << Describe(row);
        EXPECT_NEAR(row[i].second - row[i].first, 12, 1) << Describe(row);
    }
    // Solid: the walker only moves on.
    CBwDashLine solid;
    solid.MoveTo(1, 1);
    solid.BezierTo(curve);
    EXPECT_EQ(solid.m_pos, BPoint(100, 20));
}

// ---- Bezier cutting ----

LDPoint At(const LBezier& c, double t)
{
    const double u = 1 - t;
    const double a = u * u * u;
    const double b = 3 * u * u * t;
    const double d = 3 * u * t * t;
    const double e = t * t * t;
    return LDPoint(a * c.p[0].x + b * c.p[1].x + d * c.p[2].x + e * c.p[3].x,
                   a * c.p[0].y + b * c.p[1].y + d * c.p[2].y + e * c.p[3].y);
}

// The arc length by dense sampling: the judge of Length and TAtLength.
double SampledLength(const LBezier& c, double t1)
{
    double length = 0;
    LDPoint previous = At(c, 0);
    constexpr int kSteps = 20000;
    for (int i = 1; i <= kSteps; ++i) {
        const LDPoint p = At(c, t1 * i / kSteps);
        length += p.DistFrom(previous);
        previous = p;
    }
    return length;
}

TEST_F(LineDrawing, BezierLengthsAndCuts)
{
    const LBezier curves[] = {
        LBezier(LDPoint(0, 0), LDPoint(30, 0), LDPoint(60, 0), LDPoint(90, 0)),
        LBezier(LDPoint(0, 0), LDPoint(0, 55.2), LDPoint(44.8, 100), LDPoint(100, 100)),
        LBezier(LDPoint(10, 10), LDPoint(200, -50), LDPoint(-100, 80), LDPoint(60, 60)),
    };
    for (const LBezier& curve : curves) {
        SCOPED_TRACE(curve.p[1].x);
        const double total = SampledLength(curve, 1);
        EXPECT_NEAR(curve.Length(0.5), total, 1.0);
        EXPECT_NEAR(curve.Length(0.01), total, 0.1);

        LBezier first;
        LBezier second;
        curve.Split(first, second);
        EXPECT_NEAR(first.p[3].DistFrom(At(curve, 0.5)), 0, 1e-9);
        EXPECT_NEAR(At(first, 0.5).DistFrom(At(curve, 0.25)), 0, 1e-9);
        EXPECT_NEAR(At(second, 0.5).DistFrom(At(curve, 0.75)), 0, 1e-9);

        LBezier rest = curve;
        LBezier head;
        rest.TSplit(head, 0.3);
        EXPECT_NEAR(head.p[3].DistFrom(At(curve, 0.3)), 0, 1e-9);
        EXPECT_NEAR(rest.p[0].DistFrom(At(curve, 0.3)), 0, 1e-9);
        EXPECT_NEAR(At(rest, 0.5).DistFrom(At(curve, 0.65)), 0, 1e-9);
        EXPECT_NEAR(rest.p[3].DistFrom(curve.p[3]), 0, 1e-12);

        for (double want : {5.0, 40.0, total * 0.9}) {
            double length = want;
            const double t = curve.TAtLength(length);
            EXPECT_LT(t, 1.0);
            EXPECT_NEAR(SampledLength(curve, t), want, 1.0) << "length " << want;
            EXPECT_EQ(length, 0.0) << "all of it used";
        }
        double longer = total + 20;
        EXPECT_EQ(curve.TAtLength(longer), 1.0);
        EXPECT_NEAR(longer, 20, 1.0) << "what the curve could not take is left";
        EXPECT_EQ(longer, std::round(longer));
    }
    // A short length from a start between pixels counts from the start's pixel: the gap to
    // it is added before the cut.
    const LBezier offPixel(LDPoint(0.4, 0), LDPoint(10.4, 0), LDPoint(20.4, 0), LDPoint(30.4, 0));
    double shortLength = 2;
    EXPECT_NEAR(offPixel.TAtLength(shortLength), 2.4 / 30, 1e-3);
    EXPECT_EQ(shortLength, 0.0);
    BPoint rounded[4];
    LBezier(LDPoint(0.4, 0.6), LDPoint(-0.6, 1.5), LDPoint(2.49, 2.51), LDPoint(3, 3)).GetCPoint(rounded);
    EXPECT_EQ(rounded[0], BPoint(0, 1));
    EXPECT_EQ(rounded[1], BPoint(-1, 2));
    EXPECT_EQ(rounded[2], BPoint(2, 3));
    EXPECT_EQ(LDPoint(-2.5, 2.5).GetCPoint(), BPoint(-3, 3));
}

}  // namespace
}  // namespace wordproc_testing
