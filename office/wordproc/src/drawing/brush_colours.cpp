// The fills' colour arithmetic: integer HSV with rounding, and lightening or darkening by
// a percentage of the value.
#include <algorithm>

#include "wordproc/drawing/brush_obj.h"

namespace {

uint32_t Pack(int32_t red, int32_t green, int32_t blue)
{
    auto byte = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return byte(red) | byte(green) << 8 | byte(blue) << 16;
}

// base + 60 x difference / delta rounded half up; a negative difference is taken from the
// sextant before, so that the rounding numerator stays positive.
int32_t RoundedHue(int32_t base, int32_t difference, int32_t delta)
{
    if (difference < 0) {
        base -= 60;
        difference += delta;
    }
    const int32_t hue = base + (delta + 120 * difference) / (2 * delta);
    return (hue + 360) % 360;
}

}  // namespace

void CBrushObj::hsv(uint32_t colour, int32_t& hue, int32_t& saturation, int32_t& value)
{
    const auto red = static_cast<int32_t>(colour & 0xFF);
    const auto green = static_cast<int32_t>((colour >> 8) & 0xFF);
    const auto blue = static_cast<int32_t>((colour >> 16) & 0xFF);
    const int32_t maximum = std::max({red, green, blue});
    const int32_t delta = maximum - std::min({red, green, blue});
    value = maximum;
    saturation = maximum == 0 ? 0 : (delta * 510 + maximum) / (2 * maximum);
    if (saturation == 0) {
        hue = -1;
    } else if (maximum == red) {
        hue = RoundedHue(0, green - blue, delta);
    } else if (maximum == green) {
        hue = RoundedHue(120, blue - red, delta);
    } else {
        hue = RoundedHue(240, red - green, delta);
    }
}

uint32_t CBrushObj::setHsv(int32_t hue, int32_t saturation, int32_t value)
{
    if (hue == -1 || saturation == 0) {
        return Pack(value, value, value);
    }
    // A negative hue turns the other way round the circle.
    hue = (hue % 360 + 360) % 360;
    const int32_t sector = hue / 60;
    const int32_t f = hue % 60;
    const int32_t p = (2 * value * (255 - saturation) + 255) / 510;
    const int32_t q = (value * (30600 - 2 * saturation * f) + 15300) / 30600;
    const int32_t t = (value * (30600 - 2 * saturation * (60 - f)) + 15300) / 30600;
    switch (sector) {
        case 0: return Pack(value, t, p);
        case 1: return Pack(q, value, p);
        case 2: return Pack(p, value, t);
        case 3: return Pack(p, q, value);
        case 4: return Pack(t, p, value);
        default: return Pack(value, p, q);
    }
}

uint32_t CBrushObj::light(uint32_t colour, int32_t percent)
{
    if (percent <= 0) {
        return 0;
    }
    if (percent < 100) {
        return dark(colour, 10000 / percent);
    }
    int32_t hue = 0;
    int32_t saturation = 0;
    int32_t value = 0;
    hsv(colour, hue, saturation, value);
    int64_t lighter = int64_t{percent} * value / 100;
    if (lighter >= 256) {
        // Past white the colour pales instead.
        saturation = static_cast<int32_t>(std::max<int64_t>(0, saturation - lighter + 255));
        lighter = 255;
    }
    return setHsv(hue, saturation, static_cast<int32_t>(lighter));
}

uint32_t CBrushObj::dark(uint32_t colour, int32_t percent)
{
    if (percent <= 0) {
        return 0;
    }
    if (percent < 100) {
        return light(colour, 10000 / percent);
    }
    int32_t hue = 0;
    int32_t saturation = 0;
    int32_t value = 0;
    hsv(colour, hue, saturation, value);
    return setHsv(hue, saturation, value * 100 / percent);
}
