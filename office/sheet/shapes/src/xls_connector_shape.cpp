// The connectors' handles, ends, direction and margins, and the straight connector's hit
// test along its line.
#include <algorithm>
#include <utility>

#include "sheetshapes/xls_preset_shapes.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_window_dc.h"

namespace {

constexpr int kLeastVisibleMargin = 3;

}  // namespace

xlsConnectorShape::xlsConnectorShape(xlsSheet* sheet, int shapeType) : xlsPresetShape(sheet, shapeType) {}

int xlsConnectorShape::getOffsetType(xlsSSController* /*controller*/, int handle)
{
    const int row = handle == 0 ? 0 : 1;
    return offsetTypeTable[static_cast<size_t>(row * 4 + (getQuadrant() & 3))];
}

void xlsConnectorShape::getStartEnd(tagBPoint& start, tagBPoint& end, int width, int height) const
{
    start.x = 0;
    end.x = lastPixel(width);
    if (connectorEnds[0] > connectorEnds[2]) {
        std::swap(start.x, end.x);
    }
    start.y = 0;
    end.y = lastPixel(height);
    if (connectorEnds[1] > connectorEnds[3]) {
        std::swap(start.y, end.y);
    }
}

void xlsConnectorShape::getKnob(xlsSSController* /*controller*/, int width, int height, int handle, BRect& rect)
{
    tagBPoint start{}, end{};
    getStartEnd(start, end, width, height);
    const tagBPoint p = handle == 0 ? start : end;
    // Square: the handle width both ways.
    rect =
        BRect(p.x - kKnobOffsetX, p.y - kKnobOffsetY, p.x - kKnobOffsetX + kKnobWidth, p.y - kKnobOffsetY + kKnobWidth);
}

void xlsConnectorShape::setPos(double x0, double y0, double x1, double y1)
{
    xlsShape::setPos(x0, y0, x1, y1);
    // The direction the line was placed in: from the top-left, bottom-left, top-right or
    // bottom-right corner.
    static constexpr int kQuadrants[4] = {0, 3, 1, 2};
    setQuadrant(quadrantOf(x0, y0, x1, y1, kQuadrants));
}

std::unique_ptr<xlsGRObjectPos> xlsConnectorShape::getPos()
{
    const int quadrant = getQuadrant();
    return getPosSwapped(quadrant == 1 || quadrant == 2, quadrant == 2 || quadrant == 3);
}

void xlsConnectorShape::getExtra(xlsWndDC& dc, int /*x0*/, int /*y0*/, int /*x1*/, int /*y1*/, BRect& rect)
{
    const int32_t weight = getPen()->getWeight();
    const int32_t dx = dc.Twips2DeviceX(weight), dy = dc.Twips2DeviceY(weight);
    rect = BRect(dx / 2, dy / 2, dx - dx / 2, dy - dy / 2);
    if (rect.left == 0 && rect.right == 0) {
        rect.right = 1;
    }
    if (rect.top == 0 && rect.bottom == 0) {
        rect.bottom = 1;
    }
}

void xlsConnectorShape::getExtraClipRect(xlsWndDC& dc, BRect& rect)
{
    tagBPoint start{}, end{};
    getStartEnd(start, end, rect.right - rect.left, rect.bottom - rect.top);
    getExtra(dc, start.x, start.y, end.x, end.y, rect);
}

BRect xlsConnectorShape::getExtraRect(xlsWndDC& dc, int width, int height)
{
    tagBPoint start{}, end{};
    getStartEnd(start, end, width, height);
    getExtra(dc, start.x, start.y, end.x, end.y, extraRect);
    return extraRect;
}

void xlsConnectorShape::getVisibleRect(xlsPainter* painter, BRect& frame, BRect& out)
{
    out = frame;
    const auto* sheetPainter = dynamic_cast<const xlsSheetPainter*>(painter);
    xlsWindowDC* dc = sheetPainter != nullptr ? sheetPainter->getDC() : nullptr;
    if (dc == nullptr) {
        return;  // the view's own context is the painter's here: without one, the frame
    }
    getExtraClipRect(*dc, out);
    out =
        BRect(frame.left - std::max(kLeastVisibleMargin, out.left), frame.top - std::max(kLeastVisibleMargin, out.top),
              frame.right + std::max(kLeastVisibleMargin, out.right),
              frame.bottom + std::max(kLeastVisibleMargin, out.bottom));
}

bool CStraightConnector1::hit(xlsSSController* controller, int width, int height, int x, int y, bool selected,
                              xlsMouser* mouser)
{
    if (hitHandleFirst(controller, width, height, x, y, selected, mouser)) {
        return true;
    }
    changePointByRotateFlip(x, y, width, height, -getRotation());
    tagBPoint start{}, end{};
    getStartEnd(start, end, width, height);
    return pointOnLine(start, end, BPoint(x, y), kHitTolerance);
}
