// What styles give one element: its combined rule values and border, and the document
// attributes its rules and its style attribute set.
#pragma once

#include <cstdint>

#include "html/html_style_item.h"
#include "wordproc/style_att.h"

// Mask bits of a document style's text part that the style readers set.
namespace html_text_mask {
constexpr uint32_t kHanFont = 0x1;
constexpr uint32_t kEngFont = 0x2;
constexpr uint32_t kBold = 0x20;
constexpr uint32_t kItalic = 0x40;
constexpr uint32_t kUnderline = 0x80;
constexpr uint32_t kStrikeout = 0x100;
constexpr uint32_t kTextColor = 0x20000;
constexpr uint32_t kBackColor = 0x40000;
constexpr uint32_t kBackColorSet = 0x80000;
}  // namespace html_text_mask

class CHtmlElementStyle {
public:
    CHtmlElementStyle() { ClearMasks(); }
    void ClearMasks()
    {
        m_att.text.mask = 0;
        m_att.para.mask = 0;
    }

    CHtmlStyleItem m_item;
    CStyleAtt m_att;
    int32_t m_nDocStyleId = 0;
};

// A name 8-bit text holds a double-byte character in: a lead byte above 128 with a byte after.
int isHangeulFont(const char* name);

// One cached combined style of a page.
struct CHtmlStyleAtt {
    uint8_t m_kind = 0;  // 4 a combined style
    CHString m_name;
    CHString m_name2;
    uint16_t m_reserved = 0;
    int32_t m_nStyleId = 0;
};

enum : uint8_t { kHtmlStyleAttCombined = 4 };

// The page's combined styles; owns them.
class CHtmlStyleAttArray : public CHPtrArray {
public:
    CHtmlStyleAttArray() = default;
    CHtmlStyleAttArray(const CHtmlStyleAttArray&) = delete;
    CHtmlStyleAttArray& operator=(const CHtmlStyleAttArray&) = delete;
    ~CHtmlStyleAttArray();
    int Add(CHtmlStyleAtt* entry) { return CHPtrArray::Add(entry); }
    CHtmlStyleAtt* GetAt(int index) const { return static_cast<CHtmlStyleAtt*>(CHPtrArray::GetAt(index)); }
    // c, then "." and b, then "#" and a, by entry index (-1 none); separators only between parts.
    CHString getName(int a, int b, int c) const;
    // The same over three texts; each separator stands whenever its part does.
    static CHString getName(const char* a, const char* b, const char* c);
    int getIndex(int kind, const char* name) const;
    int getIndex(int a, int b, int c) const { return getIndex(kHtmlStyleAttCombined, getName(a, b, c)); }
    int getIndex(const char* name) const;
};
