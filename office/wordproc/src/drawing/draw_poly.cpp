// The polygon, polyline and curve: its points scaled onto the frame, its control points,
// how it flips, mirrors and is reshaped point by point, its hit test and its drawing.
#include "wordproc/drawing/draw_poly.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "rt/mem_pool.h"
#include "graphics/tq_dc.h"
#include "wordproc/draw_unit.h"
#include "wordproc/frame.h"

namespace {

struct TqFreeDeleter {
    void operator()(void* block) const { TqFree(block); }
};
using PointBuffer = std::unique_ptr<BPoint, TqFreeDeleter>;

// Null for no points or a count whose bytes do not fit.
BPoint* NewPoints(int64_t count)
{
    if (count <= 0 || count > INT32_MAX / static_cast<int64_t>(sizeof(BPoint))) {
        return nullptr;
    }
    return static_cast<BPoint*>(TqMalloc(static_cast<int>(count * static_cast<int64_t>(sizeof(BPoint)))));
}

int32_t Scaled(int32_t v, int32_t extent, int32_t boxExtent)
{
    if (boxExtent == 0) {
        return 0;
    }
    return static_cast<int32_t>(
        std::lround(static_cast<float>(v) * static_cast<float>(extent) / static_cast<float>(boxExtent)));
}

BPoint Truncated(double x, double y) { return BPoint(std::trunc(x), std::trunc(y)); }

// The figure clip box of one drawing, and the context's own put back when it ends, also
// when a refusal unwinds through it: a box left behind would clip whatever comes next.
class FigureClip {
public:
    FigureClip(TqDC* dc, const BRect& box)
        : dc_(dc), had_(dc->figureClipBox != nullptr), previous_(had_ ? *dc->figureClipBox : _TqRect{0, 0, 0, 0})
    {
        dc->setFigureClipBox(box.left, box.top, box.right, box.bottom);
    }
    ~FigureClip()
    {
        if (had_) {
            dc_->setFigureClipBox(previous_);
        } else {
            dc_->clearFigureClipBox();
        }
    }
    FigureClip(const FigureClip&) = delete;
    FigureClip& operator=(const FigureClip&) = delete;

private:
    TqDC* dc_;
    bool had_;
    _TqRect previous_;
};

}  // namespace

CDrawPoly::~CDrawPoly() { TqFree(m_pPoints); }

int CDrawPoly::setPoints(const BPoint* points, int count)
{
    BPoint* copy = NewPoints(count);
    if (copy == nullptr) {
        return 0;
    }
    std::memcpy(copy, points, static_cast<size_t>(count) * sizeof(BPoint));
    TqFree(m_pPoints);
    m_pPoints = copy;
    m_nCount = count;
    return 1;
}

BPoint* CDrawPoly::getDrawablePoints(const BRect& rect) const
{
    if (m_pPoints == nullptr || m_nCount <= 0) {
        return nullptr;
    }
    BPoint* points = NewPoints(int64_t{m_nCount} + 1);
    if (points == nullptr) {
        return nullptr;
    }
    const BRect box = calcBoundary(m_pPoints, m_nCount);
    const int32_t w = rect.right - rect.left;
    const int32_t h = rect.bottom - rect.top;
    for (int i = 0; i < m_nCount; ++i) {
        points[i] = BPoint(rect.left + Scaled(m_pPoints[i].x, w, box.right - box.left),
                           rect.top + Scaled(m_pPoints[i].y, h, box.bottom - box.top));
    }
    // The extra point closes a closed figure and doubles an open triangle's last point; it
    // is set in every case so that nothing reads an unset point.
    points[m_nCount] = m_bClosed != 0 ? points[0] : points[m_nCount - 1];
    return points;
}

void CDrawPoly::makeControlPoints(BPoint a, BPoint b, BPoint c, BPoint* out, int first)
{
    const double px = c.x + (b.x - static_cast<double>(c.x)) * 2 / 3;
    const double py = c.y + (b.y - static_cast<double>(c.y)) * 2 / 3;
    const double qx = a.x + (b.x - static_cast<double>(a.x)) * 2 / 3;
    const double qy = a.y + (b.y - static_cast<double>(a.y)) * 2 / 3;
    const double beforeX = b.x - (px - qx) / 2;
    const double beforeY = b.y - (py - qy) / 2;
    out[1] = Truncated(beforeX, beforeY);
    out[2] = Truncated(2.0 * b.x - beforeX, 2.0 * b.y - beforeY);
    if (first != 0) {
        out[0] = Truncated(a.x + (beforeX - a.x) / 2, a.y + (beforeY - a.y) / 2);
        if (out[0].x == 0) {
            out[0].x = out[1].x;
        }
        if (out[0].y == 0) {
            out[0].y = out[1].y;
        }
    }
}

BPoint CDrawPoly::makeControlPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2, BPoint* out)
{
    const double dx = static_cast<double>(x1) - x2;
    const double dy = static_cast<double>(y1) - y2;
    const double length = std::sqrt(dx * dx + dy * dy);
    BPoint middle(x2, y2);
    if (length > 0) {
        middle = Truncated(x2 + dx / length * (length / 2), y2 + dy / length * (length / 2));
    }
    if (out != nullptr) {
        *out = middle;
    }
    return middle;
}

void CDrawPoly::setAttr()
{
    if (m_bClosed == 0) {
        m_Brush.m_nForeColor = kNoColour;
    }
}

void CDrawPoly::flip(int value)
{
    for (int i = 0; m_pPoints != nullptr && i < m_nCount; ++i) {
        m_pPoints[i].y = value - m_pPoints[i].y;
    }
}

void CDrawPoly::mirror(int value)
{
    for (int i = 0; m_pPoints != nullptr && i < m_nCount; ++i) {
        m_pPoints[i].x = value - m_pPoints[i].x;
    }
}

void CDrawPoly::doReshape(CFrame* frame, BPoint point, int index)
{
    if (frame == nullptr || m_pPoints == nullptr || index < 0 || index >= m_nCount) {
        return;
    }
    const BPoint origin = frame->m_rcFrame.TopLeft();
    m_pPoints[index] = BPoint(point.x - origin.x, point.y - origin.y);
    BRect box = calcBoundary(m_pPoints, m_nCount);
    for (int i = 0; i < m_nCount; ++i) {
        m_pPoints[i].x -= box.left;
        m_pPoints[i].y -= box.top;
    }
    box.Move(origin.x, origin.y);
    frame->setFrameRect(box, true);
}

BPoint* CDrawPoly::getClassPoints(BRect, int* count)
{
    BPoint* points = NewPoints(m_nCount);
    if (points == nullptr || m_pPoints == nullptr) {
        TqFree(points);
        return nullptr;
    }
    std::memcpy(points, m_pPoints, static_cast<size_t>(m_nCount) * sizeof(BPoint));
    *count = m_nCount;
    return points;
}

int CDrawPoly::hitTest(BPoint point, CFrame* frame)
{
    if (hitTestRect(point, frame) == 0) {
        return 0;
    }
    // A filled curve has no outline of its own to hit (the frame's hit test decides), nor
    // has a curve in an image frame.
    if (m_bCurve != 0 && (isFilled() || frame->isPictureFrame())) {
        return 0;
    }
    PointBuffer drawable(getDrawablePoints(frame->m_rcFrame));
    if (drawable == nullptr) {
        return 0;
    }
    BPointArray outline;
    for (int i = 0; i < m_nCount; ++i) {
        if (outline.addPoint(drawable.get()[i].x, drawable.get()[i].y) == 0) {
            return 0;
        }
    }
    return hitTestOutline(outline, point);
}

CDrawObj* CDrawPoly::Clone()
{
    // Held while the points are copied: a refusal there may unwind past this frame.
    std::unique_ptr<CDrawPoly> copy(newWithAttributes<CDrawPoly>());
    if (copy == nullptr || (m_pPoints != nullptr && copy->setPoints(m_pPoints, m_nCount) == 0)) {
        return nullptr;
    }
    copy->m_bClosed = m_bClosed;
    copy->m_bCurve = m_bCurve;
    return copy.release();
}

void CDrawPoly::draw(Painter*, TqDC* dc, BRect rect, CDrawUnit& unit, char outlineOnly)
{
    BRect device = rect;
    unit.doc2Logical(device, 1);
    PointBuffer points(getDrawablePoints(device));
    if (points == nullptr) {
        return;
    }
    const FigureClip clip(dc, device);
    drawFigure(
        outlineOnly, [&] { drawShadowOf(dc, points.get(), unit); },
        [&] {
            if (m_bCurve != 0) {
                m_Brush.fillCurve(dc, points.get(), m_nCount);
            } else {
                m_Brush.fillPolygon(dc, points.get(), m_nCount);
            }
        },
        [&] { strokeOutline(dc, device, points.get()); });
}

void CDrawPoly::strokeOutline(TqDC* dc, const BRect& device, const BPoint* points)
{
    std::unique_ptr<tagBPoint, TqFreeDeleter> outline(
        static_cast<tagBPoint*>(TqMalloc(m_nCount * static_cast<int>(sizeof(tagBPoint)))));
    if (outline == nullptr) {
        return;
    }
    for (int i = 0; i < m_nCount; ++i) {
        outline.get()[i] = {points[i].x, points[i].y};
    }
    m_Pen.drawPoly(dc, device, outline.get(), m_nCount, this);
}

void CDrawPoly::drawShadowOf(TqDC* dc, const BPoint* points, CDrawUnit& unit) const
{
    if (m_bCurve != 0) {
        m_pShadow->shadowCurve(dc, points, m_nCount, unit, m_bClosed != 0);
    } else {
        m_pShadow->shadowPolygon(dc, points, m_nCount, unit);
    }
}

void CDrawPoly::drawShadow(TqDC* dc, BRect rect, CDrawUnit& unit)
{
    BRect device = rect;
    unit.doc2Logical(device, 1);
    PointBuffer points(getDrawablePoints(device));
    if (points != nullptr) {
        drawShadowOnly([&] { drawShadowOf(dc, points.get(), unit); });
    }
}
