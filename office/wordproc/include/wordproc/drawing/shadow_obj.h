// The shadow of a drawing object: a fill drawn under the object, shifted by an offset, with
// the shadow values an importer read kept beside it.
#pragma once

#include <cstdint>

#include "ebase/tq_geometry.h"
#include "wordproc/drawing/brush_obj.h"

class CShadowObj : public CBrushObj {
public:
    CShadowObj()
    {
        m_nForeColor = 0xC0C0C0;
        m_nBackColor = 0x00FFFFFF;
    }

    BPoint m_ptOffset{0, 0};  // twips
    uint8_t m_nShadowType = 255;  // 0 offset, 1 double, 2 rich perspective, 5 emboss; 255 none
    int32_t m_nOffsetX = 25400;  // imported, EMU
    int32_t m_nOffsetY = 25400;
    int32_t m_nSecondOffsetX = 0;
    int32_t m_nSecondOffsetY = 0;
    int32_t m_nScale[4] = {0, 0, 0, 0};  // x to x, y to x, x to y, y to y
    int32_t m_nPerspective[2] = {0, 0};
    int32_t m_nFurther[3] = {0, 0, 0};  // the last two: the shadow's origin
};
