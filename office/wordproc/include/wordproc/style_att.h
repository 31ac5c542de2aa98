// Named styles: a text and a paragraph attribute with masks of the values the style sets,
// its faces, base and next styles and an optional bullet; the table keeps them by id, a
// new style taking the first free id.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"
#include "wordproc/para_att.h"
#include "wordproc/text_att.h"

class CBullet;
class FennikDoc;

// A text attribute with the mask of the values it sets.
struct CDlgSetFont {
    static constexpr uint32_t kUsedBits = 0x1FFFFFF;
    // What a bullet mark inside a formatted selection never takes: its fonts, underline,
    // shadow, style bits 8 to 10 and shading.
    static constexpr uint32_t kNotOnBullets = 0xC3883;

    CTextAtt att;
    uint32_t mask = 0x1FFFFFF;
};

// A paragraph attribute with the mask of the values it sets.
struct CDlgSetupPara {
    enum Mask : uint32_t {
        kAlignment = 0x1,
        kExtra = 0x4,
        kLineSpaceValue = 0x8,
        kSpaceBefore = 0x10,
        kFirstIndent = 0x20,
        kLeftIndent = 0x40,
        kRightIndent = 0x80,
        kTabs = 0x100,
        kWordBreak = 0x400,
        kLatinWrap = 0x800,
        kSpaceAfter = 0x1000,
        kDefaultTab = 0x2000,
        kLineSpaceKind = 0x4000,
        kFurther0 = 0x8000,
        kFurther1 = 0x10000,
        kFurther2 = 0x20000,
        kFurther3 = 0x40000,
        kFlags2 = 0x80000,
        kRightToLeft = 0x100000,
    };
    static constexpr uint32_t kUsedBits = 0x1FFFFF;
    // Values whose change moves the paragraph's neighbours: the pass takes one line more.
    static constexpr uint32_t kVerticalSpacing = kLineSpaceValue | kSpaceBefore | kSpaceAfter;

    CParaAtt att;
    uint32_t mask = 0x1FFFFF;
};

class CStyleAtt {
public:
    CStyleAtt() { init(); }
    CStyleAtt(const CStyleAtt& other) : CStyleAtt() { *this = other; }
    CStyleAtt& operator=(const CStyleAtt& other);
    ~CStyleAtt();
    void init();
    void setStyleName(const BString& text);
    bool equals(const CStyleAtt& other) const;
    bool IsSameAttribute(const CStyleAtt* other) const;
    // The values the other style sets, with their mask bits; 0 for null.
    int mergeStyleAtt(const CStyleAtt* other);

    int32_t styleNo = 1;
    BString name;
    int32_t styleExtra1 = 0;
    BString hanFaceName;
    BString engFaceName;
    int32_t baseStyleNo = 1;
    int32_t nextStyleNo = 1;
    int32_t styleExtra2 = 0;
    CBullet* bullet = nullptr;
    int32_t styleExtra3 = 0;
    CDlgSetFont text;
    CDlgSetupPara para;
};

class CStyleAttArray {
public:
    CStyleAttArray();
    CStyleAttArray(const CStyleAttArray&) = delete;
    CStyleAttArray& operator=(const CStyleAttArray& other);
    ~CStyleAttArray();
    // "Standard" (id 1, every value set) and the default typeset styles.
    void init();
    uint32_t count() const { return styles_.count(); }
    CStyleAtt* at(uint32_t i) const { return i < styles_.count() ? styles_[i] : nullptr; }
    CStyleAtt* getAttr(int id) const;
    CStyleAtt* getAtt(const BString& name) const;
    // 0 when the name exists; else a copy takes the first free id, which is returned.
    int getAttID(const CStyleAtt& style, int flag = 0);
    // An existing name takes the values and keeps its id; else as getAttID.
    int addAttr(const CStyleAtt& style);
    // A copy of a style whose name the caller knows the array does not hold (an importer
    // indexing the names itself) takes the first free id, which is returned; 0 when memory
    // was refused.
    int addNewAttr(const CStyleAtt& style) { return InsertCopy(style); }
    int deleteAttr(int id);
    void reSyncFontID(FennikDoc* doc);
    // The base style, or null when there is none.
    CStyleAtt* getBaseStyle(const CStyleAtt& style) const;
    int isUpdatable(const CStyleAtt& style, int id) const;
    // Slots the searches for a free id have looked at, for checking what adding costs.
    uint64_t freeIdProbes() const { return freeIdProbes_; }

    int32_t value = 0;

private:
    int InsertCopy(const CStyleAtt& style);
    void DeleteAll();

    BArray<CStyleAtt*> styles_;
    // Every slot before this one is taken by an id no greater than its place: the search for
    // the first free id starts here.
    uint32_t freeIdSearchedTo_ = 0;
    uint64_t freeIdProbes_ = 0;
};
