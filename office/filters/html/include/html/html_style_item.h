// One CSS rule, or one piece of its selector: element names, the universal selector,
// classes, ids, their compounds, descendant chains and comma groups, with specificity and
// matching against the page's nodes.
#pragma once

#include <cstdint>

#include "ebase/HString.h"
#include "mime/ptr_array.h"

class CHtmlObject;
class CHtmlStyleItem;

// Items in rule order; emptied without freeing them.
class CHtmlStyleItemArray : public CHPtrArray {
public:
    int Add(CHtmlStyleItem* item) { return CHPtrArray::Add(item); }
    CHtmlStyleItem* GetAt(int index) const { return static_cast<CHtmlStyleItem*>(CHPtrArray::GetAt(index)); }
};

enum : uint8_t {
    kStyleItemNone = 0,
    kStyleItemGroup = 1,
    kStyleItemNoElement = 2,
    kStyleItemUniversal = 3,
    kStyleItemElement = 4,
    kStyleItemClass = 5,
    kStyleItemId = 6,
};

class CHtmlStyleItem {
public:
    CHtmlStyleItem() = default;
    CHtmlStyleItem(const CHtmlStyleItem&) = delete;
    CHtmlStyleItem& operator=(const CHtmlStyleItem&) = delete;
    // Frees its parts and its chain of next compounds, the chain in a loop.
    ~CHtmlStyleItem();

    // 1 when the selector parsed, 0 when it is empty or invalid.
    int SetItemName(const char* selector);
    void SetSpecificity();
    int SetItemData(const char* text);
    int IsMatch(const CHtmlObject* element);
    int IsSelfMatch(const CHtmlObject* element) const;

    int32_t m_nSpecificity = 0;
    uint8_t m_kind = kStyleItemNone;
    CHString m_selector;
    CHString m_data;
    CHtmlStyleItemArray m_parts;
    CHtmlStyleItem* m_pNext = nullptr;
    CHtmlStyleItem* m_pPrevious = nullptr;
    int32_t m_nElementTag = -1;
    CHString m_element, m_idName, m_className;

private:
    bool ParseCompound(const char* compound);
    bool ParseComponents(const char* text);
    void TakeContentsOf(CHtmlStyleItem& other);
    void FreeParts();
    int ChainSpecificity() const;
};
