// Drawings of the editable document as VML shapes: each anchored drawing frame translated
// into the VML shape model and written into its run's "w:pict". Pictures, text boxes and
// WordArt are not carried yet: a frame the model does not take is left out.
#include <memory>
#include <string>

#include "docx/docx_writer.h"
#include "docx/vml_shape_writer.h"
#include "docx_write_elements.h"
#include "ebase/tq_units.h"
#include "opc/xml_writer.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/pen_obj.h"

namespace {

constexpr uint32_t kNoColour = 0xFFFFFFFF;
constexpr int32_t kTwipsPerPoint = 20;
// Pens up to this width (twips) are written as the thinnest stroke.
constexpr int32_t kThinPen = 14;

int32_t Points(int32_t twips) { return TqMulDiv(twips, 1, kTwipsPerPoint); }

int32_t Colour(uint32_t colour) { return colour == kNoColour ? -1 : static_cast<int32_t>(colour & 0xFFFFFF); }

// "m" x,y of the first point, "l" (or "c" for a curve) before the second, "," before each
// further one, then "xe" for a closed path, else "e".
std::string FreeFormPath(const CDrawPoly& poly, const BRect& box)
{
    std::string path;
    for (int32_t n = 0; n < poly.m_nCount; ++n) {
        path += n == 0 ? "m" : n == 1 ? (poly.m_bCurve != 0 ? "c" : "l") : ",";
        path += std::to_string(poly.m_pPoints[n].x - box.left) + "," + std::to_string(poly.m_pPoints[n].y - box.top);
    }
    return path.empty() ? path : path + (poly.m_bClosed == 1 ? "xe" : "e");
}

}  // namespace

CTqVMLShape* CDocxWriter::createPictureVMLShape(CFrame*) { return nullptr; }

CTqVMLFill* CDocxWriter::convertImageData(CFrame*) { return nullptr; }

int CDocxWriter::addImageData(void*, CFrame*) { return 0; }

int CDocxWriter::setDrawAttribute(CFrame*, CTqVMLShape* shape, const CPenObj* pen, const CBrushObj* brush,
                                  const CShadowObj* shadow)
{
    if (pen != nullptr && pen->m_nLineStyle != 0 && pen->m_nColor != kNoColour) {
        auto stroke = std::make_unique<CTqVMLStroke>();
        stroke->weight = pen->m_nWidth > kThinPen ? Points(pen->m_nWidth) : 1;
        stroke->colour = Colour(pen->m_nColor);
        stroke->dashStyle = pen->m_nLineKind;
        stroke->lineStyle = pen->m_nLineStyle;
        if (pen->getStartArrowType() != 0) {
            stroke->startArrow =
                std::make_unique<CTqVMLArrow>(CTqVMLArrow{pen->getStartArrowType(), pen->getStartArrowSizeIndex()});
        }
        if (pen->getEndArrowType() != 0) {
            stroke->endArrow =
                std::make_unique<CTqVMLArrow>(CTqVMLArrow{pen->getEndArrowType(), pen->getEndArrowSizeIndex()});
        }
        shape->stroke = std::move(stroke);
    }
    if (brush != nullptr && brush->m_nFillType != CBrushObj::kFillNone && shape->fill == nullptr) {
        // A pattern is drawn as a picture of the pattern, which is not written yet: the fill
        // and what would follow it are left out.
        if (brush->m_nFillType == CTqVMLFill::kPattern) {
            return 1;
        }
        auto fill = std::make_unique<CTqVMLFill>();
        fill->type = brush->m_nFillType;
        fill->foreground = Colour(brush->m_nForeColor);
        fill->background = Colour(brush->m_nBackColor);
        fill->alpha = brush->m_nOpacity;
        fill->gradientKind = brush->m_nGradient;
        shape->fill = std::move(fill);
    }
    if (shadow != nullptr && shadow->isShadow() &&
        (shadow->m_ptOffset.x != 0 || shadow->m_ptOffset.y != 0 || shape->wordArt != 0)) {
        auto made = std::make_unique<CTqVMLShadow>();
        made->kind = shadow->m_nShadowType;
        made->offsetX = Points(shadow->m_ptOffset.x);
        made->offsetY = Points(shadow->m_ptOffset.y);
        made->fill.foreground = Colour(shadow->m_nForeColor);
        made->fill.background = Colour(shadow->m_nBackColor);
        shape->shadow = std::move(made);
    }
    return 1;
}

CTqVMLShape* CDocxWriter::createVMLShape(CFrame* frame, int inGroup)
{
    if (frame == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CTqVMLShape> shape;
    CDrawObj* drawing = CFrame::isDrawObjType(frame->m_nType) ? frame->getDrawObj() : nullptr;
    CShape* preset = frame->getShape();
    const CGrapAtt* attributes = drawing;
    switch (frame->m_nType) {
        case CFrame::kGroup: {
            auto group = std::make_unique<CTqVMLShapeGroup>();
            group->type = CTqVMLShape::kFreeForm;
            group->coordSizeWidth = frame->width();
            group->coordSizeHeight = frame->height();
            group->coordOriginX = frame->m_rcFrame.left;
            group->coordOriginY = frame->m_rcFrame.top;
            if (CFrameList* children = frame->getChildList()) {
                for (CFrame* child = children->getFirst(); child != nullptr; child = children->getNext(child)) {
                    if (CTqVMLShape* member = createVMLShape(child, 1)) {
                        group->children.emplace_back(member);
                    }
                }
            }
            shape = std::move(group);
            break;
        }
        case CFrame::kLine:
            shape = std::make_unique<CTqVMLShapeLine>();
            shape->type = 32;
            break;
        case CFrame::kRect: {
            auto rectangle = std::make_unique<CTqVMLShapeRect>();
            const auto* rounded = dynamic_cast<const CDrawRoundRect*>(drawing);
            rectangle->arcSize = rounded != nullptr ? rounded->m_nRound : 0;
            rectangle->type = rectangle->arcSize != 0 ? CTqVMLShape::kRoundRectangle : CTqVMLShape::kRectangle;
            shape = std::move(rectangle);
            break;
        }
        case CFrame::kEllipse:
            shape = std::make_unique<CTqVMLShape>();
            shape->type = CTqVMLShape::kOval;
            break;
        case CFrame::kPoly: {
            const auto* poly = dynamic_cast<const CDrawPoly*>(drawing);
            const std::string path = poly != nullptr ? FreeFormPath(*poly, frame->m_rcFrame) : std::string();
            if (path.empty()) {
                return nullptr;
            }
            shape = std::make_unique<CTqVMLShape>();
            shape->type = CTqVMLShape::kFreeForm;
            shape->coordWidth = frame->width();
            shape->coordHeight = frame->height();
            shape->path.reset(CTqXmlWriter::createAttribute("path"));
            shape->path->setText(path.c_str());
            break;
        }
        case CFrame::kArc:
            shape = std::make_unique<CTqVMLShape>();
            shape->type = 19;
            break;
        case CFrame::kPie:
            shape = std::make_unique<CTqVMLShapePie>();
            shape->type = CTqVMLShape::kPie;
            break;
        default: {
            // A preset shape: pictures, custom geometry and WordArt are not written yet.
            if (preset == nullptr || preset->shapeType == 100 || preset->isWordArt() != 0 ||
                (frame->m_flags[1] & 0x80) != 0) {
                return nullptr;
            }
            shape = preset->shapeType == 20  ? std::make_unique<CTqVMLShapeLine>()
                    : preset->shapeType == 2 ? std::make_unique<CTqVMLShapeRect>()
                                             : std::make_unique<CTqVMLShape>();
            shape->type = preset->shapeType == 20 ? 32 : preset->shapeType;
            attributes = preset;
            break;
        }
    }
    if (inGroup != 0) {
        shape->left = frame->m_rcFrame.left;
        shape->top = frame->m_rcFrame.top;
        shape->right = frame->m_rcFrame.right;
        shape->bottom = frame->m_rcFrame.bottom;
    } else {
        shape->left = Points(frame->m_rcFrame.left);
        shape->top = Points(frame->m_rcFrame.top);
        shape->right = shape->left + Points(frame->width());
        shape->bottom = shape->top + Points(frame->height());
    }
    shape->behindText = (frame->m_flags[0] & 0x02) != 0 ? 1 : 0;
    shape->inlineShape = frame->isInline() ? 1 : 0;
    if (shape->inlineShape == 0) {
        shape->horizontalRelation = frame->m_nHorzRel;
        shape->verticalRelation = frame->m_nVertRel;
    }
    shape->wrap = static_cast<uint8_t>(frame->wrapType());
    shape->id = frame->m_nID;
    if (attributes != nullptr && frame->m_nType != CFrame::kGroup) {
        shape->rotation = attributes->m_nRotation;
        shape->flipX = attributes->m_bFlip2;
        shape->flipY = attributes->m_bFlip1;
        if (preset != nullptr && attributes == preset) {
            shape->flipX = preset->flipHorizontal;
            shape->flipY = preset->flipVertical;
        }
        auto* source = const_cast<CGrapAtt*>(attributes);
        if (setDrawAttribute(frame, shape.get(), &attributes->m_Pen, &attributes->m_Brush,
                             source->hasShadow() ? source->getShadow() : nullptr) == 0) {
            return nullptr;
        }
    }
    return shape.release();
}

int CDocxWriter::createDrawingObj(CTqXmlElement* run, CFrame* frame)
{
    std::unique_ptr<CTqVMLShape> model(createVMLShape(frame, 0));
    if (model == nullptr) {
        return 1;
    }
    CTqXmlWriter* w = writer.get();
    CTqXmlElement* properties = Child(w, run, "w:rPr");
    if (Child(w, properties, "w:noProof") == nullptr || ValChild(w, properties, "w:sz", 20) == nullptr) {
        return 0;
    }
    auto pict = std::make_unique<CTqXmlElement>("w:pict");
    CTqVMLShapeWriter vml;
    vml.setXmlWriter(w);
    // A drawing the VML writer cannot write is dropped with its "w:pict"; it counts as written.
    if (vml.convertVMLShape(pict.get(), model.release(), 0) != nullptr) {
        run->appendChild(pict.release());
    }
    return 1;
}
