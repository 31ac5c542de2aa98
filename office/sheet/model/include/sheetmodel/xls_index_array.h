// Tables whose records are referred to by position (fonts, formats, names), and the three
// index-remapping protocols on them: adding a record without duplicates, compacting before
// a save, and copying records between books. A member's new index means something only
// during one remapping.
#pragma once

#include <cstdint>

#include "sheetmodel/xls_obj.h"

class xlsIndexObjEm : public xlsObj {
public:
    static constexpr int kNew = -3;
    static constexpr int kUsed = -2;
    static constexpr int kUnused = -1;

    const char* className() const override { return "xlsIndexObjEm"; }
    int getNewIndex() const { return m_newIndex; }
    void setNewIndex(int index) { m_newIndex = index; }
    virtual void setNewIndexToUnused() { m_newIndex = kUnused; }
    void setNewIndexToUsed()
    {
        if (m_newIndex == kUnused) {
            m_newIndex = kUsed;
        }
    }
    void setUsed() { setNewIndexToUsed(); }
    bool isNewIndexUnused() const { return m_newIndex == kUnused; }
    bool isNewIndexUsed() const { return m_newIndex == kUsed; }
    bool isDefined() const { return m_newIndex >= 0; }

private:
    int32_t m_newIndex = kNew;
};

class xlsIndexObj : public TqBase, public xlsIndexObjEm {
public:
    const char* className() const override { return "xlsIndexObj"; }
};

// The small base of the formula classes.
class xlsBaseEm : public xlsIndexObjEm, public xlsParseConstants {
public:
    // A value-class (0x40 to 0x5F) or array-class (0x60 to 0x7F) token number folded onto
    // its reference-class number.
    static int getTokenBase(int16_t ptg);
    static BString getPtgName(int16_t) { return BString(); }
    const char* className() const override { return "xlsBaseEm"; }
};

// Owns its members: destroying the table destroys them.
class xlsIndexArray : public xlsBaseArray {
public:
    xlsIndexArray() = default;
    ~xlsIndexArray() override;

    xlsObj* clone(xlsCopyInfo* info) const override;
    const char* className() const override { return "xlsIndexArray"; }

    xlsIndexObj* getMember(int index) const { return dynamic_cast<xlsIndexObj*>(getObject(index)); }
    void setNewIndexToIdenty(int from, int to);
    void setNewIndexToIdenty() { setNewIndexToIdenty(0, getSize()); }
    void setNewIndexToUnused(int from, int to);
    void setNewIndexToUnused() { setNewIndexToUnused(0, getSize()); }
    void prepareNewIndex(int n);
    // Members below n keep their positions, each later one in use takes the next; the
    // number that will remain.
    int setNewUsedIndexes(int n);
    bool needsCompacting(int n) { return setNewUsedIndexes(n) < getSize(); }
    // The first member equal to the object; the size when none is.
    int findNewIndex(const xlsIndexObj* object) const;
    // The position of an equal member, or of the object stored in the lowest empty slot or
    // appended; with deleteDuplicate an object that has an equal member is destroyed.
    int makeNewIndex(xlsIndexObj* object, bool deleteDuplicate);
    int makeCopyIndex(xlsIndexObj* member, xlsCopyInfo* info);
    int getCopyIndex(const xlsIndexArray* source, int index, xlsCopyInfo* info);
    // Moves the members from n on that are in use down in order and drops the rest.
    void compact(int n);
};
