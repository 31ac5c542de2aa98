// The attributes a PowerPoint 97 text sets itself: those of one paragraph run and of one
// character run of its StyleTextPropAtom, each with the mask of what it sets.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"

// Paragraph attributes; the mask's bit numbers are those of the paragraph exception: 0
// bullet on, 4 bullet font, 5 bullet colour, 6 bullet size, 7 bullet character, 8 text
// offset, 10 bullet offset, 11 alignment, 12 line spacing, 13 space before, 14 space after,
// 15 default tab, 16 font alignment.
struct ImplPPTParaPropSet {
    uint16_t depth = 0;
    uint32_t mask = 0;
    uint32_t bulletColour = 0;
    uint16_t bulletOn = 0;
    uint16_t bulletFont = 0;
    uint16_t bulletSize = 0;
    uint16_t bulletChar = 0;
    uint16_t alignment = 0;
    uint16_t lineSpacing = 0;
    uint16_t spaceBefore = 0;
    uint16_t spaceAfter = 0;
    int16_t textOffset = 0;
    int16_t bulletOffset = 0;
    int16_t defaultTab = 0;
    // The flags mask bits 17, 18 and 19 govern.
    uint8_t wrapBit17 = 1;
    uint8_t wrapBit18 = 1;
    uint8_t wrapBit19 = 0;
    uint16_t textDirection = 0;
};

// Held by value: the records are a few dozen bytes, cheaper to copy than to share.
class BasePPTParaPropSet {
public:
    BasePPTParaPropSet() = default;
    virtual ~BasePPTParaPropSet() = default;
    BasePPTParaPropSet(const BasePPTParaPropSet&) = default;
    BasePPTParaPropSet& operator=(const BasePPTParaPropSet&) = default;

    ImplPPTParaPropSet attributes;
};

// With the extension values (numbering scheme, bullet picture) of its paragraph.
class PPTParaPropSet : public BasePPTParaPropSet {
public:
    PPTParaPropSet() = default;
    PPTParaPropSet(const PPTParaPropSet&) = default;
    PPTParaPropSet& operator=(const PPTParaPropSet&) = default;

    uint32_t extFlags = 0;
    // Low 16 bits the scheme number, high 16 bits the start number.
    uint32_t scheme = 0;
    uint16_t hasScheme = 0;
    uint16_t bulletPictureRef = 0xFFFF;
};

// Character attributes; mask bits 0 to 15 the style bits, 16 font, 17 size, 18 colour, 19
// escapement, 21 East Asian font, 22 ANSI font, 23 symbol font.
struct ImplPPTCharPropSet {
    uint32_t mask = 0;
    uint16_t style = 0;
    uint32_t colour = 0;
    uint16_t font = 0;
    uint16_t size = 0;
    int16_t escapement = 0;
    uint16_t symbolFont = 0;
    int16_t eastAsianFont = -1;
    int16_t ansiFont = -1;
};

// A range of a run that carries a hyperlink: text positions, the end not included.
struct tagHYPER_POS {
    uint32_t start = 0;
    uint32_t end = 0;
    BString target;
};

// One run of equal character attributes.
class PPTCharPropSet {
public:
    PPTCharPropSet() = default;
    PPTCharPropSet(const PPTCharPropSet&) = default;
    PPTCharPropSet& operator=(const PPTCharPropSet&) = default;
    virtual ~PPTCharPropSet() = default;

    void SetFont(uint16_t font)
    {
        attributes.font = font;
        attributes.mask |= 1u << 16;
    }

    // Position of the run's first character in the text.
    uint32_t firstPos = 0;
    BString text;
    ImplPPTCharPropSet attributes;
    // The hyperlink over the whole run, when it has one (a run is cut where a hyperlink
    // begins and ends).
    bool hasHyperlink = false;
    tagHYPER_POS hyperlink;
    // The extension entry's values (absent without a StyleTextProp9Atom).
    bool hasExt = false;
    uint32_t extFlags = 0;
    uint16_t bulletPictureRef = 0xFFFF;
    uint16_t hasScheme = 0;
    uint32_t scheme = 0;
    uint16_t direction = 0;
};
