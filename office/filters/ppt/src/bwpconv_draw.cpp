// What a slide shape draws with, in the editable document: its preset shape, turn and flips,
// fill (solid, gradient, pattern, picture), line, arrowheads and shadow, and the vertical
// anchor of its text.
#include <algorithm>
#include <memory>

#include "rt/mem_pool.h"
#include "ppt/bwpconv.h"
#include "ppt/image_loader_ppt.h"
#include "ppt/qbslide.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"

using namespace bwpconv;

namespace {

constexpr uint16_t kFromLayout = 0x2;  // the drawing object's flag bits 1 and 2
constexpr uint16_t kUserDrawn = 0x4;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kNoColour = 0xFFFFFFFFu;
constexpr int kWordArtFirst = 136;
constexpr int kWordArtLast = 175;

uint32_t Bgr(const QbColor& colour) { return colour.ToBgr(); }

// The picture bytes of a shape or fill: those it holds, else its loader's (the caller's).
struct PictureBytes {
    const uint8_t* data = nullptr;
    size_t length = 0;
    uint8_t* owned = nullptr;
    PictureBytes() = default;
    PictureBytes(const PictureBytes&) = delete;
    PictureBytes& operator=(const PictureBytes&) = delete;
    ~PictureBytes() { TqFree(owned); }
    void From(const uint8_t* raw, uint32_t size, TqImageLoadingBase* loader)
    {
        if (raw != nullptr && size > 0) {
            data = raw;
            length = size;
            return;
        }
        if (loader == nullptr) {
            return;
        }
        int32_t got = 0;
        owned = static_cast<uint8_t*>(loader->LoadRawImage(got, 0));
        data = owned;
        length = owned != nullptr && got > 0 ? static_cast<size_t>(got) : 0;
    }
};

// The picture into the document's image table and the frame, when it is a picture frame;
// the table's id, 0 for none.
int32_t StorePicture(CFrame* frame, PictureBytes& bytes, QbZadEnv& env)
{
    if (bytes.length == 0) {
        return 0;
    }
    int type = 0;
    const int32_t id = env.doc->AddPictureBytes(bytes.data, bytes.length, nullptr, type);
    if (id <= 0) {
        return 0;
    }
    env.pictures.push_back(id);
    if (frame->isPictureFrame()) {
        static_cast<CImageObject*>(frame)->m_nRawID = static_cast<uint16_t>(id);
    }
    return id;
}

// The editable shape keeps its geometry arrays in blocks of the engine's heap.
template <class To, class From, class Convert>
void* ConvertedGeometryArray(intptr_t value, Convert&& convert)
{
    const auto* from = reinterpret_cast<const BArray<From>*>(value);
    void* block = TqMalloc(static_cast<int>(sizeof(BArray<To>)));
    if (block == nullptr) {
        return nullptr;
    }
    auto* to = new (block) BArray<To>();
    const uint32_t n = from != nullptr ? from->count() : 0;
    if (n > 0 && to->resize(n) == 0) {
        to->~BArray<To>();
        TqFree(block);
        return nullptr;
    }
    for (uint32_t i = 0; i < n; ++i) {
        (*to)[i] = convert((*from)[i]);
    }
    return to;
}

void* GeometryValues(const int32_t* values, int n)
{
    auto* block = static_cast<int32_t*>(TqMalloc(static_cast<int>(sizeof(int32_t) * static_cast<size_t>(n))));
    if (block != nullptr) {
        std::copy(values, values + n, block);
    }
    return block;
}

// One property of the slide model's geometry as the editable shape keeps it; null data
// when memory is short or the kind is none the shape keeps.
void* GeometryData(const ::_tagShapeProperty& p)
{
    namespace sg = shape_geometry;
    switch (p.type) {
        case 1: {
            const auto* r = reinterpret_cast<const BRect*>(p.value);
            const int32_t values[4] = {r != nullptr ? r->left : 0, r != nullptr ? r->top : 0,
                                       r != nullptr ? r->right : 0, r != nullptr ? r->bottom : 0};
            return GeometryValues(values, 4);
        }
        case 2:
            return ConvertedGeometryArray<sg::_tagCSCalculation, ::_tagCSCalculation>(
                p.value, [](const ::_tagCSCalculation& g) {
                    return sg::_tagCSCalculation{
                        g.flags,
                        {static_cast<uint16_t>(g.params[0]), static_cast<uint16_t>(g.params[1]),
                         static_cast<uint16_t>(g.params[2])}};
                });
        case 3:
            return ConvertedGeometryArray<sg::_tagShapeVertices, ::_tagShapeVertices>(
                p.value, [](const ::_tagShapeVertices& v) {
                    return sg::_tagShapeVertices{{v.xKind, v.x}, {v.yKind, v.y}};
                });
        case 4:
            return ConvertedGeometryArray<sg::_tagShapeSegment, ::_tagShapeSegment>(
                p.value, [](const ::_tagShapeSegment& s) {
                    return sg::_tagShapeSegment{static_cast<uint16_t>(s.kind), s.count, 0};
                });
        case 5:
        case 6: {
            const auto value = static_cast<int32_t>(p.value);
            return GeometryValues(&value, 1);
        }
        case 7: return ConvertedGeometryArray<int32_t, int>(p.value, [](int v) { return static_cast<int32_t>(v); });
        default: return nullptr;
    }
}

CShape* MadeShape(int type, const BRect& rect)
{
    CShape* shape = CShape::createShape(type, rect, false, false);
    return shape != nullptr ? shape : CShape::createShape(kRectangle, rect, false, false);
}

}  // namespace

void QbSlide::setImageAttribute(CFrame* frame, CBrushObj& brush, const TqImageLoadingBase* source, bool tiled)
{
    brush.m_nFillType = CBrushObj::kFillByContext;
    if (!frame->isPictureFrame()) {
        return;
    }
    auto* picture = static_cast<CImageObject*>(frame);
    if (tiled) {
        picture->m_nImageFlags |= CImageObject::kTiled;
    }
    // Only this file's own pictures carry a crop; a package's chart draws as it is.
    const auto* loader = dynamic_cast<const CImageLoader_ppt*>(source);
    if (loader == nullptr) {
        return;
    }
    const PptPictureSettings& s = loader->settings;
    CImageClipInfo clip;
    clip.crop[0] = s.cropLeft;
    clip.crop[1] = s.cropRight;
    clip.crop[2] = s.cropTop;
    clip.crop[3] = s.cropBottom;
    clip.cropSet = s.cropLeft != 0 || s.cropRight != 0 || s.cropTop != 0 || s.cropBottom != 0 ? 1 : 0;
    picture->SetClipInfo(clip);
}

void QbSlide::setGeometryAttributes(CShape& object, QbShape& shape)
{
    // Room first: a property converted is then never left without its owner.
    const uint32_t before = object.geometryAtts.count();
    if (shape.geometry.count() > 0 && object.geometryAtts.resize(before + shape.geometry.count()) != 0) {
        uint32_t at = before;
        for (uint32_t i = 0; i < shape.geometry.count(); ++i) {
            const ::_tagShapeProperty& p = shape.geometry[i];
            if (void* data = GeometryData(p); data != nullptr) {
                object.geometryAtts[at++] = shape_geometry::_tagShapeProperty{p.type, data};
            }
        }
        object.geometryAtts.resize(at);
    }
    shape.freeGeometryAtts();
}

void QbSlide::setShapeAdjust(CShape& object, const QbShape& shape)
{
    for (int i = 0; i < QbShape::kAdjustCount; ++i) {
        if (shape.adjustSet[i] != 0) {
            object.adjust.value[i] = shape.adjust[i];
            object.adjust.set[i] = 1;
        }
    }
}

void QbSlide::setShapeWordartInfo(CShape& object, const QbShape& shape)
{
    auto* info = new CShapeWordartInfo();
    if (info == nullptr) {
        return;
    }
    const QbTextAtt& att = shape.defaultAtt;
    info->bold = att.bold;
    info->italic = att.italic;
    info->underline = att.underline;
    info->strikeOut = att.styleBit8;
    info->alignment = getWordArtAlignment(shape.wordArtAlignment);
    info->size = att.size;
    info->colour = Bgr(att.color);
    info->text = shape.wordArtText;
    delete object.wordartInfo;
    object.wordartInfo = info;
}

void QbSlide::setGradientAttribute(CBrushObj& brush, const QbFillStyle& fill)
{
    brush.m_nFillType = CBrushObj::kFillGradient;
    const QbGradient* g = fill.effect != nullptr ? fill.effect->gradient : nullptr;
    brush.setForeColor(Bgr(g != nullptr ? g->first : fill.foreColor));
    brush.setBackColor(Bgr(g != nullptr ? g->second : fill.backColor));
    const int type = g != nullptr ? g->style : fill.gradientType;
    const int variant = g != nullptr ? g->variant : fill.gradientVariant;
    static constexpr int kStyles[6][4] = {{2, 3, 6, 7},     {0, 1, 4, 5},     {8, 9, 12, 13},
                                          {11, 10, 14, 15}, {16, 17, 18, 19}, {25, 24, -1, -1}};
    if (type >= 1 && type <= 6 && variant >= 1 && variant <= 4 && kStyles[type - 1][variant - 1] >= 0) {
        brush.m_nGradient = kStyles[type - 1][variant - 1];
    }
}

void QbSlide::setDrawLineInfo(CPenObj& pen, const QbLineStyle& line)
{
    pen.m_nLineStyle =
        static_cast<uint8_t>(line.compoundStyle >= 1 && line.compoundStyle <= 5 ? line.compoundStyle : 0);
    pen.m_nLineKind = static_cast<uint8_t>(line.dashStyle >= 1 && line.dashStyle <= 8 ? line.dashStyle : 0);
    pen.m_nColor = Bgr(line.color);
    // A file's width may be anything a double holds: NaN and the huge are no width.
    const double twips = line.width * 20;
    pen.m_nWidth = twips >= 0 && twips < 65536 ? static_cast<int32_t>(twips) : 0;
}

void QbSlide::setDrawArrowInfo(CPenObj& pen, const QbArrowHeads* arrows)
{
    if (arrows == nullptr) {
        return;
    }
    auto type = [](uint16_t style) { return style >= 2 && style <= 6 ? style - 1 : 0; };
    if (arrows->startSize != 0 && arrows->startStyle != 1) {
        pen.setStartArrowType(type(arrows->startStyle));
        pen.setStartArrowSizeIndex(arrows->startSize);
    }
    if (arrows->endSize != 0 && arrows->endStyle != 1) {
        pen.setEndArrowType(type(arrows->endStyle));
        pen.setEndArrowSizeIndex(arrows->endSize);
    }
}

void QbSlide::setDrawShadowInfo(CGrapAtt& att, const QbShape& shape)
{
    if (shape.shadow == nullptr) {
        return;
    }
    CShadowObj* shadow = att.getShadow();
    if (shadow == nullptr) {
        return;
    }
    const QbShadow& s = *shape.shadow;
    shadow->m_nShadowType = s.type;
    shadow->m_nForeColor = Bgr(s.color);
    shadow->m_nBackColor = Bgr(s.highlight);
    shadow->m_nOffsetX = s.offsetX;
    shadow->m_nOffsetY = s.offsetY;
    shadow->m_nSecondOffsetX = s.secondOffsetX;
    shadow->m_nSecondOffsetY = s.secondOffsetY;
    std::copy(s.scale, s.scale + 4, shadow->m_nScale);
    shadow->m_nPerspective[0] = s.scale[4];
    shadow->m_nPerspective[1] = s.scale[5];
    shadow->m_nFurther[1] = s.originX;
    shadow->m_nFurther[2] = s.originY;
    shadow->m_nOpacity = s.opacity;
    shadow->setShadowKind();
}

int QbSlide::setShapeFillInfo(CFrame* frame, CGrapAtt& att, QbShape* shape, QbZadEnv& env)
{
    CBrushObj& brush = att.m_Brush;
    if (shape != nullptr && shape->shapeType == kPictureShape && shape->picture != nullptr) {
        PictureBytes bytes;
        bytes.From(shape->picture->raw, shape->picture->rawSize, shape->picture->loader);
        StorePicture(frame, bytes, env);
        setImageAttribute(frame, brush, shape->picture->loader, false);
        return 1;
    }
    const bool backgroundMode = shape == nullptr;
    const QbFillStyle* fill = backgroundMode || shape->backgroundFill != 0 ? background : shape->fillStyle;
    if (fill == nullptr || fill->kind == kQbFillNone) {
        return 0;
    }
    if (backgroundMode && fill->kind != kQbFillSolid && !fill->HasDetails()) {
        return 0;
    }
    const QbFillEffect* effect = fill->effect;
    if (fill->kind == kQbFillGradient && effect != nullptr && effect->gradient != nullptr) {
        setGradientAttribute(brush, *fill);
    } else if (fill->kind == kQbFillPattern && effect != nullptr) {
        brush.m_nFillType = CBrushObj::kFillPattern;
        brush.setPattern(
            effect->pattern != nullptr && effect->pattern->index != QbPattern::kNone ? effect->pattern->index : -1);
        brush.setForeColor(Bgr(fill->foreColor));
        brush.setBackColor(Bgr(fill->backColor));
    } else if ((fill->kind == kQbFillTexture || fill->kind == kQbFillPicture) && effect != nullptr) {
        if (effect->savedImage >= 0 && static_cast<size_t>(effect->savedImage) < env.pictures.size()) {
            if (frame->isPictureFrame()) {
                static_cast<CImageObject*>(frame)->m_nRawID =
                    static_cast<uint16_t>(env.pictures[static_cast<size_t>(effect->savedImage)]);
            }
        } else {
            PictureBytes bytes;
            bytes.From(effect->rawPicture, effect->pictureSize, fill->loader);
            StorePicture(frame, bytes, env);
        }
        setImageAttribute(frame, brush, fill->loader, fill->kind == kQbFillTexture);
    } else {
        const uint32_t colour = Bgr(fill->foreColor);
        if (backgroundMode && colour == kWhite) {
            return 0;
        }
        brush.m_nFillType = colour == kNoColour ? CBrushObj::kFillNone : CBrushObj::kFillSolid;
        brush.setForeColor(colour);
    }
    brush.m_nOpacity = fill->opacity;
    return 1;
}

void QbSlide::setDrawAttribute(CFrame* frame, QbShape* shape, char /*pptx*/, QbZadEnv& env)
{
    const BRect& rect = frame->m_rcFrame;
    const int type = shape->shapeType == 0 || shape->shapeType == kFreeForm ? kFreeForm
                     : shape->shapeType == kPictureShape                    ? kRectangle
                                                                            : shape->shapeType;
    CShape* object = MadeShape(type, rect);
    if (object == nullptr) {
        return;
    }
    frame->setShape(object);
    object->presentationFlags =
        static_cast<uint16_t>((shape->userDrawn != 0 ? kUserDrawn : 0) | (shape->fromLayout != 0 ? kFromLayout : 0));
    setShapeAdjust(*object, *shape);
    setGeometryAttributes(*object, *shape);
    if (type >= kWordArtFirst && type <= kWordArtLast) {
        setShapeWordartInfo(*object, *shape);
    }
    object->groupMode1 = shape->ooxml;
    if (shape->isPlaceholder != 0) {
        frame->m_nPlaceholder = shape->ooxml != 0
                                    ? getPPTPlaceHolderType(static_cast<int>(shape->placeholderType), masterFlag != 0)
                                    : static_cast<int32_t>(shape->placeholderType);
        frame->m_nPresA = static_cast<int32_t>(shape->placeholderTypeCopy);
        frame->m_nPresB = static_cast<int32_t>(shape->placeholderSize);
        if (shape->textBox != nullptr && shape->textBox->vertical != 0) {
            frame->m_nTextDir = 1;
        }
    }
    if (shape->rotation != 0 || shape->baseRotation != 0) {
        const int64_t turn = int64_t{shape->baseRotation} + (shape->rotation % 360 + 360) % 360;
        object->m_nRotation = static_cast<int32_t>(std::clamp<int64_t>(turn, INT32_MIN, INT32_MAX));
    }
    object->flipHorizontal = object->m_bFlip2 = shape->FlipH() ? 1 : 0;
    object->flipVertical = object->m_bFlip1 = shape->FlipV() ? 1 : 0;
    if (setShapeFillInfo(frame, *object, shape, env) == 0) {
        object->m_Brush.m_nFillType = CBrushObj::kFillNone;
        object->m_Brush.m_nForeColor = kNoColour;
    }
    setDrawShadowInfo(*object, *shape);
    setDrawLineInfo(object->m_Pen, shape->lineStyle);
    setDrawArrowInfo(object->m_Pen, shape->arrowHeads);
}

void QbSlide::setTextBoxAnchor(CFrame* frame, const QbShape& shape, CLineList* lines, FennikDoc& doc)
{
    const int anchor = shape.textBox != nullptr ? shape.textBox->anchor : 0;
    int align = 0;
    if (anchor <= 10 && (anchor == 3 || anchor == 6 || anchor == 8 || anchor == 10)) {
        align = 2;
    } else if (anchor == 2 || anchor == 5) {
        align = 1;
    }
    frame->setVerticalAlign(align);
    if (shape.ooxml == 0 || anchor < 4 || anchor > 6 || lines == nullptr) {
        return;
    }
    // A centred anchor centres the paragraphs of a PPTX box that are not centred yet.
    for (CLine* line = lines->getFirst(); line != nullptr; line = lines->getNext(line)) {
        const CParaAtt* para = doc.paraAttArray.getAttr(line->m_nParaAttrID);
        if (para != nullptr && para->alignment() != 2) {
            CParaAtt centred = *para;
            centred.paraFlags = static_cast<uint8_t>((centred.paraFlags & ~0x0F) | 2);
            line->m_nParaAttrID = doc.paraAttArray.getAttrID(centred);
        }
    }
}

void QbSlide::setCRTextBoxAnchor(CFrame* frame, const QbShape& shape, FennikDoc& doc)
{
    if (shape.isPlaceholder != 0) {
        setTextBoxAnchor(frame, shape, nullptr, doc);
        return;
    }
    const CShape* object = frame->getShape();
    const int type = object != nullptr ? object->shapeType : shape.shapeType;
    switch (type) {
        case 89:
        case 90:
        case 101:
        case 127:
        case 182: frame->setVerticalAlign(2); return;
        case 91:
        case 95:
        case 106:
        case 128: frame->setVerticalAlign(0); return;
        default: break;
    }
    const bool keepsTop = (type >= 41 && type <= 52) || (type >= 61 && type <= 63) || (type >= 178 && type <= 181);
    frame->setVerticalAlign(keepsTop ? 0 : 1);
}
