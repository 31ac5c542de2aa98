#include "graphics/tq_pen.h"

#include <algorithm>

#include "ebase/tq_units.h"

namespace {

uint32_t Colour(uint8_t r, uint8_t g, uint8_t b) { return r | g << 8 | static_cast<uint32_t>(b) << 16; }

constexpr uint8_t kPenOpenArrow = 2;
constexpr uint8_t kNotchedArrow = 3;
constexpr uint8_t kDiamondArrow = 4;

// Arrow-head lengths and half widths in units of the base length, by size class.
constexpr double kLongHead[3] = {2, 3, 14.0 / 3};
constexpr double kShortHead[3] = {1, 1.5, 7.0 / 3};

void Store(double* out, double value)
{
    if (out != nullptr) {
        *out = value;
    }
}

}  // namespace

TqPen::TqPen(int32_t penStyle, int32_t penWidth, uint32_t colour) { Reset(penStyle, penWidth, colour); }

TqPen::TqPen(int32_t penStyle, int32_t penWidth, uint8_t r, uint8_t g, uint8_t b)
{
    Reset(penStyle, penWidth, Colour(r, g, b));
}

void TqPen::Reset(int32_t penStyle, int32_t penWidth, uint32_t colour)
{
    style = penStyle;
    setColor(colour);
    width = std::max(penWidth, 1);
    effectiveWidth = width;
}

void TqPen::createPen(int32_t penStyle, int32_t penWidth, uint32_t colour)
{
    clearArrow();
    clearPattern();
    Reset(penStyle, penWidth, colour);
}

void TqPen::createPen(int32_t penStyle, int32_t penWidth, uint8_t r, uint8_t g, uint8_t b)
{
    createPen(penStyle, penWidth, Colour(r, g, b));
}

int TqPen::createPatternPen(int32_t penWidth, const uint8_t* bits, uint32_t colour, uint32_t /*background*/,
                            int32_t patternWidth, int32_t patternHeight)
{
    if (bits == nullptr || patternWidth < 2 || patternHeight < 2) {
        return 0;
    }
    pattern = bits;
    Reset(1, penWidth, colour);
    clearArrow();
    return 1;
}

void TqPen::clearArrow()
{
    headArrow = {0, 0};
    tailArrow = {0, 0};
    scale = 100;
}

uint32_t TqPen::setColor(uint8_t r, uint8_t g, uint8_t b)
{
    uint32_t previous = getColor();
    red = r;
    green = g;
    blue = b;
    return previous;
}

uint32_t TqPen::setColor(uint32_t colour)
{
    return setColor(static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                    static_cast<uint8_t>(colour >> 16));
}

void TqPen::setLineStyle(int8_t kind)
{
    lineStyle = kind;
    switch (kind) {
        case 1: effectiveWidth = width; break;
        case 2: effectiveWidth = width <= 2 ? 3 : width; break;
        case 3:
        case 4: effectiveWidth = width <= 3 ? 4 : width; break;
        case 5: effectiveWidth = std::max(width, 6); break;
        default: break;
    }
}

void TqPen::setScleFact(int32_t percent)
{
    auto resolution = static_cast<int16_t>(getResolution());
    // Before the device's resolution is known (0) the value stands as given, not as 0.
    if (resolution == 96 || resolution <= 0) {
        scale = percent;
        return;
    }
    // In 64 bits, saturated: a scale of any size stays a number.
    int64_t scaled = int64_t{percent} * resolution / 96;
    scale = static_cast<int32_t>(std::clamp<int64_t>(scaled, INT32_MIN, INT32_MAX));
}

double TqPen::getArrowLineWidth(uint8_t kind) const
{
    double threshold = kind == kPenOpenArrow ? 2.4 : 3;
    return effectiveWidth < threshold ? threshold * scale / 100 : effectiveWidth;
}

double TqPen::getArrowInfo(const _tagLOGARROW* arrow, double* length, double* halfWidth, double* cut) const
{
    bool known = arrow != nullptr && arrow->kind >= 1 && arrow->kind <= 5 && arrow->size >= 1 && arrow->size <= 9;
    if (!known) {
        Store(length, 0);
        Store(halfWidth, 0);
        Store(cut, 0);
        return 0;
    }
    double c = getArrowLineWidth(arrow->kind);
    int widthClass = (arrow->size - 1) / 3;
    int lengthClass = (arrow->size - 1) % 3;
    bool pointed = arrow->kind < kDiamondArrow;
    double headLength = c * (pointed ? kLongHead : kShortHead)[lengthClass];
    double headCut = arrow->kind == kPenOpenArrow   ? c
                     : arrow->kind == kNotchedArrow ? c * (lengthClass + 1)
                                                    : headLength;
    Store(length, headLength);
    Store(halfWidth, c * kShortHead[widthClass]);
    Store(cut, headCut);
    if (!pointed) {
        return 0;
    }
    if (arrow->kind == kPenOpenArrow) {
        return c;
    }
    // A head smaller than a pixel never lengthens the line past its tip.
    return std::max(headCut - 1, 0.0);
}

double TqPen::getArrowInfo(bool head, double* length, double* halfWidth, double* cut) const
{
    return getArrowInfo(head ? &headArrow : &tailArrow, length, halfWidth, cut);
}
