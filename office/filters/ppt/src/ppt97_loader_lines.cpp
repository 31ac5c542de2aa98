// Lines and connectors of the editor reader: their points from the shape's box, its turn
// and flips, a connector's bends placed by its adjust values; the frame then fitted to
// the points.
#include <algorithm>
#include <new>
#include <vector>

#include "ole/ms_draw_records.h"
#include "ole/ms_shape_property.h"
#include "ppt/ppt97_loader.h"
#include "ppt/ppt97_shape.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/frame.h"

namespace {

constexpr uint16_t kRotationProperty = 4;
constexpr uint16_t kFirstAdjustProperty = 327;
constexpr int32_t kAdjustWhole = 21600;
constexpr int32_t kAdjustDefault = 10800;
constexpr int16_t kFirstCurvedType = 37;
constexpr int16_t kLastCurvedType = 40;

// Point `p` of `box` turned by a multiple of 90 degrees about the box's centre.
BPoint Turned(BPoint p, const BRect& box, int quarter)
{
    const int64_t cx2 = int64_t{box.left} + box.right;  // twice the centre
    const int64_t cy2 = int64_t{box.top} + box.bottom;
    const int64_t dx2 = 2 * int64_t{p.x} - cx2;
    const int64_t dy2 = 2 * int64_t{p.y} - cy2;
    int64_t x2 = dx2;
    int64_t y2 = dy2;
    switch (quarter) {
        case 1: x2 = -dy2, y2 = dx2; break;
        case 2: x2 = -dx2, y2 = -dy2; break;
        case 3: x2 = dy2, y2 = -dx2; break;
        default: break;
    }
    return BPoint(static_cast<int32_t>((cx2 + x2) / 2), static_cast<int32_t>((cy2 + y2) / 2));
}

// A point `fx` by `fy` 21600ths across the box.
BPoint Across(const BRect& box, int32_t fx, int32_t fy)
{
    const int64_t width = int64_t{box.right} - box.left;
    const int64_t height = int64_t{box.bottom} - box.top;
    return BPoint(static_cast<int32_t>(box.left + width * fx / kAdjustWhole),
                  static_cast<int32_t>(box.top + height * fy / kAdjustWhole));
}

}  // namespace

// The shape's turn (whole quarters) and adjust values from its properties.
void CPPLoader::readLineGeometry(CPPShape* shape) const
{
    if (shape->m_pOPT == nullptr) {
        return;
    }
    if (const _FOPTE* turn = shape->m_pOPT->find(kRotationProperty); turn != nullptr) {
        shape->m_nRotation = static_cast<int16_t>(turn->value >> 16);
    }
    for (int i = 0; i < 3; ++i) {
        if (const _FOPTE* adjust = shape->m_pOPT->find(static_cast<uint16_t>(kFirstAdjustProperty + i));
            adjust != nullptr) {
            shape->m_adjust[i] = adjust->value;
        }
    }
}

// Points given over the unturned, unflipped box placed as the shape shows them, then the
// frame made their bounding box.
void CPPLoader::placePoints(CFrame* frame, const CPPShape* shape, std::vector<BPoint>& points) const
{
    const BRect& box = frame->m_rcFrame;
    const bool flipH = (shape->m_nFlags & kShapeFlipH) != 0;
    const bool flipV = (shape->m_nFlags & kShapeFlipV) != 0;
    const int quarter = ((shape->m_nRotation % 360 + 360) % 360 + 45) / 90 % 4;
    for (BPoint& p : points) {
        p.x = flipH ? box.left + box.right - p.x : p.x;
        p.y = flipV ? box.top + box.bottom - p.y : p.y;
        p = Turned(p, box, quarter);
    }
    reCreateFrameRect(frame, points);
}

void CPPLoader::reCreateFrameRect(CFrame* frame, std::vector<BPoint>& points)
{
    if (points.empty()) {
        return;
    }
    BRect bounds(points[0].x, points[0].y, points[0].x, points[0].y);
    for (const BPoint& p : points) {
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    for (BPoint& p : points) {
        p = BPoint(p.x - bounds.left, p.y - bounds.top);
    }
    frame->m_rcFrame = bounds;
}

void CPPLoader::setLineAttribute(CFrame* frame, CPPShape* shape)
{
    auto* line = dynamic_cast<CDrawLine*>(frame->getDrawObj());
    if (line == nullptr) {
        return;
    }
    const BRect& box = frame->m_rcFrame;
    std::vector<BPoint> points{BPoint(box.left, box.top), BPoint(box.right, box.bottom)};
    placePoints(frame, shape, points);
    line->setCoordinate(points[0], points[1]);
}

// A connector's adjust value i, 10800 of 21600 when it has none.
int32_t CPPLoader::adjustOf(const CPPShape* shape, int i)
{
    return shape->m_adjust[i] != 0 ? shape->m_adjust[i] : kAdjustDefault;
}

void CPPLoader::setConnectorPoints(CFrame* frame, CPPShape* shape, std::vector<BPoint> points)
{
    auto* poly = dynamic_cast<CDrawPoly*>(frame->getDrawObj());
    if (poly == nullptr) {
        return;
    }
    placePoints(frame, shape, points);
    if (poly->setPoints(points.data(), static_cast<int>(points.size())) != 0) {
        poly->m_bCurve = shape->m_nType >= kFirstCurvedType && shape->m_nType <= kLastCurvedType ? 1 : 0;
    }
}

// One bend: across the top, then down to the end.
void CPPLoader::setConnector2Attr(CFrame* frame, CPPShape* shape)
{
    const BRect& box = frame->m_rcFrame;
    setConnectorPoints(frame, shape,
                       {Across(box, 0, 0), Across(box, kAdjustWhole, 0), Across(box, kAdjustWhole, kAdjustWhole)});
}

// Two bends about a crossing at the first adjust value's x.
void CPPLoader::setConnector3Attr(CFrame* frame, CPPShape* shape)
{
    const BRect& box = frame->m_rcFrame;
    const int32_t x = adjustOf(shape, 0);
    setConnectorPoints(
        frame, shape,
        {Across(box, 0, 0), Across(box, x, 0), Across(box, x, kAdjustWhole), Across(box, kAdjustWhole, kAdjustWhole)});
}

// Three bends: a crossing at the first value's x, a run at the second's y.
void CPPLoader::setConnector4Attr(CFrame* frame, CPPShape* shape)
{
    const BRect& box = frame->m_rcFrame;
    const int32_t x = adjustOf(shape, 0);
    const int32_t y = adjustOf(shape, 1);
    setConnectorPoints(frame, shape,
                       {Across(box, 0, 0), Across(box, x, 0), Across(box, x, y), Across(box, kAdjustWhole, y),
                        Across(box, kAdjustWhole, kAdjustWhole)});
}

// Four bends: crossings at the first and third values' x, a run at the second's y.
void CPPLoader::setConnector5Attr(CFrame* frame, CPPShape* shape)
{
    const BRect& box = frame->m_rcFrame;
    const int32_t x1 = adjustOf(shape, 0);
    const int32_t y = adjustOf(shape, 1);
    const int32_t x2 = adjustOf(shape, 2);
    setConnectorPoints(frame, shape,
                       {Across(box, 0, 0), Across(box, x1, 0), Across(box, x1, y), Across(box, x2, y),
                        Across(box, x2, kAdjustWhole), Across(box, kAdjustWhole, kAdjustWhole)});
}

// The points of a line or connector frame by its shape type.
void CPPLoader::setLineGeometry(CFrame* frame, CPPShape* shape)
{
    readLineGeometry(shape);
    switch (shape->m_nType) {
        case 20:
        case 32: setLineAttribute(frame, shape); break;
        case 33:
        case 37: setConnector2Attr(frame, shape); break;
        case 34:
        case 38: setConnector3Attr(frame, shape); break;
        case 35:
        case 39: setConnector4Attr(frame, shape); break;
        case 36:
        case 40: setConnector5Attr(frame, shape); break;
        default: break;
    }
}
