// The resize and rotation drags: a press on a handle starts pen operation 7 (or 18), each
// move erases the outline drawn last (exclusive or) and draws the new one, and the release
// applies the change with undo.
#include <algorithm>

#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "resize_origins.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/draw_unit.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace {

constexpr int32_t kGuideXorRop = 7;
constexpr int32_t kGuideDash = 2;
constexpr uint32_t kGuideWhite = 0xFFFFFF;
constexpr uint8_t kGuideEngineRedraw = 18;
constexpr uint8_t kResizeFullRedraw = 1;

bool MayStartResizeOrRotation(int editMode, int32_t penOp, const CMouse& m)
{
    return editMode == CCmdEngine::kArrowMode && (penOp == 0 || penOp == 2) && m.frame != nullptr && m.page != nullptr;
}

// The table cell whose text holds the frame's anchor.
CFrame* AnchorCellOfFrame(const CFrame* frame)
{
    CFrame* holder = frame->m_pAnchorLine != nullptr ? frame->m_pAnchorLine->getFrame() : nullptr;
    return holder != nullptr && holder->m_nType == CFrame::kCell ? holder : nullptr;
}

// The resize or rotation under way from the press: no outline shown yet, the engine drawing
// its guides from here on.
int BeginGuideGesture(CCmdEngine& engine, CMouse& m, int32_t op)
{
    m.bandShown = 0;
    engine.prevPenOp = engine.penOp;
    engine.penOp = op;
    engine.redraw = kGuideEngineRedraw;
    return 1;
}

BPoint ClippedToClientArea(const BRect& area, const BPoint& p)
{
    return BPoint(std::clamp(p.x, area.left, std::max(area.left, area.right)),
                  std::clamp(p.y, area.top, std::max(area.top, area.bottom)));
}

// The dashed white exclusive-or pen of outlines, and the context's own given back on every
// way out (an engine error inside a stroke included), so the context never keeps this one.
class GuideOutlinePen {
public:
    explicit GuideOutlinePen(TqDC* dc) : dc_(dc), pen_(kGuideDash, 1, kGuideWhite)
    {
        rop_ = dc_->setROP2(kGuideXorRop);
        previous_ = dc_->setPen(&pen_);
    }
    ~GuideOutlinePen()
    {
        dc_->setPen(previous_);
        dc_->setROP2(rop_);
    }
    GuideOutlinePen(const GuideOutlinePen&) = delete;
    GuideOutlinePen& operator=(const GuideOutlinePen&) = delete;

private:
    TqDC* dc_;
    TqKdwPen pen_;
    int32_t rop_ = 0;
    TqPen* previous_ = nullptr;
};

// A frame resized or turned: the whole view drawn again, the text reflowed round an inline
// frame, and its picture scaled anew.
void RedrawReshapedFrame(CCmdEngine& engine, CFrame* frame)
{
    engine.redraw = kResizeFullRedraw;
    if (frame->isInline()) {
        engine.invalidateView();
    }
    frame->clearBitmapCacheOfRawImage();
}

// The pen's state once a resize or a rotation ends, done or not.
void EndResizeOrRotation(CCmdEngine& engine)
{
    engine.resizeStarted = 0;
    engine.objAnchorX = engine.objAnchorY = 0;
    engine.objCell = nullptr;
    engine.prevPenOp = engine.penOp;
    engine.penOp = 0;
}

}  // namespace

void CCmdEngine::drawGuideLine(TqDC* dc, int frameKind, int32_t left, int32_t top, int32_t right, int32_t bottom,
                               int32_t angle)
{
    SetEditingContext(left, top, right, bottom, angle, 1);
    if (dc == nullptr || frameKind == CFrame::kLine) {
        return;
    }
    // The corners are turned here, so the outline is the same on any context.
    const int32_t cx = static_cast<int32_t>((static_cast<int64_t>(left) + right) / 2);
    const int32_t cy = static_cast<int32_t>((static_cast<int64_t>(top) + bottom) / 2);
    BPoint corners[4] = {BPoint(left, top), BPoint(right, top), BPoint(right, bottom), BPoint(left, bottom)};
    if (angle % 360 != 0) {
        CDrawUnit::rotatePoints(angle, cx, cy, 4, corners, corners);
    }
    const GuideOutlinePen pen(dc);
    for (int i = 0; i < 4; ++i) {
        const BPoint& a = corners[i];
        const BPoint& b = corners[(i + 1) % 4];
        dc->drawLine(a.x, a.y, b.x, b.y);
    }
}

void CCmdEngine::drawResizingObject(TqDC* dc, const BRect& rect)
{
    if (objFrame == nullptr) {
        return;
    }
    BRect pixels = rect;
    page2Logical(objPage, pixels);
    drawGuideLine(dc, objFrame->m_nType, std::min(pixels.left, pixels.right), std::min(pixels.top, pixels.bottom),
                  std::max(pixels.left, pixels.right), std::max(pixels.top, pixels.bottom), objFrame->GetRotation());
}

void CCmdEngine::hideResizingObject(TqDC* dc)
{
    if (mouse.bandShown != 0) {
        drawResizingObject(dc, objRect);
    }
    mouse.bandShown = 0;
}

void CCmdEngine::drawRotatingObject(TqDC* dc, int32_t angle)
{
    if (objFrame == nullptr) {
        return;
    }
    BRect pixels = objFrame->m_rcFrame;
    page2Logical(objPage, pixels);
    drawGuideLine(dc, objFrame->m_nType, pixels.left, pixels.top, pixels.right, pixels.bottom, angle);
}

void CCmdEngine::hideRotatingObject(TqDC* dc)
{
    if (mouse.bandShown != 0) {
        drawRotatingObject(dc, rotateAngle);
    }
    mouse.bandShown = 0;
}

int CCmdEngine::eventResizeObject(CEditorPainter*, TqDC*, CMouse& m)
{
    if (!MayStartResizeOrRotation(editMode, penOp, m) || resize_origins::OppositeOf(m.ctrlPoint) == 0) {
        return 0;
    }
    CFrame* frame = m.frame;
    CPage* page = m.page;
    objPage = page;
    objFrame = frame;
    objPoint = bandStart = bandPrev = bandCopy = bandEnd = m.point;
    orgWidth = resize_origins::ExtentX(frame->m_rcFrame);
    orgHeight = resize_origins::ExtentY(frame->m_rcFrame);
    const int origin = resize_origins::OppositeOf(m.ctrlPoint);
    BPoint o;
    resize_origins::OriginOf(origin, frame->m_rcFrame, o);
    page2Logical(page, o);
    BPoint reference = m.point;
    if (origin < resize_origins::kTopLeft) {
        resize_origins::TargetOf(origin, frame->m_rcFrame, reference);
        page2Logical(page, reference);
    }
    CAppStatic& statics = AppStatic();
    statics.resizeHandle = m.ctrlPoint;
    statics.resizeOrigin = origin;
    statics.resizeOriginPoint = o;
    statics.resizeReference = reference;
    statics.pressPoint = m.point;
    objAnchorX = o.x;
    objAnchorY = o.y;
    resizeStarted = 1;
    objCell = AnchorCellOfFrame(frame);
    return BeginGuideGesture(*this, m, kResizingPenOp);
}

int CCmdEngine::eventDuringResizeObject(CEditorPainter*, TqDC* dc, CMouse& m)
{
    if (penOp != kResizingPenOp || objFrame == nullptr) {
        return 0;
    }
    const CAppStatic& statics = AppStatic();
    if (m.message == CMouse::kMessageMove) {
        BPoint p = ClippedToClientArea(getClientArea(), m.point);
        if (objCell != nullptr) {
            workCellCoordOf(objPage, objCell, p);
        } else {
            workPageCoordOf(objPage, p);
        }
        bandStart = objPoint;
        if (objFrame->isPictureFrame()) {
            chkSameRatioKey(statics.resizeOrigin, statics.resizeReference.x, statics.resizeReference.y, p);
        }
        bandPrev = p;
        if (p != bandEnd) {
            hideResizingObject(dc);
            redraw = kGuideEngineRedraw;
            BPoint twips = p;
            logical2Page(objPage, twips);
            objRect = decideResizingObject(objFrame, twips.x, twips.y, statics.resizeOrigin);
            drawResizingObject(dc, objRect);
            m.bandShown = 1;
            bandCopy = bandStart;
            bandEnd = p;
        }
        return 1;
    }
    if (m.message != CMouse::kMessageRelease) {
        return 0;
    }
    hideResizingObject(dc);
    CFrame* frame = objFrame;
    if (bandEnd != objPoint) {
        if (resize_origins::ExtentX(objRect) != 0) {
            frame->SetFrameRatio(static_cast<double>(resize_origins::ExtentY(objRect)) /
                                 resize_origins::ExtentX(objRect));
        }
        // The last size the limit accepted, as the pen point at its corner.
        BPoint target = resize_origins::Target(statics.resizeOrigin, frame->m_rcFrame, orgWidth, orgHeight);
        page2Logical(objPage, target);
        resizeObject(painter, frame, target.x, target.y, 0, 1);
        RedrawReshapedFrame(*this, frame);
    }
    EndResizeOrRotation(*this);
    return 1;
}

int CCmdEngine::eventRotateObject(CEditorPainter*, TqDC*, CMouse& m)
{
    if (!MayStartResizeOrRotation(editMode, penOp, m) || m.ctrlPoint == -1) {
        return 0;
    }
    CAppStatic& statics = AppStatic();
    statics.rotationBefore = statics.rotationNow = rotateAngle = m.frame->GetRotation();
    statics.pressPoint = m.point;
    objPage = m.page;
    objFrame = m.frame;
    objCell = AnchorCellOfFrame(m.frame);
    objPoint = bandStart = bandPrev = bandCopy = bandEnd = m.point;
    return BeginGuideGesture(*this, m, kRotatingPenOp);
}

int CCmdEngine::eventDuringRotateObject(CEditorPainter*, TqDC* dc, CMouse& m)
{
    if (penOp != kRotatingPenOp || objFrame == nullptr) {
        return 0;
    }
    if (m.message == CMouse::kMessageMove) {
        const BPoint p = ClippedToClientArea(getClientArea(), m.point);
        bandStart = objPoint;
        bandPrev = p;
        if (p != bandEnd) {
            hideRotatingObject(dc);
            const int32_t angle = decideRotatingObject(objFrame, p.x, p.y);
            drawRotatingObject(dc, angle);
            m.bandShown = 1;
            rotateAngle = angle;
            bandCopy = bandStart;
            bandEnd = p;
            redraw = kGuideEngineRedraw;
        }
        return 1;
    }
    if (m.message != CMouse::kMessageRelease) {
        return 0;
    }
    hideRotatingObject(dc);
    CFrame* frame = objFrame;
    if (bandEnd != objPoint) {
        rotateObject(painter, dc, 0, 0, 0, 1);
        RedrawReshapedFrame(*this, frame);
    }
    EndResizeOrRotation(*this);
    return 1;
}
