// The writer's Excel 5 drawing objects: one OBJ record each, the common header with the
// anchor, then the line and fill bytes of lines, rectangles, ovals and arcs, and of polygons
// with their vertices in the COORDLIST record after them.
#include <algorithm>
#include <array>
#include <cmath>

#include "sheetbiff/xls_bif_writer.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_shape.h"

namespace {

constexpr int kAutomaticLineColour = 64;
constexpr int kAutomaticFillColour = 65;
constexpr int kLastPattern5 = 18;

constexpr int kShapeRectangle = 1;
constexpr int kShapeRoundRectangle = 2;
constexpr int kShapeEllipse = 3;
constexpr int kShapeArc = 19;
constexpr int kShapeLine = 20;
constexpr int kShapeFreeForm = 0;
constexpr int kShapeScribble = 206;

// A polygon's vertices are 16384ths of its box across and down.
constexpr int32_t kPolygonSpan = 16384;
constexpr int kPolygonClosed = 0x0100;

// The own outline of a free form or scribble, null for any other object: the version's
// polygon holds a list of plain vertices, never one that refers to the shape's formulas.
const _tagFreeFormShapeAtts* PolygonGeometry(const xlsGRObject* object)
{
    const auto* shape = dynamic_cast<const xlsShape*>(object);
    const _tagFreeFormShapeAtts* geometry = shape != nullptr ? shape->getTemplateGeometry() : nullptr;
    const int shapeType = object->getShapeType();
    const bool ownOutline =
        shapeType == kShapeFreeForm || shapeType == kShapeScribble || object->getType() == xlsGRObject::kPolygon;
    if (geometry == nullptr || !ownOutline || geometry->vertices.count() < 2) {
        return nullptr;
    }
    for (uint32_t i = 0; i < geometry->vertices.count(); ++i) {
        if (geometry->vertices[i].xKind != 0 || geometry->vertices[i].yKind != 0) {
            return nullptr;
        }
    }
    return geometry;
}

// The path closes (or ends where it starts), and is all straight: what a polygon holds.
bool ClosedPath(const _tagFreeFormShapeAtts& geometry)
{
    constexpr int16_t kClose = 16;
    for (uint32_t i = 0; i < geometry.segments.count(); ++i) {
        if (geometry.segments[i].kind == kClose) {
            return true;
        }
    }
    const _tagShapeVertices& first = geometry.vertices[0];
    const _tagShapeVertices& last = geometry.vertices[geometry.vertices.count() - 1];
    return geometry.vertices.count() > 2 && first.x == last.x && first.y == last.y;
}

bool StraightPath(const _tagFreeFormShapeAtts& geometry)
{
    constexpr int16_t kLineTo = 1, kMoveTo = 4, kClose = 16, kEnd = 17;
    bool moved = false;
    for (uint32_t i = 0; i < geometry.segments.count(); ++i) {
        const int16_t kind = geometry.segments[i].kind;
        if (kind == kMoveTo && moved) {
            return false;  // a second figure: the polygon joins it to the first
        }
        moved = moved || kind == kMoveTo;
        if (kind != kLineTo && kind != kMoveTo && kind != kClose && kind != kEnd) {
            return false;
        }
    }
    return true;
}

// A vertex along one side of the geometry's box as 16384ths of it; outside the box, at its
// edge.
int PolygonCoordinate(int32_t value, int32_t origin, int32_t extent)
{
    if (extent == 0) {
        return 0;
    }
    const double along = (static_cast<double>(value) - origin) * kPolygonSpan / extent;
    return static_cast<int>(std::clamp(std::lround(along), 0L, static_cast<long>(kPolygonSpan)));
}

// The Excel 5 object an object is saved as, 0 for none. An object made for a shape type
// (every object but those read from Excel 5 files) is of the rectangle kind whatever its
// outline, so the shape type decides: lines, rectangles with square or round corners,
// ellipses and arcs are the version's own (round corners saved square, and said); the kind
// decides only for objects without one.
int Excel5Kind(const xlsGRObject* object)
{
    switch (object->getShapeType()) {
        case kShapeLine: return xlsGRObject::kLine;
        case kShapeRectangle:
        case kShapeRoundRectangle: return xlsGRObject::kRectangle;
        case kShapeEllipse: return xlsGRObject::kOval;
        case kShapeArc: return xlsGRObject::kArc;
        default: break;
    }
    if (PolygonGeometry(object) != nullptr) {
        return xlsGRObject::kPolygon;
    }
    const int type = object->getType();
    const bool own = type == xlsGRObject::kLine || type == xlsGRObject::kRectangle || type == xlsGRObject::kOval ||
                     type == xlsGRObject::kArc;
    return object->getShapeType() < 0 && own ? type : 0;
}

int LineStyle5(int style)
{
    switch (style) {
        case xlsPen::kSolid: return 0;
        case xlsPen::kRoundDot:
        case xlsPen::kSquareDot: return 2;
        case xlsPen::kDash: return 1;
        case xlsPen::kDashDot: return 3;
        case xlsPen::kLongDash:
        case xlsPen::kLongDashDot:
        case xlsPen::kLongDashDotDot: return style;
        case xlsPen::kDashDotDot: return 4;
        case xlsPen::kNoLine: return 255;
        default: return 0;
    }
}

// Excel 5's heads: none, an open or filled head at the end (1, 2), or at both ends (3, 4),
// all of the middle size.
int Heads5(const xlsDrawArrow& arrow)
{
    const int start = arrow.getStartKind();
    const int end = arrow.getEndKind();
    if (end == 0) {
        return start == 0 ? 0 : (start == 2 ? 3 : 4);
    }
    const bool open = end == 2 && (start == 0 || start == 2);
    return (start == 0 ? 1 : 3) + (open ? 0 : 1);
}

// Whether the heads come back as they are: open or triangle heads of the middle size, alike
// at both ends or at the end alone.
bool HeldByExcel5(const xlsDrawArrow& arrow)
{
    constexpr int kMiddleSize = 4;
    const int start = arrow.getStartKind();
    const int end = arrow.getEndKind();
    const bool kinds = end <= 2 && (start == 0 || start == end);
    const bool sizes =
        (start == 0 || arrow.getStartSize() == kMiddleSize) && (end == 0 || arrow.getEndSize() == kMiddleSize);
    return kinds && sizes;
}

// The corner a line starts at: 0 top left, 1 top right, 2 bottom right, 3 bottom left.
int StartCorner(int flipCode) { return flipCode == 3 ? 2 : flipCode == 2 ? 3 : flipCode & 1; }

}  // namespace

void xlsBifWriter::writeObjects5(xlsSheet* sheet)
{
    int count = 0;
    xlsGRIterator walk(sheet->getObjList());
    for (xlsGRObject* object = walk.getObj(); object != nullptr && saving(); object = walk.next()) {
        if (write(object, count + 1) == 1) {
            ++count;
        } else {
            m_unsupported = true;
        }
    }
}

int xlsBifWriter::write(xlsGRObject* object, int count)
{
    const int kind = Excel5Kind(object);
    if (kind == 0 || (!isKrellix() && !object->isExcelCompatible())) {
        return 0;
    }
    const xlsPosRange& anchor = object->getAnchor();
    if (anchor.getRow2() > m_limits.lastRow || anchor.getCol2() > m_limits.lastCol ||
        object->getRotation() % 360 != 0) {
        return 0;  // past the version's grid, or turned: not Excel 5's to hold
    }
    const std::array<int32_t, 4> offsets = anchorOffsets(object);
    start(isKrellix() ? kKrellixObj : kObj);
    write(static_cast<int32_t>(count));
    write(static_cast<int16_t>(kind));
    write(static_cast<int16_t>(object->getID()));
    const int flags = (object->isSelected() ? 1 : 0) | 4 | (object->isLocked() ? 0x10 : 0) |
                      (object->isHidden() ? 0x100 : 0x200) | (object->isPrinted() ? 0x400 : 0);
    write(static_cast<int16_t>(flags));
    for (int word : {anchor.getCol1(), offsets[0], anchor.getRow1(), offsets[1], anchor.getCol2(), offsets[2],
                     anchor.getRow2(), offsets[3], 0, 0, 0, 0}) {
        write(static_cast<int16_t>(word));
    }
    if (kind == xlsGRObject::kLine) {
        writePen(*object->getPen());
        const xlsDrawArrow* arrow = object->getPen()->getArrow();
        const int heads = arrow != nullptr ? Heads5(*arrow) : 0;
        m_unsupported = m_unsupported || (arrow != nullptr && !HeldByExcel5(*arrow));
        write(static_cast<int16_t>(heads));
        write(static_cast<uint8_t>(StartCorner(object->getFlipCode())));
        write(uint8_t{0});
    } else {
        writeBrush(*object->getBrush());
        writePen(*object->getPen());
        if (kind == xlsGRObject::kPolygon) {
            writePolygon5(*PolygonGeometry(object), object->getFlipCode());
        } else if (kind == xlsGRObject::kArc) {
            // The ellipse's quarter: the model's arcs are all the first, a mirrored one is not
            // held.
            m_unsupported = m_unsupported || object->getFlipCode() != 0;
            write(uint8_t{0});
            write(uint8_t{0});
        } else {
            m_unsupported = m_unsupported || object->getShapeType() == kShapeRoundRectangle;
            write(int16_t{0});  // the frame's flags: no shadow, square corners
        }
    }
    write();
    writeObjectName(object);
    return 1;
}

void xlsBifWriter::writePolygon5(const _tagFreeFormShapeAtts& geometry, int flipCode)
{
    // The record has no flips: a mirrored outline goes out with its vertices mirrored.
    const bool acrossFlip = (flipCode & 1) != 0;
    const bool downFlip = (flipCode & 2) != 0;
    // Curves and second figures come out as straight edges through the vertices: said.
    m_unsupported = m_unsupported || !StraightPath(geometry);
    constexpr uint32_t kMostVertices = 0xFFFF;
    const uint32_t count = std::min(geometry.vertices.count(), kMostVertices);
    write(int16_t{0});  // the frame's flags: no shadow
    write(static_cast<int16_t>(ClosedPath(geometry) ? kPolygonClosed : 0));
    for (int i = 0; i < 5; ++i) {
        write(int16_t{0});
    }
    write(static_cast<int16_t>(count));
    for (int i = 0; i < 4; ++i) {
        write(int16_t{0});
    }
    start(kCoordList);
    for (uint32_t i = 0; i < count; ++i) {
        const _tagShapeVertices& v = geometry.vertices[i];
        const int x = PolygonCoordinate(v.x, geometry.left, geometry.width);
        const int y = PolygonCoordinate(v.y, geometry.top, geometry.height);
        write(static_cast<int16_t>(acrossFlip ? kPolygonSpan - x : x));
        write(static_cast<int16_t>(downFlip ? kPolygonSpan - y : y));
    }
}

void xlsBifWriter::writeObjectName(xlsGRObject* object)
{
    const BString name = object->getName();
    if (!isKrellix() || name.isEmpty()) {
        return;
    }
    start(kKrellixObjName);
    if (m_fileType == kShortNamesFileType) {
        const BString cut = cutText(name, kLongestOldText);
        write(static_cast<int16_t>(cut.length()));
        writeStringNoUnicode(cut);
    } else {
        writeString(name);
    }
    write();
}

void xlsBifWriter::writePen(const xlsPen& pen)
{
    const int colour = fixedColour(pen.getColor());
    write(static_cast<uint8_t>(colour < 8 || colour > 63 ? kAutomaticLineColour : colour));
    write(static_cast<uint8_t>(LineStyle5(pen.getStyle())));
    const int weight = (pen.getWeight() + 10) / 20;
    write(static_cast<uint8_t>(std::clamp(weight, 0, 3)));
    write(static_cast<uint8_t>(pen.isAuto() ? 1 : 0));
}

void xlsBifWriter::writeBrush(const xlsBrush& brush)
{
    int pattern = brush.getPattern();
    if (!isKrellix() && pattern > kLastPattern5) {
        // The version's patterns end at 18: a shade or picture fills solid, and says so.
        pattern = 1;
        m_unsupported = true;
    }
    const int fill = fixedColour(brush.getFillColor());
    const int patternColour = fixedColour(brush.getPatternColor());
    const int fillByte = fill < 8 || fill > 63 ? kAutomaticFillColour : fill;
    const int patternByte = patternColour < 8 || patternColour > 63 ? kAutomaticLineColour : patternColour;
    const bool swapped = !isKrellix() && pattern >= 2 && pattern <= 60;
    write(static_cast<uint8_t>(swapped ? fillByte : patternByte));
    write(static_cast<uint8_t>(swapped ? patternByte : fillByte));
    write(static_cast<uint8_t>(pattern));
    write(static_cast<uint8_t>(brush.isAuto() ? 1 : 0));
}
