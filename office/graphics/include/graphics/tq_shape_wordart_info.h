// The WordArt and shadow settings a shape hands the WordArt renderer.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"

class KDWTmplPropWordArt;

// The WordArt settings of a shape; the constructor leaves everything 0, the colour -1.
struct TqShapeWordartInfo {
    BArray<uint16_t> text;
    int16_t fontSize = 0;  // device units
    uint8_t bold = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;  // the two style bytes
    uint8_t strikeOut = 0;
    uint16_t alignment = 0;  // the 16-bit style value
    uint8_t flag = 0;
    int32_t color = -1;  // the 32-bit value
    int32_t shadowTemplate = 0;
    int32_t shapeType = 0;  // the warp
    uint16_t faceName[32] = {};
};

// The settings of a page's WordArt property as the renderer reads them; 0 when the text
// cannot be copied.
int SetWordartInfoFromTemplate(TqShapeWordartInfo* info, const KDWTmplPropWordArt& property, int32_t shapeType);

// The shadow settings of a shape, in their record order.
struct _TqShapeShadowInfo {
    int8_t kind = 0;  // 0 no shadow; else the shadow type
    uint8_t style = 0;
    uint32_t color = 0;
    uint32_t highlight = 0x0000BDF7;
    int32_t offsetX = 0;  // twips
    int32_t offsetY = 0;
    int32_t secondOffsetX = 0;
    int32_t secondOffsetY = 0;
    int32_t scaleXToX = 0;
    int32_t scaleXToY = 0;
    int32_t scaleYToX = 0;
    int32_t scaleYToY = 0;
    int32_t perspectiveX = 0;
    int32_t perspectiveY = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    int16_t weight = 0;
    uint8_t opacity = 255;
};
