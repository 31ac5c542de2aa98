// Drawing objects of a sheet: the drawing records walked into shape settings, the OBJ
// record that makes the object (a shape of its type, a picture, a group and its children),
// and the header and Excel 5 line and fill bytes every object shares.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "sheetbiff/xls_bif_chart_reader.h"
#include "sheetbiff/xls_bif_object_reader.h"
#include "sheetbiff/xls_bif_reader.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_preset_shapes.h"
#include "sheetshapes/xls_shape_chart.h"
#include "sheetshapes/xls_shape_group.h"
#include "sheetshapes/xls_shape_picture_frame.h"
#include "sheetshapes/xls_shape_scribble.h"
#include "xls_anchor_twips.h"

namespace {

// OBJ types that the drawing records do not describe as shapes.
constexpr int kObjGroup = 0;
constexpr int kPictureFrame = 75;
constexpr int kRowUnit = 256;
constexpr int kColUnit = 1024;

using xls_anchor_twips::EdgeTwips;

void SetEdge(xlsSheet* sheet, xlsRCInfoList* list, double at, int unit, int last, int* cell, uint16_t* offset)
{
    const auto twips = static_cast<int32_t>(std::clamp(std::round(at), 0.0, static_cast<double>(INT32_MAX)));
    sheet->posToRange(list, twips, cell, offset, unit, false);
    if (*cell > last) {
        *cell = last;
        *offset = 0;
    }
}
// The drawing records of one sheet, gathered with their CONTINUE records: more than any
// sheet holds, and the bound on what one record's walk may allocate.
constexpr size_t kMaxDrawingBytes = size_t{64} << 20;

int32_t Clamped(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
int32_t Span(int32_t a, int32_t b) { return Clamped(std::abs(int64_t{b} - a)); }

// Adjust values past a full turn in 16.16 degrees mean nothing more to any preset (the
// others are 21600ths of the frame: a point 1,092 frames away), and keep the outlines'
// products far inside their integers.
constexpr int32_t kAdjustLimit = 360 << 16;
// Shadow offsets further than the widest line a file may draw place the shadow off any
// page; perspective offsets derive from the scales, which stay within the int range.
constexpr int32_t kMaxShadowOffset = xlsPen::kMaxWeight;

int32_t ShadowOffset(int32_t twips) { return std::clamp(twips, -kMaxShadowOffset, kMaxShadowOffset); }

std::array<uint8_t, 3> ShadowColour(int32_t colour, int32_t fallback)
{
    const auto rgb = static_cast<uint32_t>(colour == -1 ? fallback : colour);
    return {static_cast<uint8_t>(rgb & 0xFF), static_cast<uint8_t>(rgb >> 8 & 0xFF),
            static_cast<uint8_t>(rgb >> 16 & 0xFF)};
}

// The shadow the records give, each value within the range the drawing takes.
std::unique_ptr<xlsShadow> MakeShadow(const xlsBifShadow& read)
{
    auto shadow = std::make_unique<xlsShadow>();
    shadow->type = read.type;
    shadow->colour = ShadowColour(read.colour, read.defaultColour);
    shadow->highlight = ShadowColour(read.highlight, read.defaultHighlight);
    shadow->opacity = std::clamp(read.opacity, 0, 255);
    shadow->offsetX = ShadowOffset(read.offsetX);
    shadow->offsetY = ShadowOffset(read.offsetY);
    shadow->secondOffsetX = ShadowOffset(read.secondOffsetX);
    shadow->secondOffsetY = ShadowOffset(read.secondOffsetY);
    shadow->scaleXToX = read.scales[0];
    shadow->scaleYToX = read.scales[1];
    shadow->scaleXToY = read.scales[2];
    shadow->scaleYToY = read.scales[3];
    shadow->perspectiveX = read.scales[4];
    shadow->perspectiveY = read.scales[5];
    shadow->originX = read.originX;
    shadow->originY = read.originY;
    shadow->weight = static_cast<int16_t>(std::clamp<int32_t>(read.weight, INT16_MIN, INT16_MAX));
    return shadow;
}

}  // namespace

void xlsBifReader::gatherDrawing(std::vector<uint8_t>& bytes, bool group)
{
    bytes.clear();
    auto take = [&]() {
        size_t at = bytes.size();
        int n = remaining();
        if (n <= 0 || at + static_cast<size_t>(n) > kMaxDrawingBytes) {
            return;
        }
        bytes.resize(at + static_cast<size_t>(n));
        Read(bytes.data() + at, n);
    };
    take();
    while (peekRecord(kContinue) || (group && peekRecord(kMsoDrawingGroup))) {
        take();
    }
}

void xlsBifReader::readDrawing(xlsSheet* sheet)
{
    if (!m_biff8) {
        return;
    }
    if (m_objectReader == nullptr) {
        m_objectReader = std::make_unique<xlsBifObjectReader>(this, sheet);
    }
    // Groups whose records were all read before this record take no more children.
    const size_t depth = m_objectReader->getGroupRemaining().size();
    while (!m_openGroups.empty() && m_openGroups.back().second > depth) {
        xlsGRObject* closed = m_openGroups.back().first;
        m_openGroups.pop_back();
        if (m_openGroups.empty()) {
            placeGroupChildren(closed, 0);
        }
    }
    const bool group = m_type == kMsoDrawingGroup;
    gatherDrawing(m_drawingBytes, group);
    m_objectReader->readMSODrawing(m_drawingBytes.data(), static_cast<int>(m_drawingBytes.size()), m_book);
}

xlsGRObject* xlsBifReader::createDrawingObject(int type, xlsSheet* sheet)
{
    xlsBifObjectReader* shapes = m_objectReader.get();
    if (!m_biff8 && type == xlsGRObject::kPolygon) {
        return new xlsShapeScribble(sheet);  // its vertices follow in a COORDLIST record
    }
    if (type == xlsGRObject::kChart) {
        return new xlsShapeChart(sheet);  // its chart substream follows the object
    }
    if (!m_biff8 || shapes == nullptr || !shapes->hasShape() || shapes->isPatriarch() || xlsGRObject::isControl(type)) {
        return xlsGRObject::createObject95(type, sheet);
    }
    const int shapeType = shapes->getShapeType();
    if (type == kObjGroup || shapes->isGroup()) {
        auto* group = new xlsShapeGroup(sheet);
        group->setGroup(true);
        return group;
    }
    if (shapeType != kPictureFrame && type != xlsGRObject::kPicture) {
        if (xlsPresetShape* shape = xlsPresetShape::createPresetShape(shapeType, sheet)) {
            return shape;
        }
        if (shapes->hasGeometry()) {
            // A shape of its own outline (a freeform, or a type without a class here).
            auto* shape = new xlsShape(sheet, xlsGRObject::kPolygon);
            shape->setShapeType(shapeType);
            return shape;
        }
    }
    if (shapeType == kPictureFrame || type == xlsGRObject::kPicture) {
        // A frame that draws itself: its outline and line, and the picture it shows.
        return new xlsShapePictureFrame(sheet);
    }
    return xlsGRObject::createObject97(shapeType, sheet);
}

void xlsBifReader::readCatch(xlsSheet* sheet)
{
    readInt();  // the object count, or the common subrecord's kind and size
    int type = readWord();
    int id = readWord();
    int flags = readWord();
    std::unique_ptr<xlsGRObject> object(createDrawingObject(type, sheet));
    if (object == nullptr) {
        m_lastObject = nullptr;
        return;
    }
    if (type == xlsGRObject::kPicture && !m_biff8) {
        // A picture of this version carries its data in the IMDATA record after it.
        uint32_t back = m_in->Tell();
        bool data = peekRecord(kImData);
        seekStream(back);  // the picture's data is read by the loop
        if (!data) {
            m_lastObject = nullptr;
            return;
        }
    }
    readFennikObj(object.get(), id, flags);
    // Excel 5 line and fill bytes follow the header in the records that hold them.
    constexpr int kStyleBytes = 4;
    if (!m_biff8) {
        if (type == xlsGRObject::kLine && remaining() >= kStyleBytes) {
            readPen(object->getPen());
            readLineEnds5(object.get());
        } else if ((type == xlsGRObject::kRectangle || type == xlsGRObject::kOval || type == xlsGRObject::kArc ||
                    type == xlsGRObject::kTextBox) &&
                   remaining() >= 2 * kStyleBytes) {
            readBrush(object->getBrush());
            readPen(object->getPen());
        } else if (auto* polygon = dynamic_cast<xlsShapeScribble*>(object.get());
                   polygon != nullptr && remaining() >= 2 * kStyleBytes) {
            readBrush(object->getBrush());
            readPen(object->getPen());
            readPolygon5(polygon);
        }
    }
    object->setHasText(type == xlsGRObject::kTextBox || object->getShapeType() == 202);
    object->setBook(m_book);
    m_lastObject = object.get();
    sheet->getObjList()->add(object.release());
}

bool xlsBifReader::readEmbeddedSubstream()
{
    constexpr int kChartSubstream = 0x0020;
    auto* chart = dynamic_cast<xlsShapeChart*>(m_lastObject);
    int substream = 0;
    if (chart == nullptr || checkBof(&substream) != 1 || substream != kChartSubstream) {
        return skipSubstream();
    }
    m_lastObject = nullptr;
    xlsBifChartReader reader(chart, this, false);
    return reader.readChart();
}

bool xlsBifReader::readChartEntireSheet(xlsSheet* sheet)
{
    // The sheet's one object, anchored over B2:I15 as the sheet shows it; the chart's own
    // frame and fill come from its substream.
    constexpr int kFirstRow = 1, kFirstCol = 1, kLastRow = 14, kLastCol = 8;
    constexpr int32_t kWhite = 0xFFFFFF;
    auto made = std::make_unique<xlsShapeChart>(sheet);
    xlsShapeChart* chart = made.get();
    chart->init();
    chart->setID(sheet->getObjList()->getNextID());
    chart->getAnchor().set(kFirstRow, kFirstCol, kLastRow, kLastCol);
    xlsBifObjectReader::setAnchorOffsets(chart->getAnchor(), 0, 0, 0, 0);
    xlsBrush* brush = chart->getBrush();
    brush->setFillColor(kWhite);
    if (brush->getPattern() == 0) {
        brush->setAuto(true);
    }
    if (chart->getPen()->getStyle() == xlsPen::kNoLine) {
        chart->getPen()->setAuto(true);
    }
    chart->setBook(m_book);
    sheet->getObjList()->add(made.release());
    xlsBifChartReader reader(chart, this, true);
    return reader.readChart();
}

void xlsBifReader::readPolygon5(xlsShapeScribble* polygon)
{
    constexpr int kClosedFlag = 0x0100;
    readWord();  // the frame's flags
    const bool closed = (readWord() & kClosedFlag) != 0;
    skip(10);
    const int count = readWord();
    const uint32_t back = m_in->Tell();
    if (!peekRecord(kCoordList)) {
        seekStream(back);
        return;  // no vertices: an empty polygon, as the version's readers take it
    }
    std::vector<BPoint> points;
    points.reserve(static_cast<size_t>(std::max(count, 0)));
    // A long list goes on in CONTINUE records, a vertex split across two of them; a list
    // shorter than its count ends where its records do.
    const auto more = [this]() { return remaining() >= 2 || peekRecord(kContinue); };
    while (static_cast<int>(points.size()) < count && more()) {
        const int x = readWord();
        if (!more()) {
            break;
        }
        points.emplace_back(x, readWord());
    }
    // The vertices are 16384ths of the object's box across and down.
    polygon->setUnitBox(BRect(0, 0, xlsShapeScribble::kMaxCoordinate, xlsShapeScribble::kMaxCoordinate));
    polygon->setPoints(points, closed);
}

void xlsBifReader::readFennikObj(xlsGRObject* object, int id, int flags)
{
    object->setID(id);
    xlsPosRange& anchor = object->getAnchor();
    if (m_biff8) {
        object->setLocked((flags & 1) != 0);
        object->setPrint((flags & 0x10) != 0);
        if (m_objectReader != nullptr && m_objectReader->hasShape()) {
            takeDrawingSettings(object);
        }
        return;
    }
    object->setSelected((flags & 1) != 0);
    object->setLocked((flags & 0x10) != 0);
    object->setHidden((flags & 0x100) != 0);
    object->setPrint((flags & 0x400) != 0);
    int colLeft = readWord(), dxLeft = readWord(), rowTop = readWord(), dyTop = readWord();
    int colRight = readWord(), dxRight = readWord(), rowBottom = readWord(), dyBottom = readWord();
    anchor.set(std::min(rowTop, m_lastRow), std::min(colLeft, m_lastCol), std::min(rowBottom, m_lastRow),
               std::min(colRight, m_lastCol));
    xlsBifObjectReader::setAnchorOffsets(anchor, dxLeft, dyTop, dxRight, dyBottom);
    readWord();  // the macro's length
    skip(6);
}

void xlsBifReader::takeDrawingSettings(xlsGRObject* object)
{
    xlsBifObjectReader* shapes = m_objectReader.get();
    object->setShapeType(shapes->getShapeType());
    object->setRotation(shapes->getRotation());
    object->setFlipCode(shapes->getQuadrant() == 2 ? 3 : shapes->getQuadrant() == 3 ? 2 : shapes->getQuadrant());
    if (!shapes->getShapeName().isEmpty()) {
        object->setName(shapes->getShapeName());
    }
    shapes->getPen(object->getPen());
    shapes->getBrush(object->getBrush(), true);
    object->setOpacity(std::clamp(shapes->getOpacity(), 0, 255));
    if (object->getShapeType() == kPictureFrame) {
        object->getBrush()->setImageIndex(shapes->getPictureIndex());
    }
    xlsPosRange& anchor = object->getAnchor();
    if (shapes->hasClientAnchor()) {
        const xlsPosRange& a = shapes->getClientAnchor();
        anchor = a;
        anchor.set(std::min(a.getRow1(), m_lastRow), std::min(a.getCol1(), m_lastCol), std::min(a.getRow2(), m_lastRow),
                   std::min(a.getCol2(), m_lastCol));
    } else if (shapes->isChild() && shapes->hasChildAnchor() && !m_openGroups.empty()) {
        // Placed on the sheet once its whole group is read (placeGroupChildren).
        m_openGroups.back().first->addChild(object);
        const BRect& child = shapes->getChildAnchor();
        xlsGroupInfo& info = object->getGroupInfo();
        info.pos = BPoint(std::min(child.left, child.right), std::min(child.top, child.bottom));
        info.size = {Span(child.left, child.right), Span(child.top, child.bottom)};
    }
    if (shapes->isGroup()) {
        if (m_openGroups.size() < static_cast<size_t>(xlsBifObjectReader::kMaxGroupDepth)) {
            m_openGroups.emplace_back(object, shapes->getGroupRemaining().size());
        }
    }
    if (auto* shape = dynamic_cast<xlsShape*>(object)) {
        takeShapeSettings(shape);
        // Freed however the shape's copy ends, a refused request unwinding it included.
        using GeometryList = std::unique_ptr<BArray<_tagShapeProperty>, void (*)(BArray<_tagShapeProperty>*)>;
        if (GeometryList geometry{shapes->getShapeProperty(), xlsBifObjectReader::freeGeometryAtts}) {
            shape->SetTmplProperty(geometry.get());
            shape->setKeptGeometryArrays(shapes->takeKeptGeometryArrays());
        }
        if (auto* scribble = dynamic_cast<xlsShapeScribble*>(shape)) {
            scribble->takeReadVertices();
        }
    }
}

void xlsBifReader::takeShapeSettings(xlsShape* shape)
{
    const xlsBifObjectReader* shapes = m_objectReader.get();
    AdjustValue adjust;
    shapes->getAdjustValue(&adjust);
    for (int i = 0; i < 10; ++i) {
        if (adjust.set[static_cast<size_t>(i)]) {
            shape->setAdjustValue(i, std::clamp(adjust.value[static_cast<size_t>(i)], -kAdjustLimit, kAdjustLimit));
        }
    }
    if (const xlsBifShadow* read = shapes->getShadow(); read != nullptr && read->type >= 0 && read->type <= 5) {
        shape->setShadowRecord(MakeShadow(*read));
    }
    if (auto* art = dynamic_cast<xlsShapeWordArt*>(shape)) {
        const xlsBifTextEffect& effect = shapes->getTextEffect();
        art->setText(shapes->getWordArtText());
        xlsWordArtText text;
        text.faceName = shapes->getFaceName();
        text.fontSize = effect.size;
        text.textAlign = static_cast<uint8_t>(std::clamp(effect.alignment, 0, 255));
        text.textItalic = effect.italic ? 1 : 0;
        text.textUnderline = effect.underline ? 1 : 0;
        text.textBold = effect.bold ? 1 : 0;
        text.textStrike = effect.strikethrough ? 1 : 0;
        text.textPathFlag = effect.vertical ? 1 : 0;
        art->setTextAttributes(text);
    }
}

void xlsBifReader::closeOpenGroups()
{
    if (!m_openGroups.empty()) {
        placeGroupChildren(m_openGroups.front().first, 0);
    }
    m_openGroups.clear();
}

void xlsBifReader::placeGroupChildren(xlsGRObject* group, int depth)
{
    auto* shapeGroup = dynamic_cast<xlsShapeGroup*>(group);
    if (shapeGroup == nullptr || group->getSheet() == nullptr || depth >= xlsBifObjectReader::kMaxGroupDepth) {
        return;
    }
    // The children's extent, not the group's stated coordinate rectangle, is what spans the
    // group: the rectangle of a turned group need not hold its children where they are.
    // Child anchors are signed: a group's space may lie left of or above its origin.
    int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    shapeGroup->GetMinMaxPos(minX, minY, maxX, maxY);
    const BRect extent(minX, minY, maxX, maxY);
    // The children are spread over the group's width and height on the sheet: over the sizes
    // of its columns and rows, not their count.
    xlsSheet* sheet = group->getSheet();
    const xlsPosRange& cells = group->getAnchor();
    const double box[4] = {EdgeTwips(sheet, sheet->getColInfos(), cells.getCol1(), cells.m_left, kColUnit),
                           EdgeTwips(sheet, sheet->getRowInfos(), cells.getRow1(), cells.m_top, kRowUnit),
                           EdgeTwips(sheet, sheet->getColInfos(), cells.getCol2(), cells.m_right, kColUnit),
                           EdgeTwips(sheet, sheet->getRowInfos(), cells.getRow2(), cells.m_bottom, kRowUnit)};
    for (xlsGRObject* child : group->getChildren()) {
        if (child == nullptr || child == group) {
            continue;
        }
        const xlsGroupInfo& info = child->getGroupInfo();
        const BRect own(info.pos.x, info.pos.y, Clamped(int64_t{info.pos.x} + info.size.width),
                        Clamped(int64_t{info.pos.y} + info.size.height));
        placeChild(sheet, child->getAnchor(), box, extent, own);
        if (child->isGroup()) {
            placeGroupChildren(child, depth + 1);
        }
    }
}

void xlsBifReader::placeChild(xlsSheet* sheet, xlsPosRange& anchor, const double box[4], const BRect& space,
                              const BRect& child)
{
    auto map = [](int32_t v, int32_t from0, int32_t from1, double to0, double to1) {
        if (from1 == from0) {
            return to0;
        }
        return to0 + (static_cast<double>(v) - from0) / (static_cast<double>(from1) - from0) * (to1 - to0);
    };
    const double x1 = map(child.left, space.left, space.right, box[0], box[2]);
    const double x2 = map(child.right, space.left, space.right, box[0], box[2]);
    const double y1 = map(child.top, space.top, space.bottom, box[1], box[3]);
    const double y2 = map(child.bottom, space.top, space.bottom, box[1], box[3]);
    int row1, col1, row2, col2;
    SetEdge(sheet, sheet->getColInfos(), std::min(x1, x2), kColUnit, m_lastCol, &col1, &anchor.m_left);
    SetEdge(sheet, sheet->getColInfos(), std::max(x1, x2), kColUnit, m_lastCol, &col2, &anchor.m_right);
    SetEdge(sheet, sheet->getRowInfos(), std::min(y1, y2), kRowUnit, m_lastRow, &row1, &anchor.m_top);
    SetEdge(sheet, sheet->getRowInfos(), std::max(y1, y2), kRowUnit, m_lastRow, &row2, &anchor.m_bottom);
    anchor.set(row1, col1, row2, col2);
}

// ---- Excel 5 line and fill bytes ----

void xlsBifReader::readPen(xlsPen* pen)
{
    int colour = readByte();
    int style = xlsPen::fixStyle(readByte());
    int weight = readByte();
    bool automatic = (readByte() & 1) != 0;
    switch (style) {
        case 0: style = 1; break;
        case 1: style = 4; break;
        case 2: style = 3; break;
        case 3: style = 5; break;
        case 4: style = 9; break;
        case 5:
        case 255: style = 255; break;
        default: break;  // 6 to 8 as they are
    }
    pen->setColor(colour >= 8 && colour <= 63 ? colour : 0);
    pen->setStyle(style);
    static constexpr int kWeights[] = {0, 20, 40, 60};
    if (weight >= 0 && weight <= 3) {
        pen->setWeight(kWeights[weight]);
    }
    pen->setAuto(automatic);
}

void xlsBifReader::readLineEnds5(xlsGRObject* line)
{
    if (remaining() < 4) {
        return;
    }
    // Heads: 1 open and 2 filled at the end, 3 open and 4 filled at both ends, all of the
    // middle size; then the corner the line starts at.
    constexpr int kOpen = 2, kTriangle = 1, kMiddleSize = 4;
    const int heads = readWord();
    const int corner = readByte();
    readByte();
    if (heads >= 1 && heads <= 4) {
        const int kind = heads % 2 == 1 ? kOpen : kTriangle;
        auto* arrow = new xlsDrawArrow();
        arrow->setArrowType(heads >= 3 ? kind : 0, kind);
        if (heads >= 3) {
            arrow->setArrowSize(true, kMiddleSize);
        }
        arrow->setArrowSize(false, kMiddleSize);
        line->getPen()->setArrow(arrow);
    }
    static constexpr int kFlipCodes[] = {0, 1, 3, 2};
    line->setFlipCode(kFlipCodes[corner & 3]);
}

void xlsBifReader::readBrush(xlsBrush* brush)
{
    int back = readByte();
    int fore = readByte();
    int pattern = readByte();
    bool automatic = (readByte() & 1) != 0;
    brush->setPatternColor(back >= 8 && back <= 63 ? back : 0);
    brush->setFillColor(fore >= 8 && fore <= 63 ? fore : 1);
    brush->setPattern(pattern);
    brush->setAuto(automatic);
    if (!isKrellix()) {
        brush->switchPattern();
    }
}

BString xlsBifReader::readStringNoUnicode(int length)
{
    BString text;
    const bool wide = m_8bitChars;
    m_8bitChars = true;
    readChars(std::min(length, remaining()), false, text);
    m_8bitChars = wide;
    return text;
}

void xlsBifReader::readName(xlsGRObject* object)
{
    if (m_fileType == kShortNamesFileType) {
        int length = readWord();
        object->setName(readStringNoUnicode(length));
    } else {
        object->setName(readString(true, nullptr));
    }
}
