// DrawingML shapes: the bytes as a part whose elements are shapes (`sp`, `pic`, `cxnSp`,
// `grpSp`, `graphicFrame`), read into the shape tree, converted once as a filter converts
// it, then every shape asked its box, placeholder, visibility and media link down through
// its groups, and every custom geometry made the shape engine's geometry record. A read that
// leaves a block of the engine's pool behind aborts.
#include <climits>
#include <string>

#include "harness.h"
#include "model/kdw_stream.h"
#include "ooxml/drawingml_custom_geometry.h"
#include "ooxml/drawingml_graphic_frame.h"
#include "support/engine_pictures.h"

namespace {

void Ask(BCOfficeXShape& shape)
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
        static_cast<BCOfficeXShapeGraphicFrame&>(shape).ShowsPlaceholder();
    }
    if (shape.shapeKind == BCOfficeXShape::kGroup) {
        for (const auto& child : static_cast<BCOfficeXShapeGroup&>(shape).children) {
            Ask(*child);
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
        // The part's root stands for the drawing that holds the shapes.
        BCOfficeXShapeGroup drawing(nullptr);
        TQ_XML_Parser_User_Data parse;
        Initialize_XmlParser(&parse);
        KDWMemStream stream(reinterpret_cast<char*>(const_cast<uint8_t*>(data)), static_cast<uint32_t>(size));
        const tagCallbackParam param = {&drawing, 0, 0};
        ParseXMLInfo(&stream, &param, &parse);
        Finalize_XmlParser(&parse);
        for (const auto& shape : drawing.children) {
            shape->SetTransform2D(nullptr);
            Ask(*shape);
        }
    });
    return 0;
}
