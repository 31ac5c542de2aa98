// The makers of new drawing frames: each turns page points (twips) into a frame of its kind
// on the page with the document's default attributes, neither positioned nor selected.
// A maker that cannot get memory leaves nothing behind: the frame it made is deleted with
// its object and its id.
#include <algorithm>
#include <memory>

#include "ebase/bpointarray.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/drawing/draw_arc.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_pie.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

// A tap in a slide document makes an object of this size from the tapped point.
constexpr int32_t kSlideTapObjectSize = 1440;
// Ellipses, rounded rectangles and (on request) boxes are never made smaller than this.
constexpr int32_t kMinimumCreatedSide = 50;
constexpr uint8_t kFrameAnchorBits = 0x03;

BRect CreationSpan(const BPointArray& points)
{
    BRect rect(points.point(0), points.point(1));
    rect.NormalizeRect();
    return rect;
}

}  // namespace

CFrame* CCmdEngine::newDrawingFrame(CPage* page, int type, CDrawObj* object, const BRect& rect)
{
    // Held until the frame holds it, the frame until it is whole: an unwinding frees both.
    std::unique_ptr<CDrawObj> held(object);
    if (held == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CFrame> frame(new CFrame());
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_nType = static_cast<uint8_t>(type);
    frame->setDrawObj(held.release());
    if (document == nullptr || document->assignFrameId(frame.get()) == 0 ||
        object->CGrapAtt::setData(defaultAtts()) == 0) {
        return nullptr;
    }
    frame->m_nOrgID = frame->m_nID;
    frame->m_nPageNum = page->m_nPageNum;
    frame->setPage(page, 0);
    frame->m_rcFrame = rect;
    return frame.release();
}

CGrapAttDefault& CCmdEngine::defaultAtts() const { return document->grapAttDefault; }

BRect CCmdEngine::creationRect(const BPointArray& points, int minimumSize) const
{
    BRect rect = CreationSpan(points);
    if (document != nullptr && document->isSlideDoc() && rect.left == rect.right && rect.top == rect.bottom) {
        rect.right = rect.left + kSlideTapObjectSize;
        rect.bottom = rect.top + kSlideTapObjectSize;
    }
    if (minimumSize != 0) {
        rect.right = std::max(rect.right, rect.left + kMinimumCreatedSide);
        rect.bottom = std::max(rect.bottom, rect.top + kMinimumCreatedSide);
    }
    return rect;
}

CFrame* CCmdEngine::makeLineItem(CPage* page, BPointArray& points, CGrapAttDefault&)
{
    if (page == nullptr || points.count() < 2) {
        return nullptr;
    }
    const BRect rect = creationRect(points, 0);
    auto* line = new CDrawLine();
    CFrame* frame = newDrawingFrame(page, CFrame::kLine, line, rect);
    if (frame != nullptr) {
        const BPoint origin(rect.left, rect.top);
        const BPoint start = points.point(0);
        const BPoint end = points.point(1);
        line->setCoordinate(BPoint(start.x - origin.x, start.y - origin.y), BPoint(end.x - origin.x, end.y - origin.y));
    }
    return frame;
}

CFrame* CCmdEngine::makeRoundedItem(CPage* page, BPointArray& points, int32_t rounding, int minimumSize)
{
    if (page == nullptr || points.count() < 2) {
        return nullptr;
    }
    auto* box = new CDrawRoundRect();
    CFrame* frame = newDrawingFrame(page, CFrame::kRect, box, creationRect(points, minimumSize));
    if (frame != nullptr) {
        box->m_nRound = rounding;
        box->setArrowStyle(0);
    }
    return frame;
}

CFrame* CCmdEngine::makeBoxItem(CPage* page, BPointArray& points, CGrapAttDefault&, int minimumSize)
{
    return makeRoundedItem(page, points, 0, minimumSize);
}

CFrame* CCmdEngine::makeRoundRectItem(CPage* page, BPointArray& points, CGrapAttDefault& defaults)
{
    return makeRoundedItem(page, points, defaults.m_nRoundRate, 1);
}

CFrame* CCmdEngine::makeEllipseItem(CPage* page, BPointArray& points, CGrapAttDefault&)
{
    if (page == nullptr || points.count() < 2) {
        return nullptr;
    }
    auto* ellipse = new CDrawEllipse();
    CFrame* frame = newDrawingFrame(page, CFrame::kEllipse, ellipse, creationRect(points, 1));
    if (frame != nullptr) {
        ellipse->setArrowStyle(0);
    }
    return frame;
}

CFrame* CCmdEngine::makeArcItem(CPage* page, BPointArray& points, CGrapAttDefault&)
{
    if (page == nullptr || points.count() < 2) {
        return nullptr;
    }
    auto* arc = new CDrawArc();
    CFrame* frame = newDrawingFrame(page, CFrame::kArc, arc, creationRect(points, 0));
    if (frame != nullptr) {
        arc->m_nQuadrant = CDrawArc::calcDirection(points.point(0), points.point(1));
        arc->setAttr();
    }
    return frame;
}

CFrame* CCmdEngine::makePieItem(CPage* page, BPointArray& points, CGrapAttDefault&)
{
    if (page == nullptr || points.count() != 3) {
        return nullptr;
    }
    auto* pie = new CDrawPie();
    if (pie == nullptr) {
        return nullptr;
    }
    const BRect rect = pie->setAngleGetBoundary(points.point(0), points.point(2), points.point(1));
    CFrame* frame = newDrawingFrame(page, CFrame::kPie, pie, rect);
    if (frame != nullptr) {
        pie->setArrowStyle(0);
    }
    return frame;
}

// The Bezier chain through the points: P0, the control after it, then before, at and after
// every inner point, then the control before the last point and the last point.
int CCmdEngine::curveChain(const BPointArray& points, BPointArray& chain)
{
    const int n = static_cast<int>(points.count());
    BPoint around[3];
    CDrawPoly::makeControlPoints(points.point(0), points.point(1), points.point(2), around, 1);
    if (chain.addPoints(2, points.point(0).x, points.point(0).y, around[0].x, around[0].y) == 0) {
        return 0;
    }
    for (int i = 1; i <= n - 2; ++i) {
        if (i > 1) {
            CDrawPoly::makeControlPoints(points.point(i - 1), points.point(i), points.point(i + 1), around, 0);
        }
        const BPoint at = points.point(i);
        if (chain.addPoints(3, around[1].x, around[1].y, at.x, at.y, around[2].x, around[2].y) == 0) {
            return 0;
        }
    }
    const BPoint last = points.point(n - 1);
    const BPoint before = CDrawPoly::makeControlPoints(last.x, last.y, around[2].x, around[2].y, nullptr);
    return chain.addPoints(2, before.x, before.y, last.x, last.y);
}

CFrame* CCmdEngine::makePolygonItem(CPage* page, BPointArray& points, int closed, int curve, CGrapAttDefault&)
{
    if (page == nullptr || points.count() == 0) {
        return nullptr;
    }
    BPointArray stored;
    const bool bezier = curve != 0 && points.count() >= 3;
    if (bezier ? curveChain(points, stored) == 0 : stored.Copy(0, points, 0, points.count()) == 0) {
        return nullptr;
    }
    const BRect rect = CDrawObj::calcBoundary(stored.at(0), static_cast<int>(stored.count()));
    stored.translate(-rect.left, -rect.top);
    std::unique_ptr<CDrawPoly> held(new CDrawPoly());
    if (held != nullptr && held->setPoints(stored.at(0), static_cast<int>(stored.count())) == 0) {
        return nullptr;
    }
    CDrawPoly* poly = held.get();
    CFrame* frame = newDrawingFrame(page, CFrame::kPoly, held.release(), rect);
    if (frame != nullptr) {
        poly->m_bClosed = static_cast<uint8_t>(closed != 0);
        poly->m_bCurve = static_cast<uint8_t>(bezier);
        poly->setAttr();
    }
    return frame;
}

void CCmdEngine::setPositionOfFrame(CPage* page, CFrame* frame, int anchorKind, int positionKind, int32_t listPosition)
{
    if (page == nullptr || frame == nullptr || document == nullptr) {
        return;
    }
    frame->m_nHorzRel = frame->m_nVertRel = static_cast<uint8_t>(positionKind);
    frame->m_flags[1] = static_cast<uint8_t>((frame->m_flags[1] & ~kFrameAnchorBits) | (anchorKind & kFrameAnchorBits));
    const bool master = document->masterPages.indexOf(page) > 0;
    (master ? document->masterFrameList : document->frameList).insertAtTail(frame, listPosition);
    frame->makeAnchorNode();
    frame->recalcOrgDistOfFrame();
    if (frame->m_pAnchorLine != nullptr) {
        CTextProc::arrangeAndExpandFrame(document, frame->m_pAnchorLine, frame->m_pAnchorLine, 0, 0);
    }
}
