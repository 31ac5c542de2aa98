// A drawing object's pen: colour, width in twips, dash style and line kind, and how far the
// sub-lines of a compound line are moved at its start and its end where other lines meet it.
// Table borders draw through one shared pen; the dash arrays and arrow heads of drawing
// objects come with them.
#pragma once

#include <cstdint>

class CPenObj {
public:
    static constexpr int kAdjustCount = 3;

    void setStartLineAdjust(int32_t first, int32_t second, int32_t third)
    {
        m_startAdjust[0] = first;
        m_startAdjust[1] = second;
        m_startAdjust[2] = third;
    }
    void setEndLineAdjust(int32_t first, int32_t second, int32_t third)
    {
        m_endAdjust[0] = first;
        m_endAdjust[1] = second;
        m_endAdjust[2] = third;
    }
    void clearLineAdjust()
    {
        setStartLineAdjust(0, 0, 0);
        setEndLineAdjust(0, 0, 0);
    }

    uint32_t m_nColor = 0;
    int32_t m_nWidth = 5;
    uint8_t m_nLineStyle = 1;  // dash: 1 solid, 2 to 9 dashed
    uint8_t m_nLineKind = 1;   // 1 single, 2 double, 3 thick-thin, 4 thin-thick, 5 triple
    int32_t m_startAdjust[kAdjustCount] = {0, 0, 0};
    int32_t m_endAdjust[kAdjustCount] = {0, 0, 0};
};
