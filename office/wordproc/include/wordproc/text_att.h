// Text attributes: the complete character formatting of a run, with the link type and
// subtype that say what a position is, interned in the document's table by a 16-bit id.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "ebase/bgarray.h"

class CTextAtt {
public:
    enum Style : uint16_t {
        kSuperscript = 0x0001,
        kSubscript = 0x0002,
        kEngraved = 0x0004,
        kEmbossed = 0x0008,
        kDecorationBack = 0x0040,
        kOutline = 0x0080,
        kShadowOptions = 0x0700,
        kShadow = 0x0800,
        kStrikeout = 0x1000,
        kUnderline = 0x2000,
        kItalic = 0x4000,
        kBold = 0x8000,
    };
    static constexpr uint16_t kScriptRtl = 0x4;
    // The run is of a complex script.
    static constexpr uint16_t kScriptComplex = 0x8;
    static constexpr uint16_t kScriptAbsoluteSpacing = 0x20;

    CTextAtt() { init(); }
    void init();
    bool equals(const CTextAtt& other) const;
    // Fields in which this and other differ, the first of them counted first.
    int differences(const CTextAtt& other) const;
    size_t hash() const;
    void reverseColor();

    static void setTextAttWithApply(CTextAtt& target, const CTextAtt& source, uint32_t mask, int step);
    static int compareTextAttrMask(CTextAtt& a, const CTextAtt& b, uint32_t& mask);
    static int equalTextAttrMark(CTextAtt& a, const CTextAtt& b);
    static bool needRearrangeChar(uint32_t mask);
    static uint16_t m_sOldShade;

    uint8_t linkType;
    uint8_t subType;
    uint16_t hanFontId;
    uint16_t engFontId;
    uint16_t hanSize;
    uint16_t engSize;
    uint16_t styleBits;
    uint16_t hanWidthRatio;
    uint16_t engWidthRatio;
    uint8_t extraByte1;
    uint8_t drawOptions;
    int16_t letterSpacing;
    int16_t baselineOffset;
    uint16_t styleId;
    uint32_t textColor;
    uint32_t backColor;
    uint8_t backColorSet;
    uint8_t extraByte2;
    uint8_t extraByte3;
    uint16_t scriptBits;
};

// The interning table. Entry 0 is the default entry; ids stay below 65536: an attribute
// that would need a larger id is refused and the nearest stored one is given instead.
class CTextAttArray {
public:
    static constexpr uint32_t kMaxEntries = 65536;

    CTextAttArray();
    CTextAttArray& operator=(const CTextAttArray& other);
    void init();
    EBASE_ACCESSOR uint32_t count() const { return used; }
    // The entry, or the default attribute for an id outside the table.
    EBASE_ACCESSOR const CTextAtt* getAttr(int id) const
    {
        return id < 0 || static_cast<uint32_t>(id) >= count() ? &defaultAttr : entries.at(static_cast<uint32_t>(id));
    }
    void getAttr(CTextAtt& record, int id) const;
    uint16_t getAttrID(const CTextAtt& attribute);
    // Attributes refused since construction because the table was full (or memory short).
    uint32_t refusedCount() const { return refused; }

    CTextAtt defaultAttr;

private:
    uint16_t Nearest(const CTextAtt& attribute) const;

    void Reindex();
    bool Append(const CTextAtt& attribute);

    BArray<CTextAtt> entries;
    // Ids by a hash of their attribute, so that interning stays fast in large tables.
    std::unordered_multimap<size_t, uint16_t> index;
    uint16_t lastHit = 0;
    uint32_t refused = 0;
    uint32_t used = 0;  // entries in use; the array grows by doubling
};
