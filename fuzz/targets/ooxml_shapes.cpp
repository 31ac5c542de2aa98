// DrawingML shapes: the bytes as a part whose elements are shapes (`sp`, `pic`, `cxnSp`,
// `grpSp`, `graphicFrame`), read into the shape tree, converted once as a filter converts
// it, then every shape asked its box, placeholder, visibility and media link down through
// its groups, and every custom geometry made the shape engine's geometry record. A frame's
// table is asked every cell's style answers against the part's own `tblStyle` elements (the
// bytes read a second time as a table styles part) and has its rows grown to its text. The
// bytes are also read as a VML drawing for the shape "_x0000_s1025". A read that leaves a
// block of the engine's pool behind aborts.
#include <climits>
#include <cstring>
#include <string>

#include "ebase/tq_numtext.h"
#include "harness.h"
#include "ooxml/drawingml_custom_geometry.h"
#include "ooxml/drawingml_graphic_frame.h"
#include "ooxml/drawingml_table.h"
#include "ooxml/vml_drawing.h"
#include "support/engine_pictures.h"
#include "support/xml_part.h"

namespace {

// The part's `tblStyle` elements wherever they stand, as the presentation filter keeps its
// table styles.
class TableStyles : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
    {
        if (std::strcmp(trimNamespace(info->element->name), "tblStyle") == 0) {
            styles.emplace_back(FennikOfficeXMakeTableStyle(nullptr, info));
        }
        return 1;
    }
    FennikOfficeXTableStyleList styles;
};

void Resolve(BCOfficeXFillStyle* fill)
{
    uint8_t r = 0, g = 0, b = 0;
    if (fill != nullptr) {
        fill->GetColor(r, g, b, nullptr, nullptr);
    }
}

void AskTable(BCOfficeXTable& table, const FennikOfficeXTableStyleList& styles)
{
    table.tableStyleList = &styles;
    const auto rows = static_cast<int32_t>(table.rows.size());
    const auto columns = static_cast<int32_t>(table.gridColumns.size());
    Resolve(table.GetTableCellBgFillStyle());
    for (int32_t r = 0; r < rows; ++r) {
        const auto cells = static_cast<int32_t>(table.rows[static_cast<size_t>(r)]->cells.size());
        for (int32_t c = 0; c < cells; ++c) {
            Resolve(table.GetTableCellFillStyle(r, c, rows, columns));
            if (BCOfficeXColor* colour = table.GetTableCellTextFillColor(r, c, rows, columns)) {
                uint8_t red = 0, green = 0, blue = 0;
                colour->GetColor(red, green, blue, nullptr, nullptr);
            }
            for (uint8_t border = kCellBorderLeft; border <= kCellBorderTr2bl; ++border) {
                table.GetCellBorder(r, c, rows, columns, border);
            }
        }
    }
    table.SetTableRowHeightAuto(nullptr, nullptr, {});
}

void Ask(BCOfficeXShape& shape, const FennikOfficeXTableStyleList& styles)
{
    BPoint point;
    BSize size;
    shape.GetPosInfo(point, size);
    int32_t x = 0;
    int32_t y = 0;
    int32_t cx = 0;
    int32_t cy = 0;
    shape.GetPlaceHolderAnchor(x, y, cx, cy);
    shape.NeedToDrillUpPlaceHolderAnchor();
    int type = 0;
    int holderSize = 0;
    int index = 0;
    shape.GetPlaceHolderInfo(type, holderSize, index);
    for (int t = 0; t <= 16; ++t) {
        shape.IsMyFamilyPlaceHolder(t, holderSize, index, t & 1);
    }
    shape.IsHidden();
    std::string link;
    int kind = 0;
    shape.SetMediaLink(link, kind);
    shape.UseBackgroundColor();
    if (BCOfficeXShapeProperty* p = shape.GetShapeProperty()) {
        if (p->customGeometry != nullptr) {
            p->customGeometry->MakeGeometryAtts();
        }
    }
    if (shape.shapeKind == BCOfficeXShape::kGraphicFrame) {
        auto& frame = static_cast<BCOfficeXShapeGraphicFrame&>(shape);
        frame.ShowsPlaceholder();
        if (frame.graphicData != nullptr && frame.graphicData->kind == BCOfficeXGraphicData::kTable) {
            AskTable(*static_cast<BCOfficeXGraphicTable&>(*frame.graphicData).table, styles);
        }
    }
    if (shape.shapeKind == BCOfficeXShape::kGroup) {
        for (const auto& child : static_cast<BCOfficeXShapeGroup&>(shape).children) {
            Ask(*child, styles);
        }
    }
}

}  // namespace

int FuzzOoxmlShapes(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    fuzz_pictures::ExpectNothingLeft([&] {
        // The part's root stands for the drawing that holds the shapes, and for the list of
        // table styles.
        TableStyles styles;
        fuzz_xml::ReadPart(data, size, &styles);
        BCOfficeXShapeGroup drawing(nullptr);
        fuzz_xml::ReadPart(data, size, &drawing);
        for (const auto& shape : drawing.children) {
            shape->SetTransform2D(nullptr);
            Ask(*shape, styles.styles);
        }
        FennikVMLImporter vml(nullptr, "_x0000_s1025");
        fuzz_xml::ReadPart(data, size, &vml);
    });
    return 0;
}
