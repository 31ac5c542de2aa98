// A text layout for chart tests: every character 6 pixels wide, every line 10 high (ascent
// 8), at any zoom and from construction on.
#pragma once

#include "sheetmodel/xls_text_layout.h"

class FixedTextLayout : public xlsTextLayout {
public:
    FixedTextLayout()
    {
        int height = 0;
        int descent = 0;
        int ascent = 0;
        FixedTextLayout::setFont(nullptr, 100, &height, &descent, &ascent);
    }
    void setFont(const xlsFont*, int, int* height, int* descent, int* ascent) override
    {
        m_lineHeight = 10;
        m_ascent = 8;
        m_descent = 2;
        *height = 10;
        *descent = 2;
        *ascent = 8;
    }
    int32_t getTextWidth(const BString& text) override { return 6 * static_cast<int32_t>(text.length()); }
};
