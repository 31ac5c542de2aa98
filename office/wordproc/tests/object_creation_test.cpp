// New drawing objects made by pen drags and taps in the drawing edit modes, and by the
// makers directly: their kinds, rectangles in page twips, points, minimum sizes, the
// rubber band, and a document left as it was when memory is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <vector>

#include "base_fixture.h"
#include "scratch_folder.h"
#include "ebase/bpointarray.h"
#include "engine_view_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/drawing/draw_arc.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_pie.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/kdw_export.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"

namespace wordproc_testing {
namespace {

class ObjectCreation : public EngineView {
protected:
    CPage* Page1() { return doc->getEditingPage(1); }
    // The screen point of a page point (twips) of page 1.
    BPoint OnPage(int32_t x, int32_t y)
    {
        BPoint p(x, y);
        e().page2Logical(Page1(), p);
        return p;
    }
    int PressAt(const BPoint& at)
    {
        CMouse& m = e().mouse;
        m.point = at;
        m.page = e().getPageOfCurScrPos(at, 1);
        return e().eventCreateObjectForPressed(painter.dc, m);
    }
    int DragTo(const BPoint& at)
    {
        e().mouse.point = at;
        return e().eventCreateObjectForDragged(painter.dc, e().mouse);
    }
    int ReleaseAt(const BPoint& at)
    {
        CMouse& m = e().mouse;
        m.point = at;
        m.page = e().getPageOfCurScrPos(at, 1);
        return e().eventCreateObjectForReleased(painter.dc, m);
    }
    // Press, the drags, release at the last point: the selected new frame, or null.
    CFrame* Drag(int mode, const std::vector<BPoint>& path)
    {
        e().editMode = mode;
        if (PressAt(path.front()) != 1) {
            return nullptr;
        }
        for (size_t i = 1; i < path.size(); ++i) {
            DragTo(path[i]);
        }
        return ReleaseAt(path.back()) == 1 ? doc->frameSet.getFirstFrame() : nullptr;
    }
    // The same gesture through the editor's pen entries, as the user's pen gives it.
    CFrame* PenDrag(int mode, const std::vector<BPoint>& path)
    {
        e().editMode = mode;
        CFrame* before = doc->frameList.getLast();
        e().OnLButtonDown(&painter, painter.dc, 0, 0, Px(path.front().x), Px(path.front().y));
        for (size_t i = 1; i < path.size(); ++i) {
            e().OnMouseMove(&painter, painter.dc, 0, Px(path[i].x), Px(path[i].y));
        }
        e().OnLButtonUp(&painter, painter.dc, 0, Px(path.back().x), Px(path.back().y));
        CFrame* made = doc->frameList.getLast();
        return made != before && made == doc->frameSet.getFirstFrame() ? made : nullptr;
    }
    static int16_t Px(int32_t v) { return static_cast<int16_t>(v); }
    // A text box drawn by the pen: the box the caret went into, or null.
    CFrame* PenTextBox(const std::vector<BPoint>& path)
    {
        CFrame* before = doc->frameList.getLast();
        PenDrag(2, path);
        CFrame* made = doc->frameList.getLast();
        return made != before && e().caret.frame == made ? made : nullptr;
    }
    int FloatingCount()
    {
        int n = 0;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            ++n;
        }
        return n;
    }
    static BPointArray Points(std::initializer_list<BPoint> list)
    {
        BPointArray points;
        for (const BPoint& p : list) {
            points.addPoint(p.x, p.y);
        }
        return points;
    }
    // The page stream and the lines, which a fresh layout must leave as they are.
    std::string SettledStream(const char* what)
    {
        const std::string written = Stream() + LayoutDump();
        FreshLayout();
        EXPECT_TRUE(Stream() + LayoutDump() == written) << what << ": a fresh layout changed the stream";
        return written;
    }
    bool CaretIn(const CFrame* frame)
    {
        const CCaret& caret = e().caret;
        return caret.frame == frame || (caret.line != nullptr && caret.line->getFrame() == frame) ||
               (caret.anchorLine != nullptr && caret.anchorLine->getFrame() == frame);
    }
    // The new frame out of the document again.
    void Drop(CFrame* frame)
    {
        doc->frameSet.removeAll(0);
        frame->skipAnchorNode();
        doc->frameList.unLink(frame);
        delete frame;
    }
};

// A pen drag of (dx, dy) pixels from a screen point, through the editor's pen entries,
// spans (dx, dy) x 144000 / (dpi x zoom) twips, each page edge rounded from the pixel as the
// view converts it. Python's model of that conversion judges the rectangles the saved page
// stream carries for the new objects, as the stream's codec decodes them, at each zoom.
TEST_F(ObjectCreation, APenDragExportsTheRectangleItsPixelsConvertToAtEachZoom)
{
    Show({u"Text under the drawing"}, 96, 100);
    struct Row {
        int mode;
        int type;
    };
    const Row kinds[] = {{5, CFrame::kRect}, {6, CFrame::kRect}, {7, CFrame::kEllipse}, {10, CFrame::kArc}};
    std::ostringstream program;
    program << "import math\nrows = []\n";
    int row = 0;
    for (const int32_t zoom : {50, 100, 200}) {
        e().zoom = zoom;
        Relayout();
        for (const Row& kind : kinds) {
            SCOPED_TRACE(::testing::Message() << zoom << " %, mode " << kind.mode);
            // Row 0 is a drag of 20 twips or less each way, which the minimum widens.
            const BPoint from = OnPage(2000 + 700 * (row % 6), 3000 + 1500 * (row / 6));
            const int32_t dx = row == 0 ? 1 : 37 + 11 * row;
            const int32_t dy = row == 0 ? 1 : 23 + 7 * row;
            CFrame* frame =
                PenDrag(kind.mode, {from, BPoint(from.x + dx / 2, from.y + dy / 3), BPoint(from.x + dx, from.y + dy)});
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->m_nType, kind.type);
            EXPECT_EQ(frame->m_pPage, Page1());
            EXPECT_EQ(e().editMode, CCmdEngine::kArrowMode);
            EXPECT_EQ(e().penOp, 0);
            EXPECT_EQ(e().redraw, 1);
            EXPECT_EQ(doc->frameList.getLast(), frame);
            const BPoint w = e().getWorkOrg(1);
            const BRect& r = frame->m_rcFrame;
            program << "rows.append((" << from.x << ", " << from.y << ", " << dx << ", " << dy << ", " << zoom << ", "
                    << w.x - e().scrOffsetX << ", " << w.y - e().scrOffsetY << ", " << kind.mode << ", [" << r.left
                    << ", " << r.top << ", " << r.right - r.left << ", " << r.bottom - r.top << "]))\n";
            ++row;
        }
    }
    program << "def twips(p, zoom):\n"
               "    return math.floor(p * 144000 / (96 * zoom) + 0.5)\n"
               "want, arcs, drawn = [], [], []\n"
               "for x, y, dx, dy, zoom, ox, oy, mode, frame in rows:\n"
               "    l, t = twips(x, zoom) - ox, twips(y, zoom) - oy\n"
               "    r, b = twips(x + dx, zoom) - ox, twips(y + dy, zoom) - oy\n"
               "    if mode == 10:\n"
               "        arcs.append(([l, t, r - l, b - t], frame))\n"
               "    else:\n"
               "        want.append([l, t, max(r, l + 50) - l, max(b, t + 50) - t])\n"
               "# Boxes and ellipses are shape records, rounded rectangles templates; the stream\n"
               "# carries no arc, so the arcs' own rectangles are judged.\n"
               "got = [[f[k] for k in ('x', 'y', 'width', 'height')]\n"
               "       for b in doc['blocks'] if b['type'] == 2 for s in b['page']['subs'] if s['type'] == 3\n"
               "       for rec in s['records'] if rec['kind'] in (57, 101) for f in [rec['fields']]]\n"
               "bad = [a for a in arcs if a[0] != a[1]]\n"
               "print('same' if got == want and not bad else 'exported %s\\nmodel %s\\narcs %s' % (got, want, bad))\n";
    base_testing::ScratchFolder folder;
    const std::string path = folder.path() + "/drawn.kdw";
    ASSERT_EQ(GetKDWExport_ZAD()->DoSaveFile(BString::fromLatin1(path.c_str()), 3, 0, 0), 1);
    EXPECT_EQ(RunOnDecodedStream(path, program.str()), "same\n");
}

// The band is drawn by exclusive or: each drag takes the last one away before drawing the
// new, so the screen holds only the band to the pen, as if that band alone were drawn.
TEST_F(ObjectCreation, EachDragErasesTheBandItDrewBefore)
{
    Show({u"Band"}, 96, 100);
    const BPoint from = OnPage(2000, 3000);
    const BPoint to(from.x + 60, from.y + 40);
    painter.Paint();
    e().editMode = 7;
    ASSERT_EQ(PressAt(from), 1);
    DragTo(BPoint(from.x + 90, from.y + 10));
    DragTo(to);
    const std::vector<uint16_t> moved = painter.Pixels();
    painter.Paint();
    e().mouse.bandShown = 0;
    DragTo(to);
    EXPECT_EQ(painter.Pixels(), moved);
}

TEST_F(ObjectCreation, ATapMakesNoBoxAndNoLineAndAPressNeedsADrawingModeAndAPage)
{
    Show({u"Taps"}, 96, 100);
    const BPoint at = OnPage(2000, 3000);
    for (const int mode : {4, 5, 7}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(Drag(mode, {at}), nullptr);
        EXPECT_EQ(e().penOp, 0) << "the operation ends all the same";
        EXPECT_EQ(FloatingCount(), 0);
    }
    for (const int mode : {0, 1}) {
        e().editMode = mode;
        EXPECT_EQ(PressAt(at), 0);
        EXPECT_EQ(e().penOp, 0);
    }
    e().editMode = 5;
    e().penOp = 6;
    EXPECT_EQ(PressAt(at), 0) << "another pen operation is running";
    e().penOp = 0;
    CMouse& m = e().mouse;
    m.page = nullptr;
    EXPECT_EQ(e().eventCreateObjectForPressed(painter.dc, m), 0);
    EXPECT_EQ(e().penOp, 0);
    // A release without a creation running makes nothing.
    EXPECT_EQ(ReleaseAt(at), 0);
}

// What a finishing release makes from the pen's points: two tapped points tapped again
// make a line, a free-hand drag a curve through every point it passed (a line when it
// passed one), and a release beside the pages nothing, the operation ended all the same.
TEST_F(ObjectCreation, AFinishingReleaseMakesTheObjectOfItsPointsOrNothingOffThePages)
{
    Show({u"Releases"}, 96, 100);
    const BPoint a = OnPage(2000, 3000);
    const BPoint b(a.x + 40, a.y + 10);
    const BPoint c(a.x + 60, a.y + 40);
    const BPoint d(a.x + 20, a.y + 70);
    const BPoint off(a.x, 32000);
    ASSERT_EQ(e().getPageOfCurScrPos(off, 1), nullptr);
    const struct {
        const char* what;
        int mode;
        bool taps;
        std::vector<BPoint> path;
        int type;   // -1: nothing made
        int count;  // stored polygon points
    } rows[] = {{"two taps", 8, true, {a, b, b}, CFrame::kLine, 0},
                {"three taps", 8, true, {a, b, c, c}, CFrame::kPoly, 3},
                {"free hand", 13, false, {a, b, c, d}, CFrame::kPoly, 10},
                {"free hand, one step", 13, false, {a, b}, CFrame::kLine, 0},
                {"box released off the pages", 5, false, {a, b, off}, -1, 0},
                {"line released off the pages", 4, false, {a, b, off}, -1, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const int before = FloatingCount();
        CFrame* frame = nullptr;
        if (r.taps) {
            e().editMode = r.mode;
            ASSERT_EQ(PressAt(r.path.front()), 1);
            for (const BPoint& p : r.path) {
                if (ReleaseAt(p) == 1) {
                    frame = doc->frameSet.getFirstFrame();
                }
            }
        } else {
            frame = Drag(r.mode, r.path);
        }
        EXPECT_EQ(e().penOp, 0);
        if (r.type < 0) {
            EXPECT_EQ(frame, nullptr);
            EXPECT_EQ(FloatingCount(), before);
            continue;
        }
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->m_nType, r.type);
        EXPECT_EQ(FloatingCount(), before + 1);
        if (r.type == CFrame::kPoly) {
            const auto* poly = static_cast<CDrawPoly*>(frame->getDrawObj());
            EXPECT_EQ(poly->m_nCount, r.count);
            EXPECT_EQ(poly->m_bCurve, r.mode == 13 ? 1 : 0);
        }
        Drop(frame);
    }
}

TEST_F(ObjectCreation, ALineKeepsItsDirectionAndItsEndsRelativeToItsFrame)
{
    Show({u"Line"}, 96, 100);
    const BPoint from = OnPage(3000, 3000);
    const BPoint to(from.x - 40, from.y + 30);
    CFrame* frame = Drag(4, {from, BPoint(from.x - 10, from.y + 5), to});
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_nType, CFrame::kLine);
    BPoint start = from;
    BPoint end = to;
    e().logical2Page(Page1(), start);
    e().logical2Page(Page1(), end);
    const auto* line = static_cast<CDrawLine*>(frame->getDrawObj());
    EXPECT_EQ(frame->m_rcFrame, BRect(end.x, start.y, start.x, end.y));
    EXPECT_EQ(line->m_ptStart, BPoint(start.x - end.x, 0));
    EXPECT_EQ(line->m_ptEnd, BPoint(0, end.y - start.y));
}

TEST_F(ObjectCreation, TapsAddPolygonPointsUntilTheLastIsTappedAgain)
{
    Show({u"Taps"}, 96, 100);
    const BPoint a = OnPage(2000, 3000);
    const BPoint b(a.x + 50, a.y);
    const BPoint c(a.x + 50, a.y + 50);
    e().editMode = 8;
    ASSERT_EQ(PressAt(a), 1);
    EXPECT_EQ(ReleaseAt(a), 0) << "the first tap's release keeps the press point only";
    for (const BPoint& p : {b, c}) {
        EXPECT_EQ(ReleaseAt(p), 0);
        EXPECT_EQ(e().penOp, 9);
    }
    EXPECT_EQ(ReleaseAt(c), 1);
    CFrame* frame = doc->frameSet.getFirstFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->m_nType, CFrame::kPoly);
    const auto* poly = static_cast<CDrawPoly*>(frame->getDrawObj());
    ASSERT_EQ(poly->m_nCount, 3);
    EXPECT_EQ(poly->m_pPoints[0], BPoint(0, 0));
    EXPECT_EQ(poly->m_bClosed, 0);
    EXPECT_EQ(poly->m_Brush.m_nForeColor, CDrawObj::kNoColour) << "an open polygon has no fill";
}

TEST_F(ObjectCreation, APieNeedsThreeDistinctTaps)
{
    Show({u"Pie"}, 96, 100);
    const BPoint start = OnPage(2000, 2000);
    const BPoint centre(start.x, start.y + 40);
    const BPoint end(start.x + 40, start.y + 40);
    e().editMode = 12;
    ASSERT_EQ(PressAt(start), 1);
    EXPECT_EQ(ReleaseAt(start), 0);
    EXPECT_EQ(ReleaseAt(centre), 0);
    EXPECT_EQ(ReleaseAt(centre), 0) << "a repeated tap adds nothing";
    EXPECT_EQ(ReleaseAt(end), 1);
    CFrame* frame = doc->frameSet.getFirstFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->m_nType, CFrame::kPie);
    const auto* pie = static_cast<CDrawPie*>(frame->getDrawObj());
    EXPECT_DOUBLE_EQ(pie->m_dStartAngle, 90);
    EXPECT_DOUBLE_EQ(pie->m_dEndAngle, 0);
    BPointArray two = Points({BPoint(0, 0), BPoint(100, 100)});
    EXPECT_EQ(e().makePieItem(Page1(), two, doc->grapAttDefault), nullptr);
}

// The makers alone: sizes kept or enlarged, a slide's tap, the arc's quadrant, a curve's
// Bezier chain, and nothing without a page.
TEST_F(ObjectCreation, MakersSizeTheirRectanglesByKind)
{
    Show({u"Makers"}, 96, 100);
    CGrapAttDefault& d = doc->grapAttDefault;
    CPage* page = Page1();
    const struct {
        const char* name;
        CFrame* (*make)(CCmdEngine&, CPage*, BPointArray&, CGrapAttDefault&);
        BRect expected;
    } rows[] = {
        {"box with its minimum",
         [](CCmdEngine& e, CPage* p, BPointArray& a, CGrapAttDefault& g) { return e.makeBoxItem(p, a, g, 1); },
         BRect(1000, 1000, 1050, 1050)},
        {"box without",
         [](CCmdEngine& e, CPage* p, BPointArray& a, CGrapAttDefault& g) { return e.makeBoxItem(p, a, g, 0); },
         BRect(1000, 1000, 1020, 1010)},
        {"ellipse",
         [](CCmdEngine& e, CPage* p, BPointArray& a, CGrapAttDefault& g) { return e.makeEllipseItem(p, a, g); },
         BRect(1000, 1000, 1050, 1050)},
        {"rounded",
         [](CCmdEngine& e, CPage* p, BPointArray& a, CGrapAttDefault& g) { return e.makeRoundRectItem(p, a, g); },
         BRect(1000, 1000, 1050, 1050)},
        {"line", [](CCmdEngine& e, CPage* p, BPointArray& a, CGrapAttDefault& g) { return e.makeLineItem(p, a, g); },
         BRect(1000, 1000, 1020, 1010)},
        {"arc", [](CCmdEngine& e, CPage* p, BPointArray& a, CGrapAttDefault& g) { return e.makeArcItem(p, a, g); },
         BRect(1000, 1000, 1020, 1010)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        BPointArray points = Points({BPoint(1020, 1010), BPoint(1000, 1000)});
        CFrame* frame = r.make(e(), page, points, d);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->m_rcFrame, r.expected);
        EXPECT_NE(frame->m_nID, 0);
        EXPECT_EQ(r.make(e(), nullptr, points, d), nullptr);
        delete frame;
    }
    BPointArray tap = Points({BPoint(500, 700), BPoint(500, 700)});
    CFrame* square = e().makeEllipseItem(page, tap, d);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->m_rcFrame, BRect(500, 700, 550, 750));
    delete square;
    doc->docFlags |= FennikDoc::kSlideDoc;
    square = e().makeEllipseItem(page, tap, d);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->m_rcFrame, BRect(500, 700, 1940, 2140)) << "a slide's tap is an inch square";
    delete square;
    doc->docFlags &= ~FennikDoc::kSlideDoc;

    BPointArray rounded = Points({BPoint(0, 0), BPoint(900, 900)});
    d.m_nRoundRate = 12;
    CFrame* frame = e().makeRoundRectItem(page, rounded, d);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(static_cast<CDrawRoundRect*>(frame->getDrawObj())->m_nRound, 12);
    delete frame;

    BPointArray upLeft = Points({BPoint(900, 900), BPoint(0, 0)});
    frame = e().makeArcItem(page, upLeft, d);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(static_cast<CDrawArc*>(frame->getDrawObj())->m_nQuadrant, 2);
    EXPECT_EQ(frame->getDrawObj()->m_Brush.m_nForeColor, CDrawObj::kNoColour) << "an arc has no fill";
    delete frame;
}

TEST_F(ObjectCreation, ACurveThroughNPointsStoresTheirBezierChainRelativeToItsBounds)
{
    Show({u"Curve"}, 96, 100);
    BPointArray points = Points({BPoint(1000, 1000), BPoint(1600, 400), BPoint(2200, 1000), BPoint(2800, 400)});
    CFrame* frame = e().makePolygonItem(Page1(), points, 0, 1, doc->grapAttDefault);
    ASSERT_NE(frame, nullptr);
    const auto* poly = static_cast<CDrawPoly*>(frame->getDrawObj());
    ASSERT_EQ(poly->m_nCount, 10);
    EXPECT_EQ(poly->m_bCurve, 1);
    // The chain passes through every input point at 0, 3, 6 and 9.
    for (int i = 0; i < 4; ++i) {
        const BPoint p = points.point(static_cast<uint32_t>(i));
        EXPECT_EQ(poly->m_pPoints[3 * i], BPoint(p.x - frame->m_rcFrame.left, p.y - frame->m_rcFrame.top)) << i;
    }
    // The control point before the last point lies halfway from it to the one after the
    // point before it.
    const BPoint afterInner = poly->m_pPoints[7];
    const BPoint last = poly->m_pPoints[9];
    // (Halved before the points are made relative to the bounds: within a twip.)
    EXPECT_NEAR(poly->m_pPoints[8].x, (last.x + afterInner.x) / 2.0, 1.0);
    EXPECT_NEAR(poly->m_pPoints[8].y, (last.y + afterInner.y) / 2.0, 1.0);
    int32_t minX = 0;
    int32_t minY = 0;
    for (int i = 0; i < poly->m_nCount; ++i) {
        minX = std::min(minX, poly->m_pPoints[i].x);
        minY = std::min(minY, poly->m_pPoints[i].y);
    }
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(minY, 0);
    delete frame;
    // Two points are copied as they stand, without a chain.
    BPointArray two = Points({BPoint(10, 20), BPoint(30, 5)});
    frame = e().makePolygonItem(Page1(), two, 1, 1, doc->grapAttDefault);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(static_cast<CDrawPoly*>(frame->getDrawObj())->m_nCount, 2);
    EXPECT_EQ(static_cast<CDrawPoly*>(frame->getDrawObj())->m_bCurve, 0);
    delete frame;
}

// Each heap request of a pen-made object refused in turn: the object is made whole or not
// at all (nothing left in the document's lists, the selection or the text), and the pen
// operation is over.
TEST_F(ObjectCreation, EveryRefusedRequestOfACreationLeavesTheDocumentAsItWas)
{
    Show({u"Refusals under the box"}, 96, 100);
    const BPoint from = OnPage(2000, 3000);
    const std::string text = Dump();
    CFrame* made = nullptr;
    for (const int mode : {5, 9}) {
        SCOPED_TRACE(mode);
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] { made = nullptr; };
        sweep.operation = [&] {
            if (mode == 9) {
                e().editMode = 9;
                PressAt(from);
                ReleaseAt(from);
                ReleaseAt(BPoint(from.x + 30, from.y));
                ReleaseAt(BPoint(from.x + 30, from.y + 30));
                made = ReleaseAt(BPoint(from.x + 30, from.y + 30)) == 1 ? doc->frameSet.getFirstFrame() : nullptr;
            } else {
                made = Drag(mode, {from, BPoint(from.x + 40, from.y + 40)});
            }
        };
        sweep.check = [&] {
            EXPECT_EQ(e().penOp, 0);
            if (made == nullptr) {
                EXPECT_EQ(FloatingCount(), 0);
                EXPECT_EQ(doc->frameSet.count(), 0);
                EXPECT_EQ(Dump(), text);
                EXPECT_EQ(doc->undoEngine.undoStack.count(), 0) << "no creation is recorded";
                return;
            }
            // Only the band's drawing was refused: the object stands whole, recorded.
            ASSERT_EQ(doc->undoEngine.undoStack.count(), 1);
            EXPECT_EQ(doc->undoEngine.undoStack.peek()->kind, kUndoCreateFrame);
            EXPECT_EQ(FloatingCount(), 1);
            EXPECT_EQ(doc->frameSet.getFirstFrame(), made);
            EXPECT_NE(Dump(), text) << "its anchor stands in the text";
        };
        sweep.release = [&] {
            e().penOp = 0;
            e().mouse.init();
            EXPECT_EQ(made != nullptr, doc->frameSet.count() == 1);
            if (made != nullptr) {
                Drop(made);
            }
            doc->undoEngine.resetUndoData();
        };
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 10);
        EXPECT_EQ(Dump(), text);
    }
}

// A command makes its object at a default size: at a screen point (its top-left), or centred
// in what the screen shows of the current page; either way kept on the paper.
TEST_F(ObjectCreation, ADirectObjectTakesItsDefaultSizeOnThePaper)
{
    Show({u"Direct"}, 96, 100);
    CPage* page = Page1();
    const int32_t paperWidth = page->m_paper.m_nWidth;
    ASSERT_EQ(e().directCreateObject(7, -1, nullptr), 1);
    CFrame* centred = doc->frameSet.getFirstFrame();
    ASSERT_NE(centred, nullptr);
    BRect paper(0, 0, paperWidth, page->m_paper.m_nHeight);
    e().page2Logical(page, paper);
    const BRect client = e().getClientArea();
    BPoint middle((std::max(paper.left, client.left) + std::min(paper.right, client.right)) / 2,
                  (std::max(paper.top, client.top) + std::min(paper.bottom, client.bottom)) / 2);
    e().logical2Page(page, middle);
    EXPECT_EQ(centred->m_rcFrame, BRect(middle.x - 720, middle.y - 720, middle.x + 720, middle.y + 720));
    EXPECT_EQ(centred->m_nType, CFrame::kEllipse);
    EXPECT_EQ(e().editMode, CCmdEngine::kArrowMode);
    Drop(centred);

    const struct {
        int code;
        int32_t x;
        int type;
        int32_t width;
    } rows[] = {{5, 2000, CFrame::kRect, 1440},
                {4, 2000, CFrame::kLine, 1440},
                {10, 2000, CFrame::kArc, 1440},
                {9, 2000, CFrame::kPoly, 2880},
                {5, paperWidth - 100, CFrame::kRect, 1440},
                {9, paperWidth - 100, CFrame::kPoly, 2880}};
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::Message() << "code " << r.code << " at " << r.x);
        const BPoint at = OnPage(r.x, 3000);
        BPoint twips = at;
        e().logical2Page(page, twips);
        ASSERT_EQ(e().directCreateObject(r.code, -1, &at), 1);
        CFrame* frame = doc->frameSet.getFirstFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->m_nType, r.type);
        const int32_t left = std::min(twips.x, paperWidth - r.width);
        EXPECT_EQ(frame->m_rcFrame.right - frame->m_rcFrame.left, r.width);
        EXPECT_EQ(frame->m_rcFrame.top, twips.y);
        EXPECT_EQ(frame->m_rcFrame.bottom, twips.y + 1440);
        EXPECT_LE(frame->m_rcFrame.right, paperWidth);
        EXPECT_EQ(frame->m_rcFrame.left, left) << "an object whose right edge is the paper's stays there";
        Drop(frame);
    }
    // The quarter pie of the default square runs from 12 to 3 o'clock.
    const BPoint at = OnPage(2000, 3000);
    ASSERT_EQ(e().directCreateObject(12, -1, &at), 1);
    const auto* pie = static_cast<CDrawPie*>(doc->frameSet.getFirstFrame()->getDrawObj());
    EXPECT_DOUBLE_EQ(pie->m_dStartAngle, 90);
    EXPECT_DOUBLE_EQ(pie->m_dEndAngle, 0);
    Drop(doc->frameSet.getFirstFrame());
    EXPECT_EQ(FloatingCount(), 0);
}

// An object given a point past any edge of the paper is moved back onto it, its size kept:
// the left and top edge become 0, the right and bottom edge the paper's.
TEST_F(ObjectCreation, ADirectObjectPastEachPaperEdgeIsMovedBackOntoIt)
{
    Show({u"Edges"}, 96, 100);
    CPage* page = Page1();
    const int32_t w = page->m_paper.m_nWidth;
    const int32_t h = page->m_paper.m_nHeight;
    const struct {
        const char* edge;
        int32_t x, y;
        BRect want;
    } rows[] = {{"left", -600, 3000, BRect(0, 3000, 1440, 4440)},
                {"top", 2000, -600, BRect(2000, 0, 3440, 1440)},
                {"right", w - 100, 3000, BRect(w - 1440, 3000, w, 4440)},
                {"bottom", 2000, h - 100, BRect(2000, h - 1440, 3440, h)},
                {"top left", -600, -600, BRect(0, 0, 1440, 1440)},
                {"bottom right", w - 100, h - 100, BRect(w - 1440, h - 1440, w, h)}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.edge);
        // The screen point of the page point, its twips as the view gives them back.
        BPoint at = OnPage(r.x, r.y);
        BPoint twips = at;
        e().logical2Page(page, twips);
        BRect want = r.want;
        if (r.x == 2000) {
            want.left = twips.x;
            want.right = twips.x + 1440;
        }
        if (r.y == 3000) {
            want.top = twips.y;
            want.bottom = twips.y + 1440;
        }
        ASSERT_EQ(e().directCreateObject(5, -1, &at), 1);
        CFrame* frame = doc->frameSet.getFirstFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->m_rcFrame, want);
        Drop(frame);
    }
}

// A text box comes with its insets and the caret in it; a preset shape is a text box that
// carries the shape, its text centred inside the shape's text rectangle; a preset type the
// factory does not know makes nothing. Both directly and by the pen.
TEST_F(ObjectCreation, TextBoxesAndPresetShapesAreMadeDirectlyAndByThePen)
{
    Show({u"Boxes"}, 96, 100);
    ASSERT_EQ(e().directCreateObject(2, -1, nullptr), 1);
    CFrame* box = doc->frameList.getLast();
    ASSERT_EQ(box->m_nType, CFrame::kTextBox);
    // Centred as a 501 by 613 box; its width then follows its text.
    CPage* page = Page1();
    BRect paper(0, 0, page->m_paper.m_nWidth, page->m_paper.m_nHeight);
    e().page2Logical(page, paper);
    const BRect client = e().getClientArea();
    BPoint middle((std::max(paper.left, client.left) + std::min(paper.right, client.right)) / 2,
                  (std::max(paper.top, client.top) + std::min(paper.bottom, client.bottom)) / 2);
    e().logical2Page(page, middle);
    EXPECT_EQ(box->m_rcFrame.left, middle.x - 501 / 2);
    EXPECT_EQ(box->m_rcFrame.top, middle.y - 613 / 2);
    EXPECT_EQ(box->m_rcInner, BRect(141, 73, 141, 73));
    EXPECT_TRUE(box->heightFollowsText());
    EXPECT_TRUE(box->widthFollowsText());
    EXPECT_EQ(box->getShape(), nullptr);
    EXPECT_EQ(e().editMode, CCmdEngine::kTextEditMode) << "the caret goes into a new text box";
    EXPECT_EQ(e().caret.frame, box);
    EXPECT_EQ(doc->frameSet.count(), 0);
    ASSERT_EQ(doc->undoEngine.undoStack.count(), 1);
    EXPECT_EQ(doc->undoEngine.undoStack.peek()->kind, kUndoCreateFrame);
    ASSERT_EQ(e().OnUndo(nullptr), 1);
    EXPECT_EQ(FloatingCount(), 0);
    EXPECT_EQ(e().caret.frame, nullptr) << "no caret stays in a box taken out";

    const BPoint at = OnPage(2000, 3000);
    ASSERT_EQ(e().directCreateObject(14, 5, &at), 1);
    CFrame* preset = doc->frameSet.getFirstFrame();
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->m_nType, CFrame::kTextBox);
    ASSERT_NE(preset->getShape(), nullptr);
    EXPECT_EQ(preset->verticalAlign(), 1);
    EXPECT_FALSE(preset->heightFollowsText());
    EXPECT_FALSE(preset->widthFollowsText());
    const BRect text = preset->getShape()->getTextRect(preset->m_rcFrame);
    const BRect& r = preset->m_rcFrame;
    EXPECT_EQ(preset->m_rcInner,
              BRect(text.left - r.left, text.top - r.top, r.right - text.right, r.bottom - text.bottom));
    EXPECT_EQ(doc->paraAttArray.getAttr(preset->getFirstLine()->m_nParaAttrID)->alignment(), 2);
    EXPECT_EQ(e().editMode, CCmdEngine::kArrowMode);
    Drop(preset);
    EXPECT_EQ(e().directCreateObject(3, 20000, &at), 0) << "no such preset";
    EXPECT_EQ(FloatingCount(), 0);

    // By the pen: a tap makes a box whose width follows its text, a drag one of the drawn size.
    CFrame* tapped = PenTextBox({at, at});
    ASSERT_NE(tapped, nullptr);
    EXPECT_TRUE(tapped->widthFollowsText());
    CFrame* dragged = PenTextBox({at, BPoint(at.x + 80, at.y + 40)});
    ASSERT_NE(dragged, nullptr);
    EXPECT_FALSE(dragged->widthFollowsText());
    EXPECT_EQ(dragged->m_rcFrame.right - dragged->m_rcFrame.left, e().distanceLogical2DocX(80));
    e().shapeParam = 5;
    CFrame* drawn = PenDrag(14, {at, BPoint(at.x + 80, at.y + 40)});
    ASSERT_NE(drawn, nullptr);
    EXPECT_NE(drawn->getShape(), nullptr);
}

// A refused heap request at any step of making a text box or a preset shape leaves no
// frame, no history entry and the text as it was; an answered run leaves both whole.
TEST_F(ObjectCreation, ARefusedRequestMakesNoTextBoxAndNoPresetShape)
{
    Show({u"Refusals"}, 96, 100);
    const std::string text = Dump();
    const BPoint at = OnPage(2000, 3000);
    for (const int code : {2, 14}) {
        SCOPED_TRACE(code);
        int made = 0;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] { made = 0; };
        sweep.operation = [&] { made = e().directCreateObject(code, 5, &at); };
        sweep.check = [&] {
            EXPECT_EQ(FloatingCount(), made);
            EXPECT_EQ(doc->undoEngine.undoStack.count(), made);
            if (made == 0) {
                EXPECT_EQ(Dump(), text);
                EXPECT_EQ(e().caret.frame, nullptr);
            }
        };
        sweep.release = [&] {
            if (made != 0) {
                ASSERT_EQ(e().OnUndo(nullptr), 1);
            }
            doc->undoEngine.resetUndoData();
            e().caret.init();
            e().setArrowMode();
            e().mouse.init();
        };
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 5);
        EXPECT_EQ(Dump(), text);
    }
}

// Through the editor's pen entries: a polygon takes one point a tap, its presses ignored
// while the taps run, and a drag released beside the pages ends the gesture, so that the
// next press starts an object again instead of being refused for good.
TEST_F(ObjectCreation, ThePenEntriesTapAPolygonAndEndADragReleasedBesideThePages)
{
    Show({u"Taps"}, 96, 100);
    const BPoint a = OnPage(2000, 3000);
    const BPoint b(a.x + 40, a.y);
    const BPoint c(a.x + 40, a.y + 30);
    e().editMode = 9;
    for (const BPoint& p : {a, b, c, c}) {
        e().OnLButtonDown(&painter, painter.dc, 0, 0, Px(p.x), Px(p.y));
        EXPECT_EQ(e().penOp, 9) << "no pan starts in a drawing mode";
        e().OnLButtonUp(&painter, painter.dc, 0, Px(p.x), Px(p.y));
    }
    CFrame* polygon = doc->frameSet.getFirstFrame();
    ASSERT_NE(polygon, nullptr);
    ASSERT_EQ(polygon->m_nType, CFrame::kPoly);
    auto* poly = static_cast<CDrawPoly*>(polygon->getDrawObj());
    EXPECT_EQ(poly->m_nCount, 3);
    EXPECT_EQ(poly->m_bClosed, 1);
    EXPECT_EQ(e().penOp, 0);
    EXPECT_EQ(e().editMode, CCmdEngine::kArrowMode);

    const int before = FloatingCount();
    e().editMode = 5;
    e().OnLButtonDown(&painter, painter.dc, 0, 0, Px(a.x), Px(a.y + 200));
    e().OnMouseMove(&painter, painter.dc, 0, Px(a.x + 30), Px(a.y + 230));
    ASSERT_EQ(e().getPageOfCurScrPos(BPoint(a.x, 32000), 1), nullptr);
    e().OnLButtonUp(&painter, painter.dc, 0, Px(a.x), 32000);
    EXPECT_EQ(e().penOp, 0);
    EXPECT_EQ(e().redraw, 1) << "the band is taken off";
    EXPECT_EQ(FloatingCount(), before) << "nothing is made off the pages";
    EXPECT_NE(PenDrag(5, {BPoint(a.x, a.y + 200), BPoint(a.x + 30, a.y + 230)}), nullptr);
    EXPECT_EQ(FloatingCount(), before + 1);
}

// Each creation is one undo step: undo takes the object out and gives back the page stream
// byte for byte, redo puts the same object back and gives back the stream it made; all of
// them undone and redone in turn, twice over.
TEST_F(ObjectCreation, UndoTakesEachCreatedObjectOutAndRedoPutsItBack)
{
    Show({u"Undo the drawing", u"of three objects"}, 96, 100);
    std::vector<std::string> streams{Stream()};
    std::vector<int32_t> ids;
    const BPoint from = OnPage(2000, 3000);
    ASSERT_NE(PenDrag(7, {from, BPoint(from.x + 50, from.y + 30)}), nullptr);
    ids.push_back(doc->frameList.getLast()->m_nID);
    streams.push_back(Stream());
    e().editMode = 9;
    for (const BPoint& p :
         {from, BPoint(from.x + 60, from.y), BPoint(from.x + 60, from.y + 60), BPoint(from.x + 60, from.y + 60)}) {
        e().OnLButtonDown(&painter, painter.dc, 0, 0, Px(p.x), Px(p.y));
        e().OnLButtonUp(&painter, painter.dc, 0, Px(p.x), Px(p.y));
    }
    ids.push_back(doc->frameList.getLast()->m_nID);
    streams.push_back(Stream());
    const BPoint at = OnPage(5000, 6000);
    ASSERT_EQ(e().directCreateObject(5, -1, &at), 1);
    ids.push_back(doc->frameList.getLast()->m_nID);
    streams.push_back(Stream());
    ASSERT_EQ(FloatingCount(), 3);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (int i = 3; i > 0; --i) {
            ASSERT_EQ(e().OnUndo(nullptr), 1);
            EXPECT_EQ(FloatingCount(), i - 1);
            EXPECT_EQ(CTextProc::findObjectWithID(doc, ids[i - 1]), nullptr);
            EXPECT_EQ(doc->frameSet.count(), 0) << "no selection keeps a frame out of the document";
            EXPECT_EQ(Stream(), streams[i - 1]) << "after undoing creation " << i;
        }
        EXPECT_EQ(doc->undoEngine.isUndoAvailable(), 0);
        for (int i = 1; i <= 3; ++i) {
            ASSERT_EQ(e().OnRedo(nullptr), 1);
            EXPECT_EQ(FloatingCount(), i);
            EXPECT_EQ(doc->frameList.getLast()->m_nID, ids[i - 1]) << "the same frame, at its place";
            EXPECT_EQ(Stream(), streams[i]) << "after redoing creation " << i;
        }
    }
}

// Every kind of creation at each zoom, by the pen and directly: undo all gives back the
// page stream and the plain-text export of the document before them byte for byte, redo
// all those of the document after them, twice over.
TEST_F(ObjectCreation, UndoAllAndRedoAllOverEveryCreationKindAtEachZoom)
{
    base_testing::ScratchFolder folder;
    const std::string txt = folder.path() + "/doc.txt";
    auto state = [&] {
        EXPECT_EQ(doc->doExportText(BString::fromLatin1(txt.c_str())), 1);
        std::ifstream in(txt, std::ios::binary);
        return Stream() + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (const int32_t zoom : {50, 100, 200}) {
        SCOPED_TRACE(::testing::Message() << zoom << " %");
        Show({u"First paragraph", u"", u"Third paragraph"}, 96, zoom);
        const std::string before = state();
        const BPoint a = OnPage(2000, 3000);
        auto taps = [&](int mode, std::initializer_list<BPoint> points) {
            e().editMode = mode;
            for (const BPoint& p : points) {
                e().OnLButtonDown(&painter, painter.dc, 0, 0, Px(p.x), Px(p.y));
                e().OnLButtonUp(&painter, painter.dc, 0, Px(p.x), Px(p.y));
            }
            return e().penOp == 0 && doc->frameSet.getFirstFrame() != nullptr;
        };
        const BPoint b(a.x + 30, a.y + 20);
        const BPoint c(a.x + 10, a.y + 45);
        ASSERT_NE(PenDrag(4, {a, b}), nullptr);
        ASSERT_NE(PenDrag(10, {a, c}), nullptr);
        ASSERT_TRUE(taps(9, {a, b, c, c}));
        ASSERT_TRUE(taps(11, {a, b, c, BPoint(a.x + 50, a.y), BPoint(a.x + 50, a.y)}));
        ASSERT_TRUE(taps(12, {a, b, c}));
        e().shapeParam = 5;
        ASSERT_NE(PenDrag(3, {a, BPoint(a.x + 40, a.y + 40)}), nullptr);
        ASSERT_NE(PenTextBox({b, BPoint(b.x + 60, b.y + 30)}), nullptr);
        e().caret.init();
        ASSERT_EQ(e().directCreateObject(13, -1, nullptr), 1);
        doc->tableEngine.newTableRows = 2;
        doc->tableEngine.newTableCols = 3;
        ASSERT_NE(e().eventCreateTable(Page1(), BRect(1000, 6000, 7000, 6600)), nullptr);
        // A picture at the caret in the empty paragraph.
        CLine* empty = doc->getFirstLine()->getNext();
        ASSERT_EQ(empty->getCharNum(), 1);
        e().caret.update(empty, 0, CCaret::kCaret, 0, 0);
        ASSERT_EQ(e().placeImage(new CImageObject(), nullptr, nullptr, nullptr, 1, -99999, 0), 1);
        e().caret.init();
        const std::string after = state();
        ASSERT_NE(after, before);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            int undone = 0;
            while (doc->undoEngine.isUndoAvailable() != 0 && e().OnUndo(nullptr) == 1) {
                ++undone;
            }
            EXPECT_EQ(undone, 10);
            EXPECT_EQ(state(), before) << "after undo all";
            for (int i = 0; i < undone; ++i) {
                ASSERT_EQ(e().OnRedo(nullptr), 1) << "redo " << i;
            }
            EXPECT_EQ(state(), after) << "after redo all";
        }
        // The next zoom's document starts without these frames.
        while (doc->undoEngine.isUndoAvailable() != 0 && e().OnUndo(nullptr) == 1) {
        }
        doc->undoEngine.resetUndoData();
        ASSERT_EQ(FloatingCount(), 0);
    }
}

// A refused heap request while a creation is undone or redone leaves the document as it
// stood before that step: the object there or not, never half of it.
TEST_F(ObjectCreation, ARefusedRequestWhileUndoingOrRedoingACreationChangesNothing)
{
    Show({u"History under refusals"}, 96, 100);
    const BPoint from = OnPage(2000, 3000);
    // The stream, not the text: each fresh object takes a new id, which its anchor carries.
    const std::string without = Stream();
    ASSERT_NE(PenDrag(7, {from, BPoint(from.x + 50, from.y + 30)}), nullptr);
    const std::string with = Stream();
    for (const bool undoing : {true, false}) {
        SCOPED_TRACE(undoing ? "undo" : "redo");
        int result = 0;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            result = 0;
            if (!undoing) {
                ASSERT_EQ(e().OnUndo(nullptr), 1);
            }
        };
        sweep.operation = [&] { result = undoing ? e().OnUndo(nullptr) : e().OnRedo(nullptr); };
        sweep.check = [&] {
            const bool present = FloatingCount() == 1;
            EXPECT_EQ(present, undoing != (result == 1));
            EXPECT_EQ(Stream(), present ? with : without);
        };
        sweep.release = [&] {
            // Back to the object made and recorded, as a fresh drag leaves it.
            if (FloatingCount() == 1) {
                Drop(doc->frameList.getLast());
            }
            doc->undoEngine.resetUndoData();
            e().mouse.init();
            ASSERT_NE(PenDrag(7, {from, BPoint(from.x + 50, from.y + 30)}), nullptr);
        };
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    }
}

// A created object undone gives back the page stream of the document before it byte for
// byte however often it is made again; and what each undo and redo leaves is laid out
// already: one more layout pass writes the same stream. A save taken while the object
// stood must not linger in the next save, and no caret may stay in the text of an object
// taken out (the record owns it, and drops it with the history).
TEST_F(ObjectCreation, ACreationMadeAndUndoneAgainAndAgainGivesTheSameStreamBack)
{
    const std::u16string pasted = u"hello slide";
    const struct {
        const char* name;
        bool slide;
        std::function<CFrame*()> make;
    } rows[] = {
        {"text pasted on a slide without a caret", true,
         [&] {
             e().caret.init();
             EXPECT_EQ(e().OnEditPaste(nullptr, reinterpret_cast<const uint16_t*>(pasted.data()), 0,
                                       static_cast<int>(pasted.size())),
                       1);
             return doc->frameList.getLast();
         }},
        {"a text box drawn by the pen and typed into", false,
         [&] {
             const BPoint at = OnPage(2000, 3000);
             CFrame* box = PenTextBox({at, BPoint(at.x + 90, at.y + 40)});
             Type(u"boxed");
             return box;
         }},
        {"a preset shape drawn by the pen", false,
         [&] {
             const BPoint at = OnPage(2000, 3000);
             e().shapeParam = 5;
             return PenDrag(14, {at, BPoint(at.x + 80, at.y + 40)});
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Show({u"Under the new object", u"and a second paragraph"}, 96, 100);
        if (row.slide) {
            doc->docFlags |= FennikDoc::kSlideDoc;
        }
        doc->undoEngine.resetUndoData();
        const std::string before = SettledStream("before");
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(::testing::Message() << "made " << n << " times");
            CFrame* made = row.make();
            ASSERT_NE(made, nullptr);
            const std::string with = SettledStream("made");
            ASSERT_NE(with, before);
            for (int round = 0; round < 2; ++round) {
                int steps = 0;
                while (doc->undoEngine.isUndoAvailable() != 0) {
                    ASSERT_EQ(e().OnUndo(nullptr), 1);
                    ++steps;
                    SettledStream("undone");
                }
                EXPECT_EQ(SettledStream("all undone"), before);
                EXPECT_FALSE(CaretIn(made)) << "the caret left the object taken out";
                for (int i = 0; i < steps; ++i) {
                    ASSERT_EQ(e().OnRedo(nullptr), 1);
                    SettledStream("redone");
                }
                EXPECT_EQ(SettledStream("all redone"), with);
            }
            while (doc->undoEngine.isUndoAvailable() != 0) {
                ASSERT_EQ(e().OnUndo(nullptr), 1);
            }
            // Made anew from a plain caret or none, as the user comes back to it.
            e().setArrowMode();
            e().caret.init();
        }
        doc->docFlags &= ~FennikDoc::kSlideDoc;
    }
}

// With undo off, a creation records nothing and is made all the same.
TEST_F(ObjectCreation, ACreationWithUndoOffRecordsNothing)
{
    Show({u"No history"}, 96, 100);
    AppStatic().noUndo = 1;
    const BPoint from = OnPage(2000, 3000);
    CFrame* made = PenDrag(5, {from, BPoint(from.x + 50, from.y + 30)});
    AppStatic().noUndo = 0;
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(doc->undoEngine.undoStack.count(), 0);
}

}  // namespace
}  // namespace wordproc_testing
