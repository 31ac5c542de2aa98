#include "painter/coordinates.h"

#include <algorithm>

#include "rt/engine_context.h"
#include "painter/document_globals.h"
#include "painter/point_geometry.h"
#include "painter/screen_rect.h"

namespace {

// The page edge's shadow shifts a centred page away from its shadow side, on an axis where
// the page is smaller than the screen.
int32_t ShadowShift(const PainterViewerProperties& viewer, int32_t page, int32_t screen)
{
    if (page >= screen) {
        return 0;
    }
    const int32_t half = viewer.pageEdgeWidth / 2;
    return viewer.shadowSide <= 1 ? -half : (viewer.shadowSide <= 3 ? half : 0);
}

BPoint RotateCorner(int32_t x, int32_t y, int angle, const BSize& size)
{
    switch (angle) {
        case 90: return {size.height - y, x};
        case 180: return {size.width - x, size.height - y};
        case 270: return {y, size.width - x};
        default: return {x, y};
    }
}

}  // namespace

BRect Intersection(const BRect& a, const BRect& b)
{
    const BRect common(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                       std::min(a.bottom, b.bottom));
    return common.right > common.left && common.bottom > common.top ? common : BRect(0, 0, 0, 0);
}

bool IsEmpty(const BRect& r) { return r.right <= r.left || r.bottom <= r.top; }

BRect Moved(const BRect& r, int32_t dx, int32_t dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

BSize SizeOf(const BRect& r) { return {r.right - r.left, r.bottom - r.top}; }

bool Touches(const BRect& a, const BRect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool Overlaps(const BRect& a, const BRect& b) { return !IsEmpty(Intersection(a, b)); }

BRect CoodCalcUtil::GetScreenPos(const BPoint& view, const BSize& page)
{
    return {-view.x, -view.y, page.width - view.x, page.height - view.y};
}

BRect PlacedAt(const BPoint& origin, const BSize& size)
{
    return BRect(origin.x, origin.y, origin.x + size.width, origin.y + size.height);
}

BPoint CoodCalcUtil::GetPtView(const BRect& page)
{
    return {page.left < 0 ? -page.left : 0, page.top < 0 ? -page.top : 0};
}

BRect CoodCalcUtil::GetViewRect(const BRect& page, const BRect& screen)
{
    const int32_t left = std::max(page.left, screen.left);
    const int32_t top = std::max(page.top, screen.top);
    const int32_t right = std::min(page.right, screen.right);
    const int32_t bottom = std::min(page.bottom, screen.bottom);
    if (right <= left || bottom <= top) {
        return {0, 0, 0, 0};
    }
    return {left - page.left, top - page.top, right - page.left, bottom - page.top};
}

BPoint CoodCalcUtil::GetLTScreenCenter(const FennikThreadAppContext& context, const BSize& page, const BSize& screen)
{
    const Painter* painter = gpPaint;
    if ((IsSheetDocumentType(getDocType()) && !IsFixedMode(painter)) || IsFixedMode(painter)) {
        return {0, 0};
    }
    const PainterViewerProperties& viewer = context.viewer;
    return {(screen.width - page.width) / 2 + ShadowShift(viewer, page.width, screen.width),
            (screen.height - page.height) / 2 + ShadowShift(viewer, page.height, screen.height)};
}

BRect CoodCalcUtil::GetScreenPosOfScreenCenter(const FennikThreadAppContext& context, const BSize& page,
                                               const BSize& screen)
{
    const BPoint at = GetLTScreenCenter(context, page, screen);
    return {at.x, at.y, at.x + page.width, at.y + page.height};
}

BRect CoodCalcUtil::GetValidRectForCntBitmap(const BRect& rect, int angle, const BSize& size)
{
    const int turned = ((angle % 360) + 360) % 360;
    const BPoint a = RotateCorner(rect.left, rect.top, turned, size);
    const BPoint b = RotateCorner(rect.right, rect.bottom, turned, size);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

BPoint CoodCalcUtil::GetValidRotatePoint(const BPoint& point, int angle, const BSize& size)
{
    switch (((angle % 360) + 360) % 360) {
        case 90: return {point.y, size.height - point.x};
        case 180: return {size.width - point.x, size.height - point.y};
        case 270: return {size.width - point.y, point.x};
        default: return point;
    }
}

bool CoodCalcUtil::GetScaledZoomRect(const CalcBitmapPosParam& param, BRect* source, BRect* destination)
{
    *source = *destination = BRect(0, 0, 0, 0);
    const BRect& from = param.srcPage;
    const BRect& to = param.dstPage;
    if (IsEmpty(from) || IsEmpty(to) || IsEmpty(param.srcBitmap)) {
        return false;
    }
    const BPoint centre(static_cast<int32_t>((int64_t{from.left} + from.right) / 2),
                        static_cast<int32_t>((int64_t{from.top} + from.bottom) / 2));
    const double sx = static_cast<double>(int64_t{to.right} - to.left) / (int64_t{from.right} - from.left);
    const double sy = static_cast<double>(int64_t{to.bottom} - to.top) / (int64_t{from.bottom} - from.top);
    const BPoint scaledCorner = getScalePoint(centre, BPoint(from.left, from.top), sx, sy);
    const int32_t dx = to.left - scaledCorner.x;
    const int32_t dy = to.top - scaledCorner.y;
    const BRect footprint = Moved(getScaleRect(centre, param.srcBitmap, sx, sy), dx, dy);
    const BRect drawn = Intersection(footprint, Intersection(to, param.dstClip));
    if (IsEmpty(drawn)) {
        return false;
    }
    const BRect taken = Intersection(getScaleRect(centre, Moved(drawn, -dx, -dy), 1.0 / sx, 1.0 / sy), param.srcBitmap);
    if (IsEmpty(taken)) {
        return false;
    }
    *source = GetValidRectForCntBitmap(taken, param.srcRotation, SizeOf(param.srcBitmap));
    *destination = GetValidRectForCntBitmap(drawn, param.dstRotation, SizeOf(param.dstClip));
    return source->right - source->left >= 1 && source->bottom - source->top > 0;
}

BRect CoodCalcUtil::GetRotatedEdgePos(const FennikThreadAppContext& context, const BSize& page, const BSize& screen,
                                      int angle)
{
    const BRect shown =
        Intersection(GetScreenPosOfScreenCenter(context, page, screen), BRect(0, 0, screen.width, screen.height));
    const int turned = ((angle % 360) + 360) % 360;
    const BSize bitmap = turned == 90 || turned == 270 ? BSize(screen.height, screen.width) : screen;
    return Intersection(GetValidRectForCntBitmap(shown, turned, screen), BRect(0, 0, bitmap.width, bitmap.height));
}
