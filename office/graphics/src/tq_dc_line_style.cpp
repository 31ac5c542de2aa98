// Compound pens: the two or three parallel sub-lines of a double, thick-thin, thin-thick or
// triple pen, as offsets from the centre line and widths derived from the compound width.
// Positive offsets lie outward for closed figures (away from the inside) and on the
// left-hand normal of the direction of travel for lines.
#include <algorithm>
#include <cmath>

#include "graphics/tq_dc.h"
#include "rt/mem_pool.h"

namespace {

constexpr int8_t kDouble = 2;
constexpr int8_t kThickThin = 3;
constexpr int8_t kThinThick = 4;
constexpr int8_t kTriple = 5;

struct SubLine {
    double offset;
    double width;
};

struct SubLines {
    int count = 0;
    SubLine line[3];
};

// figureIsLine: the line table for kinds 3 and 4 (which turns over under flip modes 2 and 3).
SubLines SubLinesOf(int8_t kind, double w, bool figureIsLine, uint8_t flipMode)
{
    const SubLines thickFirst{2, {{3 * w / 8, w / 4}, {-w / 4, w / 2}}};
    const SubLines thinFirst{2, {{w / 4, w / 2}, {-3 * w / 8, w / 4}}};
    const bool flipped = flipMode == 2 || flipMode == 3;
    switch (kind) {
        case kDouble: return {2, {{w / 3, w / 3}, {-w / 3, w / 3}}};
        case kThickThin:
            if (figureIsLine)
                return flipped ? thinFirst : thickFirst;
            return {2, {{w / 5, 2 * w / 5}, {-2 * w / 5, w / 5}}};
        case kThinThick:
            if (figureIsLine)
                return flipped ? thickFirst : thinFirst;
            return {2, {{2 * w / 5, w / 5}, {-w / 5, 2 * w / 5}}};
        case kTriple: return {3, {{w / 2, w / 6}, {0, 2 * w / 6}, {-w / 2, w / 6}}};
        default: return {};
    }
}

// Null when the pen draws a single line or the array cannot be had.
double* NewRecords(const SubLines& lines, int fieldsPerLine)
{
    if (lines.count == 0)
        return nullptr;
    return static_cast<double*>(TqMalloc(static_cast<int>(sizeof(double)) * fieldsPerLine * lines.count));
}

// The box moved outward by the sub-line's offset, then its width: the first five fields of a
// sub-rectangle and of a sub-round-rectangle.
void WriteBox(double* r, double left, double top, double right, double bottom, const SubLine& line)
{
    r[0] = left - line.offset;
    r[1] = top - line.offset;
    r[2] = right + line.offset;
    r[3] = bottom + line.offset;
    r[4] = line.width;
}

SubLines PenSubLines(const TqPen* pen, uint8_t plainDrawing, uint8_t flipMode, bool figureIsLine)
{
    if (pen == nullptr || plainDrawing != 0)
        return {};
    return SubLinesOf(pen->lineStyle, pen->effectiveWidth, figureIsLine, flipMode);
}

}  // namespace

double* TqDC::getLineStylePos(double x1, double y1, double x2, double y2)
{
    const SubLines lines = PenSubLines(curPen, plainDrawing, flipMode, true);
    double* out = NewRecords(lines, 5);
    if (out == nullptr)
        return nullptr;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double length = std::hypot(dx, dy);
    const double nx = length > 0 ? -dy / length : 0;
    const double ny = length > 0 ? dx / length : 0;
    for (int i = 0; i < lines.count; ++i) {
        double* r = out + 5 * i;
        r[0] = x1 + lines.line[i].offset * nx;
        r[1] = y1 + lines.line[i].offset * ny;
        r[2] = r[0] + dx;
        r[3] = r[1] + dy;
        r[4] = lines.line[i].width;
    }
    return out;
}

double* TqDC::getLineStyleRectPos(double left, double top, double right, double bottom)
{
    const SubLines lines = PenSubLines(curPen, plainDrawing, flipMode, false);
    double* out = NewRecords(lines, 5);
    if (out == nullptr)
        return nullptr;
    for (int i = 0; i < lines.count; ++i)
        WriteBox(out + 5 * i, left, top, right, bottom, lines.line[i]);
    return out;
}

double* TqDC::getLineStyleEllipsePos(double rx, double ry)
{
    const SubLines lines = PenSubLines(curPen, plainDrawing, flipMode, false);
    double* out = NewRecords(lines, 4);
    if (out == nullptr)
        return nullptr;
    const double radius = std::hypot(rx, ry);
    for (int i = 0; i < lines.count; ++i) {
        const double o = lines.line[i].offset;
        double* r = out + 4 * i;
        r[0] = rx + o;
        r[1] = ry + o;
        r[2] = lines.line[i].width;
        // A point ellipse has no perimeter to scale dashes along.
        r[3] = radius > 0 ? std::hypot(r[0], r[1]) / radius : 1;
    }
    return out;
}

double* TqDC::getLineStyleRoundRectPos(double left, double top, double right, double bottom, double rx, double ry)
{
    const SubLines lines = PenSubLines(curPen, plainDrawing, flipMode, false);
    double* out = NewRecords(lines, 7);
    if (out == nullptr)
        return nullptr;
    for (int i = 0; i < lines.count; ++i) {
        const double o = lines.line[i].offset;
        double* r = out + 7 * i;
        WriteBox(r, left, top, right, bottom, lines.line[i]);
        // An inner sub-rectangle of sharp corners stays sharp rather than turning its
        // corners inside out.
        r[5] = std::max(rx + o, 0.0);
        r[6] = std::max(ry + o, 0.0);
    }
    return out;
}
