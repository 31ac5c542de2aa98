// A part's shape tree: the DrawingML shapes of `spTree` in document order, each the handler
// of its own children; the layout's shapes first, then the slide's.
#include <algorithm>

#include "ooxml/drawingml_graphic_frame.h"
#include "ooxml/drawingml_nonvisual.h"
#include "ooxml/xml_boolean.h"
#include "pptx/pptx_slide_importers.h"
#include "pptx_reading.h"

namespace {

using pptx_read::HandChildrenTo;
using pptx_read::Named;
using pptx_read::Skip;

// The application properties (`nvPr`) of the kinds that have them; null otherwise.
const BCOfficeXNonVisualProperties* ApplicationPropertiesOf(BCOfficeXShape* shape)
{
    const BCOfficeXNonVisualBlock* block = nullptr;
    switch (shape->shapeKind) {
        case BCOfficeXShape::kNormal: block = static_cast<BCOfficeXShapeNormal*>(shape)->nonVisual; break;
        case BCOfficeXShape::kPicture: block = static_cast<BCOfficeXShapePic*>(shape)->nonVisual.get(); break;
        case BCOfficeXShape::kGraphicFrame:
            block = static_cast<BCOfficeXShapeGraphicFrame*>(shape)->nonVisual.get();
            break;
        case BCOfficeXShape::kGroup: block = static_cast<BCOfficeXShapeGroup*>(shape)->nonVisual.get(); break;
        default: break;
    }
    return block != nullptr ? block->applicationProperties.get() : nullptr;
}

// The face the page draws a diagram's text with: its master theme's minor Latin face, as the
// page's runs resolve "+mn-lt"; empty without one.
BString DiagramTextFace(const QbSlideX& slide)
{
    BString face("+mn-lt");
    CheckFontName(face, PptxPageThemeFonts(slide));
    return face;
}

}  // namespace

FennikSlideXShapeImporter::FennikSlideXShapeImporter(QbSlideX* s) : slide(s) {}

FennikSlideXShapeImporter::~FennikSlideXShapeImporter() = default;

int FennikSlideXShapeImporter::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    FennikPackage* package = &slide->manager->package;
    std::unique_ptr<BCOfficeXShape> shape;
    if (Named(info, "sp")) {
        auto normal = std::make_unique<BCOfficeXShapeNormal>(package);
        normal->useBgFill = ooxml_read::Flag(info, "useBgFill", 0);
        shape = std::move(normal);
    } else if (Named(info, "pic")) {
        shape = std::make_unique<BCOfficeXShapePic>(package);
    } else if (Named(info, "graphicFrame")) {
        auto frame = std::make_unique<BCOfficeXShapeGraphicFrame>(package);
        frame->diagramTextFace = DiagramTextFace(*slide);
        shape = std::move(frame);
    } else if (Named(info, "cxnSp")) {
        shape = std::make_unique<BCOfficeXShapeConnection>(package);
    } else if (Named(info, "grpSp")) {
        auto group = std::make_unique<BCOfficeXShapeGroup>(package);
        group->diagramTextFace = DiagramTextFace(*slide);
        shape = std::move(group);
    } else if (Named(info, "grpSpPr")) {
        groupProperties = std::make_unique<BCOfficeXShapeProperty>(package);
        return HandChildrenTo(info, groupProperties.get());
    } else if (Named(info, "AlternateContent") || Named(info, "Fallback")) {
        // What a reader without the extension shows: the fallback's shapes.
        return 1;
    } else {
        return Skip(info);
    }
    PptxCollectedShape collected;
    collected.shape = shape.get();
    collected.owned = std::move(shape);
    collected.fromLayout = slide->readingLayout;
    shapes.push_back(std::move(collected));
    return HandChildrenTo(info, shapes.back().shape);
}

void FennikSlideXShapeImporter::ApplyTransforms()
{
    for (PptxCollectedShape& collected : shapes) {
        if (collected.transformDone != 0) {
            continue;
        }
        collected.shape->SetTransform2D(nullptr);
        collected.transformDone = 1;
    }
}

void FennikSlideXShapeImporter::SavePlaceHolderShapes(PptxSlidePersistEntry& entry)
{
    std::vector<std::unique_ptr<BCOfficeXShape>> placeholders;
    for (PptxCollectedShape& collected : shapes) {
        if (collected.owned != nullptr && collected.shape->IsPlaceHolder() != 0) {
            placeholders.push_back(std::move(collected.owned));
        }
    }
    entry.TakePlaceHolders(std::move(placeholders));
}

void FennikSlideXShapeImporter::SaveMasterUserDrawnShapes(std::vector<int32_t>& positions) const
{
    for (size_t i = 0; i < shapes.size(); ++i) {
        const BCOfficeXNonVisualProperties* properties = ApplicationPropertiesOf(shapes[i].shape);
        if (properties != nullptr && properties->userDrawn != 0) {
            positions.push_back(static_cast<int32_t>(i));
        }
    }
}
