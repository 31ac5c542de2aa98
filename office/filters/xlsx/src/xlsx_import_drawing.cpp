// The drawing part: anchors and their shapes collected, then each turned into a model object
// placed by its anchor (offsets computed in 64 bits, held to what an anchor keeps), group
// members by their own boxes on the sheet, WordArt as a second object over its shape.
#include <algorithm>
#include <cstring>

#include "ooxml/drawingml_custom_geometry.h"
#include "ooxml/drawingml_fill.h"
#include "ooxml/drawingml_graphic_frame.h"
#include "ooxml/drawingml_nonvisual.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetshapes/xls_preset_shapes.h"
#include "sheetshapes/xls_shape_chart.h"
#include "sheetshapes/xls_shape_group.h"
#include "sheetshapes/xls_shape_picture_frame.h"
#include "sheetshapes/xls_shape_scribble.h"
#include "xlsx/xlsx_book.h"
#include "xlsx/xlsx_chart.h"
#include "xlsx/xlsx_objects.h"
#include "xlsx/xlsx_sheet.h"
#include "xlsx/xlsx_text.h"

namespace {

enum AnchorState : int32_t { kFrom = 20, kTo = 21 };

constexpr int kPictureShapeType = 75;
constexpr int kMostObjects = 65536;

// EMU to twips: 635 EMU are a twip exactly, so dividing first neither wraps nor rounds
// otherwise than multiplying by 1,440 and dividing by 914,400 would.
int64_t EmuToTwips(int64_t emu) { return emu / 635; }

int64_t EmuAttribute(const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    const double value = xlsx::DoubleAttribute(info, name, 0);
    return static_cast<int64_t>(std::clamp(value, -9.0e15, 9.0e15));
}

uint16_t Offset(int64_t twips) { return static_cast<uint16_t>(std::clamp<int64_t>(twips, 0, UINT16_MAX)); }

int32_t Cell(int64_t index, int32_t last) { return static_cast<int32_t>(std::clamp<int64_t>(index, 0, last)); }

// The WordArt shape type of a text shape: its warp's preset, plain text when it names none.
int WordArtType(BCOfficeXShape* shape)
{
    constexpr int kPlainText = 136;
    const BCOfficeXShapeText* text = shape->GetShapeText();
    const int preset = text != nullptr && text->bodyPr != nullptr ? text->bodyPr->prstTxWarp : 0;
    return preset != 0 ? preset : kPlainText;
}

// A free form of the custom geometry's paths; null when the geometry could not be held.
std::unique_ptr<xlsGRObject> FreeForm(xlsSheet* sheet, const BCCustomGeometry& geometry)
{
    std::unique_ptr<KDWGeometryAtts> atts = geometry.MakeGeometryAtts();
    if (atts == nullptr || geometry.segments.empty()) {
        return nullptr;
    }
    auto scribble = std::make_unique<xlsShapeScribble>(sheet);
    scribble->setFileGeometry(*atts);
    scribble->takeReadVertices();
    // A path the file closes is a polygon wherever it ends.
    const bool closed = std::any_of(geometry.segments.begin(), geometry.segments.end(),
                                    [](const _tagShapeSegment& segment) { return segment.kind == kSegmentClose; });
    scribble->setClosed(scribble->isClosed() || closed);
    return scribble;
}

}  // namespace

xlsxObjects::xlsxObjects(FennikPackage* package, xlsxSheet* sheet) : m_package(package), m_sheet(sheet)
{
    FennikOfficeXInstallTextBodyReader();
}

int xlsxObject::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == kFrom || info->word1 == kTo) {
        if (xlsx::Named(info, "col") || xlsx::Named(info, "colOff") || xlsx::Named(info, "row") ||
            xlsx::Named(info, "rowOff")) {
            info->flags |= kTqXmlWantEnd;
        } else {
            info->flags |= kTqXmlSkip;
        }
        return 1;
    }
    if (xlsx::Named(info, "from")) {
        info->word1 = kFrom;
    } else if (xlsx::Named(info, "to")) {
        info->word1 = kTo;
    } else if (xlsx::Named(info, "pos")) {
        m_from = Edge();
        m_from.colOffset = EmuToTwips(EmuAttribute(info, "x"));
        m_from.rowOffset = EmuToTwips(EmuAttribute(info, "y"));
        info->flags |= kTqXmlSkip;
    } else if (xlsx::Named(info, "ext")) {
        if (m_kind != kTwoCell) {
            m_to = m_from;
            m_to.colOffset = m_from.colOffset + EmuToTwips(EmuAttribute(info, "cx"));
            m_to.rowOffset = m_from.rowOffset + EmuToTwips(EmuAttribute(info, "cy"));
        }
        info->flags |= kTqXmlSkip;
    } else if (shape() == nullptr &&
               (xlsx::Named(info, "sp") || xlsx::Named(info, "pic") || xlsx::Named(info, "cxnSp") ||
                xlsx::Named(info, "grpSp") || xlsx::Named(info, "graphicFrame"))) {
        info->word1 = info->word2 = 0;
        m_shapes.CallbackStartElement(info);
    } else {
        info->flags |= kTqXmlSkip;  // `clientData` and whatever else an anchor holds
    }
    return 1;
}

int xlsxObject::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 != kFrom && info->word1 != kTo) {
        return 1;
    }
    Edge& edge = info->word1 == kFrom ? m_from : m_to;
    const char* text = info->element->text;
    if (xlsx::Named(info, "col")) {
        edge.col = Cell(xlsx::SaturatedInt(text), xlsx::kLastCol);
    } else if (xlsx::Named(info, "row")) {
        edge.row = Cell(xlsx::SaturatedInt(text), xlsx::kLastRow);
    } else if (xlsx::Named(info, "colOff")) {
        edge.colOffset = EmuToTwips(static_cast<int64_t>(std::clamp(xlsx::ParseDouble(text), -9.0e15, 9.0e15)));
    } else if (xlsx::Named(info, "rowOff")) {
        edge.rowOffset = EmuToTwips(static_cast<int64_t>(std::clamp(xlsx::ParseDouble(text), -9.0e15, 9.0e15)));
    }
    return 1;
}

int xlsxObjects::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    const xlsxObject::Kind kind = xlsx::Named(info, "twoCellAnchor")   ? xlsxObject::kTwoCell
                                  : xlsx::Named(info, "oneCellAnchor") ? xlsxObject::kOneCell
                                                                       : xlsxObject::kAbsolute;
    if (!xlsx::Named(info, "twoCellAnchor") && !xlsx::Named(info, "oneCellAnchor") &&
        !xlsx::Named(info, "absoluteAnchor")) {
        if (!xlsx::Named(info, "wsDr")) {
            info->flags |= kTqXmlSkip;
        }
        return 1;
    }
    if (m_objects.size() >= static_cast<size_t>(kMostObjects)) {
        info->flags |= kTqXmlSkip;
        return 1;
    }
    m_objects.push_back(std::make_unique<xlsxObject>(m_package, kind));
    info->handler = m_objects.back().get();
    info->word1 = info->word2 = 0;
    if (m_objects.size() % 100 == 0) {
        FennikThreadYield(Tqcontext);
    }
    return 1;
}

void xlsxObjects::Anchor(xlsGRObject* object, const xlsxObject& anchor)
{
    const xlsxObject::Edge& from = anchor.from();
    const xlsxObject::Edge& to = anchor.to();
    xlsPosRange& range = object->getAnchor();
    range.set(from.row, from.col, std::max(from.row, to.row), std::max(from.col, to.col));
    range.m_left = Offset(from.colOffset);
    range.m_top = Offset(from.rowOffset);
    range.m_right = Offset(to.colOffset);
    range.m_bottom = Offset(to.rowOffset);
    if (anchor.kind() != xlsxObject::kOneCell) {
        return;
    }
    // A one-cell anchor gives its size: the far corner is the cell that size reaches, so that
    // the object's cells (what a page shows) hold all of it.
    auto far = [&](xlsRCInfoList* list, int index, int64_t offset, int64_t extent, int unit, int* reached,
                   uint16_t* within) {
        int64_t start = 0;
        m_sheet->getRCSize(list, index, &start);
        const int64_t end = start - list->getHeaderSize() + offset + std::max<int64_t>(extent, 0);
        m_sheet->posToRange(list, static_cast<int32_t>(std::clamp<int64_t>(end, 0, INT32_MAX)), reached, within, unit,
                            true);
    };
    int col2 = 0, row2 = 0;
    far(m_sheet->getColInfos(), from.col, from.colOffset, to.colOffset - from.colOffset, 1024, &col2, &range.m_right);
    far(m_sheet->getRowInfos(), from.row, from.rowOffset, to.rowOffset - from.rowOffset, 256, &row2, &range.m_bottom);
    range.set(from.row, from.col, std::max(from.row, row2), std::max(from.col, col2));
}

void xlsxObjects::AnchorByRect(xlsGRObject* object, const BCOfficeXShapeProperty& property)
{
    xlsPosRange& range = object->getAnchor();
    int col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    const int64_t x = std::max(property.x, 0), y = std::max(property.y, 0);
    const int64_t right = x + std::max(property.cx, 0), bottom = y + std::max(property.cy, 0);
    auto at = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); };
    m_sheet->posToRange(m_sheet->getColInfos(), at(x), &col1, &range.m_left, 1024, true);
    m_sheet->posToRange(m_sheet->getRowInfos(), at(y), &row1, &range.m_top, 256, true);
    m_sheet->posToRange(m_sheet->getColInfos(), at(right), &col2, &range.m_right, 1024, true);
    m_sheet->posToRange(m_sheet->getRowInfos(), at(bottom), &row2, &range.m_bottom, 256, true);
    range.set(row1, col1, row2, col2);
}

xlsGRObject* xlsxObjects::ConvertxlsxObjectToxlsObject(xlsxBook* book, BCOfficeXShape* shape, bool wordArt)
{
    BCOfficeXShapeProperty* property = shape->GetShapeProperty();
    std::unique_ptr<xlsGRObject> object;
    switch (shape->shapeKind) {
        case BCOfficeXShape::kPicture: {
            auto* fill = dynamic_cast<BCOfficeXBlipFillStyle*>(shape->GetShapeBlipFillStyle());
            const int image = fill != nullptr && !fill->relationshipId.empty()
                                  ? book->AddPackageImage(fill->partName.c_str(), fill->relationshipId.c_str())
                                  : -1;
            if (image < 0) {
                return nullptr;  // a picture without its picture shows nothing
            }
            object = std::make_unique<xlsShapePictureFrame>(m_sheet);
            object->getBrush()->setPattern(xlsBrush::kPictureFill);
            object->getBrush()->setImageIndex(image);
            break;
        }
        case BCOfficeXShape::kNormal:
        case BCOfficeXShape::kConnection: {
            if (wordArt) {
                object.reset(xlsPresetShape::createPresetShape(WordArtType(shape), m_sheet));
                break;
            }
            if (property != nullptr && property->customGeometry != nullptr) {
                object = FreeForm(m_sheet, *property->customGeometry);
                break;
            }
            const int type = property != nullptr ? property->GetPresetType() : -1;
            object.reset(type > 0 ? xlsPresetShape::createPresetShape(type, m_sheet) : nullptr);
            break;
        }
        case BCOfficeXShape::kGroup: {
            auto group = std::make_unique<xlsShapeGroup>(m_sheet);
            group->setGroup(true);
            object = std::move(group);
            break;
        }
        case BCOfficeXShape::kGraphicFrame: {
            auto* frame = static_cast<BCOfficeXShapeGraphicFrame*>(shape);
            if (frame->graphicData == nullptr || frame->graphicData->kind != BCOfficeXGraphicData::kChart) {
                return nullptr;  // tables, OLE objects and diagrams are not shown
            }
            // A chart part that cannot be read leaves the frame in its place with an empty chart.
            auto* reference = static_cast<BCOfficeXGraphicChart*>(frame->graphicData.get());
            auto chart = std::make_unique<xlsxShapeChart>(m_sheet, m_package);
            chart->setBook(book);
            chart->setChartID(BString(reference->relationshipId.c_str()));
            chart->ReadXlsxChart(reference->partName.c_str());
            object = std::move(chart);
            break;
        }
        default: return nullptr;
    }
    if (object == nullptr) {
        return nullptr;  // a preset the model has no class of, or a geometry it cannot hold
    }
    object->setBook(book);
    SetShapeProperty(book, object.get(), shape, property, wordArt);
    return object.release();
}

void xlsxObjects::ConvertReadObject(xlsxBook* book)
{
    AddOlePictures();
    int converted = 0;
    for (const std::unique_ptr<xlsxObject>& anchor : m_objects) {
        ++converted;
        if (converted == 3 || converted == 6 || converted == 12 || converted == 24 || converted == 48 ||
            converted == 96 || converted % 100 == 0) {
            FennikThreadYield(Tqcontext);
        }
        BCOfficeXShape* shape = anchor->shape();
        const xlsxObject::Edge& from = anchor->from();
        const xlsxObject::Edge& to = anchor->to();
        // A chart sheet's chart has no size of its own: it is the sheet's one object, over
        // B2:I15 as the sheet shows it.
        const bool sheetsChart =
            m_sheet->isChartSheet() && shape != nullptr && shape->shapeKind == BCOfficeXShape::kGraphicFrame;
        if (shape == nullptr || (!sheetsChart && from.col == to.col && from.row == to.row &&
                                 from.colOffset == to.colOffset && from.rowOffset == to.rowOffset)) {
            continue;
        }
        if (shape->shapeKind == BCOfficeXShape::kGroup && shape->GetShapeProperty() != nullptr) {
            const int32_t turn = shape->GetShapeProperty()->rotation;
            if ((turn >= 45 && turn < 135) || (turn >= 225 && turn < 315)) {
                BCOfficeXShape::SwapPosAndWH(shape->GetShapeProperty());
            }
        }
        shape->SetTransform2D(nullptr);
        xlsGRObject* object = ConvertxlsxObjectToxlsObject(book, shape, false);
        if (object != nullptr) {
            Anchor(object, *anchor);
            if (sheetsChart) {
                constexpr int kFirstRow = 1, kFirstCol = 1, kLastRow = 14, kLastCol = 8;
                object->getAnchor().set(kFirstRow, kFirstCol, kLastRow, kLastCol);
                object->getAnchor().m_left = object->getAnchor().m_top = 0;
                object->getAnchor().m_right = object->getAnchor().m_bottom = 0;
            }
            m_sheet->getObjList()->add(object);
            if (shape->shapeKind == BCOfficeXShape::kGroup) {
                AddMembers(book, object, static_cast<BCOfficeXShapeGroup&>(*shape), 0);
            }
        }
        // WordArt's text is an object of its own over the shape that holds it.
        if (shape->shapeKind == BCOfficeXShape::kNormal && IsWordArt(shape)) {
            if (xlsGRObject* art = ConvertxlsxObjectToxlsObject(book, shape, true)) {
                Anchor(art, *anchor);
                m_sheet->getObjList()->add(art);
            }
        }
    }
    m_objects.clear();
}

void xlsxObjects::AddMembers(xlsxBook* book, xlsGRObject* group, BCOfficeXShapeGroup& shapes, int depth)
{
    for (const std::unique_ptr<BCOfficeXShape>& child : shapes.children) {
        // A WordArt member is its shape and its text's object over it, both in the group.
        const bool wordArt = child->shapeKind == BCOfficeXShape::kNormal && IsWordArt(child.get());
        for (const bool art : {false, true}) {
            if (art && !wordArt) {
                break;
            }
            xlsGRObject* member = ConvertxlsxObjectToxlsObject(book, child.get(), art);
            if (member == nullptr) {
                continue;
            }
            if (const BCOfficeXShapeProperty* property = child->GetShapeProperty()) {
                AnchorByRect(member, *property);
            } else {
                member->getAnchor() = group->getAnchor();
            }
            m_sheet->getObjList()->add(member);
            group->addChild(member);
            if (child->shapeKind == BCOfficeXShape::kGroup && depth < kFennikOfficeXGroupDepth) {
                AddMembers(book, member, static_cast<BCOfficeXShapeGroup&>(*child), depth + 1);
            }
        }
    }
}
