// A 16-bit picture drawn turned by any angle, nearest neighbour, by walking the target box
// and mapping each pixel centre back into the source.
#include <cmath>

#include "graphics/dib.h"
#include "graphics/dib_rotate.h"

int CalcRotateMaxRect(_TqRect* rect, int x, int y, int width, int height)
{
    const double w = width;
    const double h = height;
    const auto side = static_cast<int32_t>(std::lround(std::sqrt(w * w + h * h)));
    if (rect != nullptr) {
        const int64_t centreX = int64_t{x} + width / 2;
        const int64_t centreY = int64_t{y} + height / 2;
        rect->left = static_cast<int32_t>(centreX - side / 2);
        rect->top = static_cast<int32_t>(centreY - side / 2);
        rect->right = static_cast<int32_t>(int64_t{rect->left} + side - 1);
        rect->bottom = static_cast<int32_t>(int64_t{rect->top} + side - 1);
    }
    return side;
}

namespace {

uint16_t HalfAndHalf(uint16_t a, uint16_t b)
{
    return static_cast<uint16_t>(((a >> 1) & 0x7BEF) + ((b >> 1) & 0x7BEF));
}

}  // namespace

int RotateBltInImage(_tBITMAPINFOHEADER* target, int centreX, int centreY, const _tBITMAPINFOHEADER* source,
                     double angle, int blend)
{
    DibLayout to;
    DibLayout from;
    if (!ReadDibLayout(target, &to) || to.bits != 16 || !ReadDibLayout(source, &from) || from.bits != 16 ||
        !std::isfinite(angle)) {
        return 0;
    }
    const double radians = angle * M_PI / 180.0;
    const double s = std::sin(radians);
    const double c = std::cos(radians);
    const double halfWidth = (std::fabs(from.width * c) + std::fabs(from.height * s)) / 2;
    const double halfHeight = (std::fabs(from.width * s) + std::fabs(from.height * c)) / 2;
    const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(std::floor(centreX - halfWidth)));
    const int64_t top = std::max<int64_t>(0, static_cast<int64_t>(std::floor(centreY - halfHeight)));
    const int64_t right = std::min<int64_t>(to.width, static_cast<int64_t>(std::ceil(centreX + halfWidth)));
    const int64_t bottom = std::min<int64_t>(to.height, static_cast<int64_t>(std::ceil(centreY + halfHeight)));
    if (left >= right || top >= bottom) {
        return 0;
    }
    const double sourceCentreX = from.width / 2.0;
    const double sourceCentreY = from.height / 2.0;
    for (int64_t row = top; row < bottom; ++row) {
        uint8_t* line = to.pixels + to.rowSize * static_cast<size_t>(row);
        const double dy = static_cast<double>(row) + 0.5 - centreY;
        for (int64_t column = left; column < right; ++column) {
            const double dx = static_cast<double>(column) + 0.5 - centreX;
            const double x = dy * s + dx * c + sourceCentreX;
            const double y = dy * c - dx * s + sourceCentreY;
            if (x < 0 || y < 0 || x >= from.width || y >= from.height) {
                continue;
            }
            const uint8_t* pixel = from.pixels + from.rowSize * static_cast<size_t>(y) + 2 * static_cast<size_t>(x);
            uint16_t value = LoadPixel16(pixel);
            uint8_t* out = line + 2 * column;
            StorePixel16(out, blend != 0 ? HalfAndHalf(value, LoadPixel16(out)) : value);
        }
    }
    return 1;
}
