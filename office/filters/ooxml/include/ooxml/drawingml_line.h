// DrawingML outlines (`ln`) kept in the small codes the filters turn into pens: width, cap,
// compound type, alignment, dash, joins, arrow heads and the line's own fill.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ooxml/drawingml_fill.h"

struct FennikOfficeXLineEnd {
    uint8_t type = 0;    // 0 none, 1 arrow, 2 diamond, 3 oval, 4 stealth, 5 triangle
    uint8_t length = 1;  // 0 lg, 1 med, 2 sm
    uint8_t width = 1;   // 0 lg, 1 med, 2 sm
};

struct FennikOfficeXDashStop {
    int32_t dash;  // 1/1000 of a percent of the line width
    int32_t space;
};

class BCOfficeXLineStyleCustomDash : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    std::vector<FennikOfficeXDashStop> stops;
};

class BCOfficeXLineStyle : public TqCallbackBase {
public:
    // The end records are someone else's and are not freed with the line.
    static constexpr uint8_t kSharedEnds = 4;

    explicit BCOfficeXLineStyle(FennikPackage* p) : package(p) {}
    ~BCOfficeXLineStyle() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    uint8_t flags = 0;
    uint8_t noFill = 0;
    uint8_t bevel = 0;
    uint8_t round = 0;
    std::unique_ptr<BCOfficeXLineStyleCustomDash> customDash;
    FennikOfficeXLineEnd* headEnd = nullptr;
    FennikOfficeXLineEnd* tailEnd = nullptr;
    uint8_t presetDash = 0;  // 0 none given, 1 dash ... 11 sysDot
    uint8_t cap = 0;         // 0 flat, 1 rnd, 2 sq
    uint8_t alignment = 0;   // 0 ctr, 1 in
    uint8_t compound = 0;    // 0 none given, 1 dbl, 2 sng, 3 thickThin, 4 thinThick, 5 tri
    int32_t width = -1;      // EMU; -1 when not given
    std::unique_ptr<BCOfficeXFillStyle> fill;

private:
    void ReplaceEnd(FennikOfficeXLineEnd*& end, TQ_XML_Parser_Callback_Info* info);
};

class BCOfficeXLineStyleList : public TqCallbackBase {
public:
    explicit BCOfficeXLineStyleList(FennikPackage* p) : package(p) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    // The line at a 0-based index, or null past the list.
    BCOfficeXLineStyle* GetLineStyle(int index) const;

    FennikPackage* package;
    std::vector<std::unique_ptr<BCOfficeXLineStyle>> lines;
};

// A line from the attributes of the `ln` in `info`, made the handler of its children.
BCOfficeXLineStyle* FennikOfficeXMakeLineStyle(FennikPackage* package, TQ_XML_Parser_Callback_Info* info);
