// One CSS rule, or one piece of its selector: element names, the universal selector,
// classes, ids, their compounds, descendant chains and comma groups, with specificity and
// matching against the page's nodes.
#pragma once

#include <cstdint>

#include "ebase/HString.h"
#include "html/html_style_length.h"
#include "mime/ptr_array.h"

class CHtmlObject;
class CHtmlPage;
class CHtmlStyleBorder;
class CHtmlStyleItem;
class FennikDoc;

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

    // The rule's declarations into a document style named after the selector (its id in
    // m_nStyleId, 0 when nothing counted) and into the values a style cannot hold.
    int ParseData(FennikDoc* doc, CHtmlPage* page);
    // The font size the element's style attribute gives, read before its size is computed.
    int FirstFontSizeParseData(FennikDoc* doc, CHtmlPage* page, CHtmlObject* element);
    // The element's style attribute into its own attributes, over what the rules gave.
    int InlineParseData(FennikDoc* doc, CHtmlPage* page, CHtmlObject* element);
    // Made by the first border declaration; the item owns it.
    CHtmlStyleBorder& border();

    int32_t m_nDisplay = -1;  // 0 none, 1 block, 2 inline
    int32_t m_nFloat = -1;    // 0 left, 1 right
    // "always" in the element's own style attribute; a sheet's page breaks are ignored.
    uint8_t m_bPageBreakBefore = 0, m_bPageBreakAfter = 0;
    CHtmlStyleLength m_fontSize, m_letterSpacing, m_lineHeight;
    CHString m_visibility, m_padding, m_paddingTop, m_paddingRight, m_paddingBottom, m_paddingLeft, m_marginTop,
        m_width, m_height;
    int32_t m_nStyleId = 0;
    CHtmlStyleBorder* m_pBorder = nullptr;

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
