#include "pptx/pptx_fill.h"

#include <memory>

#include "ooxml/drawingml_color_scheme.h"
#include "ppt/qbstyle.h"
#include "pptx/pptx_importer.h"

namespace {

constexpr uint16_t kEffectGradient = 1;
constexpr uint16_t kEffectPattern = 2;
constexpr uint16_t kEffectPicture = 4;
// Style indices of 1001 and up name the background fill list.
constexpr int32_t kBackgroundIndexBase = 1000;

std::unique_ptr<QbFillStyle> SolidFill(const QbColor& colour, uint8_t opacity)
{
    auto style = std::make_unique<QbFillStyle>();
    style->kind = kQbFillSolid;
    style->foreColor = colour;
    style->opacity = opacity;
    return style;
}

std::unique_ptr<QbFillStyle> GradientFill(BCOfficeXGradientFillStyle& gradient, const QbColor& preset,
                                          BCOfficeXColorSchemeAtom* scheme, const FennikOfficexColorMap* map)
{
    uint8_t opacity = 255;
    const QbColor base = PptxResolveColor(gradient, preset, scheme, map, &opacity);
    // One stop is one colour: a solid fill, not a gradient whose second stop is missing.
    if (gradient.stops.size() == 1) {
        const QbColor only = PptxResolveColor(gradient.stops[0]->holder, preset, scheme, map, &opacity);
        return SolidFill(only, gradient.GetSemiTransparent());
    }
    QbColor first = base;
    QbColor second = base;
    if (gradient.stops.size() >= 2) {
        first = PptxResolveColor(gradient.stops[0]->holder, preset, scheme, map);
        second = PptxResolveColor(gradient.stops[1]->holder, preset, scheme, map);
    }
    auto style = std::make_unique<QbFillStyle>();
    style->kind = kQbFillGradient;
    int shading = 0;
    int variant = 0;
    gradient.GetShadingStyleAndVariantType(shading, variant);
    style->gradientType = static_cast<uint16_t>(shading);
    style->gradientVariant = static_cast<int16_t>(variant);
    style->foreColor = first;
    style->backColor = second;
    style->opacity = gradient.GetSemiTransparent();
    auto effect = std::make_unique<QbFillEffect>();
    effect->effectKind = kEffectGradient;
    effect->gradient = new QbGradient(static_cast<uint16_t>(shading), static_cast<uint16_t>(variant), first, second);
    style->setFillEffect(effect.release());
    return style;
}

std::unique_ptr<QbFillStyle> PatternFill(BCOfficeXPattFillStyle& pattern, const QbColor& preset,
                                         BCOfficeXColorSchemeAtom* scheme, const FennikOfficexColorMap* map)
{
    auto style = std::make_unique<QbFillStyle>();
    style->kind = kQbFillPattern;
    uint8_t r = preset.red, g = preset.green, b = preset.blue;
    pattern.GetColor(r, g, b, scheme, map);
    style->foreColor = QbColor(r, g, b);
    r = preset.red, g = preset.green, b = preset.blue;
    pattern.GetBgColor(r, g, b, scheme, map);
    style->backColor = QbColor(r, g, b);
    style->opacity = pattern.GetSemiTransparent();
    auto effect = std::make_unique<QbFillEffect>();
    effect->effectKind = kEffectPattern;
    effect->pattern = new QbPattern();
    effect->pattern->index = pattern.pattern >= 0 ? static_cast<uint16_t>(pattern.pattern) : QbPattern::kNone;
    effect->pattern->fore = style->foreColor;
    effect->pattern->back = style->backColor;
    style->setFillEffect(effect.release());
    return style;
}

std::unique_ptr<QbFillStyle> PictureFill(PptxImportManager& manager, BCOfficeXBlipFillStyle& picture)
{
    tagIMG_INFO_X info;
    char* bytes = manager.ReadBlip(picture.partName.c_str(), picture.relationshipId.c_str(), &info);
    if (bytes == nullptr) {
        return nullptr;
    }
    auto effect = std::make_unique<QbFillEffect>();
    effect->effectKind = kEffectPicture;
    effect->rawPicture = reinterpret_cast<uint8_t*>(bytes);
    effect->pictureKind = info.type;
    effect->pictureSize = info.dataSize > 0 ? static_cast<uint32_t>(info.dataSize) : 0;
    auto style = std::make_unique<QbFillStyle>();
    style->kind = picture.tile != nullptr ? kQbFillTexture : kQbFillPicture;
    style->opacity = picture.GetSemiTransparent();
    style->setFillEffect(effect.release());
    return style;
}

}  // namespace

QbColor PptxResolveColor(BCOfficeXFillStyle& fill, const QbColor& preset, BCOfficeXColorSchemeAtom* scheme,
                         const FennikOfficexColorMap* map, uint8_t* opacity)
{
    uint8_t r = preset.red;
    uint8_t g = preset.green;
    uint8_t b = preset.blue;
    fill.GetColor(r, g, b, scheme, map);
    if (opacity != nullptr) {
        *opacity = fill.GetSemiTransparent();
    }
    return QbColor(r, g, b);
}

QbFillStyle* SetFillStyleAndColor(PptxImportManager& manager, BCOfficeXFillStyle& fill,
                                  BCOfficeXColorSchemeAtom* scheme, const FennikOfficexColorMap* map,
                                  const QbColor& preset)
{
    std::unique_ptr<QbFillStyle> style;
    switch (fill.kind) {
        case BCOfficeXFillStyle::kSolid: {
            uint8_t opacity = 255;
            const QbColor colour = PptxResolveColor(fill, preset, scheme, map, &opacity);
            style = SolidFill(colour, opacity);
            break;
        }
        case BCOfficeXFillStyle::kBlip: style = PictureFill(manager, static_cast<BCOfficeXBlipFillStyle&>(fill)); break;
        case BCOfficeXFillStyle::kGradient:
            style = GradientFill(static_cast<BCOfficeXGradientFillStyle&>(fill), preset, scheme, map);
            break;
        case BCOfficeXFillStyle::kPattern:
            style = PatternFill(static_cast<BCOfficeXPattFillStyle&>(fill), preset, scheme, map);
            break;
        default: break;
    }
    return style.release();
}

BCOfficeXFillStyle* PptxThemeFillStyle(const BCOfficeXThemeX* theme, int32_t idx)
{
    if (theme == nullptr || idx <= 0 || idx == kBackgroundIndexBase) {
        return nullptr;
    }
    if (idx > kBackgroundIndexBase) {
        return theme->bgFillStyleList != nullptr ? theme->bgFillStyleList->GetFillStyle(idx - kBackgroundIndexBase - 1)
                                                 : nullptr;
    }
    return theme->fillStyleList != nullptr ? theme->fillStyleList->GetFillStyle(idx - 1) : nullptr;
}

QbFillStyle* SetRefFillStyleAndColor(PptxImportManager& manager, int32_t idx, BCOfficeXFillStyle* referenceColor,
                                     BCOfficeXThemeX* theme, const FennikOfficexColorMap* map)
{
    BCOfficeXFillStyle* style = PptxThemeFillStyle(theme, idx);
    if (style == nullptr) {
        return nullptr;
    }
    BCOfficeXColorSchemeAtom* scheme = theme->colorScheme.get();
    QbColor preset(255, 255, 255);
    if (referenceColor != nullptr) {
        preset = PptxResolveColor(*referenceColor, preset, scheme, map);
    }
    return SetFillStyleAndColor(manager, *style, scheme, map, preset);
}
