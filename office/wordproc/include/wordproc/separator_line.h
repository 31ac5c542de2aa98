// The separator line of notes, headers and footers and the table borders' shared line: two
// points and a plain pen.
#pragma once

#include <cstdint>

#include "ebase/tq_geometry.h"

class CSeparatorLine {
public:
    // End points relative to the origin of the rectangle the line is drawn in.
    void setCoordinate(const BPoint& from, const BPoint& to)
    {
        m_from = from;
        m_to = to;
    }

    BPoint m_from{0, 0};
    BPoint m_to{0, 0};
    // The pen: a half-point black solid line unless a document sets another.
    int32_t m_nWidth = 10;
    int32_t m_nColor = 0;
    uint8_t m_nPenType = 1;
    uint8_t m_nLineStyle = 1;
};
