// One text position: a 16-bit text attribute id and a 16-bit code. The attribute's link
// type says what the position is (text, bookmark, typeset item, frame anchor, field), so
// changing the kind means switching to another interned attribute.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "wordproc/pool_object.h"

class CFrame;
class CLine;
class CTextAtt;
class CTextAttArray;
class FennikDoc;

class CCharSet {
public:
    enum Link : uint8_t { kText = 0, kBookmark = 1, kTypeset = 2, kAnchor = 3, kField = 4 };
    // The sub-type bit of a text position that belongs to a paragraph's bullet.
    static constexpr uint8_t kBulletSubType = 0x8;

    CCharSet() = default;
    CCharSet(uint16_t code, uint16_t attrId, uint8_t linkType, uint8_t subType);

    const CTextAtt* attr() const;
    uint8_t getLinkType() const;
    uint8_t getSubType() const;
    bool isReadable() const;
    bool isTextLink() const { return isReadable(); }
    bool isNormalTextLink() const;
    bool isCRLink() const { return isReadable() && code == 10; }
    bool isSoftEnterLink() const { return isReadable() && code == 11; }
    bool isHLineLink() const { return isReadable() && code == 12; }
    bool isSpace() const { return isReadable() && code == 32; }
    bool isCROrSoftEnterLink() const { return isReadable() && (code == 10 || code == 11); }
    uint8_t isBookmarkLink() const;
    bool isBookmarkStartLink() const;
    bool isBookmarkEndLink() const;
    uint8_t isTypesetLink() const;
    bool isAnchorLink() const { return getLinkType() == kAnchor; }
    uint8_t isFieldLink() const;
    bool isFieldStartLink() const;
    bool isFieldEndLink() const;
    bool isRecordFieldLink() const;
    bool isBulletLink() const;
    bool isPageNumLink() const;
    bool isTimeDateLink() const;
    bool isPageNumTimeDate() const;
    bool isTextWrappingBreak() const;
    bool isColBreak() const;
    bool isPageBreak() const;
    bool isBreakLink() const;
    bool isWhiteCharacterLink(bool flag) const;
    uint16_t isStyleLink(const CTextAttArray* table) const;
    static bool isRTLReading(uint16_t code) { return code >= 0x590 && code <= 0x6FF; }
    CFrame* getFrame(const FennikDoc* doc) const;

    void setLinkType(uint8_t type);
    void setSubType(uint8_t subtype);
    void setLinkSubType(uint8_t type, uint8_t subtype);
    void setFrame(FennikDoc* doc, CFrame* frame);

    uint16_t attrId = 0;
    uint16_t code = 0;
};

class CCharSetArray : public BArray<CCharSet>, public WpPoolObject {
public:
    CCharSetArray() = default;
    explicit CCharSetArray(int n) : BArray<CCharSet>(n) {}

    EBASE_ACCESSOR CCharSet* getCharSet(int i) const
    {
        return i < 0 || i >= n() ? nullptr : at(static_cast<uint32_t>(i));
    }
    uint16_t getCharSetAttrID(int i) const;
    void setCharSetAttID(int i, uint16_t id);
    void setCharSetCode(int i, uint16_t code);
    void setLinkSubType(int i, uint8_t type, uint8_t subtype);
    uint8_t getLinkType(int i) const;
    uint8_t getSubType(int i) const;
    uint16_t getPrevCode(int i) const;
    uint16_t getNextCode(int i) const;
    int checkLinkType(int from, int to, uint8_t type, uint8_t subtype) const;
    int getFootnoteStartEndNum(int& first, int& last) const;
    bool isBetweenEng(int i) const;
    bool isBetweenHangul(int i, const CLine* line) const;
    // Copies [start, end) of source onto the end (append) or over the beginning.
    int TqCopy(const CCharSetArray* source, int start, int end, bool append);
    int removeCharSets(int i, int n);
    EBASE_ACCESSOR int n() const { return static_cast<int>(count()); }
};
