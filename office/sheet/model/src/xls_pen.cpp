// Pens: the line attributes and the checks that keep a file's values inside the tables.
#include "sheetmodel/xls_pen.h"

#include <algorithm>

int xlsPen::screenDpi = 96;

xlsPen::xlsPen()
{
    set(kSolid, 0, 0, false);
    setAuto(true);
}

xlsPen::xlsPen(int style, int32_t colour, int32_t weight, bool automatic) { set(style, colour, weight, automatic); }

xlsPen::~xlsPen() { delete m_arrow; }

int xlsPen::set(int style, int32_t colour, int32_t weight, bool automatic)
{
    bool same = m_style == style && m_colour == colour && m_weight == weight && m_auto == automatic;
    m_style = static_cast<int16_t>(style);
    m_colour = colour;
    m_weight = weight;
    m_auto = automatic;
    return same ? 0 : 1;
}

void xlsPen::setColor(int32_t colour)
{
    m_colour = colour;
    m_auto = false;
}

void xlsPen::setStyle(int style)
{
    m_style = static_cast<int16_t>(style);
    m_auto = false;
}

void xlsPen::setWeight(int32_t weight)
{
    m_weight = weight;
    m_auto = false;
}

void xlsPen::setDashStyle(int style)
{
    m_dashStyle = static_cast<int16_t>(style);
    m_auto = false;
}

void xlsPen::setAuto(bool automatic)
{
    m_auto = automatic;
    if (automatic) {
        set(kSolid, 0, 1440 / std::max(screenDpi, 1), true);
    }
}

void xlsPen::setArrow(xlsDrawArrow* arrow)
{
    if (arrow != m_arrow) {
        delete m_arrow;
        m_arrow = arrow;
    }
}

int xlsPen::fixStyle(int code) { return (code >= 0 && code <= 8) || code == 255 ? code : 0; }

int xlsPen::checkStyle(int style)
{
    return (style >= kSolid && style <= kDashDotDot) || style == kNoLine ? style : kSolid;
}

int32_t xlsPen::checkWeight(int32_t weight) { return std::clamp(weight, 0, kMaxWeight); }

int xlsPen::checkExcelWeight(int weight) { return std::clamp(weight, -1, 2); }

bool xlsPen::checkArrowIsValid()
{
    if (m_arrow != nullptr && m_arrow->isDefault()) {
        m_arrow = nullptr;
    }
    return m_arrow != nullptr;
}

bool xlsPen::equals(const xlsPen* other) const
{
    return other != nullptr && m_colour == other->m_colour && m_style == other->m_style &&
           m_weight == other->m_weight && m_auto == other->m_auto && m_join == other->m_join;
}

void xlsPen::TqCopy(const xlsPen* other)
{
    if (other == this) {
        return;
    }
    m_colour = other->m_colour;
    m_style = other->m_style;
    m_weight = other->m_weight;
    m_auto = other->m_auto;
    m_dashStyle = other->m_dashStyle;
    m_join = other->m_join;
    m_rawColour = other->m_rawColour;
    if (other->m_arrow == nullptr) {
        setArrow(nullptr);
        return;
    }
    if (m_arrow == nullptr) {
        m_arrow = new xlsDrawArrow;
    }
    m_arrow->copy(*other->m_arrow);
}
