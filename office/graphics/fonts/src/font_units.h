// The font unit systems: 0 device pixels, 1 twentieths (points from twips), 2 twips at a
// zoom and resolution. Shared by the font manager and BFont.
#pragma once

#include <cstdint>

#include "ebase/tq_units.h"

inline int32_t FontUnitConvert(uint8_t type, int16_t zoom, int16_t dpi, int32_t v, bool toCaller, bool vertical)
{
    switch (type) {
        case 1: return toCaller ? v * 20 : TqMulDiv(v, 1, 20);
        case 2:
            if (toCaller) {
                return Device2twips(v, zoom, dpi);
            }
            return vertical ? twips2DeviceY(v, zoom, 0, dpi) : twips2DeviceX(v, zoom, dpi);
        default: return v;
    }
}
