// Custom geometry of polygons and free-drawn engine shapes: the path list, and the guides and
// connection sites at the end point of every path command, prepared as element subtrees the
// DrawingML writer appends under "a:custGeom".
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "ooxml/dml_geometry.h"
#include "ooxml/dml_shape.h"
#include "opc/xml_writer.h"
#include "pptx/pptx_writer.h"
#include "pptx_shape_codes.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/shape.h"

namespace {

// Geometry property kinds of an engine shape.
constexpr int16_t kTextRectProperty = 1;
constexpr int16_t kVerticesProperty = 3;
constexpr int16_t kSegmentsProperty = 4;

// Segment types.
constexpr uint16_t kLineTo = 1;
constexpr uint16_t kCurveTo = 2;
constexpr uint16_t kMoveTo = 4;
constexpr uint16_t kClose = 16;

// The vertices a command of the segment type takes.
int VerticesOf(uint16_t type)
{
    switch (type) {
        case kLineTo:
        case kMoveTo: return 1;
        case kCurveTo: return 3;
        default: return 0;
    }
}

std::unique_ptr<CTqXmlElement> Element(const char* name) { return std::make_unique<CTqXmlElement>(name); }

CTqXmlElement* AddChild(CTqXmlElement* parent, const char* name)
{
    auto child = Element(name);
    CTqXmlElement* added = child.get();
    parent->appendChild(child.release());
    return added;
}

// A connection site at no angle, at a point given by numbers or by guide names.
void AddConnectionSite(CTqXmlElement* list, const std::string& x, const std::string& y)
{
    CTqXmlElement* site = AddChild(list, "a:cxn");
    site->addAttributeNode("ang", 0, 10);
    CTqXmlElement* pos = AddChild(site, "a:pos");
    pos->addAttributeNode("x", x.c_str());
    pos->addAttributeNode("y", y.c_str());
}

// The path list of the commands: "a:path" with "w" and "h", one element per command.
std::unique_ptr<CTqXmlElement> PathList(const CPptxWriter::CustomPath& path)
{
    auto list = Element("a:pathLst");
    if (path.commands.empty()) {
        return list;
    }
    CTqXmlElement* element = AddChild(list.get(), "a:path");
    element->addAttributeNode("w", path.width, 10);
    element->addAttributeNode("h", path.height, 10);
    for (const CPptxWriter::PathCommand& command : path.commands) {
        CTqXmlElement* child = AddChild(element, command.name);
        for (const BPoint& point : command.points) {
            CTqXmlElement* pt = AddChild(child, "a:pt");
            pt->addAttributeNode("x", point.x, 10);
            pt->addAttributeNode("y", point.y, 10);
        }
    }
    return list;
}

void AddCommand(CPptxWriter::CustomPath& path, const char* name, std::vector<BPoint> points)
{
    for (const BPoint& point : points) {
        path.width = std::max(path.width, point.x);
        path.height = std::max(path.height, point.y);
    }
    path.commands.push_back({name, std::move(points)});
}

// The empty lists every custom geometry carries before its own.
void SetEmptyLists(CTqDMLCustomGeometry& geometry)
{
    geometry.adjustValueList = Element("a:avLst");
    geometry.guideList = Element("a:gdLst");
    geometry.handleList = Element("a:ahLst");
    geometry.connectionSiteList = Element("a:cxnLst");
}

template <class T>
const BArray<T>* PropertyData(const CShape& shape, int16_t kind)
{
    for (uint32_t i = 0; i < shape.geometryAtts.count(); ++i) {
        const shape_geometry::_tagShapeProperty& property = shape.geometryAtts[i];
        if (property.kind == kind && property.data != nullptr) {
            return static_cast<const BArray<T>*>(property.data);
        }
    }
    return nullptr;
}

bool HasProperty(const CShape& shape, int16_t kind)
{
    for (uint32_t i = 0; i < shape.geometryAtts.count(); ++i) {
        if (shape.geometryAtts[i].kind == kind) {
            return true;
        }
    }
    return false;
}

}  // namespace

CTqDMLCustomGeometry* CPptxWriter::convertZadPoly2DMLShapeCustomGeometry(CDrawPoly* poly)
{
    if (poly == nullptr) {
        return nullptr;
    }
    try {
        auto geometry = std::make_unique<CTqDMLCustomGeometry>();
        SetEmptyLists(*geometry);
        CustomPath path;
        const int count = poly->m_pPoints != nullptr ? poly->m_nCount : 0;
        if (count > 0) {
            AddCommand(path, "a:moveTo", {poly->m_pPoints[0]});
            const int step = poly->m_bCurve != 0 ? 3 : 1;
            for (int i = 1; i + step <= count; i += step) {
                AddCommand(path, step == 3 ? "a:cubicBezTo" : "a:lnTo",
                           std::vector<BPoint>(poly->m_pPoints + i, poly->m_pPoints + i + step));
            }
            if (poly->m_bClosed == 1) {
                AddCommand(path, "a:close", {});
            }
        }
        for (const PathCommand& command : path.commands) {
            if (!command.points.empty()) {
                AddConnectionSite(geometry->connectionSiteList.get(), std::to_string(command.points.back().x),
                                  std::to_string(command.points.back().y));
            }
        }
        geometry->pathList = PathList(path);
        return geometry.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int CPptxWriter::convertZad2DMLShapeCustomGeometry(CShape* shape, CTqDMLShapePro* pro)
{
    if (shape == nullptr || pro == nullptr || shape->shapeType != pptx_shape::kFreeFormType ||
        shape->geometryAtts.count() == 0) {
        return 0;
    }
    try {
        auto geometry = std::make_unique<CTqDMLCustomGeometry>();
        SetEmptyLists(*geometry);
        geometry->textRect = HasProperty(*shape, kTextRectProperty) ? 1 : 0;
        const CustomPath path = setDMLCustGeomPathLst(
            geometry.get(), PropertyData<shape_geometry::_tagShapeVertices>(*shape, kVerticesProperty),
            PropertyData<shape_geometry::_tagShapeSegment>(*shape, kSegmentsProperty));
        setDMLCustGeomGdLst(geometry.get(), path);
        setDMLCustGeomCxnLst(geometry.get(), path);
        pro->customGeometry = std::move(geometry);
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

CPptxWriter::CustomPath CPptxWriter::setDMLCustGeomPathLst(CTqDMLCustomGeometry* geometry,
                                                           const BArray<shape_geometry::_tagShapeVertices>* vertices,
                                                           const BArray<shape_geometry::_tagShapeSegment>* segments)
{
    CustomPath path;
    uint32_t next = 0;
    const uint32_t vertexCount = vertices != nullptr ? vertices->count() : 0;
    for (uint32_t s = 0; segments != nullptr && s < segments->count(); ++s) {
        const shape_geometry::_tagShapeSegment& segment = (*segments)[s];
        // The file's counts are not trusted: closes in a row close once, and a command is
        // made only of vertices there are (a line to no point is no command a reader takes).
        if (segment.type == kClose) {
            AddCommand(path, "a:close", {});
            continue;
        }
        const char* name = convertChildPathName(static_cast<int16_t>(segment.type));
        const auto wanted = static_cast<uint32_t>(VerticesOf(segment.type));
        for (uint32_t n = 0; n < segment.count && name != nullptr && *name != 0 && vertexCount - next >= wanted; ++n) {
            std::vector<BPoint> points;
            for (int v = 0; v < VerticesOf(segment.type) && next < vertexCount; ++v, ++next) {
                const shape_geometry::_tagShapeVertices& vertex = (*vertices)[next];
                points.emplace_back(vertex.x.value, vertex.y.value);
            }
            AddCommand(path, name, std::move(points));
        }
        FennikThreadYield(Tqcontext);
    }
    geometry->pathList = PathList(path);
    return path;
}

void CPptxWriter::setDMLCustGeomGdLst(CTqDMLCustomGeometry* geometry, const CustomPath& path)
{
    int k = 0;
    for (const PathCommand& command : path.commands) {
        if (command.points.empty()) {
            continue;
        }
        const BPoint& last = command.points.back();
        const std::string number = std::to_string(k++);
        CTqXmlElement* x = AddChild(geometry->guideList.get(), "a:gd");
        x->addAttributeNode("name", ("TX" + number).c_str());
        x->addAttributeNode("fmla", ("*/ " + std::to_string(last.x) + " w " + std::to_string(path.width)).c_str());
        CTqXmlElement* y = AddChild(geometry->guideList.get(), "a:gd");
        y->addAttributeNode("name", ("TY" + number).c_str());
        y->addAttributeNode("fmla", ("*/ " + std::to_string(last.y) + " h " + std::to_string(path.height)).c_str());
    }
}

void CPptxWriter::setDMLCustGeomCxnLst(CTqDMLCustomGeometry* geometry, const CustomPath& path)
{
    int k = 0;
    for (const PathCommand& command : path.commands) {
        if (command.points.empty()) {
            continue;
        }
        const std::string number = std::to_string(k++);
        AddConnectionSite(geometry->connectionSiteList.get(), "TX" + number, "TY" + number);
        FennikThreadYield(Tqcontext);
    }
}
