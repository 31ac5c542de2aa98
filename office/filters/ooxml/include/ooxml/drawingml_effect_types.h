// One record a DrawingML effect element, of its written values: percent-like values in
// 1/1000 of a percent, skews in 1/60000 of a degree, radii, distances and offsets in EMU,
// directions in whole degrees. Colour holders, containers and fill lists are the effect's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ooxml/drawingml_effect.h"
#include "ooxml/drawingml_fill.h"

template <uint8_t K>
class FennikOfficeXEffectKind : public BCOfficeXEffectType {
public:
    static constexpr uint8_t kKind = K;
    FennikOfficeXEffectKind() : BCOfficeXEffectType(K) {}
};

// An effect whose children are one colour.
template <uint8_t K>
class FennikOfficeXColorEffect : public FennikOfficeXEffectKind<K> {
public:
    explicit FennikOfficeXColorEffect(FennikPackage* p) : color(p) {}
    BCOfficeXSolidFillStyle color;
};

// An effect whose children are effects of their own.
template <uint8_t K>
class FennikOfficeXContainerEffect : public FennikOfficeXEffectKind<K> {
public:
    explicit FennikOfficeXContainerEffect(FennikPackage* p) : container(p) {}
    BCOfficeXEffectStyle container;
};

class BCOfficeXEffectType_alphaBiLevel : public FennikOfficeXEffectKind<1> {
public:
    int32_t threshold = 0;
};
class BCOfficeXEffectType_alphaCeiling : public FennikOfficeXEffectKind<2> {};
class BCOfficeXEffectType_alphaFloor : public FennikOfficeXEffectKind<3> {};
class BCOfficeXEffectType_alphaInv : public FennikOfficeXColorEffect<4> {
public:
    using FennikOfficeXColorEffect::FennikOfficeXColorEffect;
};
class BCOfficeXEffectType_alphaMod : public FennikOfficeXContainerEffect<5> {
public:
    using FennikOfficeXContainerEffect::FennikOfficeXContainerEffect;
};
class BCOfficeXEffectType_alphaModFix : public FennikOfficeXEffectKind<6> {
public:
    int32_t amount = 0;
};
class BCOfficeXEffectType_alphaOutset : public FennikOfficeXEffectKind<7> {
public:
    int32_t radius = 0;
};
class BCOfficeXEffectType_alphaRepl : public FennikOfficeXEffectKind<8> {
public:
    int32_t alpha = 0;
};
class BCOfficeXEffectType_biLevel : public FennikOfficeXEffectKind<9> {
public:
    int32_t threshold = 0;
};
// Blend modes: 0 darken, 1 lighten, 2 mult, 3 over, 4 screen.
class BCOfficeXEffectType_blend : public FennikOfficeXContainerEffect<10> {
public:
    using FennikOfficeXContainerEffect::FennikOfficeXContainerEffect;
    uint8_t blendMode = 0;
};
class BCOfficeXEffectType_blur : public FennikOfficeXEffectKind<11> {
public:
    int32_t radius = 0;
    uint8_t grow = 0;
};

// The reader of the children of `clrChange`: `clrFrom` and `clrTo`.
class OfficeXEffectType_clrChange_Import;

class BCOfficeXEffectType_clrChange : public FennikOfficeXEffectKind<12> {
public:
    explicit BCOfficeXEffectType_clrChange(FennikPackage* p);
    ~BCOfficeXEffectType_clrChange() override;
    // Makes the child reader and installs it as the handler of the element's children.
    void ProcessImport(TQ_XML_Parser_Callback_Info* info);

    int32_t useAlpha = 0;
    BCOfficeXSolidFillStyle colorFrom;
    BCOfficeXSolidFillStyle colorTo;
    std::unique_ptr<OfficeXEffectType_clrChange_Import> reader;
};

class OfficeXEffectType_clrChange_Import : public TqCallbackBase {
public:
    explicit OfficeXEffectType_clrChange_Import(BCOfficeXEffectType_clrChange* e) : effect(e) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    BCOfficeXEffectType_clrChange* effect;
};

class BCOfficeXEffectType_clrRepl : public FennikOfficeXColorEffect<13> {
public:
    using FennikOfficeXColorEffect::FennikOfficeXColorEffect;
};
// Container types: 0 sib, 1 tree.
class BCOfficeXEffectType_cont : public FennikOfficeXContainerEffect<14> {
public:
    using FennikOfficeXContainerEffect::FennikOfficeXContainerEffect;
    std::string name;
    uint8_t type = 0;
};

class DuotoneImport;

class BCOfficeXEffectType_duotone : public FennikOfficeXEffectKind<15> {
public:
    BCOfficeXEffectType_duotone();
    ~BCOfficeXEffectType_duotone() override;
    std::unique_ptr<BCOfficeXColor> first;
    std::unique_ptr<BCOfficeXColor> second;
    std::unique_ptr<DuotoneImport> reader;
};

// The reader of the children of `duotone`: the first two colours are kept.
class DuotoneImport : public TqCallbackBase {
public:
    explicit DuotoneImport(BCOfficeXEffectType_duotone* e) : effect(e) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    BCOfficeXEffectType_duotone* effect;
};

class BCOfficeXEffectType_effect : public FennikOfficeXEffectKind<16> {
public:
    std::string reference;
};
class BCOfficeXEffectType_fill : public FennikOfficeXEffectKind<17> {
public:
    explicit BCOfficeXEffectType_fill(FennikPackage* p) : fills(p) {}
    BCOfficeXFillStyleList fills;
};
class BCOfficeXEffectType_fillOverlay : public FennikOfficeXEffectKind<18> {
public:
    explicit BCOfficeXEffectType_fillOverlay(FennikPackage* p) : fills(p) {}
    BCOfficeXFillStyleList fills;
    uint8_t blendMode = 0;
};
class BCOfficeXEffectType_glow : public FennikOfficeXColorEffect<19> {
public:
    using FennikOfficeXColorEffect::FennikOfficeXColorEffect;
    int32_t radius = 0;
};
class BCOfficeXEffectType_grayscl : public FennikOfficeXEffectKind<20> {};
class BCOfficeXEffectType_hsl : public FennikOfficeXEffectKind<21> {
public:
    int32_t hue = 0;
    int32_t saturation = 0;
    int32_t luminance = 0;
};
class BCOfficeXEffectType_lum : public FennikOfficeXEffectKind<22> {
public:
    int32_t brightness = 0;  // whole percent
    int32_t contrast = 0;
};
class BCOfficeXEffectType_relOff : public FennikOfficeXEffectKind<23> {
public:
    int32_t tx = 0;
    int32_t ty = 0;
};
class BCOfficeXEffectType_innerShdw : public FennikOfficeXColorEffect<24> {
public:
    using FennikOfficeXColorEffect::FennikOfficeXColorEffect;
    int32_t blurRadius = 0;
    int32_t direction = 0;
    int32_t distance = 0;
};
// Alignments: "b" 0, "bl" 1, "br" 2, `ctr` 3, "l" 4, "r" 5, "t" 6, "tl" 7, "tr" 8.
class BCOfficeXEffectType_outerShdw : public FennikOfficeXColorEffect<25> {
public:
    using FennikOfficeXColorEffect::FennikOfficeXColorEffect;
    uint8_t alignment = 0;
    int32_t blurRadius = 0;
    int32_t direction = 0;
    int32_t distance = 0;
    int32_t kx = 0;
    int32_t ky = 0;
    uint8_t rotWithShape = 0;
    int32_t sx = 0;
    int32_t sy = 0;
};
class BCOfficeXEffectType_prstShdw : public FennikOfficeXColorEffect<26> {
public:
    using FennikOfficeXColorEffect::FennikOfficeXColorEffect;
    int32_t direction = 0;
    int32_t distance = 0;
    uint8_t preset = 0;
};
class BCOfficeXEffectType_reflection : public FennikOfficeXEffectKind<27> {
public:
    uint8_t alignment = 0;
    int32_t blurRadius = 0;
    int32_t direction = 0;
    int32_t distance = 0;
    int32_t endAlpha = 0;
    int32_t endPosition = 0;
    int32_t fadeDirection = 0;
    int32_t kx = 0;
    int32_t ky = 0;
    uint8_t rotWithShape = 0;
    int32_t startAlpha = 0;
    int32_t startPosition = 0;
    int32_t sx = 0;
    int32_t sy = 0;
};
class BCOfficeXEffectType_softEdge : public FennikOfficeXEffectKind<28> {
public:
    int32_t radius = 0;
};
class BCOfficeXEffectType_tint : public FennikOfficeXEffectKind<29> {
public:
    int32_t amount = 0;
    int32_t hue = 0;
};
class BCOfficeXEffectType_xfrm : public FennikOfficeXEffectKind<30> {
public:
    int32_t kx = 0;
    int32_t ky = 0;
    int32_t sx = 0;
    int32_t sy = 0;
    int32_t tx = 0;
    int32_t ty = 0;
};

// The shadow alignment code of an `algn` value, and the preset shadow code of a `prst`.
uint8_t FennikOfficeXGetRCAlign(const char* value);
uint8_t FennikOfficeXGetPresetShadow(const char* value);
