// The path primitives and their table. Dashed outlines go through the walker point by
// point so that the dash pattern runs on across every corner of a figure.
#include "wordproc/drawing/path_primitives.h"

#include <cmath>

#include "graphics/tq_dc.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/dash_line.h"
#include "wordproc/drawing/draw_arc.h"
#include "wordproc/util.h"

FennikArcProc g_lpfnArc = FennikArc;
FennikArcToProc g_lpfnArcTo = FennikArcTo;
FennikEllipseProc g_lpfnEllipse = FennikEllipse;
FennikRoundRectProc g_lpfnRoundRect = FennikRoundRect;
FennikArcProc g_lpfnPie = FennikPie;
FennikMoveToExProc g_lpfnMoveToEx = FennikMoveToEx;
FennikLineToProc g_lpfnLineTo = FennikLineTo;
FennikPolyProc g_lpfnPolygon = FennikPloygon;
FennikPolyProc g_lpfnPolyline = FennikPloyline;
FennikPolyProc g_lpfnPolyBezierTo = FennikPloyBezierTo;
FennikRectangleProc g_lpfnRectangle = FennikRectangle;
int8_t g_bClockWize = 0;

namespace {

bool Solid() { return g_DashLine.m_bSolid != 0; }

constexpr double kArcFullTurn = 6.283185;
constexpr double kArcPointStep = 0.03;

// A copy for the context's point operations; null for none or a short heap.
CBrushObj::DevicePoints ContextPoints(const BPoint* points, int count)
{
    return CBrushObj::CopyDevicePoints(points, count, 0, BPoint(0, 0));
}

// Moves to the first point and draws to each further one through the walker, shifted by
// (-1, -1) as the walker's pixels sit; closed: back to the first point.
void WalkPoints(TqDC* dc, const BPoint* points, int count, bool closed)
{
    g_lpfnMoveToEx(dc, points[0].x - 1, points[0].y - 1);
    for (int i = 1; i < count; ++i) {
        g_lpfnLineTo(dc, points[i].x - 1, points[i].y - 1);
    }
    if (closed) {
        g_lpfnLineTo(dc, points[0].x - 1, points[0].y - 1);
    }
}

}  // namespace

int FennikMoveToEx(TqDC* dc, int32_t x, int32_t y)
{
    if (Solid()) {
        dc->moveTo(x, y);
    } else {
        g_DashLine.MoveTo(x, y);
    }
    return 1;
}

int FennikLineTo(TqDC* dc, int32_t x, int32_t y)
{
    if (Solid()) {
        dc->lineTo(x, y);
    } else {
        g_DashLine.LineTo(x, y);
    }
    return 1;
}

int FennikRectangle(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (Solid()) {
        dc->rectangle(left, top, right, bottom);
        return 1;
    }
    g_lpfnMoveToEx(dc, left, top);
    g_lpfnLineTo(dc, right - 1, top);
    g_lpfnLineTo(dc, right - 1, bottom - 1);
    g_lpfnLineTo(dc, left, bottom - 1);
    g_lpfnLineTo(dc, left, top);
    return 1;
}

int FennikPloyline(TqDC* dc, BPoint* points, int count)
{
    if (points == nullptr || count <= 0) {
        return 1;
    }
    if (Solid()) {
        dc->polyline(points, static_cast<unsigned>(count));
    } else {
        WalkPoints(dc, points, count, false);
    }
    return 1;
}

int FennikPloygon(TqDC* dc, BPoint* points, int count)
{
    if (points == nullptr || count <= 0) {
        return 1;
    }
    if (!Solid()) {
        WalkPoints(dc, points, count, true);
        return 1;
    }
    CBrushObj::DevicePoints copy = ContextPoints(points, count);
    if (copy != nullptr) {
        dc->framePolygon(copy.get(), static_cast<unsigned>(count));
    }
    return 1;
}

int FennikPloyBezierTo(TqDC* dc, BPoint* points, int count)
{
    // Two control points and the end: fewer points make no curve.
    if (points == nullptr || count < 3) {
        return 1;
    }
    if (!Solid()) {
        g_DashLine.BezierTo(points);
        return 1;
    }
    CBrushObj::DevicePoints copy = ContextPoints(points, 3);
    if (copy != nullptr) {
        dc->polyBezierTo(copy.get(), 3);
    }
    return 1;
}

int FennikArcCore(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, double startAngle,
                  double endAngle, bool continuePath)
{
    double sweep = endAngle - startAngle;
    // A zero sweep is a whole turn, in either direction.
    if (g_bClockWize != 0) {
        if (sweep >= 0) {
            sweep -= 360;
        }
        if (sweep == 0) {
            sweep = -360;
        }
    } else if (sweep <= 0) {
        sweep += 360;
    }
    const double start = startAngle * kArcFullTurn / 360;
    const double span = sweep * kArcFullTurn / 360;
    const int32_t rx = (right - left) / 2;
    const int32_t ry = (bottom - top) / 2;
    auto at = [&](double angle) {
        return BPoint(static_cast<int32_t>(left + rx + rx * std::cos(angle) + 0.5),
                      static_cast<int32_t>(top + ry - ry * std::sin(angle) + 0.5));
    };
    BPoint last = at(start);
    if (!continuePath) {
        g_lpfnMoveToEx(dc, last.x, last.y);
    }
    g_lpfnLineTo(dc, last.x, last.y);
    const double direction = span < 0 ? -1 : 1;
    const double length = std::abs(span);
    for (double step = kArcPointStep;; step += kArcPointStep) {
        // The last step lands on the end angle itself.
        const bool end = step >= length;
        const BPoint next = at(start + direction * (end ? length : step));
        if (next.x != last.x || next.y != last.y) {
            g_lpfnLineTo(dc, next.x, next.y);
            last = next;
        }
        if (end) {
            break;
        }
    }
    if (!continuePath) {
        g_lpfnMoveToEx(dc, last.x, last.y);
    }
    return 1;
}

int FennikEllipse(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return FennikArcCore(dc, left, top, right, bottom, 0, 360, false);
}

int FennikArc(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x1, int32_t y1, int32_t x2,
              int32_t y2)
{
    float start = 0;
    float end = 0;
    CDrawArc::getDegree(x1, y1, x2, y2, start, end);
    return FennikArcCore(dc, left, top, right, bottom, start, end, false);
}

int FennikArcW2K(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x1, int32_t y1, int32_t x2,
                 int32_t y2)
{
    return FennikArc(dc, left, top, right, bottom, x1, y1, x2, y2);
}

int FennikArcTo(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, double startAngle, double endAngle)
{
    return FennikArcCore(dc, left, top, right, bottom, startAngle, endAngle, true);
}

int FennikArcToW2K(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, double startAngle,
                   double endAngle)
{
    return FennikArcTo(dc, left, top, right, bottom, startAngle, endAngle);
}

int FennikPie(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x1, int32_t y1, int32_t x2,
              int32_t y2)
{
    const BPoint centre(left + (right - left) / 2, top + (bottom - top) / 2);
    const double start = CUtil::getAngle(centre, BPoint(x1, y1));
    const double end = CUtil::getAngle(centre, BPoint(x2, y2));
    g_lpfnMoveToEx(dc, centre.x, centre.y);
    FennikArcCore(dc, left, top, right, bottom, start, end, true);
    g_lpfnLineTo(dc, centre.x, centre.y);
    return 1;
}

int FennikRoundRect(TqDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                    int32_t cornerHeight)
{
    const int32_t w = cornerWidth;
    const int32_t h = cornerHeight;
    g_lpfnMoveToEx(dc, left + w / 2, top);
    FennikArcCore(dc, left, top, left + w, top + h, 90, 180, true);
    FennikArcCore(dc, left, bottom - h, left + w, bottom, 180, 270, true);
    FennikArcCore(dc, right - w, bottom - h, right, bottom, 270, 0, true);
    FennikArcCore(dc, right - w, top, right, top + h, 0, 90, true);
    g_lpfnLineTo(dc, left + w / 2, top);
    return 1;
}

FennikArcProc GetArcProc() { return FennikArc; }
FennikArcToProc GetArcToProc() { return FennikArcTo; }
FennikEllipseProc GetEllipseProc() { return FennikEllipse; }
FennikRoundRectProc GetRoundRectProc() { return FennikRoundRect; }
FennikArcProc GetPieProc() { return FennikPie; }
FennikMoveToExProc GetMoveToExProc() { return FennikMoveToEx; }
FennikLineToProc GetLineToProc() { return FennikLineTo; }
FennikPolyProc GetPolygonProc() { return FennikPloygon; }
FennikPolyProc GetPolylineProc() { return FennikPloyline; }
FennikPolyProc GetPolyBezierToProc() { return FennikPloyBezierTo; }
FennikRectangleProc GetRectangleProc() { return FennikRectangle; }

int SetArcDirection(int clockwise)
{
    const int previous = g_bClockWize;
    g_bClockWize = clockwise != 0 ? 1 : 0;
    return previous;
}
