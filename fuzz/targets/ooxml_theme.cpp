// Theme import: the bytes as a theme part, read into the theme record as the DOCX loader
// reads one, then every slot, fill, line and effect colour resolved with the style colour
// preset, without a map and through the extra scheme's map (effects down through their
// containers and fill lists, a picture's alpha effect too), and every gradient reduced to
// its shading style. A read that leaves a block of the engine's pool behind aborts.
#include <climits>

#include "harness.h"
#include "model/kdw_stream.h"
#include "ooxml/drawingml_effect_types.h"
#include "ooxml/theme.h"
#include "support/engine_pictures.h"

namespace {

using Theme = FennikDrawingCompImporter::BCOfficeXThemeX;

void ResolveEffect(BCOfficeXEffectType* effect, BCOfficeXColorSchemeAtom* scheme, const FennikOfficexColorMap* map);
void ResolveEffects(const BCOfficeXEffectStyle& style, BCOfficeXColorSchemeAtom* scheme,
                    const FennikOfficexColorMap* map);

void ResolveFill(BCOfficeXFillStyle* fill, BCOfficeXColorSchemeAtom* scheme, const FennikOfficexColorMap* map)
{
    uint8_t r = 0x80;
    uint8_t g = 0x80;
    uint8_t b = 0x80;
    fill->GetColor(r, g, b, scheme, map);
    fill->GetBgColor(r, g, b, scheme, map);
    fill->UseStyleColor();
    fill->GetSemiTransparent();
    if (fill->kind == BCOfficeXFillStyle::kGradient) {
        auto* gradient = static_cast<BCOfficeXGradientFillStyle*>(fill);
        int style = 0;
        int variant = 0;
        gradient->GetShadingStyleAndVariantType(style, variant);
        for (auto& stop : gradient->stops) {
            stop->holder.GetColor(r, g, b, scheme, map);
        }
    } else if (fill->kind == BCOfficeXFillStyle::kBlip) {
        auto* picture = static_cast<BCOfficeXBlipFillStyle*>(fill);
        if (picture->alphaEffect != nullptr) {
            ResolveEffect(picture->alphaEffect.get(), scheme, map);
        }
    }
}

void ResolveFills(const BCOfficeXFillStyleList& list, BCOfficeXColorSchemeAtom* scheme,
                  const FennikOfficexColorMap* map)
{
    for (const auto& fill : list.fills) {
        if (fill != nullptr) {
            ResolveFill(fill.get(), scheme, map);
        }
    }
}

// The colour holder of an effect of kind E, or null for an effect of another kind; the
// same for the container and the fill list.
template <class E>
BCOfficeXSolidFillStyle* ColourOf(BCOfficeXEffectType* effect)
{
    return effect->kind == E::kKind ? &static_cast<E*>(effect)->color : nullptr;
}
template <class E>
BCOfficeXEffectStyle* ContainerOf(BCOfficeXEffectType* effect)
{
    return effect->kind == E::kKind ? &static_cast<E*>(effect)->container : nullptr;
}
template <class E>
BCOfficeXFillStyleList* FillsOf(BCOfficeXEffectType* effect)
{
    return effect->kind == E::kKind ? &static_cast<E*>(effect)->fills : nullptr;
}

// Every colour an effect holds, and the effects and fills it contains.
void ResolveEffect(BCOfficeXEffectType* effect, BCOfficeXColorSchemeAtom* scheme, const FennikOfficexColorMap* map)
{
    for (BCOfficeXSolidFillStyle* holder :
         {ColourOf<BCOfficeXEffectType_alphaInv>(effect), ColourOf<BCOfficeXEffectType_clrRepl>(effect),
          ColourOf<BCOfficeXEffectType_glow>(effect), ColourOf<BCOfficeXEffectType_innerShdw>(effect),
          ColourOf<BCOfficeXEffectType_outerShdw>(effect), ColourOf<BCOfficeXEffectType_prstShdw>(effect)}) {
        if (holder != nullptr) {
            ResolveFill(holder, scheme, map);
        }
    }
    for (BCOfficeXEffectStyle* container :
         {ContainerOf<BCOfficeXEffectType_alphaMod>(effect), ContainerOf<BCOfficeXEffectType_blend>(effect),
          ContainerOf<BCOfficeXEffectType_cont>(effect)}) {
        if (container != nullptr) {
            ResolveEffects(*container, scheme, map);
        }
    }
    for (BCOfficeXFillStyleList* fills :
         {FillsOf<BCOfficeXEffectType_fill>(effect), FillsOf<BCOfficeXEffectType_fillOverlay>(effect)}) {
        if (fills != nullptr) {
            ResolveFills(*fills, scheme, map);
        }
    }
    if (effect->kind == BCOfficeXEffectType_clrChange::kKind) {
        auto* change = static_cast<BCOfficeXEffectType_clrChange*>(effect);
        ResolveFill(&change->colorFrom, scheme, map);
        ResolveFill(&change->colorTo, scheme, map);
    } else if (effect->kind == BCOfficeXEffectType_duotone::kKind) {
        auto* duotone = static_cast<BCOfficeXEffectType_duotone*>(effect);
        for (BCOfficeXColor* colour : {duotone->first.get(), duotone->second.get()}) {
            uint8_t r = 0x40;
            uint8_t g = 0x40;
            uint8_t b = 0x40;
            if (colour != nullptr) {
                colour->GetColor(r, g, b, scheme, map);
            }
        }
    }
}

void ResolveEffects(const BCOfficeXEffectStyle& style, BCOfficeXColorSchemeAtom* scheme,
                    const FennikOfficexColorMap* map)
{
    const auto resolveAll = [&](const BCOfficeXEffectList& list) {
        for (const auto& effect : list) {
            ResolveEffect(effect.get(), scheme, map);
        }
    };
    resolveAll(style.effects);
    resolveAll(style.graphEffects);
    for (const BCOfficeXEffectList& list : style.styleEffects) {
        resolveAll(list);
    }
}

void ResolveTheme(Theme& theme, const FennikOfficexColorMap* map)
{
    BCOfficeXColorSchemeAtom* scheme = theme.colorScheme.get();
    for (int i = 0; i < kSchemeSlotCount; ++i) {
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        scheme->GetXlsxThemeColor(i, r, g, b);
    }
    for (BCOfficeXFillStyleList* list : {theme.fillStyleList.get(), theme.bgFillStyleList.get()}) {
        if (list != nullptr) {
            ResolveFills(*list, scheme, map);
        }
    }
    for (int i = 0; theme.lineStyleList != nullptr && theme.lineStyleList->GetLineStyle(i) != nullptr; ++i) {
        BCOfficeXLineStyle* line = theme.lineStyleList->GetLineStyle(i);
        if (line->fill != nullptr) {
            ResolveFill(line->fill.get(), scheme, map);
        }
    }
    if (theme.effectStyle != nullptr) {
        ResolveEffects(*theme.effectStyle, scheme, map);
    }
}

}  // namespace

int FuzzOoxmlTheme(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    fuzz_pictures::ExpectNothingLeft([&] {
        Theme theme(nullptr);
        TQ_XML_Parser_User_Data parse;
        Initialize_XmlParser(&parse);
        KDWMemStream stream(reinterpret_cast<char*>(const_cast<uint8_t*>(data)), static_cast<uint32_t>(size));
        const tagCallbackParam param = {&theme, 0, 0};
        ParseXMLInfo(&stream, &param, &parse);
        Finalize_XmlParser(&parse);
        ResolveTheme(theme, nullptr);
        for (const auto& extra : theme.extraColorSchemes) {
            if (extra->scheme != nullptr) {
                ResolveTheme(theme, &extra->scheme->colorMap);
            }
        }
    });
    return 0;
}
