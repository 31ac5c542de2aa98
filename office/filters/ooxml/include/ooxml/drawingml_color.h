// DrawingML colours: a record keeps the base colour as written (RGB, preset, scheme slot,
// system colour, scRGB, HSL) and its transforms in document order; nothing is computed
// while the part is read. GetColor resolves it to 8-bit RGB on demand, against the
// document's colour scheme and, for presentations, the slide's colour map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "opc/xml_glue.h"

class BCOfficeXColorSchemeAtom;

// One colour transform: the kind (FennikColorEffectKind) and its `val` as written, in
// 1/1000 of a percent (100000 is 100 %).
struct FennikColorEffectInfo {
    uint8_t kind;
    int32_t value;
};

enum FennikColorEffectKind : uint8_t {
    kColorEffect_alpha = 0,
    kColorEffect_alphaMod = 1,
    kColorEffect_alphaOff = 2,
    kColorEffect_blue = 3,
    kColorEffect_blueMod = 4,
    kColorEffect_blueOff = 5,
    kColorEffect_comp = 6,
    kColorEffect_gamma = 7,
    kColorEffect_gray = 8,
    kColorEffect_green = 9,
    kColorEffect_greenMod = 10,
    kColorEffect_greenOff = 11,
    kColorEffect_hue = 12,
    kColorEffect_hueMod = 13,
    kColorEffect_hueOff = 14,
    kColorEffect_inv = 15,
    kColorEffect_invGamma = 16,
    kColorEffect_lum = 17,
    kColorEffect_lumMod = 18,
    kColorEffect_lumOff = 19,
    kColorEffect_red = 20,
    kColorEffect_redMod = 21,
    kColorEffect_redOff = 22,
    kColorEffect_sat = 23,
    kColorEffect_satMod = 24,
    kColorEffect_satOff = 25,
    kColorEffect_shade = 26,
    kColorEffect_tint = 27,
};

// The scheme slots, in the order the colour scheme, the colour maps and the spreadsheet
// theme index share.
enum FennikOfficeXSchemeSlot : int32_t {
    kSchemeSlot_lt1 = 0,
    kSchemeSlot_dk1 = 1,
    kSchemeSlot_lt2 = 2,
    kSchemeSlot_dk2 = 3,
    kSchemeSlot_accent1 = 4,
    kSchemeSlot_hlink = 10,
    kSchemeSlot_folHlink = 11,
};
constexpr int kSchemeSlotCount = 12;

// The slot a scheme element name or map value stands for (`tx1` and the like included when
// `aliases`); -1 for any other name.
int FennikOfficeXSchemeSlotOf(const char* name, bool aliases);
// The scheme element name of a slot ("lt1" for 0); null past the slots.
const char* FennikOfficeXSchemeSlotName(int32_t slot);

// Which scheme slot a name stands for, as a slide master's `clrMap` says.
struct FennikOfficexColorMapEntry {
    char name[32];  // at most 31 characters, NUL-terminated
    int32_t slot;
};
struct FennikOfficexColorMap {
    FennikOfficexColorMapEntry entries[kSchemeSlotCount];
};

// Fills `map` from the attributes of a `clrMap` or `overrideClrMapping` (at most 12, in
// document order); copies all twelve entries.
void FennikOfficeXSetColorMap(FennikOfficexColorMap* map, const char** attributes);
void FennikOfficeXCopyColorMap(FennikOfficexColorMap* destination, const FennikOfficexColorMap* source);

class BCOfficeXColor : public TqCallbackBase {
public:
    enum Kind : uint8_t { kHslClr = 1, kPrstClr = 2, kSchemeClr = 3, kScrgbClr = 4, kSrgbClr = 5, kSysClr = 6 };

    // Every resolution runs the whole list, and a part may name one colour from every place
    // it has: the transforms past this many (no real file comes near) are not kept, so that
    // a part's colours resolve in time linear in its size.
    static constexpr size_t kMaxTransforms = 64;

    // Appends one transform for a child element; other names add nothing, nor do transforms
    // past kMaxTransforms.
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    // Resolves the colour into the three bytes the caller preset (they stay the base when
    // the base cannot be found), then applies the transforms; 1 when resolved.
    virtual int GetColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom* scheme,
                         const FennikOfficexColorMap* map);
    // True only for a scheme colour "phClr": the caller presets the style colour.
    virtual bool UseStyleColor() const { return false; }

    uint8_t kind;
    std::vector<FennikColorEffectInfo> transforms;
    uint8_t alpha = 255;  // opacity after the last resolution
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    std::string value;  // preset, slot or system colour name
    int32_t hue = 0;
    int32_t saturation = 0;
    int32_t luminance = 0;

protected:
    explicit BCOfficeXColor(uint8_t k) : kind(k) {}
    // The transform pass over the three bytes and the alpha.
    void ApplyTransforms(uint8_t& r, uint8_t& g, uint8_t& b);
};

class BCOfficeXColorType_srgbClr : public BCOfficeXColor {
public:
    BCOfficeXColorType_srgbClr() : BCOfficeXColor(kSrgbClr) {}
    int GetColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom* scheme,
                 const FennikOfficexColorMap* map) override;
};

// The system colour's name is kept but never looked up: its `lastClr` is the colour.
class BCOfficeXColorType_sysClr : public BCOfficeXColor {
public:
    BCOfficeXColorType_sysClr() : BCOfficeXColor(kSysClr) {}
    int GetColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom* scheme,
                 const FennikOfficexColorMap* map) override;
};

class BCOfficeXColorType_prstClr : public BCOfficeXColor {
public:
    BCOfficeXColorType_prstClr() : BCOfficeXColor(kPrstClr) {}
    int GetColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom* scheme,
                 const FennikOfficexColorMap* map) override;
    // 1 and the bytes set when the name is in the preset table, else 0.
    static int GetPresetColor(const char* name, uint8_t& r, uint8_t& g, uint8_t& b);
};

class BCOfficeXColorType_schemeClr : public BCOfficeXColor {
public:
    BCOfficeXColorType_schemeClr() : BCOfficeXColor(kSchemeClr) {}
    int GetColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom* scheme,
                 const FennikOfficexColorMap* map) override;
    bool UseStyleColor() const override { return value == "phClr"; }
};

// Linear scRGB: `red`, `green` and `blue` keep whole percents; the resolution works from
// the values as written, through the sRGB transfer curve.
class BCOfficeXColorType_scrgbClr : public BCOfficeXColor {
public:
    BCOfficeXColorType_scrgbClr() : BCOfficeXColor(kScrgbClr) {}
    int GetColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom* scheme,
                 const FennikOfficexColorMap* map) override;
    int32_t linear[3] = {0, 0, 0};  // r, g, b as written, 1/1000 of a percent
};

// Hue in 1/60000 of a degree, saturation and luminance in 1/1000 of a percent.
class BCOfficeXColorType_hslClr : public BCOfficeXColor {
public:
    BCOfficeXColorType_hslClr() : BCOfficeXColor(kHslClr) {}
    int GetColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom* scheme,
                 const FennikOfficexColorMap* map) override;
};

// The record for the colour element in `info`, made the handler of its children with
// child state 0; null (the element skipped) when it names no colour.
BCOfficeXColor* FennikOfficeXMakeSolidColorType(TQ_XML_Parser_Callback_Info* info);
