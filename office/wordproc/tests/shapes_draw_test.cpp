// Preset shapes on a drawing context: the rotation and clip box of `draw`, and the unit-list
// presets painted into a bitmap against Pillow's raster of the same published outline.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_dc.h"
#include "painter/screen_buffers.h"
#include "rt/mem_pool.h"
#include "scratch_folder.h"
#include "text_draw_fixture.h"
#include "wordproc/frame.h"
#include "wordproc_fixture.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/drawing/shapes.h"

namespace {

using wordproc_testing::Bitmap;

class ShapeDrawing : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        base_testing::EngineBase::SetUp();
        // One twip a pixel.
        unit.xResolution = 1440;
        unit.yResolution = 1440;
        unit.zoom = 100;
    }
    void TearDown() override
    {
        dc.reset();
        canvas = Bitmap();
        base_testing::EngineBase::TearDown();
    }
    TqDC& Canvas(int32_t w, int32_t h)
    {
        dc.reset();
        canvas = Bitmap(MakeDeviceDIB(w, h, 0));
        FillColorDDB(canvas.dib, 0xFFFFFF, 255);
        dc = std::make_unique<TqDC>();
        EXPECT_EQ(bindContext(dc.get(), canvas.dib), 1);
        return *dc;
    }

    CDrawUnit unit;
    Bitmap canvas;
    std::unique_ptr<TqDC> dc;
};

struct PaintedShapeDeleter {
    void operator()(CShape* shape) const { delete shape; }
};
using PaintedShapePtr = std::unique_ptr<CShape, PaintedShapeDeleter>;

std::string BoxText(const _TqRect& r)
{
    return std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom);
}

// The rotation's stored value and the figure clip box, by the fill and line markers.
TEST_F(ShapeDrawing, DrawTurnsTheClipBoxForSteepRotationsAndKeepsTheContextsState)
{
    struct Case {
        int32_t rotation;
        uint8_t fillMarker, lineMarker;
        int32_t stored;
        bool turned;
    } cases[] = {
        {-30, 0, 0, 330, false}, {0, 0, 0, 0, false},     {44, 0, 0, 44, false},   {45, 0, 0, 45, true},
        {90, 0, 0, 90, true},    {134, 0, 0, 134, true},  {135, 0, 0, 135, false}, {224, 0, 0, 224, false},
        {225, 0, 0, 225, true},  {314, 0, 0, 314, true},  {315, 0, 0, 315, false}, {-90, 0, 0, 270, true},
        {90, 0, 1, 90, false},   {-30, 0, 1, 330, false}, {-30, 1, 0, -30, false}, {90, 1, 0, 90, false},
    };
    TqDC& context = Canvas(400, 300);
    for (const Case& c : cases) {
        PaintedShapePtr shape(CShape::createShape(1, BRect(0, 0, 200, 100), false, false));
        shape->m_nRotation = c.rotation;
        shape->m_nFillMarker = c.fillMarker;
        shape->m_nLineMarker = c.lineMarker;
        shape->m_Pen.m_nColor = CBrushObj::kNoColor;
        context.flipMode = 3;
        context.rotationAngle = 17;
        shape->draw(nullptr, &context, BRect(100, 100, 300, 200), unit, 1);
        EXPECT_EQ(shape->m_nRotation, c.stored) << c.rotation << " " << int(c.fillMarker) << int(c.lineMarker);
        ASSERT_NE(context.figureClipBox, nullptr);
        // A 200 x 100 box about (200, 150), or 100 x 200 about the same centre.
        EXPECT_EQ(BoxText(*context.figureClipBox), c.turned ? "150, 50, 250, 250" : "100, 100, 300, 200")
            << c.rotation << " " << int(c.fillMarker) << int(c.lineMarker);
        EXPECT_EQ(context.flipMode, 3) << "restored";
        EXPECT_EQ(context.rotationAngle, 17) << "restored";
    }
}

int32_t Ink(const Bitmap& bitmap)
{
    int32_t ink = 0;
    for (int32_t y = 0; y < bitmap.height(); ++y) {
        for (int32_t x = 0; x < bitmap.width(); ++x) {
            ink += bitmap.at(x, y) != 0xF8FCF8 && bitmap.at(x, y) != 0xFFFFFF ? 1 : 0;
        }
    }
    return ink;
}

// The mask as an 8-bit PGM: ink 0, paper 255.
void WriteMask(const Bitmap& bitmap, const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "P5\n%d %d\n255\n", bitmap.width(), bitmap.height());
    for (int32_t y = 0; y < bitmap.height(); ++y) {
        for (int32_t x = 0; x < bitmap.width(); ++x) {
            uint32_t c = bitmap.at(x, y);
            std::fputc((c & 0xFF) > 0x80 ? 255 : 0, f);
        }
    }
    std::fclose(f);
}

// Each unit-list preset filled solid black, with no outline, against Pillow's raster of the
// published outline of the same preset, size and adjust values.
TEST_F(ShapeDrawing, UnitListPresetsPaintTheirPublishedOutline)
{
    struct Case {
        const char* preset;
        int type;
        int32_t w, h;
        int32_t a1, a2;  // -1 unset
    } cases[] = {
        {"rectangle", 1, 300, 200, -1, -1},         {"roundrect", 2, 300, 150, -1, -1},
        {"roundrect", 2, 150, 300, 5400, -1},       {"roundrect", 2, 240, 240, 1000, -1},
        {"homeplate", 15, 320, 160, -1, -1},        {"homeplate", 15, 200, 200, 21600, -1},
        {"homeplate", 15, 300, 120, 0, -1},         {"doublewave", 188, 300, 200, -1, -1},
        {"doublewave", 188, 320, 200, 4000, 16200}, {"doublewave", 188, 320, 200, 2000, 5400},
    };
    base_testing::ScratchFolder folder;
    std::string json = "[";
    int n = 0;
    for (const Case& c : cases) {
        TqDC& context = Canvas(c.w, c.h);
        PaintedShapePtr shape(CShape::createShape(c.type, BRect(0, 0, c.w, c.h), false, false));
        for (int i = 0; i < 2; ++i) {
            int32_t raw = i == 0 ? c.a1 : c.a2;
            if (raw >= 0) {
                shape->adjust.value[i] = raw;
                shape->adjust.set[i] = 1;
            }
        }
        shape->reCreateShape(BRect(0, 0, c.w, c.h));
        shape->m_Brush.m_nFillType = CBrushObj::kFillSolid;
        shape->m_Brush.m_nForeColor = 0;
        shape->m_Pen.m_nColor = CBrushObj::kNoColor;
        ASSERT_EQ(shape->unitLists.size(), 1u) << c.preset;
        context.setFigureClipBox(0, 0, c.w, c.h);
        shape->fillUnit(&context, shape->unitLists.at(0), unit, BRect(0, 0, c.w, c.h), 0);
        EXPECT_GT(Ink(canvas), c.w * c.h / 4) << c.preset << " painted";
        std::string mask = folder.path() + "/mask" + std::to_string(n) + ".pgm";
        WriteMask(canvas, mask);
        auto raw = [](int32_t v) { return v < 0 ? std::string("null") : std::to_string(v); };
        json += std::string(n++ != 0 ? "," : "") + "{\"preset\":\"" + c.preset + "\",\"w\":" + std::to_string(c.w) +
                ",\"h\":" + std::to_string(c.h) + ",\"a1\":" + raw(c.a1) + ",\"a2\":" + raw(c.a2) + ",\"mask\":\"" +
                mask + "\"}";
    }
    json += "]";
    std::string path = folder.path() + "/cases.json";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(json.c_str(), f);
    std::fclose(f);
    std::istringstream out(base_testing::CheckedShell(
        std::string(VORN_SYSTEM_PYTHON) + " '" WORDPROC_TESTS_DIR "/shape_raster_judge.py' '" + path + "'"));
    int i = 0;
    for (int iou = 0; out >> iou; ++i) {
        EXPECT_GE(iou, 970) << cases[i].preset << " " << cases[i].w << " x " << cases[i].h << " a1 " << cases[i].a1
                            << " a2 " << cases[i].a2;
    }
    EXPECT_EQ(i, n);
}

// Stroking walks every unit and reports how many there were; a polygon is framed, not filled.
TEST_F(ShapeDrawing, DrawUnitStrokesTheListWithThePenSelected)
{
    TqDC& context = Canvas(200, 200);
    PaintedShapePtr plate(CShape::createShape(15, BRect(0, 0, 200, 200), false, false));
    TqKdwPen pen(1, 1, 0x000000);
    TqPen* old = context.setPen(&pen);
    EXPECT_EQ(plate->drawUnit(&context, plate->unitLists.at(0), BRect(20, 20, 180, 180), 0), 5);
    context.setPen(old);
    int edge = 0;
    for (int32_t x = 18; x <= 22; ++x) {
        edge += canvas.at(x, 100) != 0xF8FCF8u ? 1 : 0;
    }
    EXPECT_GT(edge, 0) << "the left edge is stroked";
    EXPECT_GT(Ink(canvas), 400);
    EXPECT_LT(Ink(canvas), 2000) << "an outline, not a fill";
    EXPECT_EQ(canvas.at(100, 100) & 0xF8, 0xF8u) << "the inside stays paper";
    EXPECT_EQ(plate->drawUnit(&context, nullptr, BRect(0, 0, 1, 1), 0), 0);
    EXPECT_EQ(plate->drawUnit(nullptr, plate->unitLists.at(0), BRect(0, 0, 1, 1), 0), 0);
}

TEST_F(ShapeDrawing, UnitDataBecomesAPointArrayOfItsKind)
{
    PaintedShapePtr rect(CShape::createShape(1, BRect(0, 0, 10, 10), false, false));
    CPointDataUnit polygon;
    rect->getDrawUnitData(nullptr, rect->unitLists.at(0), BRect(0, 0, 200, 100), &polygon);
    EXPECT_EQ(polygon.m_nKind, 6);
    ASSERT_EQ(polygon.count(), 4u);
    EXPECT_EQ(polygon.point(2).x, 200);
    EXPECT_EQ(polygon.point(2).y, 100);

    PaintedShapePtr none(CShape::createShape(0, BRect(0, 0, 10, 10), false, false));
    CShapeInfo* info = none->makePolygon(6, 1, 0);
    info->units[0] = {100, 100, CShapeUnit::kEllipse};
    info->units[1] = {500, 250, CShapeUnit::kData};
    info->units[2] = {0, 0, CShapeUnit::kRoundRect};
    info->units[3] = {1000, 1000, CShapeUnit::kData};
    info->units[4] = {100, 100, CShapeUnit::kData};
    info->units[5] = {300, 400, CShapeUnit::kLineTo};
    CPointDataUnit mixed;
    none->getDrawUnitData(nullptr, info, BRect(0, 0, 1000, 1000), &mixed);
    EXPECT_EQ(mixed.m_nKind, 12) << "the last kind unit marks the array";
    ASSERT_EQ(mixed.count(), 6u);
    EXPECT_EQ(mixed.point(1).x, 600);
    EXPECT_EQ(mixed.point(1).y, 350);
    EXPECT_EQ(mixed.point(5).x, 300);

    CShapeInfo* lines = none->makePolygon(2, 1, 0);
    lines->units[0] = {0, 0, CShapeUnit::kMoveTo};
    lines->units[1] = {1000, 500, CShapeUnit::kLineTo};
    CPointDataUnit open;
    none->getDrawUnitData(nullptr, lines, BRect(0, 0, 100, 100), &open);
    EXPECT_EQ(open.m_nKind, 6) << "points without a kind make a polygon";
    CShapeInfo* arc = none->makePolygon(3, 1, 0);
    arc->units[0] = {0, 0, CShapeUnit::kArc};
    arc->units[1] = {1000, 1000, CShapeUnit::kData};
    arc->units[2] = {0, 90, CShapeUnit::kData};
    CPointDataUnit quarter;
    none->getDrawUnitData(nullptr, arc, BRect(0, 0, 200, 200), &quarter);
    ASSERT_GT(quarter.count(), 10u);
    EXPECT_EQ(quarter.point(0).x, 200);
    EXPECT_EQ(quarter.point(0).y, 100);
    BPoint last = quarter.point(quarter.count() - 1);
    EXPECT_NEAR(last.x, 100, 3) << "a quarter ends near the top";
    EXPECT_NEAR(last.y, 0, 3);
}

}  // namespace

namespace {

class ShapeHits : public wordproc_testing::WordDoc {};

// The point and the frame go to the screen through the document's view; the right and bottom
// edges are outside.
TEST_F(ShapeHits, HitTestIsThePointInTheFramesScreenRectangle)
{
    doc->cmdEngine.dpiX = 144;
    doc->cmdEngine.dpiY = 144;
    doc->cmdEngine.zoom = 100;  // ten twips a pixel
    CFrame* frame = ListedFrame(6, BRect(1000, 2000, 3000, 3000));
    ASSERT_NE(frame, nullptr);
    PaintedShapePtr shape(CShape::createShape(4, BRect(0, 0, 2000, 1000), false, false));
    struct Case {
        int32_t x, y;
        int hit;
    } cases[] = {{0, 0, 1},     {1990, 990, 1}, {1000, 500, 1},  {2000, 500, 0}, {1000, 1000, 0},
                 {-10, 500, 0}, {1000, -10, 0}, {5000, 5000, 0}, {1994, 994, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(shape->hitTest(BPoint{c.x, c.y}, 0, frame), c.hit) << c.x << ", " << c.y;
    }
    doc->cmdEngine.zoom = 50;  // twenty twips a pixel: the same frame-relative points
    EXPECT_EQ(shape->hitTest(BPoint{1980, 980}, 0, frame), 1);
    EXPECT_EQ(shape->hitTest(BPoint{2000, 500}, 0, frame), 0);
    EXPECT_EQ(shape->hitTest(BPoint{0, 0}, 0, nullptr), 0) << "no frame, no hit";
}

}  // namespace

namespace {

// A list whose last unit wants more units than follow (as a file's geometry may give) is
// walked without reading past its end.
TEST_F(ShapeDrawing, UnitsCutShortAreNeverReadPastTheList)
{
    TqDC& context = Canvas(100, 100);
    const uint8_t kinds[] = {CShapeUnit::kEllipse, CShapeUnit::kArc, CShapeUnit::kArcNoFlag, CShapeUnit::kBezier,
                             CShapeUnit::kRoundRect};
    for (uint8_t kind : kinds) {
        for (int count = 1; count <= 3; ++count) {
            PaintedShapePtr shape(CShape::createShape(42, BRect(0, 0, 100, 100), false, false));
            CShapeInfo* info = shape->makePolygon(count, 1, 0);
            ASSERT_NE(info, nullptr);
            info->units[0] = {100, 100, kind};
            for (int i = 1; i < count; ++i) {
                info->units[i] = {5000, 5000, CShapeUnit::kData};
            }
            shape->m_Brush.m_nFillType = CBrushObj::kFillSolid;
            shape->fillUnit(&context, info, unit, BRect(0, 0, 100, 100), 0);
            TqKdwPen pen(1, 1, 0x000000);
            TqPen* old = context.setPen(&pen);
            EXPECT_EQ(shape->drawUnit(&context, info, BRect(0, 0, 100, 100), 1), count);
            context.setPen(old);
            CPointDataUnit points;
            shape->getDrawUnitData(&context, info, BRect(0, 0, 100, 100), &points);
            shape->recalcBoundary();
            EXPECT_LE(shape->boundary.right, 5100) << int(kind) << " " << count;
        }
    }
}

}  // namespace

namespace {

// The whole drawing: shadow at its offset, fill inside, the outline on the edge.
TEST_F(ShapeDrawing, DrawPaintsShadowFillAndOutline)
{
    TqDC& context = Canvas(300, 200);
    PaintedShapePtr shape(CShape::createShape(10216, BRect(0, 0, 100, 60), false, false));
    shape->m_Brush.m_nFillType = CBrushObj::kFillSolid;
    shape->m_Brush.m_nForeColor = wordproc_testing::kRedInk;
    shape->m_Pen.m_nColor = wordproc_testing::kBlueInk;
    shape->m_Pen.m_nWidth = 4;
    shape->m_Pen.m_nLineStyle = 1;
    shape->m_Pen.m_nLineKind = 1;
    shape->m_Pen.m_bUnzoomed = 1;  // four pixels, without a view
    CShadowObj* shadow = shape->getShadow();
    shadow->m_nShadowType = CShadowObj::kShadowOffset;
    shadow->m_ptOffset = BPoint{30, 30};
    shadow->m_nForeColor = 0x000000;
    shape->draw(nullptr, &context, BRect(50, 50, 150, 110), unit, 0);
    EXPECT_EQ(canvas.at(100, 80), 0x0000F8u) << "red inside";
    EXPECT_EQ(canvas.at(190, 150), 0xF8FCF8u) << "paper outside";
    EXPECT_EQ(canvas.at(165, 125), 0u) << "the shadow's corner, offset by 30, in the shadow's colour";
    uint32_t edge = canvas.at(50, 80);
    EXPECT_NE(edge & 0xF80000, 0u) << "blue on the left edge";

    TqDC& again = Canvas(300, 200);
    shape->draw(nullptr, &again, BRect(50, 50, 150, 110), unit, 1);
    EXPECT_EQ(canvas.at(100, 80), 0xF8FCF8u) << "outline only: no fill";
    EXPECT_EQ(canvas.at(165, 125), 0xF8FCF8u) << "outline only: no shadow";
    EXPECT_NE(canvas.at(50, 80) & 0xF80000, 0u);
}

}  // namespace

namespace {

// A context that logs the walk's path, arc and fill calls before doing them.
class CallLog : public TqDC {
public:
    std::vector<std::string> calls;
    void moveTo(double x, double y) override
    {
        calls.push_back("move " + Pair(x, y));
        TqDC::moveTo(x, y);
    }
    void lineTo(double x, double y) override
    {
        calls.push_back("line " + Pair(x, y));
        TqDC::lineTo(x, y);
    }
    void arcTo(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end) override
    {
        calls.push_back("arc " + Pair(left, top) + " " + Pair(right, bottom) + " " + Pair(start, end) + " flag " +
                        std::to_string(arcDirection));
        TqDC::arcTo(left, top, right, bottom, start, end);
    }
    void beginPath(char clear) override
    {
        calls.push_back("begin");
        TqDC::beginPath(clear);
    }
    int fillPath() override
    {
        calls.push_back("fill");
        return TqDC::fillPath();
    }
    int strokePath() override
    {
        calls.push_back("stroke");
        return TqDC::strokePath();
    }

private:
    static std::string Pair(double x, double y)
    {
        std::ostringstream out;
        out << x << "," << y;
        return out.str();
    }
};

std::string Joined(const std::vector<std::string>& calls)
{
    std::string all;
    for (const std::string& call : calls) {
        all += (all.empty() ? "" : "; ") + call;
    }
    return all;
}

}  // namespace

// What the fill and stroke walks do with arcs and paths, call by call, in a rectangle that
// scales x by 2 and y by 4.
TEST_F(ShapeDrawing, WalksMoveToAnArcThatStartsTheListAndFillPathsOnlyWhenAsked)
{
    const BRect rect(0, 0, 2000, 4000);
    // The arc's box: (100, 200.5) by (500, 300); the bottom edge truncates y + h before scaling.
    auto arcAt = [](CShapeInfo* info, uint32_t i, uint8_t kind) {
        info->units[i] = {100, 200.5, kind};
        info->units[i + 1] = {500, 300, CShapeUnit::kData};
        info->units[i + 2] = {0, 90, CShapeUnit::kData};
    };
    // getArcPt of the scaled box (200, 802) by (1000, 1200) at 0 and 90 degrees.
    const std::string arc = "arc 200,802 1200,2000 0,90 flag ";
    PaintedShapePtr shape(CShape::createShape(0, rect, false, false));
    CShapeInfo* first = shape->makePolygon(3, 1, 0);
    arcAt(first, 0, CShapeUnit::kArc);
    CShapeInfo* after = shape->makePolygon(4, 1, 0);
    after->units[0] = {10, 20, CShapeUnit::kMoveTo};
    arcAt(after, 1, CShapeUnit::kArcNoFlag);
    CShapeInfo* path = shape->makePolygon(4, 13, 0);
    path->units[0] = {0, 0, CShapeUnit::kBeginPath};
    path->units[1] = {10, 20, CShapeUnit::kMoveTo};
    path->units[2] = {30, 40, CShapeUnit::kLineTo};
    path->units[3] = {0, 0, CShapeUnit::kEndPath};

    struct Case {
        CShapeInfo* info;
        bool fill;  // fillUnit of the shape itself, else drawUnit
        char fillClosed;
        std::string want;
    } cases[] = {
        {first, false, 0, "move 1200,1402; " + arc + "1"},
        {after, false, 0, "move 20,80; " + arc + "0"},
        {path, false, 0, "begin; move 20,80; line 60,160; stroke"},
        {path, false, 1, "begin; move 20,80; line 60,160; fill; stroke"},
        {first, true, 0, "move 1200,1402; " + arc + "1"},
        {path, true, 0, "begin; move 20,80; line 60,160; fill; stroke"},
    };
    for (const Case& c : cases) {
        CallLog log;
        Canvas(8, 8);
        ASSERT_EQ(bindContext(&log, canvas.dib), 1);
        if (c.fill) {
            shape->fillUnit(&log, c.info, unit, rect, 0);
        } else {
            shape->drawUnit(&log, c.info, rect, c.fillClosed);
        }
        EXPECT_EQ(Joined(log.calls), c.want) << (c.fill ? "fill" : "stroke") << int(c.fillClosed);
        EXPECT_EQ(log.arcDirection, 1) << "the arc flag is restored";
    }
    path->pathMode = 1;
    CallLog log;
    Canvas(8, 8);
    ASSERT_EQ(bindContext(&log, canvas.dib), 1);
    shape->fillUnit(&log, path, unit, rect, 0);
    EXPECT_EQ(Joined(log.calls), "begin; move 20,80; line 60,160; fill") << "only a path of mode 13 is stroked too";
}

// The colour a list's shade and the shadow's settings give the fill, read off the middle of
// a painted rectangle list; and the pen an unfilled shape's shadow is drawn with.
TEST_F(ShapeDrawing, ShadesAndShadowSettingsChooseTheFill)
{
    const uint32_t kFill = 0x00336699;
    const uint32_t kShadowInk = 0x00102030;
    const uint32_t kPaper = 0xFFFFFF;
    struct Case {
        uint8_t shade;
        char shadowMode;
        int32_t shadowFill;
        uint32_t want;
        const char* what;
    } cases[] = {
        {0, 0, 0, kFill, "the shape's own fill"},
        {3, 0, 0, CBrushObj::light(kFill, 113), "shade 3"},
        {4, 0, 0, CBrushObj::light(kFill, 130), "shade 4"},
        {5, 0, 0, CBrushObj::light(kFill, 87), "shade 5"},
        {6, 0, 0, CBrushObj::light(kFill, 60), "shade 6"},
        {7, 0, 0, 0xFFFFFF, "shade 7 is white whatever the fill"},
        {0, 1, 0, kShadowInk, "the shadow in its own colour"},
        {0, 1, -1, kPaper, "a shadow whose fill setting is -1 is not filled"},
        {4, 1, 0, CBrushObj::light(kShadowInk, 130), "a shade lightens the shadow's colour"},
    };
    for (const Case& c : cases) {
        TqDC& context = Canvas(100, 100);
        PaintedShapePtr shape(CShape::createShape(1, BRect(0, 0, 60, 60), false, false));
        shape->m_Brush.m_nFillType = CBrushObj::kFillSolid;
        shape->m_Brush.m_nForeColor = kFill;
        CShadowObj* shadow = shape->getShadow();
        shadow->m_nShadowType = CShadowObj::kShadowOffset;
        shadow->m_nForeColor = kShadowInk;
        shadow->m_nFillType = c.shadowFill;
        CShapeInfo* info = shape->unitLists.at(0);
        info->shade = c.shade;
        shape->fillUnit(&context, info, unit, BRect(20, 20, 80, 80), c.shadowMode);
        EXPECT_EQ(canvas.at(50, 50), c.want & 0xF8FCF8u) << c.what;
    }

    // Without a fill the shadow is an outline as wide as the pen, in twips to pixels (here 1:1).
    TqDC& context = Canvas(100, 100);
    PaintedShapePtr hollow(CShape::createShape(1, BRect(0, 0, 60, 60), false, false));
    hollow->m_Pen.m_nLineKind = 1;
    hollow->m_Pen.m_nLineStyle = 1;
    hollow->m_Pen.m_nWidth = 6;
    CShadowObj* shadow = hollow->getShadow();
    shadow->m_nShadowType = CShadowObj::kShadowOffset;
    shadow->m_nForeColor = kShadowInk;
    hollow->fillUnit(&context, hollow->unitLists.at(0), unit, BRect(20, 20, 80, 80), 1);
    EXPECT_EQ(canvas.at(20, 50), kShadowInk & 0xF8FCF8u) << "the outline in the shadow's colour";
    EXPECT_EQ(canvas.at(35, 50), kPaper & 0xF8FCF8u) << "six pixels wide, not more";
    EXPECT_EQ(canvas.at(50, 50), kPaper & 0xF8FCF8u) << "and not filled";
}

// Patterns, gradients and transparency of the shape's own fill, on a 60-pixel rectangle list.
TEST_F(ShapeDrawing, PatternGradientAndTransparentFillsTakeTheBrushsSettings)
{
    const uint32_t kFore = 0x000000FF;
    const uint32_t kBack = 0x00FF0000;
    auto paint = [&](auto&& setUp) {
        TqDC& context = Canvas(100, 100);
        PaintedShapePtr shape(CShape::createShape(1, BRect(0, 0, 60, 60), false, false));
        shape->m_Brush.m_nForeColor = kFore;
        shape->m_Brush.m_nBackColor = kBack;
        setUp(shape->m_Brush);
        shape->fillUnit(&context, shape->unitLists.at(0), unit, BRect(20, 20, 80, 80), 0);
        std::set<uint32_t> inside;
        for (int32_t y = 30; y < 70; ++y) {
            for (int32_t x = 30; x < 70; ++x) {
                inside.insert(canvas.at(x, y));
            }
        }
        return inside;
    };
    std::set<uint32_t> pattern = paint([](CBrushObj& b) {
        b.m_nFillType = CBrushObj::kFillPattern;
        b.m_nPattern = 2;
    });
    EXPECT_EQ(pattern, (std::set<uint32_t>{kFore & 0xF8FCF8u, kBack & 0xF8FCF8u})) << "a pattern of both colours";
    std::set<uint32_t> gradient = paint([](CBrushObj& b) {
        b.m_nFillType = CBrushObj::kFillGradient;
        b.m_nGradient = 0;
    });
    EXPECT_GT(gradient.size(), 4u) << "a gradient runs through many colours";
    EXPECT_EQ(gradient.count(0xF8FCF8u), 0u);
    bool towardsBack = false;
    for (uint32_t c : gradient) {
        towardsBack = towardsBack || ((c >> 16) & 0xF8) >= 0xC0;
    }
    EXPECT_TRUE(towardsBack) << "from the fore colour to the back colour";
    std::set<uint32_t> seeThrough = paint([](CBrushObj& b) {
        b.m_nFillType = CBrushObj::kFillSolid;
        b.m_nOpacity = 128;
    });
    ASSERT_EQ(seeThrough.size(), 1u);
    EXPECT_NE(*seeThrough.begin(), kFore & 0xF8FCF8u) << "half transparent over the paper";
    EXPECT_NE(*seeThrough.begin(), 0xF8FCF8u);
}

// A drawing that unwinds part way, or meets a refused request, leaves the context's flip
// type and rotation as it found them and no blocks behind.
TEST_F(ShapeDrawing, DrawUnderEachRefusedRequestRestoresTheContext)
{
    for (int type : {1, 2, 188}) {
        for (bool escape : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "type " << type << (escape ? ", unwinding" : ", null"));
            PaintedShapePtr shape;
            base_testing::FailureSweep sweep;
            sweep.escape = escape;
            sweep.prepare = [&] {
                shape.reset(CShape::createShape(type, BRect(0, 0, 100, 60), true, true));
                shape->m_nRotation = 30;
                shape->m_Brush.m_nFillType = CBrushObj::kFillPattern;
                shape->m_Brush.m_nPattern = 3;
                shape->m_Pen.m_nColor = wordproc_testing::kBlueInk;
                shape->m_Pen.m_nWidth = 3;
                shape->m_Pen.m_nLineStyle = 2;
                shape->m_Pen.m_nLineKind = 2;
                shape->m_Pen.m_bUnzoomed = 1;
                shape->getShadow()->m_nShadowType = CShadowObj::kShadowOffset;
                shape->getShadow()->m_ptOffset = BPoint{20, 20};
                Canvas(200, 160);
                dc->flipMode = 0;
                dc->rotationAngle = 5;
            };
            sweep.operation = [&] { shape->draw(nullptr, dc.get(), BRect(40, 40, 140, 100), unit, 0); };
            sweep.check = [&] {
                EXPECT_EQ(dc->flipMode, 0) << type;
                EXPECT_EQ(dc->rotationAngle, 5) << type;
            };
            sweep.release = [&] {
                shape.reset();
                dc.reset();
                canvas = Bitmap();
            };
            EXPECT_GE(base_testing::SweepAllocationFailures(sweep), 1) << type;
        }
    }
    // An arc's points, made aside, are freed when adding them to the outline unwinds.
    PaintedShapePtr round(CShape::createShape(2, BRect(0, 0, 100, 100), false, false));
    for (bool escape : {true, false}) {
        CPointDataUnit* points = nullptr;
        base_testing::FailureSweep sweep;
        sweep.escape = escape;
        sweep.prepare = [&] { points = new CPointDataUnit(); };
        sweep.operation = [&] {
            round->getDrawUnitData(nullptr, round->unitLists.at(0), BRect(0, 0, 400, 400), points);
        };
        sweep.check = [] {};
        sweep.release = [&] {
            delete points;
            points = nullptr;
        };
        EXPECT_GE(base_testing::SweepAllocationFailures(sweep), 4) << escape;
    }
}
