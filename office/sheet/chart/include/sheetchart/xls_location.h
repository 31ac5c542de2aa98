// The stored position of a chart element: a rectangle in 1/4000 of the chart area, the two
// corner modes of the position record, and the manual layout of the layout records (four
// modes: 0 automatic, 1 factor, 2 edge; four fractions).
#pragma once

#include <cstdint>

#include "sheetmodel/xls_region.h"

class xlsLocation : public xlsRectangle {
public:
    xlsLocation() = default;
    xlsLocation(const xlsLocation& other) : xlsRectangle(other) { TqCopy(other); }
    xlsLocation& operator=(const xlsLocation& other)
    {
        TqCopy(other);
        return *this;
    }
    const char* className() const override { return "xlsLocation"; }

    // Everything, the rectangle included.
    virtual void TqCopy(const xlsLocation& other);
    using xlsRectangle::TqCopy;
    // Both automatic flags set, the layout fields cleared, both position modes 2, then reset.
    virtual void xlsLocationInit();
    virtual bool isAutoLocation() const { return autoLocation; }
    virtual bool isAutoSize() const { return autoSize; }
    virtual void setAutoLocation(bool on) { autoLocation = on; }
    virtual void setAutoSize(bool on) { autoSize = on; }
    // Any of the four rectangle fields is not -1.
    virtual bool hasBounds() const;
    virtual bool isAuto() const { return autoLocation && autoSize; }
    // All four rectangle fields -1: no stored rectangle.
    virtual void reset();
    virtual void setAuto(bool on)
    {
        autoLocation = on;
        autoSize = on;
    }
    virtual void setPositionMode(int16_t topLeft, int16_t bottomRight)
    {
        topLeftMode = topLeft;
        bottomRightMode = bottomRight;
    }

    bool autoLocation = true;
    bool autoSize = true;
    // The layout records' fields, in their widths.
    uint16_t rt = 0;
    uint16_t grbitFrt = 0;
    uint32_t checksum = 0;
    uint16_t flags = 0;
    bool innerTarget = false;
    int32_t xTL = 0;
    int32_t yTL = 0;
    int32_t xBR = 0;
    int32_t yBR = 0;
    uint16_t wXMode = 0;
    uint16_t wYMode = 0;
    uint16_t wWidthMode = 0;
    uint16_t wHeightMode = 0;
    double x = 0;
    double y = 0;
    double dx = 0;
    double dy = 0;
    // The position record's corner modes.
    int16_t topLeftMode = 2;
    int16_t bottomRightMode = 2;
};
