// Run properties (w:rPr of a run, a style, the defaults or a numbering level): a flat
// record with a set mark for each value a merge may pass on, the fonts with their theme
// slots, and the merges that style, default and list inheritance are made of.
#pragma once

#include <cstdint>

#include "docx/docx_util.h"
#include "opc/xml_glue.h"

class CDocxLoader;

class CDocxrFonts {
public:
    // ASCII, East Asian and high-ANSI slots.
    enum Slot { kAscii, kEastAsia, kHAnsi, kSlots };
    static constexpr int kNameUnits = 31;

    CDocxrFonts();
    // The source's names replace ours (emptying our theme font of that slot), then its
    // theme fonts, then its hint, always.
    void settingFontdata(const CDocxrFonts* source);
    void readFonts(const TQ_XML_Parser_Callback_Info* info);
    bool hasName(int slot) const { return names[slot][0] != 0; }

    char16_t names[kSlots][kNameUnits + 1];
    char themes[kSlots][15];
    char hint[15];
};

class CDocxTextAtt : public TqCallbackBase {
public:
    // A record without loader; with one, `inherit` takes the default paragraph style's run
    // properties (or the document defaults').
    CDocxTextAtt();
    CDocxTextAtt(CDocxLoader* loader, bool inherit);
    ~CDocxTextAtt() override;
    CDocxTextAtt(const CDocxTextAtt&) = delete;
    CDocxTextAtt& operator=(const CDocxTextAtt&) = delete;

    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    void readTextAttritue(TQ_XML_Parser_Callback_Info* info);
    // Merge: values with a set mark, flags only where the source has them on.
    void setData(const CDocxTextAtt* source);
    void setDataOnlyExistValue(const CDocxTextAtt* source) { setData(source); }
    // For list numbers: each value only where this record has none yet.
    void setDataFotBullet(const CDocxTextAtt* source);

    CDocxLoader* loader = nullptr;
    char styleId[64] = {};
    uint8_t bold = 0, italic = 0, caps = 0, smallCaps = 0, vanish = 0, shadow = 0, outline = 0, emboss = 0, imprint = 0,
            strike = 0, underline = 0, deleted = 0, rtl = 0;
    // The largest size a run keeps, in half points: what the text attribute's size holds.
    static constexpr int32_t kLargestSize = 6553;
    int32_t size = 0;  // half points
    int32_t scale = 100;
    uint8_t vertAlign = 0;  // 1 superscript, 2 subscript
    int32_t spacing = 0;
    char color[10] = {};
    // The w:color's theme colour (as written, such as "accent1") with its tint and shade
    // (0 to 255; -1 when not given), set with the colour.
    char themeColor[24] = {};
    int32_t themeTint = -1;
    int32_t themeShade = -1;
    char highlight[12] = {};
    char underlineType[30] = {};
    CDocxrFonts fonts;
    CDocxShd* shading = nullptr;
    int32_t textAttId = -1;
    uint8_t boldSet = 0, sizeSet = 0, scaleSet = 0, vertAlignSet = 0, spacingSet = 0, colorSet = 0, highlightSet = 0,
            underlineTypeSet = 0, styleIdSet = 0;

private:
    // The colour with its theme colour, tint and shade, where the source sets it.
    void takeColour(const CDocxTextAtt* source);

    CDocxrFonts* readingFonts = nullptr;
};
