// The geometry of a drawing object's frame: turning and flipping points and rectangles, and
// the tests of a point against the frame, an ellipse and a line, each with the tolerance a
// finger or a pointer needs.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_math.h"

namespace {

// The full turn the arc points are measured with.
constexpr float kFullTurn = 6.283184F;

}  // namespace

int xlsGRObject::normalisedRotation(int rotation)
{
    const int a = rotation % 360;
    return a < 0 ? a + 360 : a;
}

bool xlsGRObject::isQuarterTurned(int rotation)
{
    // Compared after the modulo: -90 is a quarter turn as much as 270 is.
    const int r = normalisedRotation(rotation);
    return (r >= 45 && r <= 134) || (r >= 225 && r <= 314);
}

void xlsGRObject::rotatePoint(const BPoint& centre, BPoint& point, double degrees)
{
    if (degrees == 0) {
        return;
    }
    const float a = static_cast<float>(degrees) * std::numbers::pi_v<float> / 180.0F;
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float dx = static_cast<float>(point.x - centre.x);
    const float dy = static_cast<float>(point.y - centre.y);
    point.x = centre.x + static_cast<int32_t>(dx * c - dy * s);
    point.y = centre.y + static_cast<int32_t>(dy * c + dx * s);
}

void xlsGRObject::rotatePoint(int& x, int& y, int width, int height, double degrees)
{
    BPoint point(x, y);
    rotatePoint(BPoint(width / 2, height / 2), point, degrees);
    x = point.x;
    y = point.y;
}

void xlsGRObject::changePointByRotateFlip(int& x, int& y, int width, int height, int degrees) const
{
    const int flips = getFlipCode();
    if ((flips & 2) != 0) {
        y = height - y;
    }
    if ((flips & 1) != 0) {
        x = width - x;
    }
    const int a = normalisedRotation(degrees);
    if (a != 0) {
        rotatePoint(x, y, width, height, a);
    }
}

bool xlsGRObject::hit(int x, int y, int width, int height, bool edgeOnly) const
{
    changePointByRotateFlip(x, y, width, height, -getRotation());
    const int t = kHitTolerance;
    const bool inX = x >= -t && x <= width + t - 1;
    const bool inY = y >= -t && y <= height + t - 1;
    if (!inX || !inY) {
        return false;
    }
    if (!edgeOnly) {
        return true;
    }
    const bool nearTopOrBottom = std::abs(y) <= t || std::abs(y - height) <= t;
    const bool nearLeftOrRight = std::abs(x) <= t || std::abs(x - width) <= t;
    return nearTopOrBottom || nearLeftOrRight;
}

bool xlsGRObject::hitOval(int width, int height, int x, int y, bool edgeOnly) const
{
    changePointByRotateFlip(x, y, width, height, -getRotation());
    const double a = width / 2.0;
    const double b = height / 2.0;
    const double dx = x - a;
    const double dy = b - y;  // y upward
    const double t = std::atan2(a * dy, b * dx);
    const int ex = static_cast<int>(a * std::cos(t));
    const int ey = static_cast<int>(b * std::sin(t));
    if (edgeOnly) {
        return std::abs(dx - ex) <= kHitTolerance && std::abs(dy - ey) <= 3 * kHitTolerance;
    }
    return static_cast<double>(ex) * ex + static_cast<double>(ey) * ey >= dx * dx + dy * dy;
}

bool xlsGRObject::pointOnLine(int x1, int y1, int x2, int y2, int x, int y)
{
    return xlsMath::isPointOnLine(x1, y1, x2, y2, x, y, kHitTolerance);
}

int xlsGRObject::pointFromLine(const BPoint& p1, const BPoint& p2, int x, int y, int tolerance)
{
    const BPoint& upper = p1.y <= p2.y ? p1 : p2;
    const BPoint& lower = p1.y <= p2.y ? p2 : p1;
    if (y < upper.y || y > int64_t{lower.y} + tolerance) {
        return 0;
    }
    double lineX = upper.x;
    if (lower.y != upper.y) {
        lineX = upper.x + (static_cast<double>(lower.x) - upper.x) * (static_cast<double>(y) - upper.y) /
                              (static_cast<double>(lower.y) - upper.y);
    }
    return x < lineX ? 1 : 2;
}

void xlsGRObject::getRotateRect(const BRect& rect, BRect& out, int degrees, bool bounding)
{
    if (normalisedRotation(degrees) == 0) {
        out = rect;
        return;
    }
    const BPoint centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    BPoint corners[4] = {
        {rect.left, rect.top}, {rect.right, rect.top}, {rect.left, rect.bottom}, {rect.right, rect.bottom}};
    for (BPoint& corner : corners) {
        rotatePoint(centre, corner, degrees);
    }
    if (!bounding) {
        out = BRect(corners[0].x, corners[0].y, corners[3].x, corners[3].y);
        return;
    }
    out = BRect(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
    for (const BPoint& corner : corners) {
        out.left = std::min(out.left, corner.x);
        out.top = std::min(out.top, corner.y);
        out.right = std::max(out.right, corner.x);
        out.bottom = std::max(out.bottom, corner.y);
    }
}

void xlsGRObject::swapWidthHeight(BRect& rect)
{
    const int32_t w = rect.right - rect.left;
    const int32_t h = rect.bottom - rect.top;
    const int32_t a = (w + 1) / 2;
    const int32_t b = (h + 1) / 2;
    rect.left += a - b;
    rect.top += b - a;
    rect.right = rect.left + h;
    rect.bottom = rect.top + w;
}

void xlsGRObject::getArcPt(int x, int y, int width, int height, float startDegrees, BPoint& start, float endDegrees,
                           BPoint* end)
{
    const float halfW = static_cast<float>(width) / 2.0F;
    const float halfH = static_cast<float>(height) / 2.0F;
    auto at = [&](float degrees) {
        const float a = degrees * kFullTurn / 360.0F;
        return BPoint(static_cast<int32_t>(static_cast<float>(x) + halfW + halfW * std::cos(a)),
                      static_cast<int32_t>(static_cast<float>(y) + halfH - halfH * std::sin(a)));
    };
    start = at(startDegrees);
    if (end != nullptr) {
        *end = at(endDegrees);
    }
}
