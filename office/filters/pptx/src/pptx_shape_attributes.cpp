// A PPTX shape's attributes in the slide model: adjust values and custom geometry, line and
// fill (inherited from the layout and master placeholders when the shape has none), the
// background fill, media, the placeholder's inherited anchor, the shadow, and the picture of
// a `pic`.
#include <memory>
#include <string>

#include "model/kdw_template.h"
#include "ooxml/drawingml_custom_geometry.h"
#include "ooxml/drawingml_effect_types.h"
#include "ooxml/drawingml_text_body.h"
#include "pptx/pptx_importer.h"
#include "pptx/pptx_shape.h"
#include "rt/mem_pool.h"

namespace {

// The run whose line, fill and effects a WordArt shape shows: in each paragraph the first
// run with text, the last paragraph that has one deciding.
BCOfficeXTextRunProp* WordArtRun(BCOfficeXShape& shape)
{
    BCOfficeXShapeText* text = shape.GetShapeText();
    BCOfficeXTextRunProp* chosen = nullptr;
    if (text == nullptr) {
        return nullptr;
    }
    for (const auto& paragraph : text->paragraphs) {
        for (const auto& run : paragraph->runs) {
            if (run->lineBreak == 0 && !run->text.isEmpty()) {
                chosen = run->rPr.get();
                break;
            }
        }
    }
    return chosen;
}

// The custom geometry's records handed to the shape as its geometry properties (rectangle,
// guides, vertices, segments and fill modes), which the shape then owns.
void TakeGeometry(QbShape& shape, const BCCustomGeometry& geometry)
{
    std::unique_ptr<KDWGeometryAtts> atts = geometry.MakeGeometryAtts();
    if (atts == nullptr) {
        return;
    }
    const struct {
        int16_t key;
        void* value;
    } parts[] = {{1, atts->rect}, {2, atts->guides}, {3, atts->vertices}, {4, atts->segments}, {7, atts->shading}};
    for (const auto& part : parts) {
        if (part.value == nullptr) {
            continue;
        }
        _tagShapeProperty property{part.key, reinterpret_cast<intptr_t>(part.value)};
        if (shape.geometry.Add(property) == nullptr) {
            QbShape::FreeGeometryProperty(property);
        }
    }
    atts->rect = nullptr;
    atts->guides = nullptr;
    atts->vertices = nullptr;
    atts->segments = nullptr;
    atts->shading = nullptr;
    shape.ownsGeometry = 1;
}

}  // namespace

void QbShapeX::SetPlaceHolderAnchor(QbSlideX* slide, BCOfficeXShape* shape)
{
    int type = 0;
    int size = 0;
    int index = 0;
    if (slide == nullptr || shape == nullptr || shape->GetPlaceHolderInfo(type, size, index) == 0) {
        return;
    }
    PptxSlidePersistEntry* own = slide->Entry();
    PptxSlidePersistEntry* master = slide->kind == QbSlideX::Kind::kMaster ? nullptr : slide->MasterEntry();
    for (PptxSlidePersistEntry* entry : {own, master}) {
        BCOfficeXShape* inherited = entry != nullptr ? entry->GetPlaceHolderShape(type, size, index) : nullptr;
        int32_t x = -1;
        int32_t y = -1;
        int32_t cx = -1;
        int32_t cy = -1;
        if (inherited != nullptr && inherited != shape && inherited->GetPlaceHolderAnchor(x, y, cx, cy) != 0) {
            PptxSetBox(*this, x, y, cx, cy);
            return;
        }
    }
}

int QbShapeX::ApplyAttributes(QbSlideX* slide, BCOfficeXShape* shape, char inherit)
{
    if (slide == nullptr || shape == nullptr) {
        return 0;
    }
    BCOfficeXShapeProperty* property = shape->GetShapeProperty();
    BCOfficeXShapeStyle* style = shape->GetShapeStyle();
    if (property != nullptr) {
        for (size_t i = 0; i < property->adjustValues.size() && i < kAdjustCount; ++i) {
            setRuleInfo(static_cast<uint16_t>(327 + i), static_cast<uint32_t>(property->adjustValues[i]));
        }
        if (property->customGeometry != nullptr && geometry.count() == 0) {
            TakeGeometry(*this, *property->customGeometry);
        }
    }
    const PptxColorContext colors = PptxPageColors(*slide);
    BCOfficeXLineStyle* line = nullptr;
    BCOfficeXFillStyle* fill = nullptr;
    BCOfficeXShapeStyleRef* lineRef = nullptr;
    BCOfficeXShapeStyleRef* fillRef = nullptr;
    if (isWordArt()) {
        if (BCOfficeXTextRunProp* run = WordArtRun(*shape)) {
            line = run->outline.get();
            fill = run->fill;
        }
    } else {
        line = property != nullptr ? property->line : nullptr;
        fill = property != nullptr ? property->fill : nullptr;
        lineRef = PptxStyleReference(style, kSpStyleRefLine, true);
        fillRef = PptxStyleReference(style, kSpStyleRefFill, true);
    }
    bool set = false;
    if (line != nullptr || lineRef != nullptr) {
        set = SetShapeLineStyle(line, lineRef, colors.theme, colors.map) || (line != nullptr && line->noFill != 0);
    }
    const bool noFill = property != nullptr && property->noFill != 0;
    if ((fill != nullptr || fillRef != nullptr) && (!noFill || isWordArt())) {
        set = SetShapeFillStyle(slide, fill, fillRef, colors.theme, colors.map) || set;
    }
    // A shape that says it has no fill has one: it takes nothing from its placeholder.
    set = set || noFill;
    if (shape->UseBackgroundColor() != 0) {
        setFillStyle(384, 9);
    }
    if (inherit != 0 && !set && shape->IsPlaceHolder() != 0) {
        set = SetPlaceHolderStyle(slide, shape) != 0;
    }
    std::string media;
    int kind = 0;
    shape->SetMediaLink(media, kind);
    if (!media.empty()) {
        mediaName = BString(media.c_str());
        mediaKind = static_cast<uint8_t>(kind);
    }
    return set ? 1 : 0;
}

int QbShapeX::SetPlaceHolderStyle(QbSlideX* slide, BCOfficeXShape* shape)
{
    int type = 0;
    int size = 0;
    int index = 0;
    if (slide->kind == QbSlideX::Kind::kMaster || shape->GetPlaceHolderInfo(type, size, index) == 0) {
        return 0;
    }
    for (PptxSlidePersistEntry* entry : {slide->Entry(), slide->MasterEntry()}) {
        BCOfficeXShape* inherited = entry != nullptr ? entry->GetPlaceHolderShape(type, size, index) : nullptr;
        if (inherited != nullptr && inherited != shape && ApplyAttributes(slide, inherited, 0) != 0) {
            return 1;
        }
    }
    return 0;
}

void QbShapeX::SetOfficeXShadow(QbSlideX* slide, BCOfficeXShape* shape)
{
    if (slide == nullptr || shape == nullptr) {
        return;
    }
    const BCOfficeXEffectStyle* effects = nullptr;
    if (isWordArt()) {
        const BCOfficeXTextRunProp* run = WordArtRun(*shape);
        effects = run != nullptr ? run->effects.get() : nullptr;
    } else if (const BCOfficeXShapeProperty* property = shape->GetShapeProperty()) {
        effects = property->effects.get();
    }
    ApplyShadowEffects(effects, shape->GetShapeStyle(), PptxPageColors(*slide));
}

void QbShapeX::SetPictureAttribute(QbSlideX* slide, BCOfficeXShape* shape)
{
    if (slide == nullptr || slide->manager == nullptr || shape == nullptr) {
        return;
    }
    BCOfficeXFillStyle* fill = shape->GetShapeBlipFillStyle();
    if (fill == nullptr || fill->kind != BCOfficeXFillStyle::kBlip) {
        return;
    }
    auto& blip = static_cast<BCOfficeXBlipFillStyle&>(*fill);
    tagIMG_INFO_X info;
    char* bytes = slide->manager->ReadBlip(blip.partName.c_str(), blip.relationshipId.c_str(), &info);
    if (bytes == nullptr) {
        return;
    }
    auto made = std::make_unique<QbPicture>();
    made->raw = reinterpret_cast<uint8_t*>(bytes);
    made->rawSize = info.dataSize > 0 ? static_cast<uint32_t>(info.dataSize) : 0;
    made->kind = info.type;
    made->size = made->rawSize;
    uint32_t transparent = 0xFFFFFFFFu;
    if (const BCOfficeXEffectType* effect = blip.alphaEffect.get()) {
        if (effect->kind == BCOfficeXEffectType_lum::kKind) {
            const auto& lum = static_cast<const BCOfficeXEffectType_lum&>(*effect);
            made->brightness = lum.brightness;
            made->contrast = lum.contrast;
        } else if (effect->kind == BCOfficeXEffectType_clrChange::kKind) {
            auto& change =
                const_cast<BCOfficeXEffectType_clrChange&>(static_cast<const BCOfficeXEffectType_clrChange&>(*effect));
            uint8_t r = 0;
            uint8_t g = 0;
            uint8_t b = 0;
            const PptxColorContext colors = PptxPageColors(*slide);
            change.colorTo.GetColor(r, g, b, colors.theme != nullptr ? colors.theme->colorScheme.get() : nullptr,
                                    colors.map);
            if (change.useAlpha == 0 && change.colorTo.GetSemiTransparent() == 0) {
                transparent = QbColor(r, g, b).ToBgr();
            }
        }
    }
    // The key colour: the transparent colour the picture asks for, else the fill's default.
    made->loaderColor = transparent != 0xFFFFFFFFu ? transparent : info.transparentColor;
    delete picture;
    picture = made.release();
}
