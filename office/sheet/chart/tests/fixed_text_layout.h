// A text measurer of fixed metrics for layout tests: every character 6 pixels wide, every
// line 10 high (ascent 8, descent 2), whatever the font.
#pragma once

#include "sheetmodel/xls_text_layout.h"

class FixedTextLayout : public xlsTextLayout {
public:
    void setFont(const xlsFont*, int, int* height, int* descent, int* ascent) override
    {
        m_lineHeight = *height = 10;
        m_ascent = *ascent = 8;
        m_descent = *descent = 2;
    }
    int32_t getTextWidth(const BString& text) override { return 6 * static_cast<int32_t>(text.length()); }
};
