#include "wordproc/draw_unit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ebase/tq_units.h"
#include "wordproc/frame.h"
#include "wordproc/page.h"

namespace {

constexpr double kTwipsZoomDivisor = 144000.0;

int32_t Rounded(double v) { return static_cast<int32_t>(std::lround(v)); }

int32_t Scaled(int32_t twips, int32_t resolution, int32_t zoom)
{
    return Rounded(static_cast<double>(twips) * resolution * zoom / kTwipsZoomDivisor);
}

// Sine and cosine of a turn in degrees, exact at whole quarter turns so that turning by
// 90 four times gives the point back.
struct Turn {
    double cos;
    double sin;
};

Turn TurnOf(double degrees)
{
    const double quarters = degrees / 90.0;
    if (quarters == std::floor(quarters) && std::fabs(quarters) < 1e9) {
        const auto q = static_cast<int64_t>(quarters) % 4;
        static constexpr Turn kQuarter[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        return kQuarter[(q + 4) % 4];
    }
    const double a = degrees * std::numbers::pi / 180.0;
    return {std::cos(a), std::sin(a)};
}

BPoint Turned(const Turn& t, int32_t cx, int32_t cy, int32_t x, int32_t y)
{
    const double dx = static_cast<double>(x) - cx;
    const double dy = static_cast<double>(y) - cy;
    return {Rounded(cx + dx * t.cos - dy * t.sin), Rounded(cy + dy * t.cos + dx * t.sin)};
}

// The two corners' differences along the rectangle's own axes.
struct AxisExtent {
    double along;
    double across;
};

AxisExtent UnturnedExtent(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double angle)
{
    const Turn t = TurnOf(-angle);
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    return {dx * t.cos - dy * t.sin, dy * t.cos + dx * t.sin};
}

// The rectangle's two corners converted alike.
template <typename Convert>
void EachCorner(BRect& rect, Convert convert)
{
    BPoint topLeft(rect.left, rect.top);
    BPoint bottomRight(rect.right, rect.bottom);
    convert(topLeft);
    convert(bottomRight);
    rect.init3(topLeft, bottomRight);
}

}  // namespace

int32_t CDrawUnit::doc2LogicalX(int32_t x, int withOffset, int32_t atZoom) const
{
    return Scaled(x, xResolution, atZoom) + (withOffset != 0 ? offsetX : 0) - scrollX;
}

int32_t CDrawUnit::doc2LogicalY(int32_t y, int withOffset, int32_t atZoom) const
{
    return Scaled(y, yResolution, atZoom) + (withOffset != 0 ? offsetY : 0) - scrollY;
}

int32_t CDrawUnit::doc2LogicalDX(int32_t x, int withOffset) const
{
    return Scaled(x, xResolution, zoom) + (withOffset != 0 ? offsetX : 0);
}

int32_t CDrawUnit::doc2LogicalDY(int32_t y, int withOffset) const
{
    return Scaled(y, yResolution, zoom) + (withOffset != 0 ? offsetY : 0);
}

void CDrawUnit::doc2Logical(BPoint& point, int withOffset) const
{
    point.x = doc2LogicalX(point.x, withOffset);
    point.y = doc2LogicalY(point.y, withOffset);
}

void CDrawUnit::doc2Logical(BRect& rect, int withOffset) const
{
    EachCorner(rect, [&](BPoint& corner) { doc2Logical(corner, withOffset); });
}

// A picture's extent (right less left, as the frame's decode sizes are taken) is cut to
// whole pixels, never rounded up past its size at the zoom; the product is taken in 64
// bits (twips x dpi x zoom passes 32 bits on a large page).
static int32_t CutExtent(int32_t twips, int32_t resolution, int32_t zoom)
{
    return static_cast<int32_t>(int64_t{twips} * resolution * zoom / static_cast<int64_t>(kTwipsZoomDivisor));
}

void CDrawUnit::doc2LogicalExt(BRect& rect, int withOffset, int32_t atZoom) const
{
    const int32_t width = CutExtent(rect.right - rect.left, xResolution, atZoom);
    const int32_t height = CutExtent(rect.bottom - rect.top, yResolution, atZoom);
    rect.left = doc2LogicalX(rect.left, withOffset, atZoom);
    rect.top = doc2LogicalY(rect.top, withOffset, atZoom);
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
}

void CDrawUnit::doc2LogicalD(BPoint& point, int withOffset) const
{
    point.x = doc2LogicalDX(point.x, withOffset);
    point.y = doc2LogicalDY(point.y, withOffset);
}

void CDrawUnit::doc2LogicalD(BRect& rect, int withOffset) const
{
    EachCorner(rect, [&](BPoint& corner) { doc2LogicalD(corner, withOffset); });
}

int32_t CDrawUnit::cvtLogical2DocX(int32_t pixels, int32_t atZoom, int32_t dpi)
{
    return atZoom > 0 && dpi > 0 ? TqMulDiv(pixels, static_cast<int32_t>(kTwipsZoomDivisor), atZoom * dpi) : pixels;
}

int32_t CDrawUnit::twipToMM(int32_t twips) { return TqMulDiv(twips, 254, 14400); }

int32_t CDrawUnit::twipToPt(double twips) { return static_cast<int32_t>(std::lround(twips / 20.0)); }

int32_t CDrawUnit::cvtLogical2DocY(int32_t pixels, int32_t atZoom, int32_t dpi)
{
    return cvtLogical2DocX(pixels, atZoom, dpi);
}

void CDrawUnit::cvtLogical2Doc(int32_t& x, int32_t& y, int32_t xResolution, int32_t yResolution, int32_t atZoom)
{
    // A unit without resolution or zoom has no scale to undo: the values stay.
    if (xResolution > 0 && atZoom > 0) {
        x = Rounded(static_cast<double>(x) * kTwipsZoomDivisor / (static_cast<double>(xResolution) * atZoom));
    }
    if (yResolution > 0 && atZoom > 0) {
        y = Rounded(static_cast<double>(y) * kTwipsZoomDivisor / (static_cast<double>(yResolution) * atZoom));
    }
}

void CDrawUnit::page2Frame(const CFrame* frame, int32_t& x, int32_t& y)
{
    x -= frame->m_rcFrame.left;
    y -= frame->m_rcFrame.top;
}

void CDrawUnit::page2Frame(const CFrame* frame, BPoint& point) { page2Frame(frame, point.x, point.y); }

void CDrawUnit::page2Frame(const CFrame* frame, BRect& rect)
{
    page2Frame(frame, rect.left, rect.top);
    page2Frame(frame, rect.right, rect.bottom);
}

void CDrawUnit::frame2Page(const CFrame* frame, int32_t& x, int32_t& y)
{
    x += frame->m_rcFrame.left;
    y += frame->m_rcFrame.top;
}

void CDrawUnit::frame2Page(const CFrame* frame, BPoint& point) { frame2Page(frame, point.x, point.y); }

void CDrawUnit::frame2Page(const CFrame* frame, BRect& rect)
{
    frame2Page(frame, rect.left, rect.top);
    frame2Page(frame, rect.right, rect.bottom);
}

void CDrawUnit::pageCoordOf(const CPage* page, BPoint& point)
{
    point.x = std::clamp(point.x, 0, std::max(0, page->m_paper.m_nWidth));
    point.y = std::clamp(point.y, 0, std::max(0, page->m_paper.m_nHeight));
}

void CDrawUnit::pageCoordOf(const CPage* page, BRect& rect)
{
    BPoint topLeft = rect.TopLeft();
    BPoint bottomRight(rect.right, rect.bottom);
    pageCoordOf(page, topLeft);
    pageCoordOf(page, bottomRight);
    rect.init3(topLeft, bottomRight);
}

double CDrawUnit::getAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    if (dx == 0) {
        return 0;
    }
    if (dy == 0) {
        return dx > 0 ? -90 : 90;
    }
    return -std::atan(dx / dy) * 180.0 / std::numbers::pi;
}

void CDrawUnit::rotatePoint(double angle, int32_t cx, int32_t cy, int32_t x, int32_t y, int32_t& rx, int32_t& ry)
{
    const BPoint p = Turned(TurnOf(angle), cx, cy, x, y);
    rx = p.x;
    ry = p.y;
}

void CDrawUnit::rotatePoints(double angle, int32_t cx, int32_t cy, int count, const BPoint* source, BPoint* target)
{
    const Turn t = TurnOf(angle);
    for (int i = 0; i < count; ++i) {
        target[i] = Turned(t, cx, cy, source[i].x, source[i].y);
    }
}

void CDrawUnit::rotateRectangle(double angle, int32_t cx, int32_t cy, const BRect& rect, int32_t& x1, int32_t& y1,
                                int32_t& x2, int32_t& y2, int32_t& x3, int32_t& y3, int32_t& x4, int32_t& y4)
{
    rotatePoint(angle, cx, cy, rect.left, rect.top, x1, y1);
    rotatePoint(angle, cx, cy, rect.right, rect.top, x2, y2);
    rotatePoint(angle, cx, cy, rect.left, rect.bottom, x3, y3);
    rotatePoint(angle, cx, cy, rect.right, rect.bottom, x4, y4);
}

void CDrawUnit::getRightBottom(int32_t x, int32_t y, int32_t width, int32_t height, double angle, int32_t& right,
                               int32_t& bottom)
{
    rotatePoint(angle, x, y, x + width, y + height, right, bottom);
}

bool CDrawUnit::ptInRectWithAngle(const BPoint& point, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  double angle, int32_t cx, int32_t cy)
{
    BPoint p = point;
    if (angle != 0) {
        rotatePoint(-angle, cx, cy, point.x, point.y, p.x, p.y);
    }
    return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

bool CDrawUnit::ptInRectWithAngle(const BPoint& point, const BRect& rect, double angle, int32_t cx, int32_t cy)
{
    return ptInRectWithAngle(point, rect.left, rect.top, rect.right, rect.bottom, angle, cx, cy);
}

bool CDrawUnit::ptInRectWithAngle(const BPoint& point, const BPoint& centre, int32_t halfSize, double angle, int32_t cx,
                                  int32_t cy)
{
    return ptInRectWithAngle(point, centre.x - halfSize, centre.y - halfSize, centre.x + halfSize, centre.y + halfSize,
                             angle, cx, cy);
}

int32_t CDrawUnit::getWidth(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double angle)
{
    return Rounded(std::fabs(UnturnedExtent(x1, y1, x2, y2, angle).along));
}

int32_t CDrawUnit::getHeight(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double angle)
{
    return Rounded(std::fabs(UnturnedExtent(x1, y1, x2, y2, angle).across));
}

void CDrawUnit::getContainerRect(const BRect& rect, double angle, BRect& container)
{
    const int32_t cx = static_cast<int32_t>((static_cast<int64_t>(rect.left) + rect.right) / 2);
    const int32_t cy = static_cast<int32_t>((static_cast<int64_t>(rect.top) + rect.bottom) / 2);
    int32_t x[4];
    int32_t y[4];
    rotateRectangle(angle, cx, cy, rect, x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3]);
    container.init4(*std::min_element(x, x + 4), *std::min_element(y, y + 4), *std::max_element(x, x + 4),
                    *std::max_element(y, y + 4));
}
