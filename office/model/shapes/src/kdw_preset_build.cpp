// The one routine every preset row goes through: the grid, the adjust values of the row's
// source (kept as given, so a build after a box change converts them afresh), the outline
// with the grid sizes written in, and setCustomAtts.
#include <algorithm>
#include <iterator>
#include <cmath>

#include "kdw_preset.h"

namespace kdw_preset {

int32_t Trunc(double d)
{
    if (std::isnan(d)) {
        return 0;
    }
    if (d >= 2147483647.0) {
        return INT32_MAX;
    }
    if (d <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(d);
}

int32_t PlainWord(double d) { return std::clamp(Trunc(d), -0x1FFFFFFF, 0x1FFFFFFF); }

double PinTo(double v, double lo, double hi)
{
    if (v < lo) {
        return lo;
    }
    return v > hi ? hi : v;
}

namespace {

// The proportional grid: the longer side 21600, the shorter in proportion.
void SetProportionalGrid(Build& b)
{
    if (b.boxW < b.boxH) {
        b.gridW = Trunc(21600.0 * b.boxW / b.boxH);
        b.gridH = 21600;
    } else {
        b.gridW = 21600;
        b.gridH = Trunc(21600.0 * b.boxH / b.boxW);
    }
    b.gridShort = std::min(b.gridW, b.gridH);
}

double BaseOf(const Build& b, Base base)
{
    switch (base) {
        case Base::GridShort: return b.gridShort;
        case Base::GridW: return b.gridW;
        case Base::GridH: return b.gridH;
        case Base::PerRw: return 1 / b.rw;
        case Base::PerRh: return 1 / b.rh;
        default: return 1;
    }
}

void ApplyBinary(Build& b, const Row& row)
{
    KDWShape& s = b.shape;
    for (int i = 0; i < row.binaryCount; ++i) {
        const BinaryAdjust& r = row.binary[i];
        if (!b.given(r.slot)) {
            s.adjust[r.slot] = r.value;
        } else if (r.clamp) {
            s.adjust[r.slot] = std::clamp(s.adjust[r.slot], r.lo, r.hi);
        }
    }
}

void ApplyDrawingML(Build& b, const Row& row)
{
    KDWShape& s = b.shape;
    for (int i = 0; i < 10; ++i) {
        b.a[i] = s.adjust[i];
    }
    for (int i = 0; i < row.drawingMLCount; ++i) {
        const DrawingMLAdjust& r = row.drawingML[i];
        double a = b.given(r.from) ? b.a[r.from] : r.value;
        if (r.pin != Pin::None) {
            const double scale = r.pin == Pin::TimesRw ? b.rw : (r.pin == Pin::TimesRh ? b.rh : 1.0);
            a = PinTo(a, r.lo, std::trunc(r.hi * scale));
        }
        b.a[r.from] = a;
        const double v = a * BaseOf(b, r.base) * r.num / r.den;
        s.adjust[r.to] = Trunc(r.offset + r.sign * std::trunc(v));
    }
}

int32_t GridWord(const Build& b, int32_t word)
{
    switch (word) {
        case kW: return b.gridW;
        case kH: return b.gridH;
        case kHalfW: return b.gridW / 2;
        case kHalfH: return b.gridH / 2;
        case kTwoW: return 2 * b.gridW;
        case kTwoH: return 2 * b.gridH;
        default: return word;
    }
}

}  // namespace

int BuildPreset(KDWShape& shape, const Row& row)
{
    if (shape.sourceKept == 0) {
        std::copy(std::begin(shape.adjust), std::end(shape.adjust), shape.sourceAdjust);
        shape.sourceKept = 1;
    } else {
        std::copy(std::begin(shape.sourceAdjust), std::end(shape.sourceAdjust), shape.adjust);
    }
    // A rebuild must not keep what an earlier outline of another variant left.
    shape.geometry.guides.resize(0);
    shape.geometry.segments.resize(0);
    shape.geometry.shading.resize(0);
    shape.geometry.width = 21600;
    shape.geometry.height = 21600;

    Build b{.shape = shape, .drawingML = shape.fromDrawingML != 0 || row.drawingMLOnly};
    b.boxW = shape.sizeInfo.width;
    b.boxH = shape.sizeInfo.height;
    b.degenerate = !(b.boxW > 0 && b.boxH > 0);
    if (b.degenerate) {
        // Lines and empty frames: every ratio of the box would divide by zero.
        b.boxW = b.boxH = 21600;
    }
    b.boxShort = std::min(b.boxW, b.boxH);
    b.rw = b.boxW / b.boxShort;
    b.rh = b.boxH / b.boxShort;
    const bool proportional =
        !b.degenerate &&
        (row.grid == Grid::Proportional || (row.grid == Grid::ProportionalForDrawingML && b.drawingML) ||
         (row.grid == Grid::ProportionalForWideDrawingML && b.drawingML && b.boxW > b.boxH));
    if (proportional) {
        SetProportionalGrid(b);
        shape.geometry.width = b.gridW;
        shape.geometry.height = b.gridH;
    }

    if (b.drawingML) {
        ApplyDrawingML(b, row);
    } else {
        ApplyBinary(b, row);
    }
    if (row.adjust != nullptr) {
        row.adjust(b);
    }
    b.outline = b.drawingML && row.drawingMLOutline.words != nullptr ? row.drawingMLOutline : row.binaryOutline;
    b.shading = row.shading;
    b.shadingCount = row.shadingCount;
    b.flags = row.flags;
    if (row.compute != nullptr) {
        row.compute(b);
    }
    if (row.locks) {
        shape.xLock = 10800;
        shape.yLock = 10800;
    }
    if (b.result >= 0) {
        return b.result;
    }

    const Outline& o = b.outline;
    const int n = std::min<int>(o.vertexCount, 256);
    if (o.words != b.words) {
        for (int i = 0; i < 2 * n; ++i) {
            b.words[i] = GridWord(b, o.words[i]);
        }
    }
    _tagCustomShapeAtts atts;
    atts.vertexWords = b.words;
    atts.vertexCount = n;
    atts.segments = o.segments;
    atts.segmentCount = o.segmentCount;
    atts.guides = o.guides;
    atts.guideCount = o.guideCount;
    atts.shading = b.shading;
    atts.shadingCount = b.shadingCount;
    atts.flags = b.flags;
    return shape.setCustomAtts(&atts);
}

}  // namespace kdw_preset
