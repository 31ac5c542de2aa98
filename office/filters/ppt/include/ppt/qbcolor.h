// Colours of the slide model: an RGB colour with the HSV arithmetic that derived fill and
// shadow colours need, and the two-colour gradient a fill effect carries.
#pragma once

#include <cstdint>

struct QbColor {
    QbColor() = default;
    QbColor(uint8_t r, uint8_t g, uint8_t b) : red(r), green(g), blue(b) {}
    // The low three bytes of a drawing property value: red, green, blue.
    static QbColor FromBytes(uint32_t value);

    void setRgb(uint8_t r, uint8_t g, uint8_t b);
    // Hue 0 to 359 (-1 for a grey), saturation and value 0 to 255.
    void hsv(int& hue, int& saturation, int& value) const;
    void setHsv(int hue, int saturation, int value);
    // factor in percent of the value: 150 is half as bright again; below 100 darkens.
    QbColor light(int factor) const;
    // factor in percent: the value is divided by factor / 100; below 100 lightens.
    QbColor dark(int factor) const;
    // The engine's 0x00BBGGRR.
    uint32_t ToBgr() const { return red | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16; }
    bool operator==(const QbColor& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
    bool operator!=(const QbColor& other) const { return !(*this == other); }

    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

struct QbGradient {
    QbGradient(uint16_t gradientStyle, uint16_t gradientVariant, const QbColor& firstColor, const QbColor& secondColor)
        : style(gradientStyle), variant(gradientVariant), first(firstColor), second(secondColor)
    {}

    uint16_t style = 1;
    uint16_t variant = 1;
    QbColor first;
    QbColor second;
    uint32_t reserved = 0;
};
