// DrawingML fills (solid, gradient, picture, pattern, group) as written: colours stay
// colour records, resolved when the filters ask. The solid fill is also the colour holder
// of the scheme slots, gradient stops, pattern colours and colour-bearing effects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ooxml/drawingml_color.h"

class FennikPackage;
class BCOfficeXEffectType;

class BCOfficeXFillStyle : public TqCallbackBase {
public:
    enum Kind : uint8_t { kSolid = 1, kBlip = 2, kGradient = 3, kGroup = 4, kPattern = 5 };

    BCOfficeXFillStyle(FennikPackage* p, uint8_t k) : package(p), kind(k) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    virtual int GetColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom* scheme,
                         const FennikOfficexColorMap* map);
    virtual int GetBgColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom* scheme,
                           const FennikOfficexColorMap* map);
    virtual bool UseStyleColor() const { return false; }
    virtual uint8_t GetSemiTransparent() const { return 255; }

    FennikPackage* package;
    uint8_t kind;
};

class BCOfficeXSolidFillStyle : public BCOfficeXFillStyle {
public:
    explicit BCOfficeXSolidFillStyle(FennikPackage* p) : BCOfficeXFillStyle(p, kSolid) {}
    ~BCOfficeXSolidFillStyle() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int GetColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom* scheme,
                 const FennikOfficexColorMap* map) override;
    bool UseStyleColor() const override { return color != nullptr && color->UseStyleColor(); }
    uint8_t GetSemiTransparent() const override { return color != nullptr ? color->alpha : 255; }

    BCOfficeXColor* color = nullptr;
    uint8_t sharedColor = 0;  // the colour is someone else's and outlives the record
};

struct BCOfficeXGradientStop {
    explicit BCOfficeXGradientStop(FennikPackage* p) : holder(p) {}
    virtual ~BCOfficeXGradientStop() = default;
    int32_t position = 0;  // whole percent
    BCOfficeXSolidFillStyle holder;
};

struct FennikOfficeXRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class BCOfficeXGradientFillStyle : public BCOfficeXFillStyle {
public:
    explicit BCOfficeXGradientFillStyle(FennikPackage* p) : BCOfficeXFillStyle(p, kGradient) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    bool UseStyleColor() const override;
    uint8_t GetSemiTransparent() const override;
    // The slide model's shading style and variant for this gradient.
    void GetShadingStyleAndVariantType(int& style, int& variant) const;
    void GetStyleByAngle(int& style, int& variant) const;
    void GetStyleByFocus(int& style, int& variant) const;

    std::vector<std::unique_ptr<BCOfficeXGradientStop>> stops;
    int32_t angle = -1;  // whole degrees; -1 without `lin`
    int32_t scaled = 0;
    FennikOfficeXRect fillToRect;  // whole percent
    uint8_t path = 0;              // 0 linear, 1 circle, 2 rect, 3 shape
    FennikOfficeXRect tileRect;    // whole percent
    uint8_t tiled = 0;             // 1 once a `tileRect` is read
    uint8_t flip = 0;              // 0 none, 1 x, 2 xy, 3 y
    uint8_t rotWithShape = 0;
};

class BCOfficeXPattFillStyle : public BCOfficeXFillStyle {
public:
    explicit BCOfficeXPattFillStyle(FennikPackage* p) : BCOfficeXFillStyle(p, kPattern) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int GetColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom* scheme,
                 const FennikOfficexColorMap* map) override;
    int GetBgColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom* scheme,
                   const FennikOfficexColorMap* map) override;
    bool UseStyleColor() const override;
    uint8_t GetSemiTransparent() const override;

    std::unique_ptr<BCOfficeXSolidFillStyle> background;
    std::unique_ptr<BCOfficeXSolidFillStyle> foreground;
    int32_t pattern = -1;
};

// What the package knows of a picture without holding its data.
struct tagIMG_INFO_X {
    int32_t type = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t transparentColor = 0;
    int32_t bitsPerPixel = 0;
    int32_t dataSize = 0;
};

struct BCOfficeXBlipTile {
    char align[8] = {};  // at most 7 characters
    char flip[8] = {};
    int32_t sx = 0;
    int32_t sy = 0;
    int32_t tx = 0;
    int32_t ty = 0;
};

class BCOfficeXBlipFillStyle : public BCOfficeXFillStyle {
public:
    explicit BCOfficeXBlipFillStyle(FennikPackage* p);
    ~BCOfficeXBlipFillStyle() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int ProcessBlipChildElement(TQ_XML_Parser_Callback_Info* info);
    uint8_t GetSemiTransparent() const override;
    // The attached picture: handed over (the caller's from then on) or copied.
    std::vector<uint8_t> StealImage();
    std::vector<uint8_t> CopyImage() const { return image; }

    std::vector<uint8_t> image;
    tagIMG_INFO_X imageInfo;
    std::unique_ptr<BCOfficeXEffectType> alphaEffect;
    FennikOfficeXRect fillRect;  // 1/1000 of a percent as written
    std::unique_ptr<BCOfficeXBlipTile> tile;
    uint8_t rotWithShape = 0;
    uint8_t fullStretch = 0;
    std::string partName;
    std::string relationshipId;
    double srcLeft = 0;
    double srcTop = 0;
    double srcRight = 0;
    double srcBottom = 0;
};

class BCOfficeXFillStyleList : public TqCallbackBase {
public:
    explicit BCOfficeXFillStyleList(FennikPackage* p) : package(p) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    // The fill at a 0-based index, or null past the list or for a no-fill entry.
    BCOfficeXFillStyle* GetFillStyle(int index) const;
    // Whether the entry at a 0-based index says `noFill`.
    bool IsNoFill(int index) const;

    FennikPackage* package;
    // A no-fill entry holds its place (a style reference counts it) as a null fill.
    std::vector<std::unique_ptr<BCOfficeXFillStyle>> fills;
};

// The fill for the fill element in `info`, made the handler of its children with child
// state 0; null (the element left unmarked) for any other element, `noFill` included.
BCOfficeXFillStyle* FennikOfficeXMakeFillStyle(FennikPackage* package, TQ_XML_Parser_Callback_Info* info);
// The pattern index of a preset name, -1 when unknown.
int32_t FennikGetPatternIndex(const char* name);
// The preset name of a pattern index (the first, the long name, where two share one); null
// for an index no preset has.
const char* FennikGetPatternName(int32_t index);
