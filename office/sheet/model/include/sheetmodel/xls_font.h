// One entry of a workbook's font table: a plain value record shared through the table's
// duplicate check.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "sheetmodel/xls_index_array.h"

class xlsFont : public xlsIndexObj {
public:
    xlsFont() = default;
    xlsFont(const xlsFont&) = default;
    xlsFont& operator=(const xlsFont&) = default;

    xlsObj* clone(xlsCopyInfo* info) const override;
    xlsFont* clone() const { return new xlsFont(*this); }
    void copy(const xlsObj* source, xlsCopyInfo* info) override;
    int compare(const xlsObj* other) const override;
    bool equals(const xlsObj* other) const override { return compare(other) == 0; }
    bool equals(const xlsObj* other, xlsCopyInfo*) const override { return equals(other); }
    const char* className() const override { return "xlsFont"; }

    // Sets height, name, bold and italic, and resets the rest.
    void setFont(int height, const BString& name, bool bold, bool italic);
    void setFontName(const BString& name) { m_name = name; }
    BString getName() const { return m_name; }
    // Every field equal, the names exactly.
    bool equal(const xlsFont* other) const;

    int32_t m_colour = 0;  // palette index 8 to 63; 0 automatic
    bool m_bold = false;
    bool m_italic = false;
    bool m_outline = false;
    int32_t m_shadow = -1;  // -1 none, 0 shadowed
    bool m_strikeout = false;
    bool m_underline = false;
    BString m_name;
    int32_t m_height = 0;  // twips
    int32_t m_script = 0;  // 0 normal, 1 superscript, 2 subscript
};
