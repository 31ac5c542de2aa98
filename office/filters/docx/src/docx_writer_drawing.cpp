// Drawings of the editable document as VML shapes: each anchored drawing frame translated
// into the VML shape model and written into its run's "w:pict". Pictures become files of
// the package's working folder, listed for word/media with their relationships.
#include <cstring>
#include <memory>
#include <string>

#include "docx/docx_vml.h"
#include "docx/docx_writer.h"
#include "docx/vml_shape_writer.h"
#include "docx_write_elements.h"
#include "wordproc/doc_images.h"
#include "ebase/tq_alloc.h"
#include "ebase/tq_units.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_brush.h"
#include "images/image_load.h"
#include "images/image_types.h"
#include "images/png_codec.h"
#include "images/png_reencode.h"
#include "ooxml/xml_package.h"
#include "rt/engine_context.h"
#include "opc/xml_writer.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/pen_obj.h"

namespace {

constexpr uint32_t kNoColour = 0xFFFFFFFF;
constexpr int32_t kTwipsPerPoint = 20;
// Pens up to this width (twips) are written as the thinnest stroke.
constexpr int32_t kThinPen = 14;
// The preset type of a shape drawn from its own vertices and segments.
constexpr int16_t kCustomShape = 100;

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

// The custom geometry's property of the kind (1 view box, 3 vertices, 4 segments); null.
const void* GeometryProperty(const CShape& shape, int16_t kind)
{
    for (uint32_t i = 0; i < shape.geometryAtts.count(); ++i) {
        const shape_geometry::_tagShapeProperty* property = shape.geometryAtts.at(i);
        if (property->kind == kind) {
            return property->data;
        }
    }
    return nullptr;
}

// A custom shape's path in VML: each segment takes its points from a cursor through the
// vertices ("m" and "l" one a count, "c" three); "x" and "e" take none. Empty when there is
// no geometry, a vertex is a formula's (no formulas are written) or a segment is of a kind
// not written (arcs), or the vertices run out.
std::string CustomPath(const CShape& shape)
{
    using shape_geometry::_tagShapeSegment;
    using shape_geometry::_tagShapeVertices;
    const auto* vertices = static_cast<const BArray<_tagShapeVertices>*>(GeometryProperty(shape, 3));
    const auto* segments = static_cast<const BArray<_tagShapeSegment>*>(GeometryProperty(shape, 4));
    if (vertices == nullptr || segments == nullptr) {
        return {};
    }
    std::string path;
    uint64_t cursor = 0;
    for (uint32_t s = 0; s < segments->count(); ++s) {
        const _tagShapeSegment& segment = *segments->at(s);
        const char* command = segment.type == 4 ? "m" : segment.type == 1 ? "l" : segment.type == 2 ? "c" : nullptr;
        if (segment.type == 16 || segment.type == 17) {
            path += segment.type == 16 ? "x" : "e";
            continue;
        }
        const uint64_t points = uint64_t{segment.count} * (segment.type == 2 ? 3 : 1);
        if (command == nullptr || cursor + points > vertices->count()) {
            return {};
        }
        path += command;
        for (uint64_t n = 0; n < points; ++n, ++cursor) {
            const _tagShapeVertices& v = *vertices->at(static_cast<uint32_t>(cursor));
            if (v.x.kind != 0 || v.y.kind != 0) {
                return {};
            }
            path += (n == 0 ? "" : ",") + (v.x.value != 0 ? std::to_string(v.x.value) : std::string()) + "," +
                    (v.y.value != 0 ? std::to_string(v.y.value) : std::string());
        }
    }
    return path;
}

// The picture kinds Office formats take as they stand, with the extension of their files.
struct MediaKind {
    int kind;
    const char* extension;
};
constexpr MediaKind kMediaKinds[] = {{kImageJpeg, "jpeg"}, {kImagePng, "png"}, {kImageGif, "gif"},
                                     {kImageWmf, "wmf"},   {kImageEmf, "emf"}, {kImageTiff, "tiff"}};

// The kind a picture is written as: its own when Office formats take it, else PNG (its
// pixels decoded and encoded again); 0 for none.
int convertImageToMSType(int kind)
{
    if (kind == kImageAnimatedGif) {
        return kImageGif;
    }
    for (const MediaKind& row : kMediaKinds) {
        if (row.kind == kind) {
            return kind;
        }
    }
    return kind != kImageNone ? kImagePng : 0;
}

const char* MediaExtension(int kind)
{
    for (const MediaKind& row : kMediaKinds) {
        if (row.kind == kind) {
            return row.extension;
        }
    }
    return nullptr;
}

// The pattern entry (1-based) drawn as an 8 x 8 PNG, black where the pattern paints its
// foreground and white elsewhere: the VML fill puts its two colours in their places. A new
// TqMalloc block and its length; null for an entry outside the table or short memory.
uint8_t* createImageToPatternData(int32_t entry, int32_t* length)
{
    *length = 0;
    if (entry < 1 || entry > CBrushObj::kPatternCount) {
        return nullptr;
    }
    // The table's rows run top first, leftmost pixel in the high bit, and its clear bits are
    // the foreground; the bitmap takes set bits, leftmost in the low bit.
    uint8_t rows[8];
    for (int row = 0; row < 8; ++row) {
        uint8_t bits = static_cast<uint8_t>(~g_bPatterns[entry - 1][row]);
        uint8_t reversed = 0;
        for (int column = 0; column < 8; ++column) {
            reversed = static_cast<uint8_t>(reversed | (((bits >> (7 - column)) & 1) << column));
        }
        rows[row] = reversed;
    }
    const TqPoolBlock dib(MakePatternBitmap(rows, 0x000000, 0xFFFFFF));
    return dib.get() != nullptr ? SavePNGPtr(dib.get<_tBITMAPINFOHEADER>(), kNoTransparentColor, length) : nullptr;
}

// A fill naming the picture just listed.
std::unique_ptr<CTqVMLFill> FillOf(const CDocxWrittenImage& image)
{
    auto fill = std::make_unique<CTqVMLFill>();
    std::strncpy(fill->relationshipId, image.relationId.c_str(), sizeof(fill->relationshipId) - 1);
    return fill;
}

// A free-form shape drawing the path in a box of the size.
std::unique_ptr<CTqVMLShape> FreeFormShape(const std::string& path, int32_t width, int32_t height)
{
    auto shape = std::make_unique<CTqVMLShape>();
    shape->type = CTqVMLShape::kFreeForm;
    shape->coordWidth = width;
    shape->coordHeight = height;
    shape->path.reset(CTqXmlWriter::createAttribute("path"));
    shape->path->setText(path.c_str());
    return shape;
}

}  // namespace

CTqVMLFill* CDocxWriter::convertPatternData(const CBrushObj& brush, CFrame* frame)
{
    DocxMediaBytes media;
    media.kind = kImagePng;
    const TqPoolBlock png(createImageToPatternData(brush.m_nPattern, &media.length));
    media.bytes = png.get<uint8_t>();
    if (media.bytes == nullptr || addImageData(&media, frame) == 0) {
        return nullptr;
    }
    return FillOf(images->back()).release();
}

CTqVMLShape* CDocxWriter::createPictureVMLShape(CFrame* frame)
{
    auto shape = std::make_unique<CTqVMLShape>();
    shape->type = CTqVMLShape::kPicture;
    // Without its picture the shape has no fill, and the VML writer leaves it out.
    shape->fill.reset(convertImageData(frame));
    return shape.release();
}

CTqVMLFill* CDocxWriter::convertImageData(CFrame* frame)
{
    const auto* picture = dynamic_cast<const CImageObject*>(frame);
    const CImageAttr* entry = picture != nullptr ? doc.imageArray.Get(picture->m_nRawID) : nullptr;
    DocxMediaBytes media;
    media.bytes = picture != nullptr ? picture->getRawImage(&doc, &media.length) : nullptr;
    media.kind = entry != nullptr ? convertImageToMSType(entry->m_nType) : 0;
    if (media.bytes == nullptr || media.length <= 0 || media.kind == 0) {
        return nullptr;
    }
    TqPoolBlock reencoded;
    if (media.kind != entry->m_nType && entry->m_nType != kImageAnimatedGif) {
        reencoded = TqPoolBlock(ReencodedAsPng(media.bytes, media.length, entry->m_nType, &media.length));
        media.bytes = reencoded.get<uint8_t>();
        if (media.bytes == nullptr) {
            // Shown, the picture's bytes decode: what failed now is memory.
            const CImageAttr* shown = doc.imageArray.Get(picture->m_nDisplayID);
            pictureLost =
                shown != nullptr && shown->m_pImage != nullptr && shown->m_pImage->m_pRaster != nullptr ? 1 : 0;
            return nullptr;
        }
    }
    if (addImageData(&media, frame) == 0) {
        return nullptr;
    }
    std::unique_ptr<CTqVMLFill> fill = FillOf(images->back());
    fill->type = CTqVMLFill::kPicture;
    return fill.release();
}

int CDocxWriter::addImageData(void* picture, CFrame*)
{
    const auto* media = static_cast<const DocxMediaBytes*>(picture);
    const char* extension = MediaExtension(media->kind);
    if (extension == nullptr || package == nullptr) {
        return 0;
    }
    const std::string name = FreeMediaName(extension);
    const BString file = package->makeWorkingFile(name.c_str(), media->bytes, static_cast<size_t>(media->length));
    if (file.isEmpty() || makeImageRelationInfo(file, media->kind) == nullptr) {
        return 0;
    }
    return static_cast<int>(images->size());
}

int CDocxWriter::setDrawAttribute(CFrame* frame, CTqVMLShape* shape, const CPenObj* pen, const CBrushObj* brush,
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
        std::unique_ptr<CTqVMLFill> fill;
        if (brush->m_nFillType == CTqVMLFill::kPicture) {
            fill.reset(convertImageData(frame));
        } else if (brush->m_nFillType == CTqVMLFill::kPattern) {
            fill.reset(convertPatternData(*brush, frame));
        } else {
            fill = std::make_unique<CTqVMLFill>();
        }
        // A pattern whose picture cannot be made drops the fill and what would follow it;
        // a picture that cannot be written leaves the shape unfilled.
        if (fill == nullptr && brush->m_nFillType == CTqVMLFill::kPattern) {
            return 1;
        }
        if (fill != nullptr) {
            fill->type = brush->m_nFillType;
            fill->foreground = Colour(brush->m_nForeColor);
            fill->background = Colour(brush->m_nBackColor);
            fill->alpha = brush->m_nOpacity;
            fill->gradientKind = brush->m_nGradient;
            shape->fill = std::move(fill);
        }
    }
    if (shadow != nullptr && shadow->isShadow() &&
        (shadow->m_ptOffset.x != 0 || shadow->m_ptOffset.y != 0 || shape->wordArt != 0)) {
        auto made = std::make_unique<CTqVMLShadow>();
        made->kind = shadow->m_nShadowType;
        const BPoint offset = shadow->keptOffset();
        made->offsetX = Points(offset.x);
        made->offsetY = Points(offset.y);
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
            if (frame->isPictureFrame()) {
                shape.reset(createPictureVMLShape(frame));
                // A picture's border is its shape's pen.
                attributes = drawing != nullptr ? attributes : preset;
                break;
            }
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
            shape = FreeFormShape(path, frame->width(), frame->height());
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
            if (preset == nullptr) {
                return nullptr;
            }
            if (preset->shapeType == kCustomShape) {
                const std::string path = CustomPath(*preset);
                if (path.empty()) {
                    return nullptr;
                }
                // The vertices are in the geometry's own box when it names one.
                const auto* box = static_cast<const int32_t*>(GeometryProperty(*preset, 1));
                shape = FreeFormShape(path, box != nullptr && box[2] > 0 ? box[2] : frame->width(),
                                      box != nullptr && box[3] > 0 ? box[3] : frame->height());
                attributes = preset;
                break;
            }
            if (preset->shapeType == CTqVMLShape::kRectangle && frame->isPictureFrame()) {
                shape.reset(createPictureVMLShape(frame));
                attributes = preset;
                break;
            }
            if (preset->shapeType == CTqVMLShape::kRoundRectangle) {
                auto rectangle = std::make_unique<CTqVMLShapeRect>();
                // The corner is kept in 21,600ths of the shorter side; unset, the default.
                rectangle->arcSize = preset->adjust.set[0] != 0 ? TqMulDiv(preset->adjust.value[0], 100, 21600) : 0;
                shape = std::move(rectangle);
            } else if (preset->shapeType == 20) {
                shape = std::make_unique<CTqVMLShapeLine>();
            } else {
                shape = std::make_unique<CTqVMLShape>();
            }
            shape->type = preset->shapeType == 20 ? 32 : preset->shapeType;
            attributes = preset;
            if (addShapeText(frame, *preset, shape.get()) == 0) {
                return nullptr;
            }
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

namespace {

// Text worth a text box: more than one line, or one line of more than one character (a lone
// paragraph mark is an empty box's).
bool HoldsText(CFrame& frame)
{
    CLine* first = frame.getFirstLine();
    return first != nullptr && (first->getNextInFrame() != nullptr || first->getCharNum() > 1);
}

// A WordArt shape's "v:textpath": its text in the face the WordArt shapes are drawn in.
std::unique_ptr<CTqXmlElement> TextPath(const CShape& shape)
{
    auto path = std::make_unique<CTqXmlElement>("v:textpath");
    path->addAttributeNode("style", "font-family:\"Arial Black\";v-text-reverse:t;v-text-kern:t");
    path->addAttributeNode("trim", "t");
    path->addAttributeNode("fitpath", "t");
    path->addAttributeNode("string", shape.wordartInfo != nullptr ? shape.wordartInfo->text : BString());
    return path;
}

// The box's insets in the whole millimetres the reader takes, left, top, right, bottom; none
// when they are the ones a box without an inset opens with, so such a box saves as it came.
std::string InsetAttribute(const CFrame& frame)
{
    const BRect& inset = frame.m_rcInner;
    if (inset == CDocxDrawTextBox{}.inset) {
        return {};
    }
    std::string value;
    for (const int32_t twips : {inset.left, inset.top, inset.right, inset.bottom}) {
        value += (value.empty() ? "" : ",") + std::to_string(TqMulDiv(twips, 254, 14400)) + "mm";
    }
    return value;
}

}  // namespace

int CDocxWriter::addShapeText(CFrame* frame, CShape& preset, CTqVMLShape* shape)
{
    if (preset.isWordArt() != 0) {
        shape->wordArt = 1;
        shape->textElement = TextPath(preset);
        return 1;
    }
    if (!HoldsText(*frame)) {
        return 1;
    }
    auto textBox = std::make_unique<CTqXmlElement>("v:textbox");
    CTqXmlElement* content = Child(writer.get(), textBox.get(), "w:txbxContent");
    const uint8_t outerTextBox = inTextBox;
    inTextBox = 1;
    const int converted = content != nullptr ? convertLinesAside(frame->getFirstLine(), content, 1) : 0;
    inTextBox = outerTextBox;
    if (converted == 0) {
        return 0;
    }
    static const char* const kAnchors[] = {"v-text-anchor:top", "v-text-anchor:middle", "v-text-anchor:bottom",
                                           "v-text-anchor:top"};
    const std::string style =
        std::string(frame->isVertical() ? "layout-flow:vertical;" : "") + kAnchors[frame->verticalAlign()];
    textBox->addAttributeNode("style", style.c_str());
    if (const std::string inset = InsetAttribute(*frame); !inset.empty()) {
        textBox->addAttributeNode("inset", inset.c_str());
    }
    shape->textElement = std::move(textBox);
    return 1;
}

int CDocxWriter::createDrawingObj(CTqXmlElement* run, CFrame* frame)
{
    std::unique_ptr<CTqVMLShape> model(createVMLShape(frame, 0));
    if (pictureLost != 0) {
        return 0;
    }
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
