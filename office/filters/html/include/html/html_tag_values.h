// One start tag's attribute values by name, looked up in its row of the tag table.
#pragma once

#include "html/html_action.h"
#include "wordproc/html_tags.h"

class CHtmlTagValues {
public:
    CHtmlTagValues(const CHtmlAttributes& attributes, int32_t rowId)
        : m_attributes(attributes), m_row(CHtmlTagTable::g_HtmlTag_TagStruct[rowId])
    {}
    // The value, null when absent or given without one.
    const char* operator[](const char* name) const
    {
        const int i = CHtmlTagTable::bsearch_String(name, m_row.attributes, m_row.attributeCount);
        return i >= 0 ? m_attributes.tagValues[i] : nullptr;
    }
    bool present(const char* name) const
    {
        const int i = CHtmlTagTable::bsearch_String(name, m_row.attributes, m_row.attributeCount);
        return i >= 0 && m_attributes.tagPresent[i];
    }
    // "class", "dir", "id", "lang", "style", "title" by index.
    const char* global(int index) const { return m_attributes.globalValues[index]; }
    static constexpr int kId = 2;
    static constexpr int kStyle = 4;
    static constexpr int kTitle = 5;

private:
    const CHtmlAttributes& m_attributes;
    const CHtmlTagRow& m_row;
};
