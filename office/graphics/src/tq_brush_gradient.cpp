// The colour tables of gradient brushes: ramps of rgba8 entries between the brush's two
// end colours, as many as the box can show and the colours can tell apart.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "graphics/tq_brush.h"
#include "rt/mem_pool.h"

namespace {

int Channel(uint32_t colour, int i) { return static_cast<int>((colour >> (8 * i)) & 0xFF); }

uint32_t FromChannels(const int (&c)[3])
{
    return static_cast<uint32_t>(c[0]) | static_cast<uint32_t>(c[1]) << 8 | static_cast<uint32_t>(c[2]) << 16;
}

// Float channels truncated and held within a byte (extrapolated colours can leave it).
uint32_t FromFloats(const float (&c)[3])
{
    int v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = static_cast<int>(std::clamp(c[i], 0.0f, 255.0f));
    }
    return FromChannels(v);
}

int LargestChannelDifference(uint32_t c1, uint32_t c2)
{
    int largest = 0;
    for (int i = 0; i < 3; ++i) {
        largest = std::max(largest, std::abs(Channel(c1, i) - Channel(c2, i)));
    }
    return largest;
}

// Each channel of `from` one unit nearer the same channel of `to`.
uint32_t StepTowards(uint32_t from, uint32_t to)
{
    int c[3];
    for (int i = 0; i < 3; ++i) {
        const int a = Channel(from, i);
        const int b = Channel(to, i);
        c[i] = a + (a < b) - (a > b);
    }
    return FromChannels(c);
}

agg::rgba8* AllocateColours(int32_t n)
{
    return static_cast<agg::rgba8*>(TqMalloc(static_cast<int>(static_cast<size_t>(n) * sizeof(agg::rgba8))));
}

// `count` entries from `start` on, each channel moving by `step` per entry.
void Ramp(agg::rgba8* out, int32_t count, uint32_t start, const float (&step)[3], uint8_t alpha)
{
    float c[3];
    for (int i = 0; i < 3; ++i) {
        c[i] = static_cast<float>(Channel(start, i));
    }
    for (int32_t k = 0; k < count; ++k) {
        new (out + k)
            agg::rgba8(static_cast<unsigned>(c[0]), static_cast<unsigned>(c[1]), static_cast<unsigned>(c[2]), alpha);
        for (int i = 0; i < 3; ++i) {
            c[i] += step[i];
        }
    }
}

// One run of a table: n entries from `from` towards `to`.
struct Piece {
    int32_t n;
    uint32_t from;
    uint32_t to;
};

// A table of the pieces one after another; a table the pieces leave empty holds the first
// piece's start colour, so the span generator always has an entry to read.
agg::rgba8* Table(const Piece* pieces, int count, uint8_t alpha, int32_t* length)
{
    int32_t total = 0;
    for (int i = 0; i < count; ++i) {
        total += pieces[i].n;
    }
    agg::rgba8* colours = AllocateColours(std::max(total, 1));
    if (colours == nullptr) {
        *length = 0;
        return nullptr;
    }
    if (total == 0) {
        TqKdwBrush::getGradientRectColors(colours, 1, pieces[0].from, pieces[0].from, alpha);
        *length = 1;
        return colours;
    }
    agg::rgba8* next = colours;
    for (int i = 0; i < count; ++i) {
        TqKdwBrush::getGradientRectColors(next, pieces[i].n, pieces[i].from, pieces[i].to, alpha);
        next += pieces[i].n;
    }
    *length = total;
    return colours;
}

struct GradientBox {
    int32_t left, top, right, bottom;
};

// Entries a ramp can show over `span` pixels: no more than the pixels or the colour steps.
// Spans are 64-bit: the box's sides and halves may lie anywhere in the int range.
int32_t ColourCount(int64_t span, uint32_t from, uint32_t to)
{
    return static_cast<int32_t>(std::min<int64_t>(std::llabs(span), LargestChannelDifference(from, to)));
}

Piece Span(int64_t low, int64_t high, uint32_t from, uint32_t to)
{
    return {ColourCount(high - low, from, to), from, to};
}

// Types 1 and 2: along one axis over [low, high], one way (variants 1, 2) or out and back
// over its two halves (3 from A, 4 from B; one way when the span has no half).
int AxisPieces(int variant, int64_t low, int64_t high, uint32_t a, uint32_t b, Piece* pieces)
{
    const int64_t half = (high - low) / 2;
    const int64_t mid = low + half;
    switch (variant) {
        case 1: pieces[0] = Span(low, high, a, b); return 1;
        case 2: pieces[0] = Span(low, high, b, a); return 1;
        case 3:
        case 4: {
            const uint32_t outer = variant == 3 ? a : b;
            const uint32_t inner = variant == 3 ? b : a;
            if (half == 0) {
                pieces[0] = Span(low, high, outer, inner);
                return 1;
            }
            pieces[0] = Span(low, mid, outer, inner);
            pieces[1] = Span(mid, mid + half, inner, outer);
            return 2;
        }
        default: return 0;
    }
}

// Type 2 variant 3 drawn in pieces: the box is one part of an A → B → A gradient over the
// extent [extentLeft, extentRight] whose middle is B.
int ExtentPieces(int32_t extentLeft, int32_t extentRight, const GradientBox& box, uint32_t a, uint32_t b, Piece* pieces)
{
    const int64_t half = (int64_t{extentRight} - extentLeft) / 2;
    if (half == 0) {
        pieces[0] = Span(box.left, box.right, a, b);
        return 1;
    }
    const int64_t centre = extentLeft + half;
    float step[3];
    for (int i = 0; i < 3; ++i) {
        step[i] = static_cast<float>(Channel(b, i) - Channel(a, i)) / static_cast<float>(half);
    }
    auto colourAt = [&](uint32_t base, float sign, int64_t distance) {
        float c[3];
        for (int i = 0; i < 3; ++i) {
            c[i] = static_cast<float>(Channel(base, i)) + sign * step[i] * static_cast<float>(distance);
        }
        return FromFloats(c);
    };
    int used = 0;
    if (box.left < centre) {
        const int64_t end = std::min<int64_t>(box.right, centre);
        const uint32_t from = colourAt(a, 1, int64_t{box.left} - extentLeft);
        const uint32_t to = box.right < centre ? colourAt(b, -1, centre - box.right) : b;
        pieces[used++] = Span(box.left, end, from, to);
    }
    if (box.right > centre) {
        const int64_t start = std::max<int64_t>(box.left, centre);
        const uint32_t from = box.left > centre ? colourAt(b, -1, box.left - centre) : b;
        const uint32_t to = colourAt(a, 1, int64_t{extentRight} - box.right);
        pieces[used++] = Span(start, box.right, from, to);
    }
    if (used == 0) {
        pieces[used++] = {0, b, b};
    }
    return used;
}

}  // namespace

int32_t TqKdwBrush::getGradientRectColorNum(bool horizontal, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                            uint32_t colour1, uint32_t colour2)
{
    return ColourCount(horizontal ? int64_t{right} - left : int64_t{bottom} - top, colour1, colour2);
}

void TqKdwBrush::getGradientRectColors(agg::rgba8* colours, int32_t n, uint32_t colour1, uint32_t colour2,
                                       uint8_t alpha)
{
    if (n <= 0) {
        return;
    }
    float step[3];
    for (int i = 0; i < 3; ++i) {
        step[i] = static_cast<float>(Channel(colour2, i) - Channel(colour1, i)) / static_cast<float>(n);
    }
    Ramp(colours, n, colour1, step, alpha);
}

agg::rgba8* TqKdwBrush::getGradientTriangleColors(int32_t* count, bool mirrored, uint32_t colour1, uint32_t colour2,
                                                  uint8_t alpha, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    int32_t n = LargestChannelDifference(colour1, colour2);
    if (length < n) {
        n = static_cast<int32_t>(length);
    }
    const int32_t half = n / 2;
    // Under two entries there is no ramp to make: the table is the start colour alone.
    if (half == 0) {
        const Piece start{0, colour1, colour1};
        return Table(&start, 1, alpha, count);
    }
    agg::rgba8* colours = AllocateColours(2 * half);
    if (colours == nullptr) {
        *count = 0;
        return nullptr;
    }
    float step[3];
    for (int i = 0; i < 3; ++i) {
        const float difference = static_cast<float>(Channel(colour2, i) - Channel(colour1, i));
        step[i] = difference / static_cast<float>(mirrored ? half : 2 * half);
    }
    if (!mirrored) {
        Ramp(colours, 2 * half, colour1, step, alpha);
    } else {
        Ramp(colours, half, colour1, step, alpha);
        const float back[3] = {-step[0], -step[1], -step[2]};
        Ramp(colours + half, half, colour2, back, alpha);
    }
    *count = 2 * half;
    return colours;
}

agg::rgba8* TqKdwBrush::getGradientColor(int32_t* count, uint8_t alpha, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom)
{
    *count = 0;
    if (kind != kTqBrushGradient) {
        return nullptr;
    }
    const uint32_t a = StepTowards(gradColor1, gradColor2);
    const uint32_t b = StepTowards(gradColor2, gradColor1);
    const GradientBox box{left, top, right, bottom};
    const bool tall = int64_t{bottom} - top >= int64_t{right} - left;
    Piece pieces[2];
    int used = 0;
    switch (gradType) {
        case 1: used = AxisPieces(gradVariant, top, bottom, a, b, pieces); break;
        case 2:
            if (gradVariant != 3) {
                used = AxisPieces(gradVariant, left, right, a, b, pieces);
            } else if (gradPoint1.x != 0 && gradPoint1.x < gradPoint2.x) {
                used = ExtentPieces(gradPoint1.x, gradPoint2.x, box, a, b, pieces);
            } else if (gradPoint1.x == 0 && gradPoint1.y == 0) {
                used = AxisPieces(3, left, right, a, b, pieces);
            } else {
                // The box becomes the extent the following pieces are laid out against.
                gradPoint1.x = left;
                gradPoint2.x = right;
                used = ExtentPieces(left, right, box, a, b, pieces);
            }
            break;
        case 3:
        case 4:
            if (gradVariant < 1 || gradVariant > 4) {
                return nullptr;
            }
            return getGradientTriangleColors(count, gradVariant >= 3, gradVariant % 2 == 1 ? a : b,
                                             gradVariant % 2 == 1 ? b : a, alpha, left, top, right, bottom);
        case 5:
            pieces[0] = {getGradientRectColorNum(tall, left, top, right, bottom, a, b), a, b};
            used = 1;
            break;
        case 6:
        case 7: {
            const bool forward = gradVariant == 1;
            pieces[0] = {getGradientRectColorNum(tall, left, top, right, bottom, a, b), forward ? a : b,
                         forward ? b : a};
            used = 1;
            break;
        }
        default: break;
    }
    return used == 0 ? nullptr : Table(pieces, used, alpha, count);
}

void TqKdwBrush::getGradientHalfColor(uint8_t* red, uint8_t* green, uint8_t* blue) const
{
    *red = static_cast<uint8_t>((Channel(gradColor1, 0) + Channel(gradColor2, 0)) / 2);
    *green = static_cast<uint8_t>((Channel(gradColor1, 1) + Channel(gradColor2, 1)) / 2);
    *blue = static_cast<uint8_t>((Channel(gradColor1, 2) + Channel(gradColor2, 2)) / 2);
}
