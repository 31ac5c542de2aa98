// Gradient brushes: AGG's span_gradient over the engine's colour table, with the gradient
// shape of the brush's type laid out over the figure box.
//
// AGG computes gradient values in int: the box is kept within kGradientCoordLimit pixels of
// the origin and gradient-space coordinates within twice that, so (value - d1) times a
// table of up to 512 colours stays inside an int; beyond that every value is an end colour
// anyway.
#include <agg_renderer_scanline.h>
#include <agg_span_gradient.h>

#include <algorithm>
#include <cmath>

#include "dib_owned.h"
#include "ebase/tq_units.h"
#include "graphics/agg_gradients.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "tq_span_allocator.h"

namespace {

constexpr double kGradientCoordLimit = 32768.0;

void Widen(double& low, double& high)
{
    if (high - low < 1.0) {
        const double centre = low + (high - low) / 2;
        low = centre - 0.5;
        high = centre + 0.5;
    }
}

double ClampCoord(double v, double limit) { return std::min(std::max(v, -limit), limit); }

// AGG's linear interpolator computes whole spans in 24.8 ints; this one transforms each
// pixel in double and saturates, so a box stretched onto a circle by a large ratio cannot
// overflow.
class SaturatingInterpolator {
public:
    enum { subpixel_shift = 8, subpixel_scale = 1 << subpixel_shift };

    explicit SaturatingInterpolator(const agg::trans_affine& matrix) : matrix_(matrix) {}
    void begin(double x, double y, unsigned)
    {
        x_ = x;
        y_ = y;
    }
    void operator++() { x_ += 1.0; }
    void coordinates(int* x, int* y) const
    {
        double tx = x_;
        double ty = y_;
        matrix_.transform(&tx, &ty);
        *x = Subpixel(tx);
        *y = Subpixel(ty);
    }

private:
    static int Subpixel(double v)
    {
        if (std::isnan(v)) {
            return 0;
        }
        return static_cast<int>(std::lround(ClampCoord(v, 2 * kGradientCoordLimit) * double(subpixel_scale)));
    }
    const agg::trans_affine& matrix_;
    double x_ = 0;
    double y_ = 0;
};

// One span generator serves every gradient shape through this.
class GradientBase {
public:
    virtual ~GradientBase() = default;
    virtual int calculate(int x, int y, int d) const = 0;
};

template <class F>
class Gradient : public GradientBase {
public:
    explicit Gradient(const F& shape) : shape_(shape) {}
    int calculate(int x, int y, int d) const override { return shape_.calculate(x, y, d); }

private:
    const F& shape_;
};

// The matrix from device space to gradient space and the value range, in pixels.
struct GradientLayout {
    agg::trans_affine matrix;
    double d1 = 0;
    double d2 = 0;
};

}  // namespace

void TqDC::FillGradient(agg::scanline_u8& sl, double left, double top, double right, double bottom, char ellipseFlag)
{
    TqKdwBrush& brush = *curBrush;
    const bool rotateWithShape = brush.isEnableRotate() && rotationAngle != 0;
    left = ClampCoord(left, kGradientCoordLimit);
    top = ClampCoord(top, kGradientCoordLimit);
    right = ClampCoord(right, kGradientCoordLimit);
    bottom = ClampCoord(bottom, kGradientCoordLimit);
    // A box under a pixel (a line figure's) is laid out as one pixel about its centre, so
    // every gradient shape has a size to divide by.
    Widen(left, right);
    Widen(top, bottom);
    int32_t count = 0;
    TqOwned<agg::rgba8> colours(brush.getGradientColor(&count, fillAlpha, static_cast<int32_t>(left),
                                                       static_cast<int32_t>(top), static_cast<int32_t>(right),
                                                       static_cast<int32_t>(bottom)));
    if (colours == nullptr) {
        return;
    }
    agg::rgba8 fallback(0, 0, 0, fillAlpha);
    brush.getGradientHalfColor(&fallback.r, &fallback.g, &fallback.b);
    agg_gradient_color_table table(colours.get(), count > 0 ? static_cast<unsigned>(count) : 0, fallback);

    const double h = (right - left) / 2;
    const double v = (bottom - top) / 2;
    GradientLayout layout;
    if (rotateWithShape) {
        setRotation(layout.matrix, left, top, h, v, -rotationAngle);
    }

    agg::gradient_x alongX;
    agg::gradient_y alongY;
    agg_gradient_slant slant;
    agg_gradient_reflect_adaptor<agg_gradient_slant> slantValue(slant);
    agg_gradient_coner corner;
    agg_gradient_reflect_adaptor<agg_gradient_coner> cornerValue(corner);
    agg::gradient_radial_d radial;
    agg::gradient_diamond diamond;
    Gradient<agg::gradient_x> wrapX(alongX);
    Gradient<agg::gradient_y> wrapY(alongY);
    Gradient<agg_gradient_reflect_adaptor<agg_gradient_slant>> wrapSlant(slantValue);
    Gradient<agg_gradient_reflect_adaptor<agg_gradient_coner>> wrapCorner(cornerValue);
    Gradient<agg::gradient_radial_d> wrapRadial(radial);
    Gradient<agg::gradient_diamond> wrapDiamond(diamond);
    const double radius = std::max(h, v);
    agg::gradient_radial_focus focus(radius, -h / 3, -v / 3);
    Gradient<agg::gradient_radial_focus> wrapFocus(focus);

    // span_gradient holds its function by non-const reference.
    GradientBase* chosen = nullptr;
    switch (brush.gradType) {
        case 1:
            chosen = &wrapY;
            layout.d1 = top;
            layout.d2 = bottom;
            break;
        case 2:
            chosen = &wrapX;
            layout.d1 = left;
            layout.d2 = right;
            break;
        case 3:
        case 4:
            if (brush.gradType == 3) {
                slant.init(left, top, right, bottom);
            } else {
                slant.init(right, top, left, bottom);
            }
            chosen = &wrapSlant;
            layout.d2 = std::sqrt(4 * h * h + 4 * v * v);
            break;
        case 5:
            InitCorner(corner, brush.gradVariant, left, top, right, bottom);
            chosen = &wrapCorner;
            layout.d2 = std::min(2 * h, 2 * v);
            break;
        case 6:
            chosen = ellipseFlag != 0 ? static_cast<GradientBase*>(&wrapRadial) : &wrapDiamond;
            layout.d2 = radius;
            CentreMatrix(layout.matrix, left, top, h, v, rotateWithShape, ellipseFlag);
            break;
        case 7:
            chosen = &wrapFocus;
            layout.d2 = radius;
            CentreMatrix(layout.matrix, left, top, h, v, rotateWithShape, ellipseFlag);
            break;
        default: return;
    }
    SaturatingInterpolator interpolator(layout.matrix);
    tq_span_allocator<agg::rgba8> allocator;
    agg::span_gradient<agg::rgba8, SaturatingInterpolator, GradientBase, agg_gradient_color_table> spans(
        interpolator, *chosen, table, layout.d1, layout.d2);
    agg::render_scanlines_aa(rasterizer, sl, *renderer, allocator, spans);
}

// An unknown corner leaves the gradient at zero: the first colour everywhere.
void TqDC::InitCorner(agg_gradient_coner& corner, int8_t variant, double left, double top, double right, double bottom)
{
    switch (variant) {
        case 1: corner.init(left, top, right, bottom); break;
        case 2: corner.init(right, top, left, bottom); break;
        case 3: corner.init(left, bottom, right, top); break;
        case 4: corner.init(right, bottom, left, top); break;
        default: break;
    }
}

// Device space onto the gradient's circle (or square) of radius max(h, v) about the box
// centre.
void TqDC::CentreMatrix(agg::trans_affine& matrix, double left, double top, double h, double v, bool rotateWithShape,
                        char ellipseFlag) const
{
    matrix = agg::trans_affine_translation(-(left + h), -(top + v));
    if (h == v) {
        if (rotateWithShape && ellipseFlag == 0) {
            matrix *= agg::trans_affine_rotation(TqDEGtoRAD(360 - rotationAngle));
        }
        return;
    }
    if (rotateWithShape) {
        matrix *= agg::trans_affine_rotation(TqDEGtoRAD(360 - rotationAngle));
    }
    if (h < v) {
        matrix *= agg::trans_affine_scaling(v / h, 1.0);
    } else {
        matrix *= agg::trans_affine_scaling(1.0, h / v);
    }
}
