// The corner and diagonal gradients of the gradient brushes, their reflecting adaptor, and
// the colour table that AGG's gradient span generator reads. Values are in 1/16 pixel, AGG's
// gradient subpixel scale; every value saturates to an int instead of overflowing.
#pragma once

#include <agg_color_rgba.h>

#include <cstdint>

// Colour bands as nested right angles around one corner of the filled box.
class agg_gradient_coner {
public:
    // The box runs from the corner (x0, y0) to the opposite corner (x1, y1), device pixels.
    void init(double x0, double y0, double x1, double y1);
    // d is the reflect adaptor's concern.
    int calculate(int x, int y, int d) const;

    double ratio = 0;        // longer side / shorter side
    uint8_t cornerType = 0;  // 0 to 3: x the longer axis, 4 to 7: y; +1 corner on the right, +2 at the bottom
    int32_t x0 = 0;
    int32_t y0 = 0;
};

// Colour bands parallel to the box's other diagonal, running along the line from the first
// point to the second. Its value comes from the reflect adaptor.
class agg_gradient_slant {
public:
    void init(double x1, double y1, double x2, double y2);
    // The signed distance, along the gradient line, of the point's band from the start point.
    int calculate(int x, int y, int d) const;

    int32_t mirrorX = 0;  // 0 not mirrored, else 16 × the first x when the line ran leftwards
    double slope = 0;
    double intercept = 0;
    double lengthPerX = 1;  // √(1 + slope²): length along the line per unit of x, kept for the span loop
    int32_t x1 = 0;
    int32_t y1 = 0;
};

// The gradient value reflected modulo 2d, so colours run out and back: AGG's reflect
// adaptor, safe for d of 0 and for values near the int range.
int ReflectGradientValue(int64_t value, int d);

template <class GradientF>
class agg_gradient_reflect_adaptor {
public:
    explicit agg_gradient_reflect_adaptor(const GradientF& gradient) : gradient_(&gradient) {}
    int calculate(int x, int y, int d) const { return ReflectGradientValue(gradient_->calculate(x, y, d), d); }

private:
    const GradientF* gradient_;
};

// Saturates a value in 1/16 pixel to the int range; NaN gives 0.
int SaturateGradientValue(double value);

// The colours AGG's span_gradient indexes (borrowed): never empty, so index size() - 1 is
// always valid; over no colours it holds the fallback colour alone.
class agg_gradient_color_table {
public:
    agg_gradient_color_table(const agg::rgba8* colors, unsigned count, const agg::rgba8& fallback)
        : colors_(count ? colors : nullptr), count_(colors ? count : 0), fallback_(fallback)
    {}
    unsigned size() const { return count_ ? count_ : 1; }
    const agg::rgba8& operator[](unsigned i) const
    {
        return count_ == 0 ? fallback_ : colors_[i < count_ ? i : count_ - 1];
    }

private:
    const agg::rgba8* colors_;
    unsigned count_;
    agg::rgba8 fallback_;
};
