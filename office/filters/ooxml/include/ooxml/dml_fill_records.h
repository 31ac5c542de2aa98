// What the DrawingML writer makes fills, colours, lines and shadows from: the format writers
// fill these records from the engine's attributes and hand them to `CTqDMLWriter`. Colours are
// engine colours (red in the low byte, blue in the third, -1 none) until the writer turns
// them red-first. A record owns what it points to; "none" is an empty pointer or text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "ooxml/drawingml_color.h"

// The colour kinds a gradient stop names its record by.
enum CTqDMLColorKind : uint8_t {
    kDMLColorNone = 0,
    kDMLColorScheme = 3,
    kDMLColorSRGB = 5,
};

struct CTqDMLColor {
    explicit CTqDMLColor(uint8_t kind = kDMLColorNone) : colorKind(kind) {}
    virtual ~CTqDMLColor() = default;

    uint8_t colorKind;
    int32_t value = -1;      // engine colour
    std::string schemeName;  // "accent1"
    // Written in order by the scheme colour: gamma, inverse gamma and shade; other kinds
    // are carried for the readers of the record.
    std::vector<FennikColorEffectInfo> modifiers;
};

struct CTqDMLSRGBColor : CTqDMLColor {
    CTqDMLSRGBColor() : CTqDMLColor(kDMLColorSRGB) {}
    int32_t alpha = -1;
};

struct CTqDMLSchemeColor : CTqDMLColor {
    CTqDMLSchemeColor() : CTqDMLColor(kDMLColorScheme) {}
};

struct CTqDMLSysColor : CTqDMLColor {};
struct CTqDMLScRGBColor : CTqDMLColor {};
struct CTqDMLPresetColor : CTqDMLColor {};
struct CTqDMLHSLColor : CTqDMLColor {};

struct CTqDMLGradientStops {
    uint8_t colorKind = kDMLColorNone;  // kDMLColorScheme or kDMLColorSRGB; others write no colour
    double position = -1.0;             // 1/1000 of a percent, -1.0 none
    std::unique_ptr<CTqDMLColor> color;
};

struct CTqDMLLinearGradientFill {
    int32_t angle = 0;  // 60000ths of a degree, 0 none
    uint8_t scaled = 0;
};

// The rectangle a path gradient fills towards, in 1/1000 of a percent of the box.
struct CTqDMLRelativeRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct CTqDMLGradientFill {
    std::vector<std::unique_ptr<CTqDMLGradientStops>> stops;
    std::unique_ptr<CTqDMLRelativeRect> fillToRect;
    BString pathKind;  // "circle", "rect", "shape"; empty none
    // The part of the box one shade covers, its edges inset; none: not written.
    std::unique_ptr<CTqDMLRelativeRect> tileRect;
    uint8_t rotWithShape = 0;
    std::unique_ptr<CTqDMLLinearGradientFill> linear;
};

// One fill: a pattern, a gradient, a picture, none or a solid colour, in that order of
// precedence.
struct CTqDMLFill {
    std::unique_ptr<CTqDMLGradientFill> gradient;
    int32_t foreColor = -1;
    int32_t backColor = -1;
    std::string patternPreset;  // "pct50"; empty none
    // The picture.
    uint8_t picture = 0;
    BString blipId;            // "r:embed"
    BString compressionState;  // "cstate"
    int32_t dpi = -1;
    uint8_t rotWithShape = 0;
    uint8_t brightness = 0;  // writes "a:lum"
    uint8_t sourceRect = 0;  // writes "a:srcRect"
    uint8_t fillRect = 0;    // writes "a:fillRect"
    uint8_t tile = 0;
    int32_t alpha = -1;  // of the solid colour, 1/1000 of a percent
};

struct CTqDMLArrow {
    std::string type;    // "triangle"
    std::string length;  // "med"
    std::string width;
};

struct CTqDMLStroke {
    int32_t color = -1;
    std::string elementName;   // "a:lnL" for a cell border; empty "a:ln"
    std::string compoundType;  // "dbl"; "flat" counts as none
    std::string presetDash;    // "solid"; a line with neither a dash nor a compound type is invisible
    std::unique_ptr<CTqDMLArrow> headEnd;
    std::unique_ptr<CTqDMLArrow> tailEnd;
    int32_t width = -1;  // EMU
};

struct CTqDMLOuterShadowEffect {
    BString alignment;  // "tl"; empty none
    int32_t blurRad = -1;
    int32_t dir = -1;
    int32_t dist = -1;
    int32_t rotWithShape = -1;
    int32_t color = -1;
    int32_t alpha = -1;
};

struct CTqDMLEffectLstContainer {
    std::unique_ptr<CTqDMLOuterShadowEffect> outerShadow;
};

struct CTqDMLShadow {
    static constexpr uint8_t kNoShadow = 255;

    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t color = -1;
    uint8_t visibility = kNoShadow;
    std::unique_ptr<CTqDMLEffectLstContainer> effectList;
};
