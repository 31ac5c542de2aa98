// Fonts of the workbook's font table.
#include "sheetmodel/xls_font.h"

xlsObj* xlsFont::clone(xlsCopyInfo* info) const { return xlsCopied(new xlsFont, this, info); }

void xlsFont::copy(const xlsObj* source, xlsCopyInfo*)
{
    if (const auto* font = dynamic_cast<const xlsFont*>(source); font != nullptr && font != this) {
        int kept = getNewIndex();
        *this = *font;
        setNewIndex(kept);
    }
}

int xlsFont::compare(const xlsObj* other) const { return equal(dynamic_cast<const xlsFont*>(other)) ? 0 : 1; }

void xlsFont::setFont(int height, const BString& name, bool bold, bool italic)
{
    m_height = height;
    m_name = name;
    m_bold = bold;
    m_italic = italic;
    m_colour = 0;
    m_outline = false;
    m_strikeout = false;
    m_underline = false;
    m_shadow = -1;
    m_script = 0;
}

bool xlsFont::equal(const xlsFont* other) const
{
    return other != nullptr && m_height == other->m_height && m_bold == other->m_bold && m_italic == other->m_italic &&
           m_strikeout == other->m_strikeout && m_underline == other->m_underline && m_outline == other->m_outline &&
           m_shadow == other->m_shadow && m_colour == other->m_colour && m_script == other->m_script &&
           m_name == other->m_name;
}
