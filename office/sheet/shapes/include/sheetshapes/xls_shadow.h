// A drawing object's shadow as the drawing records give it.
#pragma once

#include <array>
#include <cstdint>

struct xlsShadow {
    // A scale of 1, the drawing records' 65536, in the units the reader keeps (twips per 575).
    // The shadow is its shape's size unless a record says otherwise.
    static constexpr int32_t kUnitScale = 164124;
    // 0 offset, 1 double, 2 perspective, 3 shape, 4 drawing, 5 emboss or engrave.
    int type = 0;
    int style = 0;
    std::array<uint8_t, 3> colour{{0x80, 0x80, 0x80}};     // red, green, blue
    std::array<uint8_t, 3> highlight{{0xCB, 0xCB, 0xCB}};  // red, green, blue
    int opacity = 255;                                     // 0 to 255
    int32_t offsetX = 0, offsetY = 0;                      // twips
    int32_t secondOffsetX = 0, secondOffsetY = 0;          // twips
    int32_t scaleXToX = kUnitScale, scaleYToX = 0, scaleXToY = 0, scaleYToY = kUnitScale;
    int32_t perspectiveX = 0, perspectiveY = 0;
    int16_t weight = 0;
    int32_t originX = 0, originY = 0;
};
