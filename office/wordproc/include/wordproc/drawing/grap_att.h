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

    // The default pen and brush, no shadow object.
    void init();
    void copyBrush(CBrushObj* brush);
    void copyPen(CPenObj* pen);
    // Made with its defaults on first use; null when memory is short.
    CShadowObj* getShadow();
    // A shadow object exists and its type draws a shadow.
    bool hasShadow() const;
    // Every attribute of the source, the shadow as a copy of its own; 0 when memory is
    // short (the target then has no shadow object).
    int setData(CGrapAtt& source);
    // The same arrow type at both ends; 0 removes both.
    void setArrowStyle(int type);
    void getShadowWidth(int* width, int* height);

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
    static constexpr int32_t kDefaultRoundRate = 30;
    void init()
    {
        CGrapAtt::init();
        m_nRoundRate = kDefaultRoundRate;
    }

    int32_t m_nRoundRate = kDefaultRoundRate;  // the corner rounding of new rounded rectangles
};
