#include "sheetchart/xls_location.h"

void xlsLocation::TqCopy(const xlsLocation& other)
{
    if (&other != this) {
        xlsRectangle::TqCopy(other);
        autoLocation = other.autoLocation;
        autoSize = other.autoSize;
        rt = other.rt;
        grbitFrt = other.grbitFrt;
        checksum = other.checksum;
        flags = other.flags;
        innerTarget = other.innerTarget;
        xTL = other.xTL;
        yTL = other.yTL;
        xBR = other.xBR;
        yBR = other.yBR;
        wXMode = other.wXMode;
        wYMode = other.wYMode;
        wWidthMode = other.wWidthMode;
        wHeightMode = other.wHeightMode;
        x = other.x;
        y = other.y;
        dx = other.dx;
        dy = other.dy;
        topLeftMode = other.topLeftMode;
        bottomRightMode = other.bottomRightMode;
    }
}

void xlsLocation::xlsLocationInit()
{
    setAuto(true);
    rt = 0;
    checksum = 0;
    xTL = yTL = xBR = yBR = 0;
    x = y = dx = dy = 0;
    flags = 0;
    setPositionMode(2, 2);
    reset();
}

bool xlsLocation::hasBounds() const { return m_x != -1 || m_y != -1 || m_width != -1 || m_height != -1; }

void xlsLocation::reset() { setBounds(-1, -1, -1, -1); }
