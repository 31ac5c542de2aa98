// OLE objects of a sheet shown by their previews: the shape the sheet part names is looked up
// in the sheet's VML drawing part, and its picture becomes a picture anchored at the shape's
// client anchor, placed among the drawing's anchors where the object came.
#include <algorithm>
#include <memory>

#include "ooxml/drawingml_fill.h"
#include "ooxml/vml_drawing.h"
#include "opc/fennik_package.h"
#include "opc/utf8_text.h"
#include "xlsx/xlsx_objects.h"
#include "xlsx/xlsx_text.h"

namespace {

// Enough for any sheet a person makes; each one reads the VML part once more.
constexpr size_t kMostOleObjects = 1024;

// An OLE anchor's pixel offset as twips.
constexpr int kTwipsPerAnchorUnit = 16;

// Twips as EMU, held to the 32 bits a transform keeps.
int32_t TwipsToEmu(int32_t twips)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{twips} * 635, INT32_MIN, INT32_MAX));
}

}  // namespace

void xlsxObject::SetPicture(std::unique_ptr<BCOfficeXShape> picture, const Edge& from, const Edge& to)
{
    m_shapes.children.clear();
    m_shapes.children.push_back(std::move(picture));
    m_from = from;
    m_to = to;
}

void xlsxObjects::ReadOleObject(const TQ_XML_Parser_Callback_Info* info, const std::string& sheetPart)
{
    const char* shapeId = xlsx::Attribute(info, "shapeId");
    if (shapeId == nullptr || m_oleObjects.size() >= kMostOleObjects) {
        return;
    }
    const std::string id = std::string("_x0000_s") + shapeId;
    const bool seen = std::any_of(m_oleObjects.begin(), m_oleObjects.end(),
                                  [&](const OleObject& object) { return object.shapeId == id; });
    if (!seen) {
        m_oleObjects.push_back({m_objects.size(), id});
        m_sheetPart = sheetPart;
    }
}

void xlsxObjects::AddOlePictures()
{
    if (m_oleObjects.empty()) {
        return;
    }
    const std::string vmlPart = Utf8Of(m_package->GetVMLTargetPartName(m_sheetPart.c_str()));
    size_t added = 0;
    for (const OleObject& object : m_oleObjects) {
        FennikVMLImporter shape(m_package, object.shapeId);
        if (vmlPart.empty() || !shape.Read(vmlPart.c_str()) || shape.imageRelationshipId.empty()) {
            continue;  // no preview to show
        }
        auto picture = std::make_unique<BCOfficeXShapePic>(m_package);
        picture->properties = std::make_unique<BCOfficeXShapeProperty>(m_package);
        picture->properties->x = TwipsToEmu(shape.left);
        picture->properties->y = TwipsToEmu(shape.top);
        picture->properties->cx = TwipsToEmu(shape.width);
        picture->properties->cy = TwipsToEmu(shape.height);
        auto fill = std::make_unique<BCOfficeXBlipFillStyle>(m_package);
        fill->partName = vmlPart;
        fill->relationshipId = shape.imageRelationshipId;
        picture->blipFill = std::move(fill);
        xlsxObject::Edge from, to;
        if (shape.hasAnchor) {
            const auto& a = shape.anchor;
            from = {std::min(a[0], xlsx::kLastCol), int64_t{a[1]} * kTwipsPerAnchorUnit, std::min(a[2], xlsx::kLastRow),
                    int64_t{a[3]} * kTwipsPerAnchorUnit};
            to = {std::min(a[4], xlsx::kLastCol), int64_t{a[5]} * kTwipsPerAnchorUnit, std::min(a[6], xlsx::kLastRow),
                  int64_t{a[7]} * kTwipsPerAnchorUnit};
        }
        auto anchor = std::make_unique<xlsxObject>(m_package, xlsxObject::kTwoCell);
        anchor->SetPicture(std::move(picture), from, to);
        const size_t at = std::min(object.position + added, m_objects.size());
        m_objects.insert(m_objects.begin() + static_cast<std::ptrdiff_t>(at), std::move(anchor));
        ++added;
    }
    m_oleObjects.clear();
}
