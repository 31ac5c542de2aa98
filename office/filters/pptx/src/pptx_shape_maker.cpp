#include "pptx/pptx_shape_maker.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "ooxml/drawingml_graphic_frame.h"
#include "ooxml/drawingml_nonvisual.h"
#include "ooxml/drawingml_text_body.h"
#include "ooxml/drawingml_text_run.h"
#include "images/image_types.h"
#include "ooxml/package_charts.h"
#include "ooxml/vml_drawing.h"
#include "opc/utf8_text.h"
#include "pptx/pptx_importer.h"
#include "pptx/pptx_slide_importers.h"

namespace {

// Shape types of the slide model.
constexpr ShapeType kRectangleShape = 1;
constexpr ShapeType kPictureShape = 75;
constexpr ShapeType kTextBoxShape = 202;
constexpr ShapeType kFreeFormShape = 206;
constexpr ShapeType kFirstConnector = 32;
constexpr ShapeType kLastConnector = 40;

// Placeholder types that make a text box even when empty: chart, clipArt, dgm, media, pic
// and tbl.
bool KeepsEmptyPlaceholder(int type)
{
    return type == 2 || type == 3 || type == 5 || type == 9 || type == 11 || type == 15;
}

// A new shape of the type made the slide's current shape; null when none could be made.
QbShapeX* NewShape(QbSlideX& slide, ShapeType type)
{
    if (slide.getNewShape(slide.shapes, type) == 0) {
        return nullptr;
    }
    return static_cast<QbShapeX*>(slide.currentShape);
}

const BCOfficeXNonVisualBlock* NonVisualBlockOf(BCOfficeXShape& shape)
{
    switch (shape.shapeKind) {
        case BCOfficeXShape::kNormal: return static_cast<BCOfficeXShapeNormal&>(shape).nonVisual;
        case BCOfficeXShape::kPicture: return static_cast<BCOfficeXShapePic&>(shape).nonVisual.get();
        case BCOfficeXShape::kGraphicFrame: return static_cast<BCOfficeXShapeGraphicFrame&>(shape).nonVisual.get();
        case BCOfficeXShape::kGroup: return static_cast<BCOfficeXShapeGroup&>(shape).nonVisual.get();
        default: return nullptr;
    }
}

const BCOfficeXNonVisualDrawingProperties* DrawingPropertiesOf(BCOfficeXShape& shape)
{
    const BCOfficeXNonVisualBlock* block = NonVisualBlockOf(shape);
    return block != nullptr ? block->drawingProperties.get() : nullptr;
}

// The click hyperlink and the id of the shape's non-visual block (the id not while the shape
// is made again).
void SetIdAndHyperlink(QbShape& made, BCOfficeXShape& shape, bool redo)
{
    const BCOfficeXNonVisualDrawingProperties* drawing = DrawingPropertiesOf(shape);
    if (drawing == nullptr) {
        return;
    }
    if (const auto* link = dynamic_cast<const BCOfficeXhlinkClick*>(drawing->hlinkClick.get());
        link != nullptr && !link->target.isEmpty()) {
        made.setHyperlink(link->target);
    }
    if (!redo) {
        made.shapeId = static_cast<uint32_t>(drawing->id);
    }
}

// The shape at the DrawingML shape's position and size.
void PlaceAtPosition(QbShape& made, BCOfficeXShape& shape)
{
    BPoint point;
    BSize size;
    shape.GetPosInfo(point, size);
    PptxSetBox(made, point.x, point.y, size.width, size.height);
}

// A graphic frame's shape where the frame's transform puts it, else at its position.
void AnchorFrame(QbShapeX& made, BCOfficeXShape& shape)
{
    if (const BCOfficeXShapeProperty* property = shape.GetShapeProperty()) {
        made.SetClientAnchor(property);
    } else {
        PlaceAtPosition(made, shape);
    }
}

// The theme a page's charts take their colours from: the page's entry's (a master's own),
// else its master's.
const void* ThemeOf(const QbSlideX& slide)
{
    if (const PptxSlidePersistEntry* entry = slide.Entry(); entry != nullptr && entry->theme != nullptr) {
        return entry->theme.get();
    }
    const PptxSlidePersistEntry* master = slide.MasterEntry();
    return master != nullptr ? master->theme.get() : nullptr;
}

// A master's title, body and other content placeholders are what the slides' own inherit
// from: kept for the editor's master page, never drawn under a slide (its date, footer, header
// and slide number follow the presentation's header and footer flags instead).
bool OnlyInheritedFrom(const QbSlideX& slide, BCOfficeXShape& shape)
{
    int type = 0;
    int size = 0;
    int index = 0;
    if (slide.kind != QbSlideX::Kind::kMaster || shape.GetPlaceHolderInfo(type, size, index) == 0) {
        return false;
    }
    return type != kPlaceHolderDt && type != kPlaceHolderFtr && type != kPlaceHolderHdr && type != kPlaceHolderSldNum;
}

bool NeedsPlaceholderAnchor(QbShapeX& made, BCOfficeXShape& shape)
{
    return shape.IsPlaceHolder() != 0 && made.NeedToSetAnchor();
}

QbShape* MakeNormalShape(QbSlideX& slide, BCOfficeXShapeNormal& shape, bool& setProperties)
{
    const BCOfficeXShapeProperty* property = shape.GetShapeProperty();
    if (property != nullptr && property->preset != nullptr) {
        const int16_t preset = property->GetPresetType();
        if (preset < 0) {
            setProperties = false;
            return MakeInvalidQShape(slide, shape);
        }
        return NewShape(slide, preset);
    }
    if (property != nullptr && property->customGeometry != nullptr) {
        return NewShape(slide, kFreeFormShape);
    }
    int type = 0;
    int size = 0;
    int index = 0;
    const bool placeholder = shape.GetPlaceHolderInfo(type, size, index) != 0;
    const BCOfficeXShapeText* text = shape.GetShapeText();
    if ((text != nullptr && !text->paragraphs.empty()) || (placeholder && KeepsEmptyPlaceholder(type))) {
        return NewShape(slide, kTextBoxShape);
    }
    return nullptr;
}

QbShape* MakeFrameShape(QbSlideX& slide, BCOfficeXShapeGraphicFrame& frame)
{
    QbShape* made = nullptr;
    if (frame.graphicData != nullptr) {
        switch (frame.graphicData->kind) {
            case BCOfficeXGraphicData::kChart: made = MakeChartToQShape(slide, frame); break;
            case BCOfficeXGraphicData::kTable: made = MakeTableToQShape(slide, frame); break;
            case BCOfficeXGraphicData::kOle: made = MakeOleToQShape(slide, frame); break;
            case BCOfficeXGraphicData::kDiagram: made = MakeDiagramToQShape(slide, frame); break;
            default: break;
        }
    }
    return made != nullptr ? made : MakeInvalidQShape(slide, frame);
}

// Makes and sets one shape (of the slide or a group) until it needs no second pass; the
// shape made, or null.
PptxMadeShape MakeAndSet(QbSlideX& slide, BCOfficeXShape& source, char groupFlag)
{
    for (int pass = 0; pass < 2; ++pass) {
        PptxMadeShape made = FennikOfficeXMakeQShape(slide, source, groupFlag);
        if (made.shape == nullptr || !made.setProperties) {
            return made;
        }
        bool redo = pass > 0;
        const bool wasRedo = redo;
        SetShapeProperty(slide, *made.shape, source, redo);
        if (!redo || wasRedo || QbGroup::AsGroup(made.shape) != nullptr) {
            made.setProperties = false;
            return made;
        }
        // The text step asks for the shape again: the one made goes.
        const uint32_t last = slide.shapes.count();
        if (last > 0 && slide.shapes.at(last - 1) == made.shape) {
            delete made.shape;
            slide.shapes.resize(last - 1);
            slide.currentShape = nullptr;
        }
    }
    return PptxMadeShape{};
}

void PlaceGroup(QbGroup* group)
{
    QbGroup root(1);
    if (root.AddChild(group) == 0) {
        delete group;
        return;
    }
    root.PlaceChildren();
    if (group->shapeType < kFirstConnector || group->shapeType > kLastConnector) {
        root.makeUnitShapes();
    }
}

// Whether the shape at `position` of a master's tree says `userDrawn` (only masters list any).
bool ListedUserDrawn(const QbSlideX& slide, size_t position)
{
    const std::vector<int32_t>& listed = slide.masterUserDrawn;
    return std::find(listed.begin(), listed.end(), static_cast<int32_t>(position)) != listed.end();
}

// Where a shape of the tree came from, on every slide-model shape made of it: a group's
// members and a table's cells and lines stand in the slide's list as shapes of their own.
void MarkShapesFrom(QbSlideX& slide, uint32_t first, const PptxCollectedShape& collected, bool userDrawn)
{
    for (uint32_t i = first; i < slide.shapes.count(); ++i) {
        if (QbShape* shape = slide.shapes.at(i)) {
            shape->fromLayout = collected.fromLayout;
            shape->userDrawn = userDrawn ? 1 : shape->userDrawn;
        }
    }
}

}  // namespace

void MakeShapes(QbSlideX& slide, FennikSlideXShapeImporter& tree)
{
    for (size_t position = 0; position < tree.shapes.size(); ++position) {
        const PptxCollectedShape& collected = tree.shapes[position];
        if (collected.shape == nullptr || (collected.fromLayout != 0 && slide.showMasterSp == 0)) {
            continue;
        }
        // A layout's placeholders are what the slide's own inherit from, never drawn on it.
        if (collected.fromLayout != 0 && collected.shape->IsPlaceHolder() != 0) {
            continue;
        }
        const uint32_t first = slide.shapes.count();
        const PptxMadeShape made = MakeAndSet(slide, *collected.shape, 0);
        if (QbGroup* group = QbGroup::AsGroup(made.shape)) {
            bool redo = false;
            MakeGroupChild(slide, *group, static_cast<BCOfficeXShapeGroup&>(*collected.shape), redo);
            PlaceGroup(group);
        }
        MarkShapesFrom(slide, first, collected, ListedUserDrawn(slide, position));
    }
    for (uint32_t i = 0; i < slide.shapes.count(); ++i) {
        slide.shapes.at(i)->FixRotatePos();
    }
}

PptxMadeShape FennikOfficeXMakeQShape(QbSlideX& slide, BCOfficeXShape& shape, char groupFlag)
{
    PptxMadeShape made;
    made.setProperties = true;
    switch (shape.shapeKind) {
        case BCOfficeXShape::kNormal:
            made.shape = MakeNormalShape(slide, static_cast<BCOfficeXShapeNormal&>(shape), made.setProperties);
            break;
        case BCOfficeXShape::kPicture: made.shape = NewShape(slide, kPictureShape); break;
        case BCOfficeXShape::kGraphicFrame:
            MakeFrameShape(slide, static_cast<BCOfficeXShapeGraphicFrame&>(shape));
            made.setProperties = false;
            break;
        case BCOfficeXShape::kConnection: {
            const BCOfficeXShapeProperty* property = shape.GetShapeProperty();
            const int16_t preset = property != nullptr ? property->GetPresetType() : -1;
            made.shape = preset > 0 ? NewShape(slide, preset) : nullptr;
            break;
        }
        case BCOfficeXShape::kGroup: {
            auto* group = new QbGroup(groupFlag);
            group->ooxml = 1;
            made.shape = group;
            break;
        }
        default: break;
    }
    if (made.shape == nullptr) {
        made.setProperties = false;
    }
    return made;
}

void SetShapeProperty(QbSlideX& slide, QbShape& made, BCOfficeXShape& shape, bool& redo)
{
    BCOfficeXShapeProperty* property = shape.GetShapeProperty();
    if (shape.shapeKind == BCOfficeXShape::kGroup) {
        PptxSetAnchor(made, property);
        made.shapeFlags |= QbShape::kFlagGroup;
        return;
    }
    auto* own = dynamic_cast<QbShapeX*>(&made);
    if (own == nullptr) {
        return;
    }
    switch (shape.shapeKind) {
        case BCOfficeXShape::kNormal: {
            own->SetClientAnchor(property);
            if (NeedsPlaceholderAnchor(*own, shape)) {
                own->SetPlaceHolderAnchor(&slide, &shape);
            }
            auto& normal = static_cast<BCOfficeXShapeNormal&>(shape);
            if (normal.GetShapeText() != nullptr || normal.nonVisual != nullptr) {
                own->SetClentTextBox(&slide, &normal, redo);
            }
            own->ApplyAttributes(&slide, &shape, 1);
            own->SetOfficeXShadow(&slide, &shape);
            break;
        }
        case BCOfficeXShape::kPicture:
            own->SetClientAnchor(property);
            if (NeedsPlaceholderAnchor(*own, shape)) {
                own->SetPlaceHolderAnchor(&slide, &shape);
            }
            own->SetPictureAttribute(&slide, &shape);
            own->ApplyAttributes(&slide, &shape, 1);
            own->SetOfficeXShadow(&slide, &shape);
            break;
        case BCOfficeXShape::kConnection:
            own->SetClientAnchor(property);
            own->ApplyAttributes(&slide, &shape, 1);
            break;
        default: break;
    }
    SetIdAndHyperlink(made, shape, redo);
    if (shape.IsHidden() != 0 || OnlyInheritedFrom(slide, shape)) {
        made.visible = 0;
    }
}

void MakeGroupChild(QbSlideX& slide, QbGroup& group, BCOfficeXShapeGroup& source, bool& redo)
{
    if (source.properties != nullptr) {
        if (QbShapeX* frame = NewShape(slide, kRectangleShape)) {
            PptxSetAnchor(*frame, source.properties.get());
            frame->shapeFlags |= QbShape::kFlagGroup;
            if (const BCOfficeXNonVisualDrawingProperties* drawing = DrawingPropertiesOf(source)) {
                frame->shapeId = static_cast<uint32_t>(drawing->id);
            }
            if (const BCOfficeXNonVisualBlock* block = NonVisualBlockOf(source);
                block != nullptr && block->applicationProperties != nullptr) {
                frame->userDrawn = block->applicationProperties->userDrawn;
            }
            group.AddChild(frame);
        }
    }
    for (const auto& child : source.children) {
        if (child == nullptr) {
            continue;
        }
        const PptxMadeShape made = MakeAndSet(slide, *child, 0);
        if (made.shape == nullptr) {
            continue;
        }
        made.shape->parent = &group;
        QbGroup* nested = QbGroup::AsGroup(made.shape);
        if (group.AddChild(made.shape) == 0) {
            delete nested;
            continue;
        }
        if (nested != nullptr) {
            MakeGroupChild(slide, *nested, static_cast<BCOfficeXShapeGroup&>(*child), redo);
        }
    }
}

QbShape* MakeInvalidQShape(QbSlideX& slide, BCOfficeXShape& shape)
{
    QbShapeX* made = NewShape(slide, kRectangleShape);
    if (made == nullptr) {
        return nullptr;
    }
    AnchorFrame(*made, shape);
    made->setFillStyle(384, 0);
    made->setFillStyle(385, kFennikOfficeXGraphicPlaceholderColor);
    return made;
}

QbShape* MakeChartToQShape(QbSlideX& slide, BCOfficeXShapeGraphicFrame& frame)
{
    auto* chart = static_cast<BCOfficeXGraphicChart*>(frame.graphicData.get());
    if (chart == nullptr || slide.manager == nullptr || chart->relationshipId.empty()) {
        return nullptr;
    }
    // A chart whose relationship or part is missing keeps the frame's placeholder.
    FennikPackage& package = slide.manager->package;
    const std::string target =
        package.RelationTargetEntry(chart->partName.c_str(), "chart", chart->relationshipId.c_str());
    if (target.empty() || package.IsExistPart(target.c_str()) == 0) {
        return nullptr;
    }
    QbShapeX* made = NewShape(slide, kPictureShape);
    if (made == nullptr) {
        return nullptr;
    }
    AnchorFrame(*made, frame);
    auto picture = std::make_unique<QbPicture>();
    picture->loader =
        slide.manager->pictures.GetChartLoader(chart->partName.c_str(), chart->relationshipId.c_str(), ThemeOf(slide));
    picture->kind = kImageChart;
    delete made->picture;
    made->picture = picture.release();
    return made;
}

QbShape* MakeDiagramToQShape(QbSlideX& slide, BCOfficeXShapeGraphicFrame& frame)
{
    // The diagram's shapes are ordinary shapes in the slide's twips, drawn in their order; a
    // diagram without shapes (its layout refused) keeps the frame's placeholder.
    auto* diagram = static_cast<BCOfficeXGraphicDiagram*>(frame.graphicData.get());
    QbShape* last = nullptr;
    for (const auto& shape : diagram->shapes) {
        if (const PptxMadeShape made = MakeAndSet(slide, *shape, 0); made.shape != nullptr) {
            last = made.shape;
        }
    }
    return last;
}

QbShape* MakeOleToQShape(QbSlideX& slide, BCOfficeXShapeGraphicFrame& frame)
{
    auto* ole = static_cast<BCOfficeXGraphicOle*>(frame.graphicData.get());
    if (ole == nullptr || slide.manager == nullptr || ole->partName.empty() || ole->shapeId.empty()) {
        return nullptr;
    }
    // The preview is the legacy drawing's shape of the object's id.
    const std::string vmlPart = Utf8Of(slide.manager->package.GetVMLTargetPartName(ole->partName.c_str()));
    FennikVMLImporter preview(&slide.manager->package, ole->shapeId);
    if (vmlPart.empty() || !preview.Read(vmlPart.c_str())) {
        return nullptr;
    }
    QbShapeX* made = NewShape(slide, kPictureShape);
    if (made == nullptr || preview.imageRelationshipId.empty()) {
        return made;
    }
    PlaceAtPosition(*made, frame);
    tagIMG_INFO_X info;
    char* bytes = slide.manager->ReadBlip(vmlPart.c_str(), preview.imageRelationshipId.c_str(), &info);
    if (bytes != nullptr) {
        auto picture = std::make_unique<QbPicture>();
        picture->raw = reinterpret_cast<uint8_t*>(bytes);
        picture->rawSize = info.dataSize > 0 ? static_cast<uint32_t>(info.dataSize) : 0;
        picture->size = picture->rawSize;
        picture->kind = info.type;
        delete made->picture;
        made->picture = picture.release();
    }
    return made;
}
