// Bullets and outline numbering: a definition of up to nine levels, each with its indents
// and a bullet character or a number style with the texts around it; the document's table
// interns definitions; CNumType formats a counter in one of the nine number styles.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"
#include "wordproc/text_att.h"

class CAppConfig;

class CNumType {
public:
    static constexpr int kMaxUnits = 128;
    // Units written (at most 128) into `out`, then a 0 unit; `out` holds kMaxUnits + 1.
    static int getSpecialNumString(int n, uint16_t* out, int type);
};

class CBulletItem {
public:
    static constexpr uint16_t kBulletChar = 127;
    static constexpr uint16_t kNoNumber = 126;

    CBulletItem() { init(); }
    CBulletItem(int16_t indent, int16_t leftMargin, uint16_t character, uint16_t numberType, uint8_t join,
                const char* front, const char* back, const char* unused = nullptr);
    CBulletItem(const CBulletItem& other) { *this = other; }
    CBulletItem& operator=(const CBulletItem& other);
    void init();
    bool equals(const CBulletItem& other) const;

    BString getFrontStr() const { return front_; }
    void setFrontStr(const BString& text) { front_ = text; }
    BString getBackStr() const { return back_; }
    void setBackStr(const BString& text) { back_ = text; }
    // Front text, the character or number, back text; a 0 unit after. Units written, 0 for
    // a null output. `out` holds at least kItemUnits.
    int makeItemString(uint16_t* out, int number, int withFront, int withBack) const;
    static constexpr int kItemUnits = 2 * 256 + CNumType::kMaxUnits + 1;

    int16_t indent = 0;
    int16_t leftMargin = 0;
    uint16_t character = 0;
    uint16_t numberType = 0;
    uint8_t join = 0;
    int32_t reserved = -1;

private:
    BString front_;
    BString back_;
};

class CBullet {
public:
    static constexpr int kLevels = 9;

    CBullet() { init(); }
    CBullet(const CBullet& other) : CBullet() { *this = other; }
    CBullet& operator=(const CBullet& other);
    ~CBullet() { clear(); }
    void init();
    void clear();
    bool equals(const CBullet& other) const;

    CBulletItem* getBulletItem(int level) const;
    // At the end while fewer than nine levels exist; 0 (the item not taken) otherwise.
    int addBulletItem(CBulletItem* item);
    // Into slot 0..8, replacing what was there, the level count unchanged.
    int addBulletItem(int level, CBulletItem* item);
    int16_t getIndent(int level) const;
    int16_t getLMargin(int level) const;
    int getMakeStringStartDepth(int level) const;
    // The number of the level after those of the levels it joins; units written.
    int makeBulletString(uint16_t* out, int capacity, int level, const int* counters, int withFront,
                         int withBack) const;
    void makeDefaultItems(const CAppConfig* config, int type);
    // The bullet's look onto a text attribute: no underline, shadow or shading; its faces
    // (apply bits 0 and 1; with `keepFace` the attribute's own names) and its other apply
    // flags over the bullet's attribute.
    void setApplyTextAttr(CTextAtt& target, int keepFace) const;
    void setHanFaceName(const BString& name) { hanFace_ = name; }
    void setEngFaceName(const BString& name) { engFace_ = name; }
    BString getHanFaceName() const { return hanFace_; }
    BString getEngFaceName() const { return engFace_; }
    bool isBulletType() const;
    bool isOutlineType() const { return !isBulletType(); }

    uint8_t value1 = 0;
    uint8_t levelCount = 0;
    uint8_t typeCode = 0;
    uint8_t value2 = 0;
    uint8_t applyFlags = 0;
    CTextAtt att;

private:
    BString hanFace_;
    BString engFace_;
    CBulletItem* items_[kLevels] = {};
};

class CBulletArray {
public:
    static constexpr int kDefaultOutline = 5;

    CBulletArray() = default;
    CBulletArray(const CBulletArray& other) { *this = other; }
    CBulletArray& operator=(const CBulletArray& other);
    ~CBulletArray() { init(); }
    void init();
    uint32_t count() const { return bullets_.count(); }
    CBullet* getAttr(int index) const;
    // The index of an equal definition, or of a copy appended; -1 when memory fails.
    int getAttrID(const CBullet& bullet);
    CBullet* getDefaultOutline();
    void makeDefaultBullets(const CAppConfig* config);
    void makeDefaultOutlines(const CAppConfig* config);

    int32_t value = 0;

private:
    void appendDefaults(const CAppConfig* config, int firstType, int lastType);

    BArray<CBullet*> bullets_;
    int lastFound_ = -1;
    int defaultOutline_ = kDefaultOutline;
};
