#include "ppt/qbcolor.h"

#include <algorithm>

QbColor QbColor::FromBytes(uint32_t value)
{
    return QbColor(static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16));
}

void QbColor::setRgb(uint8_t r, uint8_t g, uint8_t b)
{
    red = r;
    green = g;
    blue = b;
}

void QbColor::hsv(int& hue, int& saturation, int& value) const
{
    const int r = red;
    const int g = green;
    const int b = blue;
    const int high = std::max({r, g, b});
    const int delta = high - std::min({r, g, b});
    value = high;
    saturation = high == 0 ? 0 : (510 * delta + high) / (2 * high);
    if (saturation == 0) {
        hue = -1;
        return;
    }
    // One 60-degree sector a step of (120 x difference + delta) / (2 x delta): the rounded
    // half of 120 x difference / delta.
    auto step = [delta](int difference) { return (120 * difference + delta) / (2 * delta); };
    if (high == r) {
        hue = g >= b ? step(g - b) : 300 + step(g - b + delta);
    } else if (high == g) {
        hue = b > r ? 120 + step(b - r) : 60 + step(b - r + delta);
    } else {
        hue = r > g ? 240 + step(r - g) : 180 + step(r - g + delta);
    }
}

void QbColor::setHsv(int hue, int saturation, int value)
{
    const int v = std::clamp(value, 0, 255);
    const int s = std::clamp(saturation, 0, 255);
    if (hue == -1 || s == 0) {
        setRgb(static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v));
        return;
    }
    int h = hue < 0 ? 0 : hue;
    if (h > 359) {
        h %= 360;
    }
    const int sector = h / 60;
    const int rest = h % 60;
    const int p = (2 * v * (255 - s) + 255) / 510;
    const int falling = (v * (30600 - 2 * s * rest) + 15300) / 30600;
    const int rising = (v * (30600 - 2 * s * (60 - rest)) + 15300) / 30600;
    int r = v;
    int g = v;
    int b = v;
    switch (sector) {
        case 0: g = rising, b = p; break;
        case 1: r = falling, b = p; break;
        case 2: r = p, b = rising; break;
        case 3: r = p, g = falling; break;
        case 4: r = rising, g = p; break;
        default: g = p, b = falling; break;
    }
    setRgb(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

QbColor QbColor::light(int factor) const
{
    if (factor <= 0) {
        return *this;
    }
    if (factor < 100) {
        return dark(10000 / factor);
    }
    int h = 0;
    int s = 0;
    int v = 0;
    hsv(h, s, v);
    v = static_cast<int>(static_cast<int64_t>(factor) * v / 100);
    if (v > 255) {
        s = std::max(0, s - (v - 255));
        v = 255;
    }
    QbColor result;
    result.setHsv(h, s, v);
    return result;
}

QbColor QbColor::dark(int factor) const
{
    if (factor <= 0) {
        return *this;
    }
    if (factor < 100) {
        return light(10000 / factor);
    }
    int h = 0;
    int s = 0;
    int v = 0;
    hsv(h, s, v);
    QbColor result;
    result.setHsv(h, s, v * 100 / factor);
    return result;
}
