// The connectors drawn as lines with their arrow heads, and hit on their line: straight runs
// of the bent ones, the cubic control polygons of the curved ones, within the tolerance.
#include <algorithm>
#include <vector>

#include "ebase/bpointarray.h"
#include "sheetmodel/xls_gr_object_host.h"
#include "sheetshapes/xls_preset_shapes.h"
#include "sheetview/xls_sheet_painter.h"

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
    if (withKnobs && hitKnobs(host, width, height, x, y) != 0) {
        return 1;
    }
    changePointByRotateFlip(x, y, width, height, -getRotation());
    setDragMode(kDragMove);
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
