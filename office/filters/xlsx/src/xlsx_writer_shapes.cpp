// Drawing objects as spreadsheet DrawingML. Every shape is placed on the sheet in EMU from
// its anchor; a group's child space is the sheet's own (its child box the box of its members
// where they lie on the sheet), shown in the group's anchor.
#include "xlsx_writer_shapes.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ooxml/drawingml_fill.h"
#include "ooxml/drawingml_shape.h"
#include "opc/xml_writer.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_shape.h"
#include "sheetshapes/xls_shape_group.h"
#include "sheetshapes/xls_segment_kinds.h"
#include "xlsx_writer_elements.h"

using xlsx_write::Attribute;
using xlsx_write::Child;
using xlsx_write::TextChild;

namespace {

constexpr int64_t kEmuPerTwip = 635;  // 914400 EMU an inch, 1440 twips
constexpr int kAngleUnit = 60000;
constexpr int kPictureType = 75;
constexpr int kTextBoxType = 202;
constexpr int kScribbleType = 206;
// A colour value with either bit is an RGB value (red in the low byte), not a palette index.

std::string Hex(int32_t rrggbb) { return xlsx_write::Argb(rrggbb).substr(2); }

const char* PresetName(const xlsGRObject& object)
{
    const char* name = FennikOfficeXPresetShapeName(static_cast<int16_t>(object.getShapeType()));
    if (name != nullptr) {
        return name;
    }
    switch (object.getType()) {
        case xlsGRObject::kLine: return "line";
        case xlsGRObject::kOval: return "ellipse";
        case xlsGRObject::kTextBox: return "rect";
        default: return "rect";
    }
}

bool IsWordArt(const xlsGRObject& object) { return object.getShapeType() >= 136 && object.getShapeType() <= 175; }

bool IsConnector(const char* preset) { return std::strstr(preset, "Connector") != nullptr; }

// The default name of an object without one, as the format's own writers name them.
std::string DefaultName(const xlsGRObject& object)
{
    const int type = object.getShapeType();
    const char* stem = object.isGroup()             ? "Group "
                       : type == 3                  ? "Oval "
                       : type == 20 || type == 32   ? "Line "
                       : type == 1                  ? "Rectangle "
                       : type == kPictureType       ? "Picture "
                       : type == kTextBoxType       ? "TextBox "
                       : type >= 136 && type <= 175 ? "WordArt "
                                                    : "AutoShape ";
    return stem + std::to_string(object.getID());
}

const char* ArrowName(int kind)
{
    static constexpr const char* kNames[] = {"none", "triangle", "arrow", "stealth", "diamond", "oval"};
    return kind >= 0 && kind < static_cast<int>(std::size(kNames)) ? kNames[kind] : "none";
}

const char* ArrowSize(int index) { return index == 1 ? "med" : index == 2 ? "lg" : "sm"; }

}  // namespace

bool CXlsxShapeWriter::isPicture(const xlsGRObject& object)
{
    return object.getShapeType() == kPictureType || object.getType() == xlsGRObject::kPicture;
}

bool CXlsxShapeWriter::colour(CTqXmlElement* parent, int32_t value)
{
    return Child(writer, parent, "a:srgbClr", {{"val", Hex(xlsx_write::RgbOf(value, book.getPalette()))}}) != nullptr;
}

int64_t CXlsxShapeWriter::cellStart(bool column, int cell) const
{
    xlsRCInfoList* list = column ? sheet.getColInfos() : sheet.getRowInfos();
    int64_t total = 0;
    sheet.getRCSize(list, cell, &total);
    return (total - list->getHeaderSize()) * kEmuPerTwip;
}

int64_t CXlsxShapeWriter::offsetEmu(bool column, int cell, int64_t offset, bool twips) const
{
    if (twips || sheet.hasTwipAnchors()) {
        return offset * kEmuPerTwip;
    }
    // Fractions of the cell: 1/1024 of a column's width, 1/256 of a row's height.
    const int64_t size = cellStart(column, cell + 1) - cellStart(column, cell);
    return size * offset / (column ? 1024 : 256);
}

CXlsxShapeWriter::AnchorEdge CXlsxShapeWriter::anchorEdge(xlsGRObject& object, bool column, bool last) const
{
    const xlsPosRange& anchor = object.getAnchor();
    AnchorEdge edge;
    edge.cell = column ? (last ? anchor.getCol2() : anchor.getCol1()) : (last ? anchor.getRow2() : anchor.getRow1());
    const int64_t offset = column ? (last ? anchor.m_right : anchor.m_left) : (last ? anchor.m_bottom : anchor.m_top);
    edge.offset = offsetEmu(column, edge.cell, offset, object.isAbsoluteOffsets());
    return edge;
}

XlsxObjectBox CXlsxShapeWriter::boxOf(xlsGRObject& object) const
{
    const auto at = [&](bool column, bool last) {
        const AnchorEdge edge = anchorEdge(object, column, last);
        return cellStart(column, edge.cell) + edge.offset;
    };
    XlsxObjectBox box{at(true, false), at(false, false), at(true, true), at(false, true)};
    box.right = std::max(box.right, box.left);
    box.bottom = std::max(box.bottom, box.top);
    return box;
}

XlsxObjectBox CXlsxShapeWriter::membersBox(xlsGRObject& group, int nesting) const
{
    bool any = false;
    XlsxObjectBox united = boxOf(group);
    for (xlsGRObject* member : group.getChildren()) {
        if (member == nullptr || !saves(*member)) {
            continue;
        }
        const XlsxObjectBox box = member->isGroup() && nesting < xlsShapeGroup::kMaxNesting
                                      ? membersBox(*member, nesting + 1)
                                      : boxOf(*member);
        united = !any ? box
                      : XlsxObjectBox{std::min(united.left, box.left), std::min(united.top, box.top),
                                      std::max(united.right, box.right), std::max(united.bottom, box.bottom)};
        any = true;
    }
    return united;
}

bool CXlsxShapeWriter::convertShape(xlsGRObject& object, CTqXmlElement* parent)
{
    if (object.isGroup()) {
        return convertGroup(object, parent);
    }
    return isPicture(object) ? convertObj2DMLDrawing(object, parent) : convertObj2DMLShape(object, parent);
}

// A group's members follow it, each written where it lies on the sheet; groups nest only as
// deep as the shape model lays them out.
bool CXlsxShapeWriter::convertGroup(xlsGRObject& group, CTqXmlElement* parent)
{
    CTqXmlElement* element = Child(writer, parent, "xdr:grpSp");
    CTqXmlElement* nonVisual = Child(writer, element, "xdr:nvGrpSpPr");
    if (!setDMLNVShapeProperty(group, nonVisual) || Child(writer, nonVisual, "xdr:cNvGrpSpPr") == nullptr ||
        !setTransform(group, Child(writer, element, "xdr:grpSpPr"), "a:xfrm", true)) {
        return false;
    }
    if (depth >= xlsShapeGroup::kMaxNesting) {
        return true;
    }
    ++depth;
    bool written = true;
    for (xlsGRObject* member : group.getChildren()) {
        if (member != nullptr && saves(*member) && !convertShape(*member, element)) {
            written = false;
            break;
        }
    }
    --depth;
    return written;
}

bool CXlsxShapeWriter::setDMLNVShapeProperty(xlsGRObject& object, CTqXmlElement* nonVisual)
{
    const BString name = object.getName();
    CTqXmlElement* properties = Child(writer, nonVisual, "xdr:cNvPr", {{"id", object.getID()}});
    const bool named =
        name.isEmpty() ? Attribute(properties, "name", DefaultName(object)) : Attribute(properties, "name", name);
    return named && (!object.isHidden() || Attribute(properties, "hidden", "1"));
}

bool CXlsxShapeWriter::convertObj2DMLShape(xlsGRObject& object, CTqXmlElement* parent)
{
    const char* preset = object.getShapeType() == kScribbleType ? "rect" : PresetName(object);
    const bool connector = IsConnector(preset);
    CTqXmlElement* shape = Child(writer, parent, connector ? "xdr:cxnSp" : "xdr:sp", {{"macro", ""}});
    if (!connector && !Attribute(shape, "textlink", "")) {
        return false;
    }
    CTqXmlElement* nonVisual = Child(writer, shape, connector ? "xdr:nvCxnSpPr" : "xdr:nvSpPr");
    CTqXmlElement* drawing = nullptr;
    if (!setDMLNVShapeProperty(object, nonVisual) ||
        (drawing = Child(writer, nonVisual, connector ? "xdr:cNvCxnSpPr" : "xdr:cNvSpPr")) == nullptr ||
        (object.getShapeType() == kTextBoxType && !Attribute(drawing, "txBox", "1"))) {
        return false;
    }
    if (!setDMLShapeProperty(object, Child(writer, shape, "xdr:spPr"), preset)) {
        return false;
    }
    const bool text = object.hasText() || !object.getText().isEmpty() || IsWordArt(object);
    return connector || !text || setDMLTextBody(object, shape);
}

bool CXlsxShapeWriter::convertObj2DMLDrawing(xlsGRObject& object, CTqXmlElement* parent)
{
    CTqXmlElement* picture = Child(writer, parent, "xdr:pic");
    CTqXmlElement* nonVisual = Child(writer, picture, "xdr:nvPicPr");
    if (!setDMLNVShapeProperty(object, nonVisual)) {
        return false;
    }
    CTqXmlElement* locks = Child(writer, Child(writer, nonVisual, "xdr:cNvPicPr"), "a:picLocks");
    if (locks == nullptr || (object.isKeepAspect() && !Attribute(locks, "noChangeAspect", "1"))) {
        return false;
    }
    const xlsBrush& brush = *object.getBrush();
    return blipFill(picture, "xdr:blipFill", brush.getImageIndex(), false) &&
           setDMLShapeProperty(object, Child(writer, picture, "xdr:spPr"), "rect");
}

bool CXlsxShapeWriter::blipFill(CTqXmlElement* parent, const char* name, int imageIndex, bool tiled)
{
    CTqXmlElement* fill = Child(writer, parent, name);
    if (Child(writer, fill, "a:blip", {{"r:embed", imageRelation(imageIndex)}, {"cstate", "print"}}) == nullptr) {
        return false;
    }
    if (tiled) {
        return Child(writer, fill, "a:tile") != nullptr;
    }
    return Child(writer, Child(writer, fill, "a:stretch"), "a:fillRect") != nullptr;
}

bool CXlsxShapeWriter::setTransform(xlsGRObject& object, CTqXmlElement* parent, const char* name, bool group)
{
    CTqXmlElement* transform = Child(writer, parent, name);
    if (transform == nullptr) {
        return false;
    }
    // The model turns clockwise as the file shows it; a shape flipped one way only was read
    // with its turn mirrored.
    const bool flipH = (object.getFlipCode() & 1) != 0;
    const bool flipV = (object.getFlipCode() & 2) != 0;
    int turn = (flipH != flipV ? -object.getRotation() : object.getRotation()) % 360;
    turn = turn < 0 ? turn + 360 : turn;
    if ((turn != 0 && !Attribute(transform, "rot", std::to_string(int64_t{turn} * kAngleUnit))) ||
        (flipH && !Attribute(transform, "flipH", "1")) || (flipV && !Attribute(transform, "flipV", "1"))) {
        return false;
    }
    const XlsxObjectBox box = boxOf(object);
    const std::string x = std::to_string(box.left), y = std::to_string(box.top);
    const std::string cx = std::to_string(box.right - box.left), cy = std::to_string(box.bottom - box.top);
    if (Child(writer, transform, "a:off", {{"x", x}, {"y", y}}) == nullptr ||
        Child(writer, transform, "a:ext", {{"cx", cx}, {"cy", cy}}) == nullptr) {
        return false;
    }
    if (!group) {
        return true;
    }
    // The members lie where they are on the sheet: the group's own box shows their box.
    const XlsxObjectBox members = membersBox(object, 0);
    return Child(writer, transform, "a:chOff",
                 {{"x", std::to_string(members.left)}, {"y", std::to_string(members.top)}}) != nullptr &&
           Child(writer, transform, "a:chExt",
                 {{"cx", std::to_string(members.right - members.left)},
                  {"cy", std::to_string(members.bottom - members.top)}}) != nullptr;
}

bool CXlsxShapeWriter::setDMLShapeProperty(xlsGRObject& object, CTqXmlElement* shapeProperties, const char* preset)
{
    if (!setTransform(object, shapeProperties, "a:xfrm", false)) {
        return false;
    }
    const auto* shape = dynamic_cast<const xlsShape*>(&object);
    const _tagFreeFormShapeAtts* geometry = shape != nullptr ? shape->getTemplateGeometry() : nullptr;
    const bool custom = object.getShapeType() == kScribbleType && geometry != nullptr &&
                        geometry->vertices.count() > 0 && geometry->segments.count() > 0;
    // WordArt's preset is its text's warp: the shape is a plain box, its fill and line on the
    // letters.
    const bool wordArt = IsWordArt(object);
    if (custom ? !convertObj2DMLShapeCustomGeometry(*geometry, shapeProperties)
               : Child(writer, Child(writer, shapeProperties, "a:prstGeom", {{"prst", wordArt ? "rect" : preset}}),
                       "a:avLst") == nullptr) {
        return false;
    }
    if (wordArt) {
        return Child(writer, shapeProperties, "a:noFill") != nullptr &&
               Child(writer, Child(writer, shapeProperties, "a:ln"), "a:noFill") != nullptr;
    }
    return convertObj2DMLDrawAttribute(object, shapeProperties);
}

// The freeform's path: each segment's commands, each taking the vertices its kind uses. The
// model's arcs and quadrants are written as lines to their last vertex.
bool CXlsxShapeWriter::convertObj2DMLShapeCustomGeometry(const _tagFreeFormShapeAtts& geometry,
                                                         CTqXmlElement* shapeProperties)
{
    CTqXmlElement* custom = Child(writer, shapeProperties, "a:custGeom");
    for (const char* list : {"a:avLst", "a:gdLst", "a:ahLst", "a:cxnLst"}) {
        if (Child(writer, custom, list) == nullptr) {
            return false;
        }
    }
    if (Child(writer, custom, "a:rect", {{"l", "l"}, {"t", "t"}, {"r", "r"}, {"b", "b"}}) == nullptr) {
        return false;
    }
    CTqXmlElement* path = Child(writer, Child(writer, custom, "a:pathLst"), "a:path");
    return path != nullptr && convert2PathLst(geometry, path);
}

bool CXlsxShapeWriter::convert2PathLst(const _tagFreeFormShapeAtts& geometry, CTqXmlElement* path)
{
    // Vertices a command of each kind takes (kinds 1 to 19).
    static constexpr int kVerticesOf[] = {0, 1, 3, 2, 1, 3, 3, 3, 3, 4, 4, 4, 4, 2, 1, 1, 0, 0, 0, 0};
    const uint32_t count = geometry.vertices.count();
    int32_t lowX = 0, lowY = 0, highX = 0, highY = 0;
    uint32_t next = 0;
    const auto point = [&](CTqXmlElement* command, uint32_t index) {
        const _tagShapeVertices& vertex = *geometry.vertices.at(index);
        lowX = std::min(lowX, vertex.x), lowY = std::min(lowY, vertex.y);
        highX = std::max(highX, vertex.x), highY = std::max(highY, vertex.y);
        return Child(writer, command, "a:pt", {{"x", vertex.x}, {"y", vertex.y}}) != nullptr;
    };
    bool noFill = false, noStroke = false;
    for (uint32_t s = 0; s < geometry.segments.count(); ++s) {
        const _tagShapeSegment& segment = *geometry.segments.at(s);
        const int kind = segment.kind;
        const int takes = kind > 0 && kind < static_cast<int>(std::size(kVerticesOf)) ? kVerticesOf[kind] : 0;
        for (uint32_t n = 0; n < segment.count; ++n) {
            if (kind == xls_segments::kClose && Child(writer, path, "a:close") == nullptr) {
                return false;
            }
            noFill = noFill || kind == xls_segments::kNoFill;
            noStroke = noStroke || kind == xls_segments::kNoStroke;
            if (takes == 0) {
                continue;
            }
            if (next + static_cast<uint32_t>(takes) > count) {
                n = segment.count;  // the vertices ran out: the path ends here
                s = geometry.segments.count();
                break;
            }
            const char* name = kind == xls_segments::kMoveTo        ? "a:moveTo"
                               : kind == xls_segments::kCurveTo     ? "a:cubicBezTo"
                               : kind == xls_segments::kSmoothCurve ? "a:quadBezTo"
                                                                    : "a:lnTo";
            if (kind == xls_segments::kSkip) {
                next += static_cast<uint32_t>(takes);
                continue;
            }
            CTqXmlElement* command = Child(writer, path, name);
            const bool all = kind == xls_segments::kMoveTo || kind == xls_segments::kCurveTo ||
                             kind == xls_segments::kSmoothCurve || kind == xls_segments::kLineTo;
            for (int v = all ? 0 : takes - 1; v < takes; ++v) {
                if (!point(command, next + static_cast<uint32_t>(v))) {
                    return false;
                }
            }
            next += static_cast<uint32_t>(takes);
        }
    }
    return convert2PathLstAtt(path, highX - lowX, highY - lowY, noFill, noStroke);
}

bool CXlsxShapeWriter::convert2PathLstAtt(CTqXmlElement* path, int64_t width, int64_t height, bool noFill,
                                          bool noStroke)
{
    return Attribute(path, "w", std::to_string(width)) && Attribute(path, "h", std::to_string(height)) &&
           (!noFill || Attribute(path, "fill", "none")) && (!noStroke || Attribute(path, "stroke", "0"));
}

bool CXlsxShapeWriter::convertObj2DMLDrawAttribute(xlsGRObject& object, CTqXmlElement* shapeProperties)
{
    return convertObj2DMLDrawFill(object, shapeProperties) &&
           convertObj2DMLDrawLine(*object.getPen(), shapeProperties) &&
           convertObj2DMLDrawShadow(object, shapeProperties);
}

bool CXlsxShapeWriter::convertObj2DMLDrawFill(xlsGRObject& object, CTqXmlElement* parent)
{
    if (isPicture(object)) {
        return true;  // the picture is the blip fill beside the shape properties
    }
    const xlsBrush& brush = *object.getBrush();
    const int kind = brush.getPattern();
    if (kind == 0) {
        return Child(writer, parent, "a:noFill") != nullptr;
    }
    if (kind >= 2 && kind <= 60) {
        const char* name = FennikGetPatternName(kind - 1);
        CTqXmlElement* pattern = Child(writer, parent, "a:pattFill", {{"prst", name != nullptr ? name : "pct50"}});
        return colour(Child(writer, pattern, "a:fgClr"), brush.getPatternColor()) &&
               colour(Child(writer, pattern, "a:bgClr"), brush.getFillColor());
    }
    if (kind >= 62 && kind <= 75) {
        return convertGradientStyle(brush, parent);
    }
    if ((kind == kTiledPicture || kind == kStretchedPicture) && !imageRelation(brush.getImageIndex()).empty()) {
        return blipFill(parent, "a:blipFill", brush.getImageIndex(), kind == kTiledPicture);
    }
    return colour(Child(writer, parent, "a:solidFill"), brush.getFillColor());
}

bool CXlsxShapeWriter::convertGradientStyle(const xlsBrush& brush, CTqXmlElement* parent)
{
    CTqXmlElement* gradient = Child(writer, parent, "a:gradFill", {{"rotWithShape", "1"}});
    CTqXmlElement* stops = Child(writer, gradient, "a:gsLst");
    if (!colour(Child(writer, stops, "a:gs", {{"pos", "0"}}), brush.getFillColor()) ||
        !colour(Child(writer, stops, "a:gs", {{"pos", "100000"}}), brush.getPatternColor())) {
        return false;
    }
    // A file's own angle wins; the model's gradient styles give theirs otherwise.
    int angle = brush.getGradientAngle();
    if (angle < 0) {
        const int style = brush.getGradientVariant();
        if (style == 6) {
            CTqXmlElement* path = Child(writer, gradient, "a:path", {{"path", "circle"}});
            return Child(writer, path, "a:fillToRect",
                         {{"l", "50000"}, {"t", "50000"}, {"r", "50000"}, {"b", "50000"}}) != nullptr;
        }
        angle = style == 1 ? 90 : style == 3 ? 45 : style == 4 ? 135 : -1;
        if (angle >= 0 && brush.getGradientSubVariant() == 2) {
            angle += 180;
        }
    }
    return angle < 0 || Child(writer, gradient, "a:lin",
                              {{"ang", std::to_string(int64_t{angle % 360} * kAngleUnit)}, {"scaled", "0"}}) != nullptr;
}

bool CXlsxShapeWriter::convertObj2DMLDrawLine(xlsPen& pen, CTqXmlElement* shapeProperties)
{
    CTqXmlElement* line = Child(writer, shapeProperties, "a:ln");
    if (line == nullptr) {
        return false;
    }
    const char* dash = xlsx_write::DashName(pen.getStyle());
    if (dash == nullptr) {
        return Child(writer, line, "a:noFill") != nullptr;  // no line drawn
    }
    if ((pen.getWeight() > 0 && !Attribute(line, "w", std::to_string(int64_t{pen.getWeight()} * kEmuPerTwip))) ||
        !colour(Child(writer, line, "a:solidFill"), pen.getColor()) ||
        Child(writer, line, "a:prstDash", {{"val", dash}}) == nullptr) {
        return false;
    }
    const xlsDrawArrow* arrow = pen.getArrow();
    if (arrow == nullptr || arrow->isDefault()) {
        return true;
    }
    int startWidth = 0, startLength = 0, endWidth = 0, endLength = 0;
    arrow->getArrowWidthLength(startWidth, startLength, endWidth, endLength);
    const auto end = [&](const char* name, int kind, int width, int length) {
        return kind == 0 ||
               Child(writer, line, name,
                     {{"type", ArrowName(kind)}, {"w", ArrowSize(width)}, {"len", ArrowSize(length)}}) != nullptr;
    };
    return end("a:headEnd", arrow->getStartKind(), startWidth, startLength) &&
           end("a:tailEnd", arrow->getEndKind(), endWidth, endLength);
}

bool CXlsxShapeWriter::convertObj2DMLDrawShadow(xlsGRObject& object, CTqXmlElement* shapeProperties)
{
    const auto* shape = dynamic_cast<const xlsShape*>(&object);
    const xlsShadow* shadow = shape != nullptr ? shape->getShadow() : nullptr;
    if (shadow == nullptr) {
        return true;
    }
    const int32_t rgb = shadow->colour[0] << 16 | shadow->colour[1] << 8 | shadow->colour[2];
    CTqXmlElement* outer =
        Child(writer, Child(writer, shapeProperties, "a:effectLst"), "a:outerShdw",
              {{"blurRad", "50800"}, {"dist", "38100"}, {"dir", "5400000"}, {"algn", "t"}, {"rotWithShape", "0"}});
    CTqXmlElement* value = Child(writer, outer, "a:srgbClr", {{"val", Hex(rgb)}});
    return Child(writer, value, "a:alpha", {{"val", "40000"}}) != nullptr;
}

// The text as paragraphs at its line breaks (a CR LF pair one break), each cut into runs by
// the object's run list of (start, font) pairs.
bool CXlsxShapeWriter::setDMLTextBody(xlsGRObject& object, CTqXmlElement* shape)
{
    CTqXmlElement* body = Child(writer, shape, "xdr:txBody");
    const int vertical = object.getTextAlign() >> 4 & 0xF;
    const int horizontal = object.getTextAlign() & 0xF;
    CTqXmlElement* properties = Child(writer, body, "a:bodyPr",
                                      {{"vertOverflow", "clip"},
                                       {"wrap", "square"},
                                       {"rtlCol", "0"},
                                       {"anchor", vertical == 1   ? "ctr"
                                                  : vertical == 2 ? "b"
                                                                  : "t"}});
    const bool wordArt = IsWordArt(object);
    if (properties == nullptr ||
        (wordArt && Child(writer, Child(writer, properties, "a:prstTxWarp", {{"prst", PresetName(object)}}),
                          "a:avLst") == nullptr) ||
        Child(writer, body, "a:lstStyle") == nullptr) {
        return false;
    }
    const char* align = horizontal == 2 || horizontal == 5 ? "ctr" : horizontal == 3 ? "r" : "l";
    const BString text = object.getText();
    const std::vector<KDWxlsFormatInfo>& runs = object.getTextRuns();
    const auto fontAt = [&](uint32_t at) {
        int font = 0;
        for (const KDWxlsFormatInfo& run : runs) {
            if (run.start >= 0 && static_cast<uint32_t>(run.start) <= at) {
                font = run.font;
            }
        }
        return font;
    };
    const auto newParagraph = [&] {
        CTqXmlElement* paragraph = Child(writer, body, "a:p");
        return Child(writer, paragraph, "a:pPr", {{"algn", align}}) != nullptr ? paragraph : nullptr;
    };
    CTqXmlElement* paragraph = newParagraph();
    uint32_t start = 0;
    for (uint32_t at = 0; paragraph != nullptr && at <= text.length(); ++at) {
        const bool end = at == text.length();
        const bool lineBreak = !end && (text.at(at) == BChar('\n') || text.at(at) == BChar('\r'));
        const bool fontChange = !end && !lineBreak && at > start && fontAt(at) != fontAt(start);
        if (!end && !lineBreak && !fontChange) {
            continue;
        }
        if (at > start && !writeRun(BString(text.unicode() + start, at - start), fontAt(start), paragraph,
                                    wordArt ? &object : nullptr)) {
            return false;
        }
        start = at;
        if (lineBreak) {
            if (text.at(at) == BChar('\r') && text.at(at + 1) == BChar('\n')) {
                ++at;
            }
            start = at + 1;
            paragraph = newParagraph();
        }
    }
    return paragraph != nullptr;
}

bool CXlsxShapeWriter::writeRun(const BString& text, int fontIndex, CTqXmlElement* paragraph, xlsGRObject* wordArt)
{
    const xlsFont* font = book.getFont(fontIndex < book.getFontCount() ? fontIndex : 0);
    CTqXmlElement* run = Child(writer, paragraph, "a:r");
    CTqXmlElement* properties = Child(writer, run, "a:rPr", {{"lang", "ko-KR"}, {"altLang", "en-US"}});
    if (properties == nullptr) {
        return false;
    }
    if (font != nullptr &&
        ((font->m_height > 0 && !Attribute(properties, "sz", font->m_height / 20 * 100)) ||
         (font->m_bold && !Attribute(properties, "b", "1")) || (font->m_italic && !Attribute(properties, "i", "1")) ||
         (font->m_underline && !Attribute(properties, "u", "sng")) ||
         (font->m_strikeout && !Attribute(properties, "strike", "sngStrike")))) {
        return false;
    }
    if (wordArt != nullptr) {
        if (!convertObj2DMLDrawLine(*wordArt->getPen(), properties) || !convertObj2DMLDrawFill(*wordArt, properties)) {
            return false;
        }
    } else if (font != nullptr && font->m_colour != 0 &&
               !colour(Child(writer, properties, "a:solidFill"), font->m_colour)) {
        return false;
    }
    return TextChild(writer, run, "a:t", text) != nullptr;
}
