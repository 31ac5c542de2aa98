// The window context's polygons, Bézier curves and splines, and the helpers the shapes
// that use them share.
#include <algorithm>
#include <cstring>

#include "graphics/tq_dc.h"
#include "sheetview/xls_window_dc.h"

namespace {

constexpr int kNoLine = 255;

int32_t Scaled(int32_t value, int32_t num, int32_t den)
{
    if (den == 0) {
        return value;
    }
    return static_cast<int32_t>((int64_t{den} / 2 + int64_t{num} * value) / den);
}

}  // namespace

void xlsWindowDC::getPolyPoints(const tagBPoint* points, int32_t n, bool closed)
{
    getPolyPoints(points, n, closed, 1, 1, 1, 1);
}

void xlsWindowDC::getPolyPoints(const tagBPoint* points, int32_t n, bool closed, int32_t numX, int32_t numY,
                                int32_t denX, int32_t denY)
{
    m_polyX.clear();
    m_polyY.clear();
    if (points == nullptr || n <= 0) {
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        m_polyX.push_back(static_cast<int16_t>(Scaled(points[i].x, numX, denX)));
        m_polyY.push_back(static_cast<int16_t>(Scaled(points[i].y, numY, denY)));
    }
    if (closed) {
        m_polyX.push_back(m_polyX.front());
        m_polyY.push_back(m_polyY.front());
    }
}

void xlsWindowDC::polygon(const tagBPoint* points, int32_t n, bool closed, int32_t numX, int32_t numY, int32_t denX,
                          int32_t denY, int32_t offX, int32_t offY)
{
    if (points == nullptr || n <= 0) {
        return;
    }
    std::vector<tagBPoint> line;
    for (int32_t i = 0; i < n; ++i) {
        line.push_back({offX + m_translateX + Scaled(points[i].x, numX, denX),
                        offY + m_translateY + Scaled(points[i].y, numY, denY)});
    }
    if (closed) {
        line.push_back(line.front());
    }
    updatePenBrush();
    m_dc->polyline(line.data(), static_cast<unsigned>(line.size()));
    finishPenBrush();
}

void xlsWindowDC::invertPolygon(const tagBPoint* points, int32_t n, bool closed, int32_t numX, int32_t numY,
                                int32_t denX, int32_t denY, int32_t offX, int32_t offY)
{
    const bool kept = m_xorMode;
    m_xorMode = true;
    polygon(points, n, closed, numX, numY, denX, denY, offX, offY);
    m_xorMode = kept;
}

void xlsWindowDC::polygon(const tagBPoint* points, int32_t n, bool closed)
{
    if (m_fill.getPattern() == 0 && getPen().getStyle() == kNoLine) {
        return;
    }
    getPolyPoints(points, n, closed);
    polygon();
}

void xlsWindowDC::polygon()
{
    if (!(m_xorMode && m_fill.getPattern() == 0)) {
        DrawPolyArrays(true);
    }
    if (getPen().getStyle() != kNoLine) {
        DrawPolyArrays(false);
    }
}

void xlsWindowDC::DrawPolyArrays(bool fill)
{
    if (GetDrawingType() == 0 || m_polyX.empty()) {
        return;
    }
    std::vector<tagBPoint> points;
    for (size_t i = 0; i < m_polyX.size(); ++i) {
        points.push_back({m_polyX[i] + m_translateX, m_polyY[i] + m_translateY});
    }
    updatePenBrush();
    if (fill) {
        m_dc->fillPolygon(points.data(), static_cast<unsigned>(points.size()));
    } else {
        m_dc->framePolygon(points.data(), static_cast<unsigned>(points.size()));
    }
    finishPenBrush();
}

void xlsWindowDC::PolygonFill(const tagBPoint* points, int32_t n)
{
    if (GetDrawingType() == 0 || points == nullptr || n <= 0) {
        return;
    }
    std::vector<tagBPoint> moved;
    for (int32_t i = 0; i < n; ++i) {
        moved.push_back({points[i].x + m_translateX, points[i].y + m_translateY});
    }
    updatePenBrush();
    m_dc->fillPolygon(moved.data(), static_cast<unsigned>(moved.size()));
    finishPenBrush();
}

void xlsWindowDC::PolyBezier(const tagBPoint* points, int32_t n)
{
    if (points == nullptr || n <= 0) {
        return;
    }
    std::vector<tagBPoint> moved;
    for (int32_t i = 0; i < n; ++i) {
        moved.push_back({points[i].x + m_translateX, points[i].y + m_translateY});
    }
    m_dc->polyBezierTo(moved.data(), n);
}

void xlsWindowDC::spline(std::vector<tagBPoint>& out, const tagBPoint* points, int32_t n, int steps, double tension,
                         int32_t* minIndex, int32_t* maxIndex, bool byX)
{
    out.clear();
    if (points == nullptr || n <= 0) {
        return;
    }
    // The control points at 1 to n, with one more at each end: the neighbours across the
    // join of a closed curve, else the ends repeated.
    std::vector<double> px(static_cast<size_t>(n) + 2);
    std::vector<double> py(static_cast<size_t>(n) + 2);
    for (int32_t i = 0; i < n; ++i) {
        px[static_cast<size_t>(i) + 1] = points[i].x;
        py[static_cast<size_t>(i) + 1] = points[i].y;
    }
    const bool closed = n > 2 && points[0].x == points[n - 1].x && points[0].y == points[n - 1].y;
    const size_t last = static_cast<size_t>(n);
    px[0] = closed ? px[last - 1] : px[1];
    py[0] = closed ? py[last - 1] : py[1];
    px[last + 1] = closed ? px[2] : px[last];
    py[last + 1] = closed ? py[2] : py[last];
    const double a = tension;
    auto at = [a](const std::vector<double>& p, size_t i, double s) {
        const double p0 = p[i - 2];
        const double p1 = p[i - 1];
        const double p2 = p[i];
        const double p3 = p[i + 1];
        const double value = p1 + (-a * p0 + a * p2) * s +
                             (2 * a * p0 + (a - 3) * p1 + (3 - 2 * a) * p2 - a * p3) * s * s +
                             (-a * p0 + (2 - a) * p1 + (a - 2) * p2 + a * p3) * s * s * s;
        return static_cast<int32_t>(value + 0.5);
    };
    const float step = 1.0f / static_cast<float>(std::max(steps, 2));
    for (size_t i = 2; i <= last; ++i) {
        for (float s = 0; s < 1.0f; s += step) {
            out.push_back({at(px, i, s), at(py, i, s)});
        }
    }
    out.push_back(points[n - 1]);
    if (minIndex != nullptr && maxIndex != nullptr) {
        *minIndex = *maxIndex = 0;
        for (size_t i = 1; i < out.size(); ++i) {
            const int32_t value = byX ? out[i].x : out[i].y;
            if (value < (byX ? out[static_cast<size_t>(*minIndex)].x : out[static_cast<size_t>(*minIndex)].y)) {
                *minIndex = static_cast<int32_t>(i);
            }
            if (value > (byX ? out[static_cast<size_t>(*maxIndex)].x : out[static_cast<size_t>(*maxIndex)].y)) {
                *maxIndex = static_cast<int32_t>(i);
            }
        }
    }
}

void xlsWindowDC::drawspline(const tagBPoint* points, int32_t n, int steps, double tension)
{
    if (n <= 0) {
        return;
    }
    std::vector<tagBPoint> curve;
    spline(curve, points, n, steps, tension, nullptr, nullptr, false);
    for (tagBPoint& p : curve) {
        p.x += m_translateX;
        p.y += m_translateY;
    }
    updatePenBrush();
    m_dc->polyline(curve.data(), static_cast<unsigned>(curve.size()));
    finishPenBrush();
}

int xlsWindowDC::getIntersectPt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t y, tagBPoint& out)
{
    if ((y1 < y && y2 < y) || (y1 > y && y2 > y)) {
        return 0;
    }
    if (y1 == y && y2 == y) {
        out = {std::max(x1, x2), y};
        return 1;
    }
    const double t = static_cast<double>(y - y1) / static_cast<double>(y2 - y1);
    if (t < 0 || t > 1) {
        return 0;
    }
    out = {x1 + static_cast<int32_t>((x2 - x1) * t), y};
    return 1;
}

void xlsWindowDC::BubbleSort(std::vector<int32_t>& values, int32_t n)
{
    const auto count = static_cast<size_t>(std::clamp<int32_t>(n, 0, static_cast<int32_t>(values.size())));
    for (size_t pass = 0; pass < count; ++pass) {
        for (size_t i = 0; i + 1 < count - pass; ++i) {
            if (values[i] > values[i + 1]) {
                std::swap(values[i], values[i + 1]);
            }
        }
    }
}

int32_t xlsWindowDC::AddPtArray(std::vector<int32_t>& values, int32_t i, int32_t value)
{
    if (i < 0) {
        return i;
    }
    if (values.size() < static_cast<size_t>(i) + 1) {
        values.resize(static_cast<size_t>(i) + 1);
    }
    values[static_cast<size_t>(i)] = value;
    return i + 1;
}

std::vector<uint8_t> xlsWindowDC::getBitmapHeader()
{
    // A 40-byte header (8 x 8, one plane, one bit a pixel, no compression, 32 bytes of image,
    // 2953 pixels a metre, two colours), then white and black.
    std::vector<uint8_t> header(kBitmapHeaderSize, 0);
    auto put32 = [&header](size_t at, uint32_t value) {
        for (size_t i = 0; i < 4; ++i) {
            header[at + i] = static_cast<uint8_t>(value >> (8 * i));
        }
    };
    put32(0, 40);
    put32(4, 8);
    put32(8, 8);
    header[12] = 1;  // planes
    header[14] = 1;  // bits a pixel
    put32(20, 32);
    put32(24, 2953);
    put32(28, 2953);
    put32(32, 2);
    put32(36, 2);
    header[40] = header[41] = header[42] = 0xFF;  // white, then black (all zero)
    return header;
}
