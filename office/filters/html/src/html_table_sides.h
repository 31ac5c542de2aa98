// The sides of a table cell as three orders name them: the cells' own arrays (left, right,
// top, bottom), the document's pens (left, top, right, bottom) and CSS (top, right, bottom,
// left).
#pragma once

#include <cstdint>

#include "html/html_style_border.h"

namespace html_table_sides {

// A CSS side's values, -1 where the style gives none.
struct CssSide {
    int style = -1;
    int32_t width = -1;
    int32_t color = -1;
};

inline int Pen(int side)
{
    static const int kPen[4] = {0, 2, 1, 3};
    return kPen[side];
}

inline int CssIndex(int side)
{
    static const int kCss[4] = {kSideLeft, kSideRight, kSideTop, kSideBottom};
    return kCss[side];
}

inline CssSide Css(const CHtmlStyleBorder& border, int side)
{
    const int i = CssIndex(side);
    CssSide out;
    if (border.m_style[i] != kBorderUnset) {
        out.style = CHtmlStyleBorder::LineTypeOf(border.m_style[i]);
        out.style = out.style < 0 ? 0 : out.style;
    }
    if (border.m_widthKind[i] != kBorderUnset) {
        out.width = CHtmlStyleBorder::TwipsOf(border.m_widthKind[i], border.m_width[i]);
    }
    if (border.m_colorKind[i] == kBorderColorExplicit) {
        out.color = border.m_color[i];
    }
    return out;
}

}  // namespace html_table_sides
