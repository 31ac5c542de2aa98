// The device fonts a workbook group's windows have asked for, one record per face, size and
// style: chart and label layout look a font up here rather than describing it anew.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bstring.h"
#include "sheetmodel/xls_obj.h"

class xlsGroup;

struct xlsCachedFont {
    uintptr_t handle = 0;  // never a device font of its own here
    bool bold = false;
    bool italic = false;
    int32_t size = 0;
    BString name;
};

class xlsWndCache : public xlsObj {
public:
    // The class number the group keeps it under.
    static constexpr int kClassNumber = 3;

    bool instanceof (int classNumber) const override
    {
        return classNumber == kClassNumber || classNumber == xlsObj::kClassNumber;
    }
    const char* className() const override { return "xlsWndCache"; }

    // The group's cache, made and handed to the group on first use; null without a group.
    static xlsWndCache* getGroupCache(xlsGroup* group);
    // The first entry of that size, style and name, else a new one appended. The entry
    // stays where it is until the cache goes.
    const xlsCachedFont& getCachedFont(const BString& name, int32_t size, bool bold, bool italic);
    int getCount() const { return static_cast<int>(m_fonts.size()); }

private:
    // Entries are handed out by reference: each lives on its own, so the list can grow.
    std::vector<std::unique_ptr<xlsCachedFont>> m_fonts;
};
