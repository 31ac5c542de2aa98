// The connectors: their handles, ends, direction and margins; drawn as lines with their
// arrow heads and hit on their line: the straight one from end to end, the bent ones along
// their straight runs, the curved ones along the cubic control polygons, within the
// tolerance.
#include <algorithm>
#include <utility>
#include <vector>

#include "ebase/bpointarray.h"
#include "sheetmodel/xls_gr_object_host.h"
#include "sheetshapes/xls_preset_shapes.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_window_dc.h"

namespace {

constexpr int kLeastVisibleMargin = 3;

}  // namespace

xlsConnectorShape::xlsConnectorShape(xlsSheet* sheet, int shapeType) : xlsPresetShape(sheet, shapeType) {}

int xlsConnectorShape::getOffsetType(xlsGRObjectHost* /*host*/, int handle)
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

void xlsConnectorShape::getKnob(xlsGRObjectHost* /*host*/, int width, int height, int handle, BRect& rect)
{
    tagBPoint start{}, end{};
    getStartEnd(start, end, width, height);
    tagBPoint p = handle == 0 ? start : end;
    const int flips = getFlipCode();
    if ((flips & 1) != 0) {
        p.x = lastPixel(width) - p.x;
    }
    if ((flips & 2) != 0) {
        p.y = lastPixel(height) - p.y;
    }
    rect = BRect(p.x - kKnobOffset, p.y - kKnobOffset, p.x - kKnobOffset + kKnobSize, p.y - kKnobOffset + kKnobSize);
}

void xlsConnectorShape::setPos(double x0, double y0, double x1, double y1)
{
    xlsShape::setPos(x0, y0, x1, y1);
    // The direction the line was placed in: from the top-left, bottom-left, top-right or
    // bottom-right corner.
    static constexpr int kQuadrants[4] = {0, 3, 1, 2};
    setQuadrant(quadrantOf(x0, y0, x1, y1, kQuadrants));
}

void xlsConnectorShape::move(xlsGRObjectHost* host, BRect rect)
{
    const int across = (rect.right < rect.left ? 1 : 0) | (rect.bottom < rect.top ? 2 : 0);
    if (across != 0) {
        // By the flips: none, across, across and down, down; as the quadrants of the start
        // corner (top-left, top-right, bottom-right, bottom-left).
        static constexpr int kQuadrantOfFlips[4] = {0, 1, 3, 2};
        const int flips = getFlipCode() ^ across;
        setFlipCode(flips);
        setQuadrant(kQuadrantOfFlips[flips & 3]);
    }
    xlsGRObject::move(host, rect);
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

int CStraightConnector1::hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs)
{
    if (hitHandleFirst(host, width, height, x, y, withKnobs) != 0) {
        return 1;
    }
    changePointByRotateFlip(x, y, width, height, -getRotation());
    tagBPoint start{}, end{};
    getStartEnd(start, end, width, height);
    return pointOnLine(start.x, start.y, end.x, end.y, x, y) ? 1 : 0;
}

void xlsConnectorShape::draw(xlsSheetPainter* painter, BRect& rect, int /*width*/, int /*height*/, BRect& /*clip*/,
                             xlsBrush& /*brush*/, xlsPen& pen, unsigned char alpha)
{
    // A connector is never filled, whatever brush the file gave it.
    xlsBrush none;
    drawUnits(painter, rect, none, pen, alpha, 0, 0, false, false);
    if (painter != nullptr && hasArrow()) {
        drawArrowsOn(painter->getDC(), rect, pen, alpha, std::max(1, painter->getZoom()));
    }
}

int xlsConnectorShape::hitConnectorLine(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs,
                                        bool curved)
{
    if (hitHandleFirst(host, width, height, x, y, withKnobs) != 0) {
        return 1;
    }
    changePointByRotateFlip(x, y, width, height, -getRotation());
    tagBPoint start;
    tagBPoint end;
    getStartEnd(start, end, width, height);
    const BRect& unit = getUnitBox();
    const double unitW = static_cast<double>(unit.right) - unit.left;
    const double unitH = static_cast<double>(unit.bottom) - unit.top;
    const auto& units = getUnitPolygons();
    if (units.empty() || units[0] == nullptr || unitW <= 0 || unitH <= 0) {
        return 0;
    }
    const double sx = width / unitW;
    const double sy = height / unitH;
    const BRect box(std::min(start.x, end.x) - static_cast<int32_t>(unit.left * sx),
                    std::min(start.y, end.y) - static_cast<int32_t>(unit.top * sy), 0, 0);
    const xlsShapeInfo& line = *units[0];
    if (!curved) {
        const std::vector<BPoint> points = line.getDrawablePoints(sx, sy, box, 0, 0);
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            if (pointOnLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, x, y)) {
                return 1;
            }
        }
        return 0;
    }
    for (int i = 0; i + 2 < line.count(); ++i) {
        if (line.units[static_cast<size_t>(i)].kind != xlsShapeUnit::unitCurve) {
            continue;
        }
        const std::vector<BPoint> mapped = line.getDrawablePoints(sx, sy, box, i, 3);
        const std::vector<tagBPoint> three(mapped.begin(), mapped.end());
        int count = 3;
        BPointArray control;
        control.MakeBezierControlPointsEx(count, three.data());
        for (uint32_t k = 0; k + 1 < control.count(); ++k) {
            const BPoint a = control.point(k);
            const BPoint b = control.point(k + 1);
            if (pointOnLine(a.x, a.y, b.x, b.y, x, y)) {
                return 1;
            }
        }
        i += 2;
    }
    return 0;
}
