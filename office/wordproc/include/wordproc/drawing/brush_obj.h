// The fill of a drawing object: none, a solid colour, an 8 x 8 two-colour pattern or a
// gradient between two colours. Colours are 0x00BBGGRR words; -1 means none.
#pragma once

#include <cstdint>

#include "wordproc/undo_engine.h"

class CBrushObj : public BObject {
public:
    CBrushObj() { init(); }
    void init()
    {
        m_nFillType = 0;
        m_nPattern = -1;
        m_nForeColor = 0x00FFFFFF;
        m_nBackColor = 0x00FFFFFF;
        m_nGradient = -1;
        m_nOpacity = 255;
        m_nExtra = 0;
    }

    int32_t m_nFillType;  // 0 none, 1 solid, 2 pattern, 3 gradient, 4 set up by the context
    int32_t m_nPattern;   // 1-based pattern entry; -1 none
    uint32_t m_nForeColor;
    uint32_t m_nBackColor;
    int32_t m_nGradient;  // 0 to 25
    int32_t m_nOpacity;   // 0 transparent to 255 opaque
    int32_t m_nExtra;
};
