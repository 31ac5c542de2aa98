// The XLSX writer's drawings: for each sheet with drawing objects the drawing part
// "xl/drawings/drawing%d.xml" (numbered over the sheets that have one) and its relationships
// to the pictures and chart parts it shows; then the chart parts themselves.
#include <functional>
#include <string>
#include <vector>

#include "opc/xml_writer.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_shape_chart.h"
#include "xlsx_writer_chart.h"
#include "xlsx/xlsx_writer.h"
#include "xlsx_writer_elements.h"
#include "xlsx_writer_shapes.h"

using xlsx_write::Child;
using xlsx_write::kRelationshipTypes;
using xlsx_write::TextChild;
using xlsx_write::YieldPace;

namespace {

// The drawing's pictures are its own relationships, apart from the sheet's background.
int DrawingImageKey(int sheetIndex) { return -(sheetIndex + 1); }

// The sheet's objects outside any group, back to front.
template <typename Visit>
void ForEachTopObject(xlsSheet& sheet, Visit&& visit)
{
    xlsGRIterator objects(sheet.getObjList());
    for (xlsGRObject* object = objects.getObj(); object != nullptr; object = objects.next()) {
        if (object->getParent() == nullptr && !visit(*object)) {
            return;
        }
    }
}

}  // namespace

xlsShapeChart* CXlsxWriter::savedChart(xlsGRObject& object)
{
    if (object.isDeleted() || object.getParent() != nullptr || object.getType() != xlsGRObject::kChart) {
        return nullptr;
    }
    return dynamic_cast<xlsShapeChart*>(&object);
}

bool CXlsxWriter::savesObject(xlsGRObject& object)
{
    if (savedChart(object) != nullptr) {
        return true;
    }
    if (object.isDeleted() || xlsGRObject::isControl(object.getType())) {
        return false;
    }
    return !CXlsxShapeWriter::isPicture(object) || savesPicture(object.getBrush()->getImageIndex());
}

bool CXlsxWriter::hasDrawing(xlsSheet& sheet)
{
    if (sheet.getObjList() == nullptr) {
        return false;
    }
    bool found = false;
    ForEachTopObject(sheet, [&](xlsGRObject& object) {
        found = savesObject(object);
        return !found;
    });
    return found;
}

int CXlsxWriter::drawingNumber(int index)
{
    int number = 0;
    for (int i = 0; i <= index; ++i) {
        xlsSheet* sheet = book->getSheet(i);
        if (sheet != nullptr && hasDrawing(*sheet)) {
            ++number;
        }
    }
    xlsSheet* sheet = book->getSheet(index);
    return sheet != nullptr && hasDrawing(*sheet) ? number : 0;
}

int CXlsxWriter::drawingCount()
{
    int count = 0;
    for (int i = 0; i < book->getSheetCount(); ++i) {
        xlsSheet* sheet = book->getSheet(i);
        count += sheet != nullptr && hasDrawing(*sheet) ? 1 : 0;
    }
    return count;
}

std::string CXlsxWriter::getImageRelID(int sheetId, int imageIndex) const
{
    const _XlsxRelItem* item = images != nullptr ? images->getRelItem(sheetId, imageIndex) : nullptr;
    return item != nullptr ? item->relationId : std::string();
}

int CXlsxWriter::createDrawings(int index)
{
    const int number = drawingNumber(index);
    if (number == 0) {
        return 1;
    }
    return createDrawingObjectRel(index, number) != 0 && createDrawingObject(index, number) != 0 ? 1 : 0;
}

// The charts and pictures in the order the drawing shows them, group members with their
// group; a picture shown twice has one relationship. No part when nothing needs one.
int CXlsxWriter::createDrawingObjectRel(int index, int number)
{
    xlsSheet* sheet = book->getSheet(index);
    struct Made {
        std::string id;
        std::string type;
        std::string target;
    };
    std::vector<Made> made;
    int relation = 1;
    const auto relate = [&](int imageIndex) {
        if (const _XlsxRelItem* item = makeImageRelItem(DrawingImageKey(index), imageIndex, relation)) {
            made.push_back({item->relationId, "image", item->target});
            ++relation;
        }
    };
    const std::function<void(xlsGRObject&)> collect = [&](xlsGRObject& object) {
        if (!savesObject(object)) {
            return;
        }
        if (savedChart(object) != nullptr) {
            const std::string id = "rId" + std::to_string(relation++);
            made.push_back({id, "chart", "../charts/chart" + std::to_string(nextChartNumber++) + ".xml"});
            chartRelations[&object] = id;
            return;
        }
        const int pattern = object.getBrush()->getPattern();
        if (CXlsxShapeWriter::isPicture(object) || pattern == CXlsxShapeWriter::kTiledPicture ||
            pattern == CXlsxShapeWriter::kStretchedPicture) {
            relate(object.getBrush()->getImageIndex());
        }
        for (xlsGRObject* member : object.getChildren()) {
            if (member != nullptr) {
                collect(*member);
            }
        }
    };
    ForEachTopObject(*sheet, [&](xlsGRObject& object) {
        collect(object);
        return true;
    });
    if (made.empty()) {
        return 1;
    }
    const std::string name = "xl/drawings/_rels/drawing" + std::to_string(number) + ".xml.rels";
    if (openPart(name.c_str()) == 0) {
        return 0;
    }
    CTqXmlElement* root = createRoot("Relationships", -1);
    for (const Made& item : made) {
        if (Child(*writer, root, "Relationship",
                  {{"Id", item.id}, {"Type", std::string(kRelationshipTypes) + item.type}, {"Target", item.target}}) ==
            nullptr) {
            return 0;
        }
    }
    return closePart();
}

int CXlsxWriter::createDrawingObject(int index, int number)
{
    xlsSheet* sheet = book->getSheet(index);
    const std::string name = "xl/drawings/drawing" + std::to_string(number) + ".xml";
    if (openPart(name.c_str()) == 0) {
        return 0;
    }
    CTqXmlElement* root = writer->createElement("xdr:wsDr", 1, 0);
    if (root == nullptr || writer->createNameSpaceAttribute(root, "xmlns:xdr", 0) == nullptr ||
        writer->createNameSpaceAttribute(root, "xmlns:a", 0) == nullptr ||
        writer->createNameSpaceAttribute(root, "xmlns:r", 0) == nullptr) {
        return 0;
    }
    CXlsxShapeWriter shapes(
        *writer, *book, *sheet, [this](xlsGRObject& object) { return savesObject(object); },
        [this, index](int imageIndex) { return getImageRelID(DrawingImageKey(index), imageIndex); });
    YieldPace pace;
    bool written = true;
    ForEachTopObject(*sheet, [&](xlsGRObject& object) {
        pace.pass();
        written = !savesObject(object) || createAnchorElement(shapes, object, root) != 0;
        return written;
    });
    return written ? closePart() : 0;
}

int CXlsxWriter::createAnchorElement(CXlsxShapeWriter& shapes, xlsGRObject& object, CTqXmlElement* drawing)
{
    CTqXmlElement* anchor = Child(*writer, drawing, "xdr:twoCellAnchor");
    for (const bool last : {false, true}) {
        CTqXmlElement* edge = Child(*writer, anchor, last ? "xdr:to" : "xdr:from");
        const CXlsxShapeWriter::AnchorEdge column = shapes.anchorEdge(object, true, last);
        const CXlsxShapeWriter::AnchorEdge row = shapes.anchorEdge(object, false, last);
        if (TextChild(*writer, edge, "xdr:col", column.cell) == nullptr ||
            TextChild(*writer, edge, "xdr:colOff", std::to_string(column.offset)) == nullptr ||
            TextChild(*writer, edge, "xdr:row", row.cell) == nullptr ||
            TextChild(*writer, edge, "xdr:rowOff", std::to_string(row.offset)) == nullptr) {
            return 0;
        }
    }
    const bool framed =
        savedChart(object) != nullptr ? createChartElement(object, anchor) != 0 : shapes.convertShape(object, anchor);
    return framed && Child(*writer, anchor, "xdr:clientData") != nullptr ? 1 : 0;
}

int CXlsxWriter::createChartElement(xlsGRObject& object, CTqXmlElement* anchor)
{
    const auto relation = chartRelations.find(&object);
    if (relation == chartRelations.end()) {
        return 0;  // never a frame without its part's relationship
    }
    CTqXmlElement* frame = Child(*writer, anchor, "xdr:graphicFrame", {{"macro", ""}});
    CTqXmlElement* nonVisual = Child(*writer, frame, "xdr:nvGraphicFramePr");
    BString name = object.getName();
    if (name.isEmpty()) {
        name = BString(("Chart " + std::to_string(object.getID())).c_str());
    }
    if (Child(*writer, nonVisual, "xdr:cNvPr", {{"id", object.getID()}, {"name", name}}) == nullptr ||
        Child(*writer, nonVisual, "xdr:cNvGraphicFramePr") == nullptr) {
        return 0;
    }
    CTqXmlElement* place = Child(*writer, frame, "xdr:xfrm");
    if (Child(*writer, place, "a:off", {{"x", "0"}, {"y", "0"}}) == nullptr ||
        Child(*writer, place, "a:ext", {{"cx", "0"}, {"cy", "0"}}) == nullptr) {
        return 0;
    }
    CTqXmlElement* data = Child(*writer, Child(*writer, frame, "a:graphic"), "a:graphicData",
                                {{"uri", "http://schemas.openxmlformats.org/drawingml/2006/chart"}});
    CTqXmlElement* reference = Child(*writer, data, "c:chart");
    return reference != nullptr && writer->createNameSpaceAttribute(reference, "xmlns:c", 0) != nullptr &&
                   writer->createNameSpaceAttribute(reference, "xmlns:r", 0) != nullptr &&
                   xlsx_write::Attribute(reference, "r:id", relation->second)
               ? 1
               : 0;
}

int CXlsxWriter::chartCount()
{
    int count = 0;
    for (int i = 0; i < book->getSheetCount(); ++i) {
        xlsSheet* sheet = book->getSheet(i);
        if (sheet != nullptr && sheet->getObjList() != nullptr) {
            ForEachTopObject(*sheet, [&](xlsGRObject& object) {
                count += savedChart(object) != nullptr ? 1 : 0;
                return true;
            });
        }
    }
    return count;
}

int CXlsxWriter::createCharts()
{
    int number = 1;
    for (int i = 0; i < book->getSheetCount(); ++i) {
        xlsSheet* sheet = book->getSheet(i);
        if (sheet == nullptr || sheet->getObjList() == nullptr) {
            continue;
        }
        bool written = true;
        ForEachTopObject(*sheet, [&](xlsGRObject& object) {
            if (xlsShapeChart* chart = savedChart(object)) {
                written = createChart(*chart, sheet->getName(), number++) != 0;
            }
            return written;
        });
        if (!written) {
            return 0;
        }
    }
    return 1;
}

int CXlsxWriter::createChart(xlsShapeChart& chart, const BString& sheetName, int number)
{
    const std::string name = "xl/charts/chart" + std::to_string(number) + ".xml";
    if (openPart(name.c_str()) == 0) {
        return 0;
    }
    CTqXmlElement* root = writer->createElement("c:chartSpace", 1, 0);
    if (root == nullptr || writer->createNameSpaceAttribute(root, "xmlns:c", 0) == nullptr ||
        writer->createNameSpaceAttribute(root, "xmlns:a", 0) == nullptr ||
        writer->createNameSpaceAttribute(root, "xmlns:r", 0) == nullptr) {
        return 0;
    }
    CXlsxChartWriter content(&chart, writer.get(), sheetName, book);
    content.createChartSpace(root);
    const int closed = closePart();
    // The chart laid out afresh from its cells at its next drawing.
    chart.invalidate();
    return closed;
}
