// Where a resize or rotation drag takes a frame: the fixed side or corner, the size measured
// along the frame's own axes, the paper (or table cell) limit, and the angle of the pen.
#include <algorithm>
#include <cmath>

#include "resize_origins.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/draw_unit.h"
#include "wordproc/frame.h"
#include "wordproc/page.h"
#include "wordproc/util.h"

namespace {

// A candidate is refused when it passes its limit by more than this.
constexpr int32_t kResizeCollisionSlack = 50;

BPoint ResizeCentreOf(const BRect& r)
{
    return BPoint(static_cast<int32_t>((static_cast<int64_t>(r.left) + r.right) / 2),
                  static_cast<int32_t>((static_cast<int64_t>(r.top) + r.bottom) / 2));
}

BPoint TurnedForResize(int32_t angle, const BPoint& centre, const BPoint& p)
{
    BPoint out = p;
    if (angle % 360 != 0) {
        CDrawUnit::rotatePoint(angle, centre.x, centre.y, p.x, p.y, out.x, out.y);
    }
    return out;
}

// Whether any corner of the rectangle, turned about the centre, lies beyond the limit by
// more than the slack.
bool LeavesResizeLimit(const BRect& rect, int32_t angle, const BPoint& centre, const BRect& limit, int32_t slack)
{
    const BPoint corners[] = {BPoint(rect.left, rect.top), BPoint(rect.right, rect.top), BPoint(rect.left, rect.bottom),
                              BPoint(rect.right, rect.bottom)};
    for (const BPoint& c : corners) {
        const BPoint p = TurnedForResize(angle, centre, c);
        if (p.x < limit.left - slack || p.x > limit.right + slack || p.y < limit.top - slack ||
            p.y > limit.bottom + slack) {
            return true;
        }
    }
    return false;
}

}  // namespace

namespace resize_origins {

int OppositeOf(int handle)
{
    switch (handle) {
        case kLeft: return kRight;
        case kRight: return kLeft;
        case kTop: return kBottom;
        case kBottom: return kTop;
        case kTopLeft: return kBottomRight;
        case kTopRight: return kBottomLeft;
        case kBottomRight: return kTopLeft;
        case kBottomLeft: return kTopRight;
        default: return 0;
    }
}

int DirectionX(int origin)
{
    if (origin == kLeft || origin == kTopLeft || origin == kBottomLeft) {
        return 1;
    }
    return origin == kRight || origin == kTopRight || origin == kBottomRight ? -1 : 0;
}

int DirectionY(int origin)
{
    if (origin == kTop || origin == kTopLeft || origin == kTopRight) {
        return 1;
    }
    return origin == kBottom || origin == kBottomLeft || origin == kBottomRight ? -1 : 0;
}

BPoint FixedPoint(int origin, const BRect& r)
{
    const BPoint mid = ResizeCentreOf(r);
    const int dx = DirectionX(origin);
    const int dy = DirectionY(origin);
    return BPoint(dx > 0 ? r.left : (dx < 0 ? r.right : mid.x), dy > 0 ? r.top : (dy < 0 ? r.bottom : mid.y));
}

BRect Candidate(int origin, const BRect& r, int32_t width, int32_t height)
{
    const BPoint f = FixedPoint(origin, r);
    const int dx = DirectionX(origin);
    const int dy = DirectionY(origin);
    const int32_t left = dx != 0 ? f.x : f.x - width / 2;
    const int32_t top = dy != 0 ? f.y : f.y - height / 2;
    const int32_t right = dx != 0 ? f.x + dx * width : left + width;
    const int32_t bottom = dy != 0 ? f.y + dy * height : top + height;
    return BRect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
}

BPoint Target(int origin, const BRect& r, int32_t width, int32_t height)
{
    BPoint origin_point;
    BPoint target;
    OriginOf(origin, r, origin_point);
    TargetOf(origin, r, target);
    const int dx = DirectionX(origin);
    const int dy = DirectionY(origin);
    return BPoint(dx != 0 ? origin_point.x + dx * width : target.x, dy != 0 ? origin_point.y + dy * height : target.y);
}

void OriginOf(int origin, const BRect& r, BPoint& point)
{
    switch (origin) {
        case kLeft:
        case kBottomLeft: point = BPoint(r.left, r.bottom); return;
        case kRight:
        case kTopRight: point = BPoint(r.right, r.top); return;
        case kTop:
        case kTopLeft: point = BPoint(r.left, r.top); return;
        case kBottom:
        case kBottomRight: point = BPoint(r.right, r.bottom); return;
        default: point = BPoint(r.left, r.top); return;
    }
}

void TargetOf(int origin, const BRect& r, BPoint& point)
{
    BPoint o;
    OriginOf(origin, r, o);
    point = BPoint(o.x == r.left ? r.right : r.left, o.y == r.top ? r.bottom : r.top);
}

}  // namespace resize_origins

void CCmdEngine::getResizeOrigin(int origin, const CFrame* frame, BPoint& point)
{
    resize_origins::OriginOf(origin, frame->m_rcFrame, point);
}

void CCmdEngine::getResizeTarget(int origin, const CFrame* frame, BPoint& point)
{
    resize_origins::TargetOf(origin, frame->m_rcFrame, point);
}

void CCmdEngine::chkSameRatioKey(int origin, int32_t xr, int32_t yr, BPoint& point)
{
    if (origin < resize_origins::kTopLeft || origin > resize_origins::kBottomLeft) {
        return;
    }
    const int32_t xo = AppStatic().resizeOriginPoint.x;
    const int32_t yo = AppStatic().resizeOriginPoint.y;
    if (xr == xo || point.x == xo) {
        return;
    }
    if (yr == yo || point.y == yo) {
        point.y = yo;
        return;
    }
    const float fx = static_cast<float>(point.x - xo) / static_cast<float>(xr - xo);
    const float fy = static_cast<float>(point.y - yo) / static_cast<float>(yr - yo);
    if (std::fabs(fx) > std::fabs(fy)) {
        point.y = yo + static_cast<int32_t>(fx * static_cast<float>(yr - yo));
    } else {
        point.x = xo + static_cast<int32_t>(fy * static_cast<float>(xr - xo));
    }
}

void CCmdEngine::getResizingObjectSize(const CFrame* frame, const BPoint& pen, int origin, int32_t& width,
                                       int32_t& height)
{
    const BRect& r = frame->m_rcFrame;
    const int32_t turn = frame->GetRotation();
    const BPoint fixed = TurnedForResize(turn, ResizeCentreOf(r), resize_origins::FixedPoint(origin, r));
    width = resize_origins::DirectionX(origin) != 0 ? CDrawUnit::getWidth(fixed.x, fixed.y, pen.x, pen.y, turn)
                                                    : r.GetWidth();
    height = resize_origins::DirectionY(origin) != 0 ? CDrawUnit::getHeight(fixed.x, fixed.y, pen.x, pen.y, turn)
                                                     : r.GetHeight();
    decideResizingOrigin(frame, pen, origin, width, height);
}

void CCmdEngine::decideResizingOrigin(const CFrame* frame, const BPoint& pen, int origin, int32_t& width,
                                      int32_t& height)
{
    const BRect& r = frame->m_rcFrame;
    const BPoint p = TurnedForResize(-frame->GetRotation(), ResizeCentreOf(r), pen);
    const int dx = resize_origins::DirectionX(origin);
    const int dy = resize_origins::DirectionY(origin);
    if ((dx > 0 && p.x < r.left) || (dx < 0 && p.x > r.right)) {
        width = -width;
    }
    if ((dy > 0 && p.y < r.top) || (dy < 0 && p.y > r.bottom)) {
        height = -height;
    }
}

BRect CCmdEngine::align2Target(const CFrame* frame, int origin, int32_t width, int32_t height)
{
    const BRect& r = frame->m_rcFrame;
    BRect placed = resize_origins::Candidate(origin, r, width, height);
    const int32_t turn = frame->GetRotation();
    if (turn % 360 != 0) {
        // The fixed point, turned with the old rectangle and with the new, must coincide.
        const BPoint f = resize_origins::FixedPoint(origin, r);
        const BPoint was = TurnedForResize(turn, ResizeCentreOf(r), f);
        const BPoint now = TurnedForResize(turn, ResizeCentreOf(placed), f);
        placed.Move(was.x - now.x, was.y - now.y);
    }
    return placed;
}

int CCmdEngine::detectPageCollision(CPage* page, const BRect& rect, int32_t rotation, int origin, int32_t width,
                                    int32_t height)
{
    if (page == nullptr) {
        return 0;
    }
    const BRect limit =
        objCell != nullptr ? objCell->m_rcFrame : BRect(0, 0, page->m_paper.m_nWidth, page->m_paper.m_nHeight);
    const BPoint centre = ResizeCentreOf(rect);
    auto collides = [&](int32_t w, int32_t h) {
        return LeavesResizeLimit(resize_origins::Candidate(origin, rect, w, h), rotation, centre, limit,
                                 kResizeCollisionSlack);
    };
    if (collides(width, height)) {
        return 3;
    }
    return (collides(width, 1) ? 1 : 0) | (collides(1, height) ? 2 : 0);
}

BRect CCmdEngine::decideResizingObject(CFrame* frame, int32_t& x, int32_t& y, int origin)
{
    int32_t width = 0;
    int32_t height = 0;
    getResizingObjectSize(frame, BPoint(x, y), origin, width, height);
    const int32_t turn = frame->GetRotation();
    const int hit = detectPageCollision(objPage, frame->m_rcFrame, turn, origin, width, height);
    if (hit == 3 || (hit != 0 && frame->isPictureFrame())) {
        width = orgWidth;
        height = orgHeight;
    } else {
        width = (hit & 1) != 0 ? orgWidth : width;
        height = (hit & 2) != 0 ? orgHeight : height;
        orgWidth = width;
        orgHeight = height;
    }
    const BRect placed = align2Target(frame, origin, width, height);
    const BPoint corner = TurnedForResize(turn, ResizeCentreOf(placed), BPoint(placed.right, placed.bottom));
    x = corner.x;
    y = corner.y;
    return placed;
}

int CCmdEngine::decideRotatingObject4PageCollision(CPage* page, int32_t left, int32_t top, int32_t right,
                                                   int32_t bottom, int32_t angle)
{
    if (page == nullptr) {
        return 0;
    }
    BRect limit =
        objCell != nullptr ? objCell->m_rcFrame : BRect(0, 0, page->m_paper.m_nWidth, page->m_paper.m_nHeight);
    page2Logical(page, limit);
    const BRect rect(left, top, right, bottom);
    return LeavesResizeLimit(rect, angle, ResizeCentreOf(rect), limit, 0) ? 1 : 0;
}

int32_t CCmdEngine::decideRotatingObject(CFrame* frame, int32_t x, int32_t y)
{
    BRect pixels = frame->m_rcFrame;
    page2Logical(objPage, pixels);
    const BPoint centre = ResizeCentreOf(pixels);
    const BPoint top(centre.x, pixels.top);
    // Both directions counter-clockwise from 3 o'clock with y upwards: their difference is
    // the clockwise turn from the top.
    int32_t angle = static_cast<int32_t>(CUtil::getAngle(centre, top)) -
                    static_cast<int32_t>(CUtil::getAngle(centre, BPoint(x, y)));
    angle = ((angle % 360) + 360) % 360;
    if (decideRotatingObject4PageCollision(objPage, pixels.left, pixels.top, pixels.right, pixels.bottom, angle) == 0) {
        AppStatic().rotationNow = angle;
    }
    return AppStatic().rotationNow;
}
