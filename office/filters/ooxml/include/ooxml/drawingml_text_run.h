// DrawingML character formatting (`rPr`, `defRPr`, `endParaRPr`) as written, the click
// hyperlink of a run, and the lookups that decide which face a run finally uses.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bstring.h"
#include "opc/xml_glue.h"

class FennikPackage;
class BCOfficeXEffectStyle;
class BCOfficeXFillStyle;
class BCOfficeXLineStyle;
class BCOfficeXFontEntityAtom;

class BCOfficeXhlinkClick : public TqCallbackBase {
public:
    explicit BCOfficeXhlinkClick(FennikPackage* p) : package(p) {}
    // A sound or any other child is not kept.
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    BString action;
    uint8_t endSnd = 0;
    uint8_t highlightClick = 0;
    uint8_t history = 0;
    BString target;  // the target of the relationship `r:id` names; empty when none
    BString invalidUrl;
    BString tgtFrame;
    BString tooltip;
};

// 255 (8-bit) and -1 (32-bit) mark an attribute that was not given.
class BCOfficeXTextRunProp : public TqCallbackBase {
public:
    // The fill is someone else's and is not destroyed with the record.
    static constexpr uint8_t kSharedFill = 8;

    explicit BCOfficeXTextRunProp(FennikPackage* p);
    ~BCOfficeXTextRunProp() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    // The fill replaced (the old one destroyed unless shared); null for none.
    void ReplaceFill(BCOfficeXFillStyle* replacement);

    uint8_t flags = 0;
    FennikPackage* package;
    std::unique_ptr<BCOfficeXEffectStyle> effects;
    BCOfficeXFillStyle* fill = nullptr;  // owned unless kSharedFill
    std::unique_ptr<BCOfficeXLineStyle> outline;
    std::unique_ptr<BCOfficeXFontEntityAtom> fonts;
    BString altLang;
    BString lang;
    int32_t size = -1;  // whole points
    uint8_t bold = 255;
    uint8_t italic = 255;
    int32_t baseline = -1;  // whole percent
    uint8_t strike = 0;     // 1 other, 2 dblStrike, 3 sngStrike
    uint8_t underline = 0;  // codes of FennikOfficeXUnderlineCode
    uint8_t caps = 0;       // 1 none, 2 all, 3 small
    int32_t spacing = -1;   // whole points
    BString bmk;
    uint8_t dirty = 255;
    uint8_t err = 255;
    int32_t kern = -1;  // hundredths of a point
    uint8_t kumimoji = 255;
    uint8_t noProof = 255;
    uint8_t normalizeH = 255;
    uint8_t smtClean = 255;
    int32_t smtId = -1;
    std::unique_ptr<BCOfficeXhlinkClick> hlinkClick;
};

// The underline code of a `u` value (1 "none" … 18 "words"), 0 for any other.
uint8_t FennikOfficeXUnderlineCode(const char* value);

// A new record with the attributes of the element in `info`; the caller makes it the
// handler of the element's children.
BCOfficeXTextRunProp* FennikOfficeXMakeTextRunProp(FennikPackage* package, TQ_XML_Parser_Callback_Info* info);
// A new hyperlink with the attributes of `info`, its `r:id` resolved against the part being
// read; the caller makes it the handler of the children with child state 0.
BCOfficeXhlinkClick* FennikOfficeXMakehlinkClick(FennikPackage* package, TQ_XML_Parser_Callback_Info* info);

// The theme's fonts: entry 0 the major, entry 1 the minor font; a theme may have fewer.
using FennikThemeFonts = std::vector<const BCOfficeXFontEntityAtom*>;

// The face of the first of r1, r3, r2, r4 (each may be null) that names one of that kind,
// theme references replaced; the default face when none does ("Arial", Gulim, "Wingdings").
// The first argument is not used.
BString getFontName(uint8_t unused, const BCOfficeXTextRunProp* r1, const BCOfficeXTextRunProp* r2,
                    const BCOfficeXTextRunProp* r3, const BCOfficeXTextRunProp* r4, FennikThemeFonts themeFonts);
BString getEAFontName(uint8_t unused, const BCOfficeXTextRunProp* r1, const BCOfficeXTextRunProp* r2,
                      const BCOfficeXTextRunProp* r3, const BCOfficeXTextRunProp* r4, FennikThemeFonts themeFonts);
BString getSYMFontName(uint8_t unused, const BCOfficeXTextRunProp* r1, const BCOfficeXTextRunProp* r2,
                       const BCOfficeXTextRunProp* r3, const BCOfficeXTextRunProp* r4, FennikThemeFonts themeFonts);
uint8_t getCharSet(uint8_t unused, const BCOfficeXTextRunProp* r1, const BCOfficeXTextRunProp* r2,
                   const BCOfficeXTextRunProp* r3, const BCOfficeXTextRunProp* r4, FennikThemeFonts themeFonts);
// Replaces a "+mj-" or "+mn-" reference by the theme's face. A reference the theme cannot
// answer (too few fonts, or an empty face) becomes empty, so that the lookups fall back to
// the document's default face instead of handing out the reference itself.
void CheckFontName(BString& name, const FennikThemeFonts& themeFonts);
