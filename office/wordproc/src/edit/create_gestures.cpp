// New drawing objects made by the pen: the press starts pen operation 9, drags draw the
// rubber band (exclusive or, so drawing it twice erases it) or the free-hand ink, and the
// releases add points or finish the object with the maker of the edit mode.
#include <memory>

#include "created_frames.h"
#include "ebase/bpointarray.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "rt/engine_context.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/creation_codes.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/undo_create_records.h"

namespace {

constexpr int32_t kCreatingOp = 9;
constexpr int32_t kBandXorRop = 7;
constexpr int32_t kInkPen = 1;
constexpr int32_t kBandDash = 2;
constexpr uint32_t kBandWhite = 0xFFFFFF;
constexpr uint32_t kInkBlack = 0x000000;
constexpr uint8_t kBandRedraw = 18;
constexpr uint8_t kInkRedraw = 15;
constexpr uint8_t kCreatedRedraw = 1;
constexpr int32_t kCreatedListTail = -99999;

bool IsTapCreation(int code)
{
    return code == kCreatePolyline || code == kCreatePolygon || code == kCreateCurve || code == kCreatePie;
}

bool IsPolyTypeDrag(int code) { return code == kCreateLine || IsTapCreation(code); }

// Draws a rectangle outline or a segment with a one-pixel pen, in exclusive or or not.
class CreationPen {
public:
    CreationPen(TqDC* dc, int32_t dash, uint32_t colour, bool exclusiveOr) : dc_(dc), pen_(dash, 1, colour)
    {
        if (dc_ != nullptr) {
            rop_ = exclusiveOr ? dc_->setROP2(kBandXorRop) : -1;
            previous_ = dc_->setPen(&pen_);
        }
    }
    ~CreationPen()
    {
        if (dc_ != nullptr) {
            dc_->setPen(previous_);
            if (rop_ >= 0) {
                dc_->setROP2(rop_);
            }
        }
    }
    CreationPen(const CreationPen&) = delete;
    CreationPen& operator=(const CreationPen&) = delete;

    void segment(const BPoint& a, const BPoint& b) const
    {
        if (dc_ != nullptr) {
            dc_->drawLine(a.x, a.y, b.x, b.y);
        }
    }
    void outline(const BPoint& a, const BPoint& b) const
    {
        segment(a, BPoint(b.x, a.y));
        segment(BPoint(b.x, a.y), b);
        segment(b, BPoint(a.x, b.y));
        segment(BPoint(a.x, b.y), a);
    }

private:
    TqDC* dc_;
    TqKdwPen pen_;
    int32_t rop_ = -1;
    TqPen* previous_ = nullptr;
};

// The rubber band moved to the pen: the one drawn last drawn again in exclusive-or, which
// takes it off, the new one drawn from the band's start, and its ends remembered.
void MoveBand(TqDC* dc, CMouse& m, void (CreationPen::*shape)(const BPoint&, const BPoint&) const, const BPoint& start,
              BPoint& end, BPoint& copy)
{
    {
        const CreationPen band(dc, kBandDash, kBandWhite, true);
        if (m.bandShown != 0) {
            (band.*shape)(start, end);
        }
        (band.*shape)(start, m.point);
    }
    m.bandShown = 1;
    copy = start;
    end = m.point;
}

}  // namespace

int CCmdEngine::creationTakesTaps() const { return IsTapCreation(editMode) ? 1 : 0; }

int CCmdEngine::eventCreateObjectForPressed(TqDC*, CMouse& m)
{
    if (m.page == nullptr || penOp != 0 || editMode == kArrowMode || editMode == kTextEditMode) {
        return 0;
    }
    CPage* page = m.page;
    clearAllStatus();
    objPage = page;
    objPoint = bandStart = bandPrev = bandCopy = bandEnd = m.point;
    m.points.RemoveAll();
    if (m.points.Add(m.point) == nullptr) {
        return 0;
    }
    prevPenOp = penOp;
    penOp = kCreatingOp;
    redraw = kBandRedraw;
    return 1;
}

int CCmdEngine::eventCreateObjectForDragged(TqDC* dc, CMouse& m)
{
    if (editMode == kArrowMode || editMode == kTextEditMode) {
        return 0;
    }
    if (IsPolyTypeDrag(editMode)) {
        return eventCreatePolyTypeForDragged(dc, m);
    }
    if (editMode == kCreateFreeHand) {
        return eventCreateFreeDrawForDragged(dc, m);
    }
    return eventCreateBoxTypeForDragged(dc, m);
}

int CCmdEngine::eventCreateBoxTypeForDragged(TqDC* dc, CMouse& m)
{
    MoveBand(dc, m, &CreationPen::outline, bandStart, bandEnd, bandCopy);
    if (m.points.count() >= 2) {
        *m.points.at(1) = m.point;
    } else if (m.points.Add(m.point) == nullptr) {
        return 0;
    }
    redraw = kBandRedraw;
    return 1;
}

int CCmdEngine::eventCreatePolyTypeForDragged(TqDC* dc, CMouse& m)
{
    MoveBand(dc, m, &CreationPen::segment, bandStart, bandEnd, bandCopy);
    redraw = kBandRedraw;
    return 1;
}

int CCmdEngine::eventCreateFreeDrawForDragged(TqDC* dc, CMouse& m)
{
    if (m.points.Add(m.point) == nullptr) {
        return 0;
    }
    CreationPen(dc, kInkPen, kInkBlack, false).segment(bandEnd, m.point);
    bandEnd = m.point;
    redraw = kInkRedraw;
    return 1;
}

// 1 when the release finishes the object, 0 when it adds a point, -1 when it ends the
// operation with nothing to make (a tap in line mode, a point memory refused).
int CCmdEngine::creationReleaseFinishes(TqDC* dc, CMouse& m)
{
    const uint32_t n = m.points.count();
    const BPoint last = n > 0 ? *m.points.at(n - 1) : m.point;
    bool added = false;
    if (editMode == kCreateLine) {
        if (n != 1 || m.point == last) {
            return -1;
        }
        return m.points.Add(m.point) != nullptr ? 1 : -1;
    }
    if (editMode == kCreatePolyline || editMode == kCreatePolygon || editMode == kCreateCurve) {
        // The release of the first tap stands on the press point: it adds nothing.
        if (m.point == last) {
            return n > 1 ? 1 : 0;
        }
        if (m.points.Add(m.point) == nullptr) {
            return -1;
        }
        added = true;
    } else if (editMode == kCreatePie) {
        if (n < 3 && m.point != last) {
            if (m.points.Add(m.point) == nullptr) {
                return -1;
            }
            added = true;
        }
        if (m.points.count() == 3) {
            return 1;
        }
    } else {
        return 1;
    }
    if (added) {
        CreationPen(dc, kBandDash, kInkBlack, false).segment(last, m.point);
        redraw = kBandRedraw;
    }
    return 0;
}

int CCmdEngine::eventCreateObjectForReleased(TqDC* dc, CMouse& m)
{
    if (penOp != kCreatingOp || editMode < kTextBoxMode) {
        return 0;
    }
    const int finishes = creationReleaseFinishes(dc, m);
    if (finishes == 0) {
        return 0;
    }
    redraw = 0;
    prevPenOp = penOp;
    penOp = 0;
    m.bandShown = 0;
    objPage = m.page;
    if (finishes < 0 || objPage == nullptr) {
        return 0;
    }
    const bool textBox = editMode == kCreateTextBox;
    CFrame* frame = makeCreatedObject(objPage, m);
    if (frame == nullptr || finishCreation(objPage, frame, textBox) == 0) {
        return 0;
    }
    redraw = kCreatedRedraw;
    return 1;
}

int CCmdEngine::finishCreation(CPage* page, CFrame* frame, bool textBox)
{
    frame->m_nPageNum = page->m_nPageNum;
    const int kept = KeepCreatedFrameIf(this, frame, OnGivingUp::kDelete, [&] {
        // A text box stands where its maker put it: it is only recorded.
        return textBox ? recordCreation(frame) : placeCreatedFrame(page, frame);
    });
    if (kept == 0) {
        return 0;
    }
    if (textBox) {
        editMode = kTextEditMode;
        document->UpdateAllViews(frame);
        caret.update(frame->getFirstLine(), 0, CCaret::kCaret, 1, 0);
        caret.show();
    } else {
        editMode = kArrowMode;
        BRect screen = frame->m_rcFrame;
        page2Logical(page, screen);
        invalidateView(&screen);
    }
    document->setModifiedFlag(1);
    return 1;
}

int CCmdEngine::placeCreatedFrame(CPage* page, CFrame* frame)
{
    const int refusedBefore = Tqcontext.fatalErrorPending;
    setPositionOfFrame(page, frame, 0, 2, kCreatedListTail);
    const bool placed = Tqcontext.fatalErrorPending == 0 || refusedBefore != 0;
    // A frame half placed (its anchor, its selection or its undo refused) is given up.
    return placed && selFrames != nullptr && selFrames->insertAtTail(frame) != 0 && recordCreation(frame) != 0 ? 1 : 0;
}

int CCmdEngine::recordCreation(CFrame* frame)
{
    if (AppStatic().noUndo != 0) {
        return 1;
    }
    CUndoEngine* undo = getUndoEngine();
    std::unique_ptr<CUndoMakeFrame> record(undo != nullptr ? undo->makeUndoCreateFrame(this, frame, 1) : nullptr);
    if (record == nullptr || undo->storeUndoData(kUndoCreateFrame, record.get()) == 0) {
        return 0;
    }
    record.release();
    return 1;
}

CFrame* CCmdEngine::makeCreatedObject(CPage* page, CMouse& m)
{
    const uint32_t n = m.points.count();
    CGrapAttDefault& defaults = defaultAtts();
    if (editMode == kCreateTextBox || editMode == kCreatePreset || editMode > kCreateFreeHand) {
        // Spanned by the press and the release, a tap as much as a drag.
        BPoint from = objPoint;
        BPoint to = m.point;
        logical2Page(page, from);
        logical2Page(page, to);
        if (editMode != kCreateTextBox) {
            BPointArray corners;
            return corners.addPoints(2, from.x, from.y, to.x, to.y) != 0
                       ? makeTemplateItem(page, corners, defaults, shapeParam)
                       : nullptr;
        }
        BRect rect(from, to);
        rect.NormalizeRect();
        return eventCreateSTEXT(page, rect, 1, from == to ? 1 : 0, kCreatedListTail);
    }
    if (n < 2) {
        return nullptr;
    }
    BPointArray points;
    for (uint32_t i = 0; i < n; ++i) {
        BPoint point = *m.points.at(i);
        logical2Page(page, point);
        if (points.addPoint(point.x, point.y) == 0) {
            return nullptr;
        }
    }
    switch (editMode) {
        case kCreateBox: return makeBoxItem(page, points, defaults, 1);
        case kCreateRoundRect: return makeRoundRectItem(page, points, defaults);
        case kCreateEllipse: return makeEllipseItem(page, points, defaults);
        case kCreateArc: return makeArcItem(page, points, defaults);
        case kCreatePie: return makePieItem(page, points, defaults);
        case kCreateLine:
        case kCreatePolyline:
        case kCreatePolygon:
        case kCreateCurve:
        case kCreateFreeHand:
            if (n == 2) {
                return makeLineItem(page, points, defaults);
            }
            return makePolygonItem(page, points, editMode == kCreatePolygon,
                                   editMode == kCreateCurve || editMode == kCreateFreeHand, defaults);
        default: return nullptr;
    }
}
