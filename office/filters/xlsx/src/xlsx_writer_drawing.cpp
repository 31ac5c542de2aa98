// The XLSX writer's drawings: for each sheet with drawing objects the drawing part
// "xl/drawings/drawing%d.xml" (numbered over the sheets that have one) and its relationships
// to the pictures it shows. Charts wait for the chart parts: a chart object is left out of
// the drawing rather than point at a part that is not there.
#include <functional>
#include <string>
#include <vector>

#include "opc/xml_writer.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_sheet.h"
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

bool CXlsxWriter::savesObject(xlsGRObject& object)
{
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

// The pictures in the order the drawing shows them, group members with their group; a
// picture shown twice has one relationship. No part when no picture needs one.
int CXlsxWriter::createDrawingObjectRel(int index, int number)
{
    xlsSheet* sheet = book->getSheet(index);
    std::vector<const _XlsxRelItem*> made;
    int relation = 1;
    const auto relate = [&](int imageIndex) {
        if (const _XlsxRelItem* item = makeImageRelItem(DrawingImageKey(index), imageIndex, relation)) {
            made.push_back(item);
            ++relation;
        }
    };
    const std::function<void(xlsGRObject&)> collect = [&](xlsGRObject& object) {
        if (!savesObject(object)) {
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
    for (const _XlsxRelItem* item : made) {
        if (Child(*writer, root, "Relationship",
                  {{"Id", item->relationId},
                   {"Type", std::string(kRelationshipTypes) + "image"},
                   {"Target", item->target}}) == nullptr) {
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
    return shapes.convertShape(object, anchor) && Child(*writer, anchor, "xdr:clientData") != nullptr ? 1 : 0;
}
