// Every drawing kind drawn into a device bitmap through a real drawing context: the fill
// lands inside the outline the geometry gives, the stroke on it, the shadow under the
// object at its offset, and nothing where the flags say none.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "base_fixture.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_bitmap.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "text_draw_fixture.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/draw_arc.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_pie.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/ext_html_obj.h"
#include "wordproc/frame.h"

namespace wordproc_testing {
namespace {

constexpr uint32_t kCanvasFill = 0x0000FF;    // red
constexpr uint32_t kCanvasStroke = 0xFF0000;  // blue
constexpr uint32_t kCanvasShade = 0x008000;   // green
// 144 pixels an inch at 100 percent: 10 twips a pixel. The frame is (50, 50)-(250, 200).
const BRect kCanvasFrame(500, 500, 2500, 2000);
constexpr int32_t kShadowTwips = 200;  // 20 pixels right and down

struct CanvasPixel {
    int32_t x, y;
    uint32_t colour;  // 0xFFFFFF for untouched paper
    std::string where;
};

class DrawingOnCanvas : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        canvas = Bitmap(MakeDeviceDIB(320, 260, 16));
        FillColorDDB(canvas.dib, 0xFFFFFF, 255);
        binding.dib = canvas.dib;
        dc = std::make_unique<TqDC>();
        ASSERT_EQ(dc->setBitmapDC(&binding), 1);
        unit.xResolution = unit.yResolution = 144;
        unit.zoom = 100;
    }
    void TearDown() override
    {
        dc.reset();
        canvas = Bitmap();
        EngineBase::TearDown();
    }

    static void Dress(CDrawObj& object, bool filled, bool line, bool shadow)
    {
        object.m_Brush.m_nFillType = filled ? 1 : 0;
        object.m_Brush.m_nForeColor = filled ? kCanvasFill : CDrawObj::kNoColour;
        object.m_Pen.m_nColor = line ? kCanvasStroke : CDrawObj::kNoColour;
        object.m_Pen.m_nWidth = 10;
        if (shadow) {
            CShadowObj* s = object.getShadow();
            ASSERT_NE(s, nullptr);
            s->m_nShadowType = 0;
            s->m_nFillType = 1;
            s->m_nForeColor = kCanvasShade;
            s->m_ptOffset = BPoint(kShadowTwips, kShadowTwips);
        }
    }

    // The colour nearest the point within `reach` pixels that is the one wanted, else the
    // pixel's own colour: strokes are allowed a pixel of rounding either way.
    uint32_t Near(int32_t x, int32_t y, uint32_t want, int reach) const
    {
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                if (CountColour(canvas, want, x + dx, y + dy, x + dx, y + dy) == 1) {
                    return want & 0xF8FCF8;
                }
            }
        }
        return canvas.at(x, y);
    }

    void Check(const std::vector<CanvasPixel>& pixels, const std::string& kind) const
    {
        for (const CanvasPixel& p : pixels) {
            EXPECT_EQ(canvas.at(p.x, p.y), p.colour & 0xF8FCF8)
                << kind << ": " << p.where << " at (" << p.x << ", " << p.y << ")";
        }
    }

    // The object drawn on white paper; the pixels kept.
    std::vector<uint16_t> Render(CDrawObj& object, char outlineOnly)
    {
        FillColorDDB(canvas.dib, 0xFFFFFF, 255);
        object.draw(nullptr, dc.get(), kCanvasFrame, unit, outlineOnly);
        return canvas.words();
    }

    // Blue less red of an RGB565 word: blue ink raises it over white paper and red fill alike.
    static int Blueness(uint16_t word) { return (word & 0x1F) - (word >> 11); }

    // The stroke's blue ink: smoothed curves blend it with what lies under, so the probe is
    // that drawing with the line adds blue within a pixel of the point.
    static bool AddsBlue(const std::vector<uint16_t>& with, const std::vector<uint16_t>& without, int32_t x, int32_t y)
    {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const size_t at = static_cast<size_t>((y + dy) * 320 + x + dx);
                if (Blueness(with[at]) >= Blueness(without[at]) + 4) {
                    return true;
                }
            }
        }
        return false;
    }

    Bitmap canvas;
    _TqBitmap binding{nullptr};
    std::unique_ptr<TqDC> dc;
    CDrawUnit unit;
};

// What each kind must show: probes inside its fill, on its outline, in its shadow only,
// and outside it all.
struct CanvasCase {
    std::string name;
    std::function<CDrawObj*()> make;
    std::vector<CanvasPixel> inside, outline, shadowOnly, outside;
};

std::vector<CanvasCase> CanvasCases()
{
    const uint32_t paper = 0xFFFFFF;
    return {
        {"box",
         [] { return new CDrawRoundRect(); },
         {{150, 125, kCanvasFill, "centre"}, {60, 60, kCanvasFill, "near a corner"}},
         {{50, 125, kCanvasStroke, "left edge"},
          {150, 50, kCanvasStroke, "top edge"},
          {249, 125, kCanvasStroke, "right edge"}},
         {{262, 212, kCanvasShade, "past the bottom-right corner"}},
         {{40, 125, paper, "left of it"}, {150, 40, paper, "above it"}}},
        {"rounded box",
         [] {
             auto* box = new CDrawRoundRect();
             box->m_nRound = 60;
             return box;
         },
         {{150, 125, kCanvasFill, "centre"}},
         {{50, 125, kCanvasStroke, "left edge"}, {150, 50, kCanvasStroke, "top edge"}},
         {{255, 200, kCanvasShade, "right of the rounded corner"}},
         {{52, 52, paper, "the cut-off corner"}}},
        {"ellipse",
         [] { return new CDrawEllipse(); },
         {{150, 125, kCanvasFill, "centre"}, {70, 125, kCanvasFill, "towards the left end"}},
         {{50, 125, kCanvasStroke, "left end"}, {150, 50, kCanvasStroke, "top"}, {150, 199, kCanvasStroke, "bottom"}},
         {{165, 212, kCanvasShade, "below the bottom"}},
         {{60, 60, paper, "the frame's corner"}}},
        {"pie 0-90",
         [] {
             auto* pie = new CDrawPie();
             pie->m_dStartAngle = 0;
             pie->m_dEndAngle = 90;
             return pie;
         },
         {{190, 95, kCanvasFill, "inside the upper-right quarter"}},
         {{150, 80, kCanvasStroke, "the vertical radius"}, {200, 125, kCanvasStroke, "the horizontal radius"}},
         {},
         {{100, 160, paper, "the lower-left quarter"}, {100, 90, paper, "the upper-left quarter"}}},
        {"arc quadrant 0",
         [] {
             auto* arc = new CDrawArc();
             arc->m_nQuadrant = 0;
             return arc;
         },
         // The frame bounds the quarter: the ellipse's centre is the bottom-left corner.
         {{175, 110, kCanvasFill, "inside the quarter, past its chord"}},
         {{250, 199, kCanvasStroke, "the arc's start"}, {50, 50, kCanvasStroke, "the arc's end"}},
         {},
         {{245, 55, paper, "the top-right corner, outside the quarter"}}},
        {"triangle",
         [] {
             auto* poly = new CDrawPoly();
             const BPoint points[] = {{0, 100}, {50, 0}, {100, 100}};
             poly->setPoints(points, 3);
             poly->m_bClosed = 1;
             return poly;
         },
         {{150, 160, kCanvasFill, "inside"}},
         {{150, 199, kCanvasStroke, "the base"}, {100, 125, kCanvasStroke, "the left side"}},
         {{260, 215, kCanvasShade, "past the right foot"}},
         {{60, 60, paper, "above the left side"}, {240, 60, paper, "above the right side"}}},
    };
}

TEST_F(DrawingOnCanvas, FillsStrokesAndShadowsLandOnTheGeometry)
{
    for (const CanvasCase& c : CanvasCases()) {
        std::unique_ptr<CDrawObj> object(c.make());
        // Filled, outlined and shadowed; then the same without the line; then outline only.
        Dress(*object, true, true, true);
        const std::vector<uint16_t> full = Render(*object, 0);
        std::vector<CanvasPixel> probes = c.outside;
        for (CanvasPixel p : c.inside) {
            probes.push_back(p);
        }
        for (CanvasPixel p : c.shadowOnly) {
            probes.push_back(p);
        }
        Check(probes, c.name);
        object->m_Pen.m_nColor = CDrawObj::kNoColour;
        const std::vector<uint16_t> noLine = Render(*object, 0);
        Check(probes, c.name + " without a line");
        for (const CanvasPixel& p : c.outline) {
            EXPECT_TRUE(AddsBlue(full, noLine, p.x, p.y)) << c.name << ": stroke on " << p.where;
        }
        for (const CanvasPixel& p : c.inside) {
            const size_t at = static_cast<size_t>(p.y * 320 + p.x);
            EXPECT_EQ(full[at], noLine[at]) << c.name << ": the stroke stays off " << p.where;
        }
        // Unfilled: no fill and no shadow (a shadow goes with a fill), the stroke alone.
        Dress(*object, false, true, true);
        const std::vector<uint16_t> outline = Render(*object, 0);
        for (CanvasPixel p : c.inside) {
            p.colour = 0xFFFFFF;
            p.where += ", unfilled";
            probes.push_back(p);
        }
        Check(c.outside, c.name + " unfilled");
        EXPECT_EQ(CountColour(canvas, kCanvasFill, 0, 0, 319, 259), 0) << c.name << " unfilled";
        EXPECT_EQ(CountColour(canvas, kCanvasShade, 0, 0, 319, 259), 0) << c.name << " unfilled: no shadow";
        const std::vector<uint16_t> paper(outline.size(), 0xFFFF);
        for (const CanvasPixel& p : c.outline) {
            EXPECT_TRUE(AddsBlue(outline, paper, p.x, p.y)) << c.name << " unfilled: stroke on " << p.where;
        }
    }
}

TEST_F(DrawingOnCanvas, TheOutlineOnlyFlagAndTheShadowPass)
{
    for (const CanvasCase& c : CanvasCases()) {
        FillColorDDB(canvas.dib, 0xFFFFFF, 255);
        std::unique_ptr<CDrawObj> object(c.make());
        Dress(*object, true, true, true);
        object->draw(nullptr, dc.get(), kCanvasFrame, unit, 1);
        for (const CanvasPixel& p : c.inside) {
            EXPECT_EQ(canvas.at(p.x, p.y), 0xF8FCF8U) << c.name << ": outline only leaves " << p.where;
        }
        const std::vector<uint16_t> paper(canvas.words().size(), 0xFFFF);
        for (const CanvasPixel& p : c.outline) {
            EXPECT_TRUE(AddsBlue(canvas.words(), paper, p.x, p.y)) << c.name << " outline only: " << p.where;
        }
        // The shadow pass alone: the shadow's colour at the object's place moved by the offset.
        FillColorDDB(canvas.dib, 0xFFFFFF, 255);
        object->drawShadow(dc.get(), kCanvasFrame, unit);
        for (const CanvasPixel& p : c.inside) {
            EXPECT_EQ(Near(p.x + kShadowTwips / 10, p.y + kShadowTwips / 10, kCanvasShade, 0), kCanvasShade & 0xF8FCF8)
                << c.name << ": shadow of " << p.where;
        }
        EXPECT_EQ(CountColour(canvas, kCanvasStroke, 0, 0, 319, 259), 0)
            << c.name << ": the shadow pass strokes nothing";
        EXPECT_EQ(CountColour(canvas, kCanvasFill, 0, 0, 319, 259), 0) << c.name << ": the shadow pass fills nothing";
        // A shadow of type 255 is none.
        FillColorDDB(canvas.dib, 0xFFFFFF, 255);
        object->getShadow()->m_nShadowType = CShadowObj::kShadowNone;
        object->drawShadow(dc.get(), kCanvasFrame, unit);
        EXPECT_EQ(CountInk(canvas, 0, 0, 319, 259), 0) << c.name;
    }
}

TEST_F(DrawingOnCanvas, LinesRunBetweenTheirPointsInTheFrame)
{
    const struct {
        BPoint start, end;
    } rows[] = {{{0, 0}, {2000, 1500}}, {{0, 1500}, {2000, 0}}, {{1000, 0}, {1000, 1500}}};
    for (const auto& r : rows) {
        FillColorDDB(canvas.dib, 0xFFFFFF, 255);
        CDrawLine line;
        line.setCoordinate(r.start, r.end);
        Dress(line, false, true, true);
        line.draw(nullptr, dc.get(), kCanvasFrame, unit, 0);
        const std::string name = "line to (" + std::to_string(r.end.x) + ", " + std::to_string(r.end.y) + ")";
        for (double t : {0.1, 0.5, 0.9}) {
            const int32_t x = 50 + static_cast<int32_t>(std::lround((r.start.x + (r.end.x - r.start.x) * t) / 10));
            const int32_t y = 50 + static_cast<int32_t>(std::lround((r.start.y + (r.end.y - r.start.y) * t) / 10));
            EXPECT_TRUE(AddsBlue(canvas.words(), std::vector<uint16_t>(320 * 260, 0xFFFF), x, y))
                << name << " at " << t;
        }
        EXPECT_EQ(CountColour(canvas, kCanvasShade, 0, 0, 319, 259), 0) << name << ": a line has no shadow";
        EXPECT_LT(CountInk(canvas, 0, 0, 319, 259), 600) << name << ": only the segment";
    }
    // No line colour: nothing is drawn.
    FillColorDDB(canvas.dib, 0xFFFFFF, 255);
    CDrawLine none;
    none.setCoordinate(BPoint(0, 0), BPoint(2000, 1500));
    Dress(none, false, false, false);
    none.draw(nullptr, dc.get(), kCanvasFrame, unit, 0);
    EXPECT_EQ(CountInk(canvas, 0, 0, 319, 259), 0);
}

TEST_F(DrawingOnCanvas, HtmlElementsAsBevelledBoxes)
{
    const uint32_t shade = 0x99A8AC, light = 0xE2EFF1;
    // 1500 twips are 150 pixels here: a box is filled from 23 pixels on each side, drawn
    // at all from 15 pixels wide.
    const struct {
        const char* tag;
        BRect rect;  // twips
        bool drawn, filled;
        uint32_t fill;
    } rows[] = {
        {"video", {500, 500, 2500, 2000}, true, true, 0},
        {"audio", {500, 500, 2500, 2000}, true, true, 0},
        {"embed", {500, 500, 2500, 2000}, true, true, 0xC0C0C0},
        {"video", {500, 500, 700, 2000}, true, false, 0},   // 20 pixels wide: bands only
        {"video", {500, 500, 2500, 700}, true, false, 0},   // 20 pixels high: bands only
        {"video", {500, 500, 640, 2000}, false, false, 0},  // 14 pixels wide: nothing
        {"p", {500, 500, 2500, 2000}, false, false, 0},
    };
    for (const auto& r : rows) {
        FillColorDDB(canvas.dib, 0xFFFFFF, 255);
        CExtHTMLObj element;
        ASSERT_EQ(element.setTagName(r.tag), 1);
        const char* names[] = {"src"};
        const char* values[] = {"http://example.invalid/media/a-very-long-clip-name-that-cannot-fit.mp4"};
        ASSERT_EQ(element.setAttributes(names, values, 1), 1);
        element.draw(dc.get(), r.rect, unit);
        const int32_t l = r.rect.left / 10, t = r.rect.top / 10, rr = r.rect.right / 10, b = r.rect.bottom / 10;
        const std::string name = std::string(r.tag) + " " + std::to_string(rr - l) + "x" + std::to_string(b - t);
        if (!r.drawn) {
            EXPECT_EQ(CountInk(canvas, 0, 0, 319, 259), 0) << name;
            continue;
        }
        const int32_t mx = (l + rr) / 2, my = (t + b) / 2;
        EXPECT_EQ(canvas.at(l, my), shade & 0xF8FCF8) << name << ": left band";
        EXPECT_EQ(canvas.at(mx, t), shade & 0xF8FCF8) << name << ": top band";
        EXPECT_EQ(canvas.at(mx, b - 1), light & 0xF8FCF8) << name << ": bottom band";
        EXPECT_EQ(canvas.at(rr - 1, my), light & 0xF8FCF8) << name << ": right band";
        EXPECT_EQ(canvas.at(mx, my + 30 < b - 2 ? my + 30 : my), r.filled ? r.fill & 0xF8FCF8 : 0xF8FCF8U)
            << name << ": inside";
        // The source's name never runs out of the box.
        EXPECT_EQ(CountInk(canvas, rr + 1, 0, 319, 259), 0) << name;
        EXPECT_EQ(CountInk(canvas, 0, b + 1, 319, 259), 0) << name;
    }
}

// The helper's temporary brush: -1 fills solid, a pattern entry hatches its colour over white,
// and a number outside the pattern table (a paragraph's "no pattern") still fills solid.
TEST_F(DrawingOnCanvas, TheRectangleHelperFillsSolidOrWithAPattern)
{
    const uint32_t ink = 0x0000FF;
    const struct {
        int pattern;
        bool hatched;
    } rows[] = {{-1, false}, {1, true}, {7, true}, {30, true}, {0, false}, {CBrushObj::kPatternCount + 1, false},
                {255, false}};
    for (const auto& r : rows) {
        FillColorDDB(canvas.dib, 0xFFFFFF, 255);
        CDrawObj::fillRect(dc.get(), 40, 40, 104, 104, r.pattern, ink);
        const int inked = CountColour(canvas, ink & 0xF8FCF8, 40, 40, 103, 103);
        const int paper = CountColour(canvas, 0xF8FCF8, 40, 40, 103, 103);
        if (r.hatched) {
            EXPECT_GT(inked, 0) << "pattern " << r.pattern;
            EXPECT_GT(paper, 0) << "pattern " << r.pattern;
            EXPECT_EQ(inked + paper, 64 * 64) << "pattern " << r.pattern;
        } else {
            EXPECT_EQ(inked, 64 * 64) << "pattern " << r.pattern;
        }
        EXPECT_EQ(CountInk(canvas, 0, 0, 319, 39), 0) << "pattern " << r.pattern << ": nothing above";
        EXPECT_EQ(CountInk(canvas, 104, 0, 319, 259), 0) << "pattern " << r.pattern << ": nothing right";
    }
    FillColorDDB(canvas.dib, 0xFFFFFF, 255);
    CDrawObj::fillRect(dc.get(), 40, 40, 104, 104, 7, CBrushObj::kNoColor);
    EXPECT_EQ(CountInk(canvas, 0, 0, 319, 259), 0) << "a pattern without a colour";
}

// A box far wider than any screen (a frame size read from a file) is measured against its
// thresholds without overflowing and still drawn, clipped to the canvas.
TEST_F(DrawingOnCanvas, AnHtmlBoxOfAHugeFrameIsMeasuredWithoutOverflow)
{
    CExtHTMLObj element;
    ASSERT_EQ(element.setTagName("video"), 1);
    element.draw(dc.get(), BRect(500, 500, 500 + 300000000, 500 + 300000000), unit);
    EXPECT_EQ(canvas.at(160, 130), 0U) << "the black fill of a video box";
    EXPECT_EQ(canvas.at(50, 130), 0x99A8ACU & 0xF8FCF8) << "the left band";
}

// A picture fill (kind 4) is the image frame's to paint, with the brush it puts on the
// context: the object draws its shadow and its stroke but no fill of its own.
TEST_F(DrawingOnCanvas, APictureFillIsLeftToTheImageFrame)
{
    const uint32_t framesBrush = 0x00FFFF;  // yellow
    TqKdwBrush brush(framesBrush);
    TqKdwBrush* previous = dc->setBrush(&brush);
    for (const CanvasCase& c : CanvasCases()) {
        std::unique_ptr<CDrawObj> object(c.make());
        Dress(*object, true, true, true);
        object->m_Brush.m_nFillType = CBrushObj::kFillByContext;
        Render(*object, 0);
        EXPECT_EQ(CountColour(canvas, framesBrush & 0xF8FCF8, 0, 0, 319, 259), 0) << c.name;
        EXPECT_EQ(CountColour(canvas, kCanvasFill & 0xF8FCF8, 0, 0, 319, 259), 0) << c.name;
        Check(c.shadowOnly, c.name + ": the shadow still drawn");
    }
    dc->setBrush(previous);
}

// Every kind drawn filled, stroked and shadowed while heap requests are refused, with and
// without unwinding: nothing is leaked, and the context's clip box, rotation and flips and
// the object's pen width are as they were before.
TEST_F(DrawingOnCanvas, EveryKindDrawsUnderAShortHeapAndLeavesNothingChanged)
{
    std::vector<CanvasCase> cases = CanvasCases();
    cases.push_back({"curve",
                     [] {
                         auto* curve = new CDrawPoly();
                         const BPoint points[] = {{0, 100}, {30, 0}, {70, 0}, {100, 100}};
                         curve->setPoints(points, 4);
                         curve->m_bCurve = 1;
                         return curve;
                     },
                     {},
                     {},
                     {},
                     {}});
    cases.push_back({"turned line",
                     [] {
                         auto* line = new CDrawLine();
                         line->setCoordinate(BPoint(0, 0), BPoint(2000, 1500));
                         line->m_nRotation = 30;
                         line->m_Pen.setArrowType(2, 2);
                         return line;
                     },
                     {},
                     {},
                     {},
                     {}});
    for (const CanvasCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CDrawObj> object;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            object.reset(c.make());
            Dress(*object, true, true, true);
            object->m_Pen.m_nLineKind = 4;  // dashed: the dash pieces are allocated too
            dc->rotationAngle = 0;
            dc->flipMode = 0;
        };
        sweep.operation = [&] { object->draw(nullptr, dc.get(), kCanvasFrame, unit, 0); };
        sweep.check = [&] {
            EXPECT_EQ(dc->figureClipBox, nullptr) << "a clip box stayed set";
            EXPECT_EQ(dc->rotationAngle, 0);
            EXPECT_EQ(dc->flipMode, 0);
            EXPECT_EQ(object->m_Pen.m_nWidth, 10) << "the pen's width in twips";
            EXPECT_EQ(object->m_Pen.m_bUnzoomed, 0);
        };
        sweep.release = [&] { object.reset(); };
        EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
    }
}

}  // namespace
}  // namespace wordproc_testing
