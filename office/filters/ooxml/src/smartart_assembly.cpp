// A SmartArt diagram read from its four parts and assembled into ordinary shapes: the
// background, then one shape per visible presentation point with its geometry, fill, line,
// style and text, in the drawing order the z-order rule gives.
#include <algorithm>

#include "ooxml/drawingml_graphic_frame.h"
#include "ooxml/drawingml_nonvisual.h"
#include "ooxml/smartart_data_model.h"
#include "ooxml/smartart_layout.h"
#include "ooxml/smartart_style.h"
#include "opc/fennik_package.h"
#include "ooxml_reading.h"

namespace {

// The key of a shape bound to the document point with no offset of its own: it goes first.
constexpr int32_t kDocumentKey = -90000;

// What one presentation point brings to the assembly.
struct PointContext {
    BCOfficeXDMPresPoint* point;
    BCOfficeXDMPoint* bound;
    BCOfficeXDMPresFrame* frame;
    BCOfficeXShapeNode* shapeNode;
    BCOfficeXStyleLabel* label;
    bool textNode;
};

const BCOfficeXColorList* ListOf(const BCOfficeXStyleLabel* label, BCOfficeXStyleLabel::List which)
{
    return label != nullptr ? label->lists[which].get() : nullptr;
}

BCOfficeXLineStyle* NoLine(FennikPackage* package)
{
    auto* line = new BCOfficeXLineStyle(package);
    line->noFill = 1;
    return line;
}

// Whether the style's `lnRef` has `idx` 0: the line is then not drawn.
bool LineIndexZero(const BCOfficeXShapeStyle* style)
{
    if (style == nullptr) {
        return false;
    }
    for (const auto& reference : style->references) {
        if (reference->kind == kSpStyleRefLine && reference->idx == 0) {
            return true;
        }
    }
    return false;
}

// Step 7: the fill and line of the shape.
void AssembleFillAndLine(const PointContext& c, BCOfficeXShapeProperty& properties, const BCOfficeXShapeStyle* style,
                         FennikPackage* package)
{
    if (c.shapeNode->hideGeom) {
        properties.noFill = 1;
        properties.line = NoLine(package);
        return;
    }
    const BCOfficeXShapeProperty* own = c.point->shapeProperty.get();
    const BCOfficeXShapeProperty* boundProperties = c.bound->shapeProperty.get();
    if (own != nullptr) {
        if (own->noFill != 0) {
            properties.noFill = 1;
        } else if (own->fill != nullptr) {
            properties.fill = own->fill;
            properties.ownership |= BCOfficeXShapeProperty::kSharedFill;
        } else if (c.textNode && boundProperties != nullptr && boundProperties->fill != nullptr) {
            properties.fill = boundProperties->fill;
            properties.ownership |= BCOfficeXShapeProperty::kSharedFill;
        }
        BCOfficeXLineStyle* line = own->line;
        if (line == nullptr && c.textNode && boundProperties != nullptr) {
            line = boundProperties->line;
        }
        if (line != nullptr) {
            properties.line = line;
            properties.ownership |= BCOfficeXShapeProperty::kSharedLine;
        }
    }
    if (properties.fill == nullptr && properties.noFill == 0) {
        if (const BCOfficeXColorList* fills = ListOf(c.label, BCOfficeXStyleLabel::kFill)) {
            const bool boundNoFill = boundProperties != nullptr && boundProperties->noFill != 0;
            if ((c.point->flags & BCOfficeXDMPresPoint::kNoLabelFill) != 0 || boundNoFill) {
                properties.noFill = 1;
            } else {
                properties.fill = OfficeX_MakeSolidFillStype(*fills, package).release();
                properties.ownership &= static_cast<uint8_t>(~BCOfficeXShapeProperty::kSharedFill);
            }
        }
    }
    if (properties.line == nullptr) {
        if (const BCOfficeXColorList* lines = ListOf(c.label, BCOfficeXStyleLabel::kLine)) {
            auto* line = new BCOfficeXLineStyle(package);
            if (LineIndexZero(style)) {
                line->noFill = 1;
            } else {
                line->fill = OfficeX_MakeSolidFillStype(*lines, package);
            }
            properties.line = line;
            properties.ownership &= static_cast<uint8_t>(~BCOfficeXShapeProperty::kSharedLine);
        }
    }
}

// Step 8: the text of a text node, with the frame's text defaults.
void AssembleText(const PointContext& c, BCOfficeXShapeNormal& shape, bool frameHasNonVisual, FennikPackage* package)
{
    if (c.bound->text != nullptr && (c.point->flags & BCOfficeXDMPresPoint::kNoOwnText) == 0) {
        shape.textBody = c.bound->text;
        c.bound->text = nullptr;
    }
    if (frameHasNonVisual) {
        shape.flags[0] |= 1 << 1;
    }
    BCOfficeXShapeText* text = shape.textBody;
    if (text == nullptr) {
        return;
    }
    const BCOfficeXDMPresFrame& frame = *c.frame;
    if (text->bodyPr == nullptr) {
        text->bodyPr = std::make_unique<BCOfficeXTextBodyProp>(package);
    }
    BCOfficeXTextBodyProp& body = *text->bodyPr;
    if ((frame.textFlags & BCOfficeXDMPresFrame::kDefaultAnchor) != 0) {
        body.anchor = body.anchor == 0 ? frame.anchor : body.anchor;
        body.anchorCtr = body.anchorCtr == 255 ? frame.anchorCentre : body.anchorCtr;
    }
    if ((frame.textFlags & BCOfficeXDMPresFrame::kDefaultFont) != 0 && body.tIns == 72) {
        body.lIns = frame.insets[0];
        body.tIns = frame.insets[1];
        body.rIns = frame.insets[2];
        body.bIns = frame.insets[3];
    }
    const BCOfficeXColorList* textFills = ListOf(c.label, BCOfficeXStyleLabel::kTextFill);
    BCOfficeXFillStyle* sharedRunFill = nullptr;
    for (auto& paragraph : text->paragraphs) {
        if (paragraph->pPr == nullptr) {
            paragraph->pPr = std::make_unique<BCOfficeXParagraphStyle>(package);
        }
        BCOfficeXParagraphStyle& style = *paragraph->pPr;
        if ((frame.textFlags & BCOfficeXDMPresFrame::kDefaultAlignment) != 0 && style.algn == 0) {
            style.algn = frame.alignment;
        }
        if ((frame.textFlags & BCOfficeXDMPresFrame::kDefaultBullet) != 0 && style.bullet == nullptr) {
            style.bullet = new OfficeXBullet(package, OfficeXBullet::kCharacter);
            style.bullet->character = 0x2022;
            style.flags &= static_cast<uint8_t>(~BCOfficeXParagraphStyle::kSharedBullet);
        }
        for (auto& run : paragraph->runs) {
            if (run->rPr == nullptr) {
                run->rPr = std::make_unique<BCOfficeXTextRunProp>(package);
            }
            BCOfficeXTextRunProp& properties = *run->rPr;
            if ((frame.textFlags & BCOfficeXDMPresFrame::kDefaultFont) != 0 && properties.size == -1) {
                properties.size = frame.fontSize;
            }
            if (textFills != nullptr && properties.fill == nullptr) {
                if (sharedRunFill == nullptr) {
                    sharedRunFill = OfficeX_MakeSolidFillStype(*textFills, package).release();
                    properties.ReplaceFill(sharedRunFill);
                    properties.flags &= static_cast<uint8_t>(~BCOfficeXTextRunProp::kSharedFill);
                } else {
                    properties.ReplaceFill(sharedRunFill);
                    properties.flags |= BCOfficeXTextRunProp::kSharedFill;
                }
            }
        }
    }
}

// Steps 10 to 13: box, geometry, rotation and flips.
void AssembleBox(const PointContext& c, BCOfficeXShapeProperty& properties)
{
    const BCOfficeXDMPresPoint& point = *c.point;
    properties.x = point.x;
    properties.y = point.y;
    properties.cx = point.hasExtent ? point.cx : c.frame->cx;
    properties.cy = point.hasExtent ? point.cy : c.frame->cy;
    properties.preset = std::make_unique<BCPresetShape>(c.shapeNode->type);
    properties.SetAdjustment(c.shapeNode->adjustments);
    if ((point.flags & BCOfficeXDMPresPoint::kOwnAngle) != 0) {
        // The layout's turn of the placed box (a connector towards its neighbours, a node
        // along a cycle's path): the box is the unturned one, so the whole shape turns. As a
        // text rotation, which no drawing reads, the turn was lost.
        properties.rotation = ((point.angle % 360) + 360) % 360;
    } else if (const int32_t turn = ooxml_read::Truncated(c.shapeNode->rot) % 360) {
        const int32_t degrees = turn < 0 ? turn + 360 : turn;
        if ((c.frame->textFlags & BCOfficeXDMPresFrame::kDefaultTextRotation) != 0) {
            properties.textRotation = degrees;
        } else {
            properties.rotation = degrees;
        }
        BCOfficeXGraphicDiagram::RotateBox(properties.x, properties.y, properties.cx, properties.cy, degrees);
    }
    if ((point.flags & BCOfficeXDMPresPoint::kFlipHorizontal) != 0) {
        properties.flipH = 1;
    }
    if ((point.flags & BCOfficeXDMPresPoint::kFlipVertical) != 0) {
        properties.flipV = 1;
    }
}

// Step 14 with the z-order flag: ascending keys, equal keys in arrival order.
void InsertOrdered(std::vector<_tagDMSHAPE_ZODER>& ordered, int32_t key, bool onDocument, BCOfficeXShape* shape)
{
    for (auto entry = ordered.begin(); entry != ordered.end(); ++entry) {
        if (key < 0 && key != kDocumentKey && entry->key == kDocumentKey && onDocument) {
            // Held to 32 bits: the lowest keys from a file tie rather than wrap to the top.
            ordered.insert(entry, {static_cast<int32_t>(std::max<int64_t>(int64_t{key} - 90000, INT32_MIN)), shape});
            return;
        }
        if (entry->key > key) {
            ordered.insert(entry, {key, shape});
            return;
        }
    }
    ordered.push_back({key, shape});
}

}  // namespace

bool BCOfficeXGraphicDiagram::ReadData(const char* partName)
{
    if (dataModel == nullptr || layout == nullptr || quickStyle == nullptr || colors == nullptr || package == nullptr) {
        return false;
    }
    struct PartRead {
        TqCallbackBase* importer;
        const char* type;
        const std::string& id;
    };
    const PartRead reads[] = {{dataModel.get(), "diagramData", dataId},
                              {layout.get(), "diagramLayout", layoutId},
                              {quickStyle.get(), "diagramQuickStyle", quickStyleId},
                              {colors.get(), "diagramColors", colorsId}};
    for (const PartRead& read : reads) {
        const tagCallbackParam param = {read.importer, 0, 0};
        if (package->ReadDiagramData(&param, partName, read.type, read.id.c_str()) == 0) {
            return false;
        }
    }
    MakeDiagramPro();
    return true;
}

int BCOfficeXGraphicDiagram::MakeDiagramPro()
{
    shapes.clear();
    if (layout->MakeLayout() == 0) {
        return 0;
    }
    const bool frameHasNonVisual = frame != nullptr && frame->nonVisual != nullptr;
    bool backgroundDone = false;
    std::vector<_tagDMSHAPE_ZODER> ordered;
    for (const auto& presPoint : dataModel->presPoints) {
        PointContext c{presPoint.get(), presPoint->Associated(), nullptr, nullptr, nullptr, false};
        const BCOfficeXPropertySet* set = c.point->propertySet.get();
        if (c.bound == nullptr || set == nullptr) {
            continue;
        }
        c.frame = dataModel->GetPresFrame(set->presName);
        const BCOfficeXLayoutNode* node = c.frame != nullptr ? c.frame->layoutNode : nullptr;
        c.textNode =
            node != nullptr && node->algorithm != nullptr && node->algorithm->type == smartart_algorithm::kText;
        const bool onDocument = c.bound->ptType == smartart_point::kDocument;
        if (onDocument && !backgroundDone) {
            backgroundDone = true;
            if (dataModel->background != nullptr) {
                auto background = std::make_unique<BCOfficeXShapeNormal>(package);
                background->properties = std::move(dataModel->background);
                background->properties->x = dataModel->x;
                background->properties->y = dataModel->y;
                background->properties->cx = dataModel->cx;
                background->properties->cy = dataModel->cy;
                background->properties->preset = std::make_unique<BCPresetShape>(1);
                shapes.push_back(std::move(background));
            }
            continue;
        }
        c.shapeNode = c.frame != nullptr ? c.frame->GetShapeNode(*c.point) : nullptr;
        if ((set->presStyleCnt == 0 && !c.textNode) || c.shapeNode == nullptr || node == nullptr ||
            (c.shapeNode->hideGeom && !c.textNode) || c.shapeNode->type == -1) {
            continue;
        }
        c.label = quickStyle->GetStryleLabelByIndex(set->presStyleLbl);

        auto shape = std::make_unique<BCOfficeXShapeNormal>(package);
        if (c.bound->propertySet != nullptr && c.bound->propertySet->style != nullptr) {
            shape->style = c.bound->propertySet->style.release();
        } else if (c.label != nullptr && c.label->style != nullptr) {
            shape->style = c.label->style.get();
            shape->ownership |= BCOfficeXShapeNormal::kSharedStyle;
        }
        shape->properties = std::make_unique<BCOfficeXShapeProperty>(package);
        AssembleFillAndLine(c, *shape->properties, shape->style, package);
        if (c.textNode) {
            AssembleText(c, *shape, frameHasNonVisual, package);
        }
        if (shape->properties->line != nullptr && (c.frame->hasHeadEnd || c.frame->hasTailEnd)) {
            shape->properties->line->headEnd = c.frame->hasHeadEnd ? &c.frame->headEnd : nullptr;
            shape->properties->line->tailEnd = c.frame->hasTailEnd ? &c.frame->tailEnd : nullptr;
            shape->properties->line->flags |= BCOfficeXLineStyle::kSharedEnds;
        }
        AssembleBox(c, *shape->properties);

        if (dataModel->zOrder) {
            int32_t key = c.shapeNode->zOrderOff;
            if (key == 0 && onDocument) {
                key = kDocumentKey;
            }
            InsertOrdered(ordered, key, onDocument, shape.release());
        } else if ((c.point->flags & BCOfficeXDMPresPoint::kDrawBehind) != 0 && !shapes.empty()) {
            shapes.insert(shapes.begin() + 1, std::move(shape));
        } else {
            shapes.push_back(std::move(shape));
        }
    }
    for (const _tagDMSHAPE_ZODER& entry : ordered) {
        shapes.emplace_back(entry.shape);
    }
    return 1;
}
