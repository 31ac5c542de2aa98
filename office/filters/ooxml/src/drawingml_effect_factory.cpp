#include <cstring>

#include "ebase/tq_numtext.h"
#include "ooxml/drawingml_effect.h"
#include "ooxml/drawingml_effect_types.h"
#include "ooxml_reading.h"

namespace {

using ooxml_read::HandChildrenTo;
using ooxml_read::Long;

// A direction in 1/60000 of a degree, as whole degrees.
int32_t Degrees(const TQ_XML_Parser_Callback_Info* info) { return Long(info, "dir") / 60000; }

// The position of `value` in `names`, or `otherwise`.
template <size_t N>
uint8_t PositionOf(const char* value, const char* const (&names)[N], uint8_t otherwise)
{
    for (size_t i = 0; value != nullptr && i < N; ++i) {
        if (names[i] != nullptr && std::strcmp(value, names[i]) == 0) {
            return static_cast<uint8_t>(i);
        }
    }
    return otherwise;
}

uint8_t BlendMode(const TQ_XML_Parser_Callback_Info* info)
{
    static constexpr const char* kModes[] = {"darken", "lighten", "mult", "over", "screen"};
    return PositionOf(TqXmlAttribute(info, "blend"), kModes, 0);
}

template <class Effect>
Effect* WithHolder(FennikPackage* package, TQ_XML_Parser_Callback_Info* info)
{
    auto* effect = new Effect(package);
    HandChildrenTo(info, &effect->color);
    return effect;
}

template <class Effect>
Effect* WithContainer(FennikPackage* package, TQ_XML_Parser_Callback_Info* info)
{
    auto* effect = new Effect(package);
    HandChildrenTo(info, &effect->container);
    return effect;
}

template <class Shadow>
void ReadShadowPlace(Shadow* shadow, const TQ_XML_Parser_Callback_Info* info)
{
    shadow->direction = Degrees(info);
    shadow->distance = Long(info, "dist");
}

// Skew, scale and rotation that outer shadows and reflections share.
template <class Effect>
void ReadShape(Effect* effect, const TQ_XML_Parser_Callback_Info* info)
{
    effect->alignment = FennikOfficeXGetRCAlign(TqXmlAttribute(info, "algn"));
    effect->blurRadius = Long(info, "blurRad");
    ReadShadowPlace(effect, info);
    effect->kx = ooxml_read::Int(info, "kx");
    effect->ky = ooxml_read::Int(info, "ky");
    effect->rotWithShape = ooxml_read::Flag(info, "rotWithShape", 0);
    effect->sx = ooxml_read::Int(info, "sx");
    effect->sy = ooxml_read::Int(info, "sy");
}

using Maker = BCOfficeXEffectType* (*)(FennikPackage*, TQ_XML_Parser_Callback_Info*);

struct EffectMaker {
    const char* name;
    Maker make;
};

template <class Effect>
BCOfficeXEffectType* Plain(FennikPackage*, TQ_XML_Parser_Callback_Info*)
{
    return new Effect();
}

const EffectMaker kMakers[] = {
    {"alphaBiLevel",
     [](FennikPackage*, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = new BCOfficeXEffectType_alphaBiLevel();
         e->threshold = ooxml_read::Int(info, "thresh");
         return e;
     }},
    {"alphaCeiling", Plain<BCOfficeXEffectType_alphaCeiling>},
    {"alphaFloor", Plain<BCOfficeXEffectType_alphaFloor>},
    {"alphaInv",
     [](FennikPackage* p, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         return WithHolder<BCOfficeXEffectType_alphaInv>(p, info);
     }},
    {"alphaMod",
     [](FennikPackage* p, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         return WithContainer<BCOfficeXEffectType_alphaMod>(p, info);
     }},
    {"alphaModFix",
     [](FennikPackage*, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = new BCOfficeXEffectType_alphaModFix();
         e->amount = ooxml_read::Int(info, "amt");
         return e;
     }},
    {"alphaOutset",
     [](FennikPackage*, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = new BCOfficeXEffectType_alphaOutset();
         e->radius = Long(info, "rad");
         return e;
     }},
    {"alphaRepl",
     [](FennikPackage*, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = new BCOfficeXEffectType_alphaRepl();
         e->alpha = ooxml_read::Int(info, "a");
         return e;
     }},
    {"biLevel",
     [](FennikPackage*, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = new BCOfficeXEffectType_biLevel();
         e->threshold = ooxml_read::Int(info, "thresh");
         return e;
     }},
    {"blend",
     [](FennikPackage* p, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = WithContainer<BCOfficeXEffectType_blend>(p, info);
         e->blendMode = BlendMode(info);
         return e;
     }},
    {"blur",
     [](FennikPackage*, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = new BCOfficeXEffectType_blur();
         e->radius = Long(info, "rad");
         e->grow = ooxml_read::Flag(info, "grow", 0);
         return e;
     }},
    {"clrChange",
     [](FennikPackage* p, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = new BCOfficeXEffectType_clrChange(p);
         e->useAlpha = ooxml_read::Flag(info, "useA", 0);
         e->ProcessImport(info);
         return e;
     }},
    {"clrRepl",
     [](FennikPackage* p, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         return WithHolder<BCOfficeXEffectType_clrRepl>(p, info);
     }},
    {"cont",
     [](FennikPackage* p, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = WithContainer<BCOfficeXEffectType_cont>(p, info);
         const char* name = TqXmlAttribute(info, "name");
         e->name = name != nullptr ? name : "";
         static constexpr const char* kTypes[] = {"sib", "tree"};
         e->type = PositionOf(TqXmlAttribute(info, "type"), kTypes, 0);
         return e;
     }},
    {"duotone",
     [](FennikPackage*, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = new BCOfficeXEffectType_duotone();
         HandChildrenTo(info, e->reader.get());
         return e;
     }},
    {"effect",
     [](FennikPackage*, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = new BCOfficeXEffectType_effect();
         const char* ref = TqXmlAttribute(info, "ref");
         e->reference = ref != nullptr ? ref : "";
         return e;
     }},
    {"fill",
     [](FennikPackage* p, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = new BCOfficeXEffectType_fill(p);
         HandChildrenTo(info, &e->fills);
         return e;
     }},
    {"fillOverlay",
     [](FennikPackage* p, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = new BCOfficeXEffectType_fillOverlay(p);
         e->blendMode = BlendMode(info);
         HandChildrenTo(info, &e->fills);
         return e;
     }},
    {"glow",
     [](FennikPackage* p, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = WithHolder<BCOfficeXEffectType_glow>(p, info);
         e->radius = Long(info, "rad");
         return e;
     }},
    {"grayscl", Plain<BCOfficeXEffectType_grayscl>},
    {"hsl",
     [](FennikPackage*, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = new BCOfficeXEffectType_hsl();
         e->hue = Long(info, "hue");
         e->saturation = Long(info, "sat");
         e->luminance = Long(info, "lum");
         return e;
     }},
    {"lum",
     [](FennikPackage*, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = new BCOfficeXEffectType_lum();
         e->brightness = Long(info, "bright") / 1000;
         e->contrast = Long(info, "contrast") / 1000;
         return e;
     }},
    {"relOff",
     [](FennikPackage*, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = new BCOfficeXEffectType_relOff();
         e->tx = ooxml_read::Int(info, "tx");
         e->ty = ooxml_read::Int(info, "ty");
         return e;
     }},
    {"innerShdw",
     [](FennikPackage* p, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = WithHolder<BCOfficeXEffectType_innerShdw>(p, info);
         e->blurRadius = Long(info, "blurRad");
         ReadShadowPlace(e, info);
         return e;
     }},
    {"outerShdw",
     [](FennikPackage* p, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = WithHolder<BCOfficeXEffectType_outerShdw>(p, info);
         ReadShape(e, info);
         return e;
     }},
    {"prstShdw",
     [](FennikPackage* p, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = WithHolder<BCOfficeXEffectType_prstShdw>(p, info);
         ReadShadowPlace(e, info);
         e->preset = FennikOfficeXGetPresetShadow(TqXmlAttribute(info, "prst"));
         return e;
     }},
    {"reflection",
     [](FennikPackage*, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = new BCOfficeXEffectType_reflection();
         ReadShape(e, info);
         e->endAlpha = ooxml_read::Int(info, "endA");
         e->endPosition = ooxml_read::Int(info, "endPos");
         e->fadeDirection = ooxml_read::Int(info, "fadeDir");
         e->startAlpha = ooxml_read::Int(info, "stA");
         e->startPosition = ooxml_read::Int(info, "stPos");
         return e;
     }},
    {"softEdge",
     [](FennikPackage*, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = new BCOfficeXEffectType_softEdge();
         e->radius = Long(info, "rad");
         return e;
     }},
    {"tint",
     [](FennikPackage*, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = new BCOfficeXEffectType_tint();
         e->amount = ooxml_read::Int(info, "amt");
         e->hue = ooxml_read::Int(info, "hue");
         return e;
     }},
    {"xfrm",
     [](FennikPackage*, TQ_XML_Parser_Callback_Info* info) -> BCOfficeXEffectType* {
         auto* e = new BCOfficeXEffectType_xfrm();
         e->kx = ooxml_read::Int(info, "kx");
         e->ky = ooxml_read::Int(info, "ky");
         e->sx = ooxml_read::Int(info, "sx");
         e->sy = ooxml_read::Int(info, "sy");
         e->tx = Long(info, "tx");
         e->ty = Long(info, "ty");
         return e;
     }},
};

}  // namespace

uint8_t FennikOfficeXGetRCAlign(const char* value)
{
    static constexpr const char* kAlignments[] = {"b", "bl", "br", nullptr, "l", "r", "t", "tl", "tr"};
    return PositionOf(value, kAlignments, 3);
}

uint8_t FennikOfficeXGetPresetShadow(const char* value)
{
    static constexpr const char* kPresets[] = {"shdw1",  "shdw2",  "shdw3",  "shdw4",  "shdw5",  "shdw6",  "shdw7",
                                               "shdw8",  "shdw9",  "shdw10", "shdw11", "shdw12", "shdw13", nullptr,
                                               "shdw15", "shdw16", "shdw17", "shdw18", "shdw19"};
    return PositionOf(value, kPresets, 13);
}

BCOfficeXEffectType* FennikOfficeXMakeEffectType(FennikPackage* package, TQ_XML_Parser_Callback_Info* info)
{
    const char* name = trimNamespace(info->element->name);
    for (const EffectMaker& maker : kMakers) {
        if (std::strcmp(name, maker.name) == 0) {
            return maker.make(package, info);
        }
    }
    return nullptr;
}

BCOfficeXEffectType_clrChange::BCOfficeXEffectType_clrChange(FennikPackage* p) : colorFrom(p), colorTo(p) {}

BCOfficeXEffectType_clrChange::~BCOfficeXEffectType_clrChange() = default;

void BCOfficeXEffectType_clrChange::ProcessImport(TQ_XML_Parser_Callback_Info* info)
{
    reader = std::make_unique<OfficeXEffectType_clrChange_Import>(this);
    HandChildrenTo(info, reader.get());
}

int OfficeXEffectType_clrChange_Import::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    const char* name = trimNamespace(info->element->name);
    if (std::strcmp(name, "clrFrom") == 0) {
        HandChildrenTo(info, &effect->colorFrom);
    } else if (std::strcmp(name, "clrTo") == 0) {
        HandChildrenTo(info, &effect->colorTo);
    } else {
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

BCOfficeXEffectType_duotone::BCOfficeXEffectType_duotone() : reader(std::make_unique<DuotoneImport>(this)) {}

BCOfficeXEffectType_duotone::~BCOfficeXEffectType_duotone() = default;

int DuotoneImport::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    std::unique_ptr<BCOfficeXColor> colour(FennikOfficeXMakeSolidColorType(info));
    if (colour == nullptr) {
        return 1;
    }
    if (effect->first == nullptr) {
        effect->first = std::move(colour);
    } else if (effect->second == nullptr) {
        effect->second = std::move(colour);
    } else {
        // A third colour has no place: its transforms must not reach a record that is gone.
        info->handler = nullptr;
        info->flags |= kTqXmlSkip;
    }
    return 1;
}
