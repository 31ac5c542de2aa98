// A marker's symbol drawn into the sheet view's context, with the pen and brush the painter
// selected.
#include <initializer_list>
#include <vector>

#include "ebase/tq_units.h"
#include "sheetchart/xls_marker.h"
#include "sheetview/xls_window_dc.h"

int32_t xlsMarker::getDrawSize(int32_t twips, int32_t zoom, int32_t resolution, int16_t style)
{
    // Diamonds and circles draw round an even width, the others round an odd one, about
    // their centre pixel.
    const int32_t pixels = twips2DeviceX(twips, zoom, resolution);
    return style == kDiamond || style == kCircle ? pixels & ~1 : pixels | 1;
}

void xlsMarker::draw(xlsWindowDC* dc, int32_t x, int32_t y, bool useAutoSize) const
{
    if (style == kNone || dc == nullptr) {
        return;
    }
    const int32_t twips = autoFormat || useAutoSize ? kAutoSize : size;
    const int32_t s = getDrawSize(twips, dc->getZoom(), dc->getLogPixelsX(), style);
    const int32_t h = s / 2;
    const auto polygon = [dc](std::initializer_list<tagBPoint> corners) {
        xlsPolygon shape;
        shape.setPoints(std::vector<tagBPoint>(corners));
        dc->polygon(shape.getPoints().data(), static_cast<int32_t>(shape.getPoints().size()), true);
    };
    const auto cross = [dc, x, y, h]() {
        dc->drawLine(x - h, y - h, x + h, y + h);
        dc->drawLine(x + h, y - h, x - h, y + h);
    };
    switch (style) {
        case kDiamond: polygon({{x, y - h}, {x - h, y}, {x, y + h}, {x + h, y}}); break;
        case kTriangle: polygon({{x, y - h}, {x - h, y + h}, {x + h, y + h}}); break;
        case kTriangleDown: polygon({{x, y + h}, {x - h, y - h}, {x + h, y - h}}); break;
        case kX: cross(); break;
        case kStar:
            cross();
            dc->drawLine(x, y - h, x, y + h);
            break;
        case kShortBar:
        case kLongBar: dc->rectangle(x - h, y - (s / 5) / 2, s, s / 5); break;
        case kCircle:
            dc->fillOval(x - h, y - h, s, s);
            dc->oval(x - h, y - h, s, s);
            break;
        case kPlus:
            dc->drawLine(x, y - h, x, y + h);
            dc->drawLine(x - h, y, x + h, y);
            break;
        default:  // the square, and any style a file gives beyond the known ones
            dc->rectangle(x - h, y - h, s, s);
            break;
    }
}
