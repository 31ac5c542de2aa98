// Border entries: four sides and the diagonals, each a BIFF line style and a colour.
#include "sheetmodel/xls_ssformat.h"

xlsObj* xlsBorder::clone(xlsCopyInfo* info) const { return xlsCopied(new xlsBorder, this, info); }

void xlsBorder::copy(const xlsObj* source, xlsCopyInfo*)
{
    const auto* other = dynamic_cast<const xlsBorder*>(source);
    if (other == nullptr) {
        return;
    }
    set(other->m_leftStyle, other->m_topStyle, other->m_rightStyle, other->m_bottomStyle, other->m_diagonalStyle,
        other->m_leftColour, other->m_topColour, other->m_rightColour, other->m_bottomColour, other->m_diagonalColour,
        other->m_diagonalFlags);
}

int xlsBorder::compare(const xlsObj* other) const { return equals(dynamic_cast<const xlsBorder*>(other)) ? 0 : 1; }

void xlsBorder::set(int leftStyle, int topStyle, int rightStyle, int bottomStyle, int diagonalStyle, int leftColour,
                    int topColour, int rightColour, int bottomColour, int diagonalColour, int diagonalFlags)
{
    m_leftStyle = static_cast<uint8_t>(leftStyle);
    m_topStyle = static_cast<uint8_t>(topStyle);
    m_rightStyle = static_cast<uint8_t>(rightStyle);
    m_bottomStyle = static_cast<uint8_t>(bottomStyle);
    m_diagonalStyle = static_cast<uint8_t>(diagonalStyle);
    m_leftColour = static_cast<uint16_t>(leftColour);
    m_topColour = static_cast<uint16_t>(topColour);
    m_rightColour = static_cast<uint16_t>(rightColour);
    m_bottomColour = static_cast<uint16_t>(bottomColour);
    m_diagonalColour = static_cast<uint16_t>(diagonalColour);
    m_diagonalFlags = static_cast<uint8_t>(diagonalFlags);
    m_bottomThick = isThickStyle(m_bottomStyle);
    m_leftThick = isThickStyle(m_leftStyle);
    m_rightThick = isThickStyle(m_rightStyle);
    m_topThick = isThickStyle(m_topStyle);
}

bool xlsBorder::equals(const xlsBorder* other) const
{
    return other != nullptr && m_bottomColour == other->m_bottomColour && m_bottomStyle == other->m_bottomStyle &&
           m_leftColour == other->m_leftColour && m_leftStyle == other->m_leftStyle &&
           m_rightColour == other->m_rightColour && m_rightStyle == other->m_rightStyle &&
           m_topColour == other->m_topColour && m_topStyle == other->m_topStyle &&
           m_diagonalColour == other->m_diagonalColour && m_diagonalStyle == other->m_diagonalStyle &&
           m_diagonalFlags == other->m_diagonalFlags;
}

bool xlsBorder::isAnythingToDraw() const
{
    return m_leftStyle != 0 || m_topStyle != 0 || m_rightStyle != 0 || m_bottomStyle != 0 || m_diagonalStyle != 0;
}

bool xlsBorder::isThinStyle(int style)
{
    return style == kThin || style == kDashed || style == kDotted || style == kHair || style == kDashDot ||
           style == kDashDotDot;
}

bool xlsBorder::isMediumStyle(int style)
{
    return style == kMedium || style == kMediumDashed || style == kMediumDashDot || style == kMediumDashDotDot ||
           style == kSlantedDashDot;
}

bool xlsBorder::isThickStyle(int style) { return style == kThick || style == kDouble; }

xlsObj* xlsFill::clone(xlsCopyInfo* info) const { return xlsCopied(new xlsFill, this, info); }

void xlsFill::copy(const xlsObj* source, xlsCopyInfo*)
{
    if (const auto* other = dynamic_cast<const xlsFill*>(source)) {
        m_foreground = other->m_foreground;
        m_background = other->m_background;
        m_pattern = other->m_pattern;
    }
}

int xlsFill::compare(const xlsObj* other) const
{
    const auto* fill = dynamic_cast<const xlsFill*>(other);
    return fill != nullptr && fill->m_foreground == m_foreground && fill->m_background == m_background &&
                   fill->m_pattern == m_pattern
               ? 0
               : 1;
}
