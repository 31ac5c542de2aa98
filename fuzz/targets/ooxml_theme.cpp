// Theme import: the bytes as a theme part, read into the theme record as the DOCX loader
// reads one, then every slot, fill, line and shadow colour resolved with the style colour
// preset, without a map and through the extra scheme's map, and every gradient reduced to
// its shading style. A read that leaves a block of the engine's pool behind aborts.
#include <climits>

#include "harness.h"
#include "model/kdw_stream.h"
#include "ooxml/drawingml_effect_types.h"
#include "ooxml/theme.h"
#include "support/engine_pictures.h"

namespace {

using Theme = FennikDrawingCompImporter::BCOfficeXThemeX;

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
        for (int i = 0; list != nullptr && list->GetFillStyle(i) != nullptr; ++i) {
            ResolveFill(list->GetFillStyle(i), scheme, map);
        }
    }
    for (int i = 0; theme.lineStyleList != nullptr && theme.lineStyleList->GetLineStyle(i) != nullptr; ++i) {
        BCOfficeXLineStyle* line = theme.lineStyleList->GetLineStyle(i);
        if (line->fill != nullptr) {
            ResolveFill(line->fill.get(), scheme, map);
        }
    }
    for (int i = 0; theme.effectStyle != nullptr && theme.effectStyle->GetStyleEffectType(i) != nullptr; ++i) {
        BCOfficeXEffectType* effect = theme.effectStyle->GetStyleEffectType(i);
        if (effect->kind == BCOfficeXEffectType_outerShdw::kKind) {
            ResolveFill(&static_cast<BCOfficeXEffectType_outerShdw*>(effect)->color, scheme, map);
        }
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
