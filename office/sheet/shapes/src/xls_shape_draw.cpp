// The formula geometry drawn: the evaluated points walked by the template's path segments
// into the context's recorded path, sub-path by sub-path, and the presets' draws of their
// unit shapes. Every draw puts the context's settings back.
#include <algorithm>
#include <cmath>

#include "ebase/tq_math.h"
#include "ebase/tq_units.h"
#include "sheetmodel/xls_book.h"
#include "sheetshapes/xls_shape.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_window_dc.h"
#include "xls_loaded_pen_brush.h"
#include "xls_shape_device.h"
#include "sheetshapes/xls_segment_kinds.h"
#include "xls_shape_numbers.h"
#include "xls_stored_picture.h"

using sheet_numbers::Clamped;
using sheet_numbers::DeviceCoordinate;

namespace {

using namespace xls_segments;  // NOLINT(google-build-using-namespace)

std::vector<tagBPoint> Raw(const BPoint* points, int count)
{
    std::vector<tagBPoint> raw;
    raw.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        raw.push_back(points[i]);
    }
    return raw;
}

}  // namespace

bool xlsShape::paintOnSheet(xlsSheetPainter* painter, BRect& rect, BRect& clip)
{
    // Measured in 64 bits: a box wider or taller than an int (no sheet's anchors at any zoom
    // make one) is not drawn, as the outlines' sizes and the picture's are ints.
    const int64_t width = int64_t{rect.right} - rect.left;
    const int64_t height = int64_t{rect.bottom} - rect.top;
    if (!isGroup() && width <= INT32_MAX && height <= INT32_MAX && width >= INT32_MIN && height >= INT32_MIN) {
        draw(painter, rect, static_cast<int>(width), static_cast<int>(height), clip, *getBrush(), *getPen(), 255);
        paintFramePicture(painter, rect);
    }
    return true;
}

void xlsShape::paintFramePicture(xlsSheetPainter* painter, const BRect& rect)
{
    const xlsImageStruct* image = getShapeType() == kPictureFrame && getBook() != nullptr
                                      ? getBook()->getImage(getBrush()->getImageIndex())
                                      : nullptr;
    xlsWindowDC* wdc = painter != nullptr ? painter->getDC() : nullptr;
    if (image == nullptr || image->m_bytes.count() == 0 || wdc == nullptr) {
        return;
    }
    if (m_picture == nullptr) {
        m_picture = std::make_unique<xlsDecodedPicture>();
    }
    m_picture->draw(wdc->getDevice(), reinterpret_cast<const uint8_t*>(image->m_bytes.at(0)),
                    static_cast<int>(image->m_bytes.count()), image->m_kind, rect, painter->getZoom());
}

void xlsShape::draw(xlsSheetPainter* painter, BRect& rect, int width, int height, BRect& /*clip*/, xlsBrush& brush,
                    xlsPen& pen, unsigned char alpha)
{
    xlsWindowDC* wdc = painter != nullptr ? painter->getDC() : nullptr;
    TqDC* dc = wdc != nullptr ? wdc->getDevice() : nullptr;
    if (dc == nullptr) {
        return;
    }
    const int zoom = std::max(1, painter->getZoom());
    const BRect target(0, 0, Device2twips(Clamped(int64_t{rect.right} - rect.left), 100, 96),
                       Device2twips(Clamped(int64_t{rect.bottom} - rect.top), 100, 96));
    if (m_points.count() == 0) {
        makeUnitShape(BRect(0, 0, static_cast<int32_t>(100.0 / zoom * target.right),
                            static_cast<int32_t>(100.0 / zoom * target.bottom)));
    }
    xlsShapeDevice device(dc);
    device.setUpShape(getFigureFlipType(), alpha, getRotation() % 360, rect);
    LoadedPenBrush loaded(wdc, brush, pen);
    const BPoint origin(rect.left, rect.top);
    if (m_geometry.segments.count() == 0) {
        int count = static_cast<int>(m_points.count());
        BPointArray mapped;
        const BPoint* points = twipsToDeviceScaledPoints(target, m_points, 0, count, mapped, origin);
        if (points != nullptr) {
            std::vector<tagBPoint> raw = Raw(points, count);
            device.polygon(raw);
        }
        return;
    }
    (void)width;
    (void)height;
    walkSegments(device, wdc, rect, target, brush, pen);
}

void xlsShape::walkSegments(xlsShapeDevice& dc, xlsWindowDC* wdc, const BRect& rect, const BRect& target,
                            xlsBrush& brush, xlsPen& pen)
{
    const BPoint origin(rect.left, rect.top);
    const double width = static_cast<double>(rect.right) - rect.left;
    const double height = static_cast<double>(rect.bottom) - rect.top;
    const double unitW = static_cast<double>(m_unitBox.right) - m_unitBox.left;
    const double unitH = static_cast<double>(m_unitBox.bottom) - m_unitBox.top;
    // Points and radii come from the file's vertices, anywhere in the int range: scaled in
    // floating point and kept within the device's reach.
    const auto along = [](int32_t v, double size, double unit) {
        return DeviceCoordinate(unit == 0 ? 0 : static_cast<double>(v) * size / unit);
    };
    const auto toDevice = [&](const BPoint& p) {
        return BPoint(DeviceCoordinate(static_cast<double>(origin.x) + along(p.x, width, unitW)),
                      DeviceCoordinate(static_cast<double>(origin.y) + along(p.y, height, unitH)));
    };
    const int total = static_cast<int>(m_points.count());
    int cursor = 0;
    bool drawn = false;
    bool noFill = false;
    bool noStroke = false;
    int fillIndex = -1;
    BPointArray mapped;
    const auto run = [&](int first, int count) -> std::vector<tagBPoint> {
        const BPoint* points = twipsToDeviceScaledPoints(target, m_points, first, count, mapped, origin);
        return points != nullptr ? Raw(points, count) : std::vector<tagBPoint>();
    };
    const auto finishSubPath = [&](bool ownStyles, int modifier) {
        dc.endPath();
        const bool fills = ownStyles ? getBrush()->getPattern() != 0 : brush.getPattern() != 0;
        const bool strokes = ownStyles ? getPen()->getStyle() != xlsPen::kNoLine : pen.getStyle() != xlsPen::kNoLine;
        if (!noFill && fills) {
            if (modifier != 0 && modifier != 6) {
                setAddedPolygonBrushInfo(wdc, static_cast<unsigned char>(modifier));
                dc.fillPath();
                wdc->getFillStyle().TqCopy(&brush);
                wdc->updatePenBrush();
            } else {
                dc.fillPath();
            }
        }
        if (!noStroke && strokes) {
            dc.strokePath();
        }
        dc.abortPath();
    };
    const auto modifierAt = [&](int index) {
        return index >= 0 && static_cast<uint32_t>(index) < m_geometry.shading.count()
                   ? *m_geometry.shading.at(static_cast<uint32_t>(index))
                   : 0;
    };
    dc.beginPath();
    const uint32_t segments = m_geometry.segments.count();
    bool ended = false;
    for (uint32_t s = 0; s < segments && cursor <= total; ++s) {
        const _tagShapeSegment segment = *m_geometry.segments.at(s);
        const int n = segment.count;
        ended = false;
        switch (segment.kind) {
            case kLineTo: {
                std::vector<tagBPoint> points = run(cursor, n);
                if (!points.empty()) {
                    dc.polylineTo(points);
                    drawn = true;
                }
                cursor += n;
                break;
            }
            case kCurveTo: {
                std::vector<tagBPoint> points = run(cursor, 3 * n);
                points.resize(points.size() / 3 * 3);
                if (!points.empty()) {
                    dc.polyBezierTo(points.data(), static_cast<int>(points.size()));
                    drawn = true;
                }
                cursor += 3 * n;
                break;
            }
            case kSmoothCurve: {
                std::vector<tagBPoint> points = run(std::max(cursor - 1, 0), 2 * n + 1);
                BPointArray control;
                int count = static_cast<int>(points.size());
                if (count >= 3 && control.MakeBezierControlPointsEx(count, points.data()) != 0 && count > 1) {
                    std::vector<tagBPoint> curve = Raw(control.at(1), (count - 1) / 3 * 3);
                    dc.polyBezierTo(curve.data(), static_cast<int>(curve.size()));
                    drawn = true;
                }
                cursor += 2 * n;
                break;
            }
            case kMoveTo:
                for (int i = 0; i < n && cursor + i < total; ++i) {
                    const BPoint p = toDevice(m_points.point(static_cast<uint32_t>(cursor + i)));
                    dc.moveTo(p.x, p.y);
                }
                cursor += n;
                break;
            case kSkip: cursor += 2 * n; break;
            case kQuadrantX:
            case kQuadrantY: {
                const int first = cursor == 0 ? 0 : cursor - 1;
                std::vector<tagBPoint> points = run(first, cursor == 0 ? n : n + 1);
                if (points.size() >= 2) {
                    if (cursor == 0) {
                        dc.moveTo(points[0].x, points[0].y);
                    }
                    const bool startHorizontal = segment.kind == kQuadrantX;
                    bool bit = true;
                    for (size_t i = 1; i < points.size(); ++i) {
                        const tagBPoint& a = points[i - 1];
                        const tagBPoint& b = points[i];
                        const bool firstStep = i == 1;
                        const bool oneNegative = ((b.x - a.x) < 0) != ((b.y - a.y) < 0);
                        bool horizontal = startHorizontal;
                        if (oneNegative) {
                            if (firstStep || bit) {
                                bit = true;
                            } else {
                                horizontal = !startHorizontal;
                            }
                        } else if (firstStep) {
                            bit = false;
                        } else if (bit) {
                            horizontal = !startHorizontal;
                        }
                        const tagBPoint corner = horizontal ? tagBPoint{b.x, a.y} : tagBPoint{a.x, b.y};
                        tagBPoint cubic[3] = {{(a.x + corner.x) / 2, (a.y + corner.y) / 2},
                                              {(b.x + corner.x) / 2, (b.y + corner.y) / 2},
                                              b};
                        dc.polyBezierTo(cubic, 3);
                    }
                    drawn = true;
                }
                cursor += n;
                break;
            }
            case kClose:
                if (drawn) {
                    dc.closePath();
                }
                drawn = false;
                break;
            case kEnd: {
                const bool shaded = m_geometry.shading.count() > 0;
                finishSubPath(true, shaded ? modifierAt(fillIndex) : 0);
                if (shaded) {
                    ++fillIndex;
                }
                if (s + 1 < segments) {
                    dc.beginPath();
                }
                drawn = false;
                noFill = false;
                noStroke = false;
                ended = true;
                break;
            }
            case kNoFill: noFill = true; break;
            case kNoStroke: noStroke = true; break;
            default:
                if (segment.kind >= kAngleEllipseFirst && segment.kind <= kAngleEllipseLast) {
                    dc.setArcDirection(segment.kind <= 6 ? 1 : 2);
                    for (int i = 0; i < n && cursor + 3 * i + 2 < total; ++i) {
                        const BPoint c = toDevice(m_points.point(static_cast<uint32_t>(cursor + 3 * i)));
                        const BPoint r = m_points.point(static_cast<uint32_t>(cursor + 3 * i + 1));
                        const BPoint angles = m_points.point(static_cast<uint32_t>(cursor + 3 * i + 2));
                        const int32_t rx = along(r.x, width, unitW);
                        const int32_t ry = along(r.y, height, unitH);
                        BRect box(c.x - rx, c.y - ry, c.x + rx, c.y + ry);
                        box.NormalizeRect();
                        if (box.right == box.left || box.bottom == box.top) {
                            continue;
                        }
                        if ((angles.x - angles.y) % 360 == 0) {
                            dc.ellipse(box.left, box.top, box.right, box.bottom);
                        } else {
                            if (!drawn) {
                                const BPoint p =
                                    getArcPt(box.left, box.top, box.right - box.left, box.bottom - box.top, angles.x);
                                dc.moveTo(p.x, p.y);
                            }
                            dc.arcTo(box.left, box.top, box.right, box.bottom, static_cast<float>(-angles.x),
                                     static_cast<float>(-angles.y));
                        }
                        drawn = true;
                    }
                    dc.setArcDirection(1);
                    cursor += 3 * n;
                } else if (segment.kind >= kArcFirst && segment.kind <= kArcLast) {
                    dc.setArcDirection(segment.kind <= 10 ? 1 : 2);
                    for (int i = 0; i < n; ++i) {
                        std::vector<tagBPoint> p = run(cursor + 4 * i, 4);
                        if (p.size() < 4) {
                            break;
                        }
                        BRect box(p[0].x, p[0].y, p[1].x, p[1].y);
                        box.NormalizeRect();
                        if (!drawn) {
                            dc.moveTo(p[2].x, p[2].y);
                        }
                        if (box.right == box.left || box.bottom == box.top) {
                            dc.lineTo(p[3].x, p[3].y);
                        } else {
                            const double cx = (box.left + box.right) / 2.0;
                            const double cy = (box.top + box.bottom) / 2.0;
                            const double ratio = static_cast<double>(box.bottom - box.top) / (box.right - box.left);
                            const auto angleOf = [&](const tagBPoint& q) {
                                return TqAtan2(cy - q.y, (q.x - cx) * ratio) * 180 / 3.141592653589793;
                            };
                            dc.arcTo(box.left, box.top, box.right, box.bottom, static_cast<float>(angleOf(p[2])),
                                     static_cast<float>(angleOf(p[3])));
                        }
                        drawn = true;
                    }
                    dc.setArcDirection(1);
                    cursor += 4 * n;
                }
                break;
        }
    }
    if (!ended) {
        finishSubPath(false, m_geometry.shading.count() > 0 ? modifierAt(fillIndex + 1) : 0);
    }
}

void xlsShape::drawUnits(xlsSheetPainter* painter, BRect& rect, xlsBrush& brush, xlsPen& pen, unsigned char alpha,
                         int first, int last, bool lit, bool penCodes)
{
    drawUnitsOn(painter != nullptr ? painter->getDC() : nullptr, rect, brush, pen, alpha, first, last, lit, penCodes);
}

void xlsShape::drawUnitsOn(xlsWindowDC* wdc, BRect& rect, xlsBrush& brush, xlsPen& pen, unsigned char alpha, int first,
                           int last, bool lit, bool penCodes)
{
    TqDC* dc = wdc != nullptr ? wdc->getDevice() : nullptr;
    if (dc == nullptr) {
        return;
    }
    xlsShapeDevice device(dc);
    device.setUpShape(getFigureFlipType(), alpha, getRotation() % 360, rect);
    LoadedPenBrush loaded(wdc, brush, pen);
    if (unitPolygons.empty()) {
        makeUnitShape(rect);
    }
    const int end = last < 0 ? static_cast<int>(unitPolygons.size()) - 1
                             : std::min(last, static_cast<int>(unitPolygons.size()) - 1);
    for (int i = first; i <= end; ++i) {
        xlsShapeInfo* info = unitPolygons[static_cast<size_t>(i)].get();
        // The transparent unit shapes after one are cut out of it.
        std::vector<xlsShapeInfo*> group{info};
        while (i + 1 <= end && unitPolygons[static_cast<size_t>(i + 1)]->fillCode == xlsShapeInfo::kTransparent) {
            group.push_back(unitPolygons[static_cast<size_t>(++i)].get());
        }
        if (penCodes) {
            setAddedPolygonPenInfo(wdc, info->penCode);
        }
        if (lit) {
            setAddedPolygonBrushInfo(wdc, info->fillCode);
        }
        drawUnitGroup(dc, group.data(), static_cast<int>(group.size()), rect);
        if (lit || penCodes) {
            wdc->getFillStyle().TqCopy(&brush);
            wdc->getLineStyle().TqCopy(&pen);
            wdc->updatePenBrush();
        }
    }
}

void xlsShape::drawArrow(TqDC* dc, int zoom, xlsShapeInfo* info, BRect target)
{
    const xlsDrawArrow* arrow = getPen()->getArrow();
    const double unitW = static_cast<double>(m_unitBox.right) - m_unitBox.left;
    const double unitH = static_cast<double>(m_unitBox.bottom) - m_unitBox.top;
    if (dc == nullptr || info == nullptr || arrow == nullptr || unitW <= 0 || unitH <= 0) {
        return;
    }
    const double sx = target.GetWidth() / unitW;
    const double sy = target.GetHeight() / unitH;
    std::vector<tagBPoint> points;
    for (int i = 0; i < info->count(); ++i) {
        const xlsShapeUnit& unit = info->units[static_cast<size_t>(i)];
        // A curve's first unit after a move repeats the move's point.
        if (i > 0 && unit.kind == xlsShapeUnit::unitCurve &&
            info->units[static_cast<size_t>(i - 1)].kind == xlsShapeUnit::unitMoveTo) {
            continue;
        }
        points.push_back({DeviceCoordinate(target.left + (unit.x - m_unitBox.left) * sx),
                          DeviceCoordinate(target.top + (unit.y - m_unitBox.top) * sy)});
    }
    if (points.size() < 2) {
        return;
    }
    const tagBPoint ends[4] = {points[0], points[1], points[points.size() - 2], points.back()};
    const int lineWidth = std::max(1, Clamped(int64_t{getPen()->getWeight()} * zoom / 100 / 15));
    arrow->draw(dc, zoom, lineWidth, ends, 4);
}

void xlsShape::drawArrowsOn(xlsWindowDC* wdc, BRect& rect, xlsPen& pen, unsigned char alpha, int zoom)
{
    TqDC* dc = wdc != nullptr ? wdc->getDevice() : nullptr;
    if (dc == nullptr || !hasArrow()) {
        return;
    }
    if (unitPolygons.empty()) {
        makeUnitShape(rect);
    }
    if (unitPolygons.empty()) {
        return;
    }
    xlsBrush head;
    head.set(1, pen.getColor(), 0, false);
    xlsShapeDevice device(dc);
    device.setUpShape(getFigureFlipType(), alpha, getRotation() % 360, rect);
    LoadedPenBrush loaded(wdc, head, pen);
    drawArrow(dc, zoom, unitPolygons[0].get(), rect);
}
