// Gradients painted band by band with solid brushes, so that the steps are the same on
// every target: linear, diagonal, corner and centre gradients between two colours.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dc_selection.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_kdw_pen.h"
#include "wordproc/drawing/brush_obj.h"

namespace {

// The three channels of a colour, carried as floating-point values between bands.
struct Channels {
    double red;
    double green;
    double blue;

    static Channels of(uint32_t colour)
    {
        return {static_cast<double>(colour & 0xFF), static_cast<double>((colour >> 8) & 0xFF),
                static_cast<double>((colour >> 16) & 0xFF)};
    }
    // step / steps of the way to the other colour, the difference multiplied first.
    Channels toward(const Channels& other, double step, double steps) const
    {
        return {red + (other.red - red) * step / steps, green + (other.green - green) * step / steps,
                blue + (other.blue - blue) * step / steps};
    }
    uint32_t colour() const { return Byte(red) | Byte(green) << 8 | Byte(blue) << 16; }

private:
    static uint32_t Byte(double value) { return static_cast<uint32_t>(std::clamp(static_cast<int>(value), 0, 255)); }
};

// The largest channel difference: one band for each step of the colour.
int32_t ColourSteps(uint32_t a, uint32_t b)
{
    const Channels ca = Channels::of(a);
    const Channels cb = Channels::of(b);
    const double steps =
        std::max({std::abs(ca.red - cb.red), std::abs(ca.green - cb.green), std::abs(ca.blue - cb.blue)});
    return static_cast<int32_t>(steps);
}

// An invisible pen and a brush of the band's colour, both put back at the end.
class BandPainter {
public:
    explicit BandPainter(TqDC* dc) : dc_(dc), selection_(dc)
    {
        dc_->setPen(&pen_);
        dc_->setBrush(&brush_);
    }
    void rect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour)
    {
        brush_.createSolidBrush(colour);
        dc_->fillRect(left, top, right, bottom);
    }
    void polygon(tagBPoint* points, unsigned count, uint32_t colour)
    {
        brush_.createSolidBrush(colour);
        dc_->fillPolygon(points, count);
    }

private:
    static constexpr int32_t kInvisiblePen = 255;
    TqDC* dc_;
    DcSelection selection_;
    TqKdwPen pen_{kInvisiblePen, 1, 0u};
    TqKdwBrush brush_;
};

int32_t Truncated(double value) { return static_cast<int32_t>(value); }

// The band count: the colour steps, limited by the sizes (which may exceed 32 bits).
int32_t BandCount(uint32_t a, uint32_t b, double width, double height)
{
    return Truncated(std::min({static_cast<double>(ColourSteps(a, b)), width, height}));
}

// Half-way from `from` to `to`, the difference taken in 64 bits.
int32_t Middle(int32_t from, int32_t to) { return static_cast<int32_t>(from + (int64_t{to} - from) / 2); }

}  // namespace

void CBrushObj::Gradient(TqDC* dc, int32_t kind, const BRect& rect, uint32_t colour1, uint32_t colour2)
{
    if (colour1 == colour2) {
        BandPainter(dc).rect(rect.left, rect.top, rect.right, rect.bottom, colour1);
        return;
    }
    const int32_t midX = Middle(rect.left, rect.right);
    const int32_t midY = Middle(rect.top, rect.bottom);
    const BRect leftHalf(rect.left, rect.top, midX, rect.bottom);
    const BRect rightHalf(midX, rect.top, rect.right, rect.bottom);
    const BRect topHalf(rect.left, rect.top, rect.right, midY);
    const BRect bottomHalf(rect.left, midY, rect.right, rect.bottom);
    switch (kind) {
        case 0: GradientRect(dc, true, colour1, colour2, rect); break;
        case 1: GradientRect(dc, true, colour2, colour1, rect); break;
        case 2: GradientRect(dc, false, colour1, colour2, rect); break;
        case 3: GradientRect(dc, false, colour2, colour1, rect); break;
        case 4:
            GradientRect(dc, true, colour1, colour2, leftHalf);
            GradientRect(dc, true, colour2, colour1, rightHalf);
            break;
        case 5:
            GradientRect(dc, true, colour2, colour1, leftHalf);
            GradientRect(dc, true, colour1, colour2, rightHalf);
            break;
        case 6:
            GradientRect(dc, false, colour1, colour2, topHalf);
            GradientRect(dc, false, colour2, colour1, bottomHalf);
            break;
        case 7:
            GradientRect(dc, false, colour2, colour1, topHalf);
            GradientRect(dc, false, colour1, colour2, bottomHalf);
            break;
        case 8: GradientTriangle(dc, true, colour1, colour2, rect, false); break;
        case 9: GradientTriangle(dc, true, colour2, colour1, rect, false); break;
        case 10: GradientTriangle(dc, false, colour1, colour2, rect, false); break;
        case 11: GradientTriangle(dc, false, colour2, colour1, rect, false); break;
        case 12: GradientTriangle(dc, true, colour1, colour2, rect, true); break;
        case 13: GradientTriangle(dc, true, colour2, colour1, rect, true); break;
        case 14: GradientTriangle(dc, false, colour1, colour2, rect, true); break;
        case 15: GradientTriangle(dc, false, colour2, colour1, rect, true); break;
        case 16:
        case 17:
        case 18:
        case 19: GradientStair(dc, kind, rect, colour2, colour1); break;
        case 20:
        case 21:
        case 22:
        case 23: GradientStair(dc, kind - 4, rect, colour1, colour2); break;
        case 24: CenGradient(dc, rect, colour2, colour1); break;
        case 25: CenGradient(dc, rect, colour1, colour2); break;
        default: break;
    }
}

void CBrushObj::GradientRect(TqDC* dc, bool leftToRight, uint32_t colourA, uint32_t colourB, const BRect& rect)
{
    const int64_t start = leftToRight ? rect.left : rect.top;
    const int64_t span = leftToRight ? int64_t{rect.right} - rect.left : int64_t{rect.bottom} - rect.top;
    const int64_t n = std::min<int64_t>(ColourSteps(colourA, colourB), span);
    if (n <= 0) {
        return;
    }
    const Channels a = Channels::of(colourA);
    const Channels b = Channels::of(colourB);
    BandPainter bands(dc);
    for (int64_t i = 0; i < n; ++i) {
        const auto from = static_cast<int32_t>(start + i * span / n);
        const auto to = static_cast<int32_t>(start + (i + 1) * span / n);
        const uint32_t colour = a.toward(b, static_cast<double>(i), static_cast<double>(n)).colour();
        if (leftToRight) {
            bands.rect(from, rect.top, to, rect.bottom, colour);
        } else {
            bands.rect(rect.left, from, rect.right, to, colour);
        }
    }
}

void CBrushObj::GradientTriangle(TqDC* dc, bool fromLeft, uint32_t colourA, uint32_t colourB, const BRect& rect,
                                 bool mirrored)
{
    const double width = static_cast<double>(rect.right) - rect.left;
    const double height = static_cast<double>(rect.bottom) - rect.top;
    const int32_t n = BandCount(colourA, colourB, width, height);
    if (n <= 0) {
        return;
    }
    const double stepX = (fromLeft ? width : -width) / n;
    const double stepY = height / n;
    const double startX = fromLeft ? rect.left : rect.right;
    const double farX = fromLeft ? rect.right : rect.left;
    const Channels a = Channels::of(colourA);
    const Channels b = Channels::of(colourB);
    auto firstColour = [&](int32_t i) { return mirrored ? a.toward(b, i, n) : a.toward(b, i, 2.0 * n); };
    // Mirrored: back from the far colour towards the first.
    auto secondColour = [&](int32_t i) { return mirrored ? b.toward(a, i, n) : a.toward(b, n + i, 2.0 * n); };
    // The strips are painted as nested triangles, each over the larger one before it, so
    // that the anti-aliased edges between strips blend neighbouring colours and never let
    // the ground show through; the bands and their colours are those of the strips.
    BandPainter bands(dc);
    bands.rect(rect.left, rect.top, rect.right, rect.bottom, secondColour(0).colour());
    tagBPoint corner[3];
    // From the diagonal through the two other corners to the opposite corner, along the
    // far side and the bottom edge.
    for (int32_t i = 1; i < n; ++i) {
        corner[0] = {Truncated(farX), Truncated(rect.top + i * stepY)};
        corner[1] = {Truncated(farX), rect.bottom};
        corner[2] = {Truncated(startX + i * stepX), rect.bottom};
        bands.polygon(corner, 3, secondColour(i).colour());
    }
    // From the start corner to that diagonal, along the top edge and the start side.
    for (int32_t i = n - 1; i >= 0; --i) {
        corner[0] = {Truncated(startX), rect.top};
        corner[1] = {Truncated(startX + (i + 1) * stepX), rect.top};
        corner[2] = {Truncated(startX), Truncated(rect.top + (i + 1) * stepY)};
        bands.polygon(corner, 3, firstColour(i).colour());
    }
}

void CBrushObj::GradientStair(TqDC* dc, int32_t cornerKind, const BRect& rect, uint32_t colourA, uint32_t colourB)
{
    if (cornerKind < 16 || cornerKind > 19) {
        return;
    }
    const double width = static_cast<double>(rect.right) - rect.left;
    const double height = static_cast<double>(rect.bottom) - rect.top;
    const int32_t n = BandCount(colourA, colourB, width, height);
    if (n <= 0) {
        return;
    }
    // The first polyline along two edges, and which way the bands move inwards.
    struct Corner {
        bool firstRight, firstTop, middleRight, middleTop, lastRight, lastTop;
        int moveX, moveY;
    };
    static constexpr Corner kCorners[4] = {
        {true, true, true, false, false, false, -1, -1},  // 16: right edge and bottom edge
        {false, true, false, false, true, false, 1, -1},  // 17: left edge and bottom edge
        {false, true, true, true, true, false, -1, 1},    // 18: top edge and right edge
        {true, true, false, true, false, false, 1, 1},    // 19: top edge and left edge
    };
    const Corner& corner = kCorners[cornerKind - 16];
    const double stepX = width / n;
    const double stepY = height / n;
    // Clamped to the rectangle, so that bands moved past an edge stay inside it.
    auto point = [&](bool right, bool top, double moved) {
        const double x = (right ? rect.right : rect.left) + corner.moveX * moved * stepX;
        const double y = (top ? rect.top : rect.bottom) + corner.moveY * moved * stepY;
        return tagBPoint{Truncated(std::clamp<double>(x, rect.left, rect.right)),
                         Truncated(std::clamp<double>(y, rect.top, rect.bottom))};
    };
    const Channels a = Channels::of(colourA);
    const Channels b = Channels::of(colourB);
    BandPainter bands(dc);
    tagBPoint band[6];
    for (int32_t i = 0; i < n; ++i) {
        band[0] = point(corner.firstRight, corner.firstTop, i);
        band[1] = point(corner.middleRight, corner.middleTop, i);
        band[2] = point(corner.lastRight, corner.lastTop, i);
        band[3] = point(corner.lastRight, corner.lastTop, i + 1);
        band[4] = point(corner.middleRight, corner.middleTop, i + 1);
        band[5] = point(corner.firstRight, corner.firstTop, i + 1);
        bands.polygon(band, 6, a.toward(b, i, n).colour());
    }
}

void CBrushObj::CenGradient(TqDC* dc, const BRect& rect, uint32_t centreColour, uint32_t outerColour)
{
    const double width = static_cast<double>(rect.right) - rect.left;
    const double height = static_cast<double>(rect.bottom) - rect.top;
    const double t = std::sqrt(width * width + height * height) * 0.5;
    const auto halfWidth = static_cast<double>((int64_t{rect.right} + 1 - rect.left) / 2);
    const auto halfHeight = static_cast<double>((int64_t{rect.bottom} + 1 - rect.top) / 2);
    const Channels outer = Channels::of(outerColour);
    const Channels centre = Channels::of(centreColour);
    BandPainter bands(dc);
    for (int64_t u = 0; u < t; ++u) {
        const int32_t insetX = Truncated(u * halfWidth / t);
        const int32_t insetY = Truncated(u * halfHeight / t);
        bands.rect(rect.left + insetX, rect.top + insetY, rect.right - insetX, rect.bottom - insetY,
                   outer.toward(centre, u, t).colour());
    }
}
