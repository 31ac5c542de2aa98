// The graphic attributes every drawing object carries: its line, its fill, an optional
// shadow, two flip flags, a rotation and the markers importers set.
#pragma once

#include <cstdint>

#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/pen_obj.h"
#include "wordproc/undo_engine.h"

class CGrapAtt : public BObject {
public:
    CGrapAtt() = default;
    ~CGrapAtt() override;

    CPenObj m_Pen;
    CBrushObj m_Brush;
    CShadowObj* m_pShadow = nullptr;  // owned; null: no shadow object
    uint8_t m_bFlip1 = 0;             // turns a preset shape's drawing upside down
    uint8_t m_bFlip2 = 0;             // mirrors it left to right
    int32_t m_nRotation = 0;          // whole degrees
    uint8_t m_nFillMarker = 0;
    uint8_t m_nLineMarker = 0;
    int32_t m_nFurther = 0;
};

class CGrapAttDefault : public CGrapAtt {
public:
    int32_t m_nRoundRate = 30;  // the corner rounding of new rounded rectangles
};
