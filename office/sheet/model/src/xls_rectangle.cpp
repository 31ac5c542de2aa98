// Integer rectangles by position and size.
#include <algorithm>

#include "sheetmodel/xls_region.h"

void xlsRectangle::add(const xlsRectangle& o)
{
    int32_t r = std::max(right(), o.right());
    int32_t b = std::max(bottom(), o.bottom());
    m_x = std::min(m_x, o.m_x);
    m_y = std::min(m_y, o.m_y);
    m_width = r - m_x;
    m_height = b - m_y;
}

bool xlsRectangle::contains(int32_t px, int32_t py) const
{
    return px >= m_x && px - m_x < m_width && py >= m_y && py - m_y < m_height;
}

bool xlsRectangle::equals(const xlsRectangle& o) const
{
    return m_x == o.m_x && m_y == o.m_y && m_width == o.m_width && m_height == o.m_height;
}

void xlsRectangle::grow(int32_t dx, int32_t dy)
{
    m_x -= dx;
    m_y -= dy;
    m_width += 2 * dx;
    m_height += 2 * dy;
}

bool xlsRectangle::intersection(const xlsRectangle& o)
{
    int32_t x = std::max(m_x, o.m_x);
    int32_t y = std::max(m_y, o.m_y);
    int32_t width = std::min(right(), o.right()) - x;
    int32_t height = std::min(bottom(), o.bottom()) - y;
    setBounds(x, y, width, height);
    return m_width >= 1 && m_height >= 1;
}

bool xlsRectangle::intersects(const xlsRectangle& o) const { return intersects(o.m_x, o.m_y, o.m_width, o.m_height); }

bool xlsRectangle::intersects(int32_t ox, int32_t oy, int32_t ow, int32_t oh) const
{
    return m_x < ox + ow && m_y < oy + oh && ox < m_x + m_width && oy < m_y + m_height;
}

void xlsRectangle::setBounds(int32_t x, int32_t y, int32_t width, int32_t height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
}

void xlsRectangle::setBounds(const xlsRectangle& o) { setBounds(o.m_x, o.m_y, o.m_width, o.m_height); }

void xlsRectangle::setLocation(int32_t x, int32_t y)
{
    m_x = x;
    m_y = y;
}

void xlsRectangle::setSize(int32_t width, int32_t height)
{
    m_width = width;
    m_height = height;
}

void xlsRectangle::translate(int32_t dx, int32_t dy)
{
    m_x += dx;
    m_y += dy;
}
