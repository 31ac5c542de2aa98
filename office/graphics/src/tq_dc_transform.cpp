// The rotation and flip the shape operations apply, and the placement of fill content.
// Every step post-multiplies: the matrix as given applies first.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ebase/tq_units.h"
#include "graphics/tq_dc.h"

namespace {

// A turned corner of an int box can lie beyond the int range: it stops at its edge. The
// sine and cosine of quarter turns are not exact, so a value a rounding error short of a
// whole pixel counts as that pixel.
int32_t TruncatedCoordinate(double v)
{
    const double nearest = std::round(v);
    if (std::fabs(v - nearest) < 1e-9 * std::max(1.0, std::fabs(v))) {
        v = nearest;
    }
    if (!(v > INT32_MIN)) {
        return v != v ? 0 : INT32_MIN;
    }
    return v < INT32_MAX ? static_cast<int32_t>(v) : INT32_MAX;
}

}  // namespace

void TqDC::setTranslation(agg::trans_affine& matrix, double x, double y, double cx, double cy) const
{
    const double centreX = x + cx;
    const double centreY = y + cy;
    int32_t angle = rotationAngle;
    matrix *= agg::trans_affine_translation(-centreX, -centreY);
    switch (flipMode) {
        case 1:
            matrix *= agg::trans_affine_scaling(-1.0, 1.0);
            angle = angle != 0 ? 360 - angle : 0;
            break;
        case 2:
            matrix *= agg::trans_affine_scaling(1.0, -1.0);
            angle = angle != 0 ? 360 - angle : 0;
            break;
        case 3: matrix *= agg::trans_affine_scaling(-1.0, -1.0); break;
        default: break;
    }
    if (angle != 0) {
        matrix *= agg::trans_affine_rotation(TqDEGtoRAD(angle));
    }
    matrix *= agg::trans_affine_translation(centreX, centreY);
}

void TqDC::setTranslationByRect(agg::trans_affine& matrix, double left, double top, double right, double bottom,
                                char integerHalves) const
{
    double halfWidth = (right - left) / 2;
    double halfHeight = (bottom - top) / 2;
    if (integerHalves != 0 && rotationAngle % 90 == 0) {
        halfWidth = static_cast<double>(static_cast<int64_t>(right - left) / 2);
        halfHeight = static_cast<double>(static_cast<int64_t>(bottom - top) / 2);
    }
    setTranslation(matrix, left, top, halfWidth, halfHeight);
}

void TqDC::setRotation(agg::trans_affine& matrix, double x, double y, double cx, double cy, double angle)
{
    matrix *= agg::trans_affine_translation(-(x + cx), -(y + cy));
    matrix *= agg::trans_affine_rotation(TqDEGtoRAD(angle));
    matrix *= agg::trans_affine_translation(x + cx, y + cy);
}

void TqDC::setFillTranslation(agg::trans_affine& matrix, double x, double y, double w, double h, double angle,
                              double scale)
{
    matrix *= agg::trans_affine_translation(-w / 2, -h / 2);
    if (scale != 1.0) {
        matrix *= agg::trans_affine_scaling(scale);
    }
    if (angle != 0.0) {
        matrix *= agg::trans_affine_rotation(TqDEGtoRAD(angle));
    }
    matrix *= agg::trans_affine_translation(w / 2, h / 2);
    matrix *= agg::trans_affine_translation(x + (w * scale - w) / 2, y + (h * scale - h) / 2);
    matrix.invert();
}

void rotateBoundaryPos(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom, double angle)
{
    const double radians = TqDEGtoRAD(angle);
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double centreX = left + (static_cast<double>(right) - left) / 2;
    const double centreY = top + (static_cast<double>(bottom) - top) / 2;
    const double corners[4][2] = {{double(left), double(top)},
                                  {double(right), double(top)},
                                  {double(left), double(bottom)},
                                  {double(right), double(bottom)}};
    tagBPoint rotated[4];
    for (int i = 0; i < 4; ++i) {
        const double x = corners[i][0] - centreX;
        const double y = corners[i][1] - centreY;
        rotated[i].x = TruncatedCoordinate(x * c - y * s + centreX);
        rotated[i].y = TruncatedCoordinate(y * c + x * s + centreY);
    }
    TqBoundary(rotated, 4);
    left = rotated[0].x;
    top = rotated[0].y;
    right = rotated[1].x;
    bottom = rotated[1].y;
}
