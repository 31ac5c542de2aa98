// Hyperlinks: the record, and the resolution of an internal target.
#include "sheetmodel/xls_hyperlink.h"

#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"

xlsObj* xlsHyperLink::clone(xlsCopyInfo* info) const { return xlsCopied(new xlsHyperLink, this, info); }

void xlsHyperLink::copy(const xlsObj* source, xlsCopyInfo*)
{
    const auto* other = dynamic_cast<const xlsHyperLink*>(source);
    if (other == this) {
        return;
    }
    if (other == nullptr) {
        m_range.set(-1, -1);
        m_kind = 0;
        m_target = m_textMark = m_tooltip = BString();
        return;
    }
    m_range = other->m_range;
    m_kind = other->m_kind;
    m_target = other->m_target;
    m_textMark = other->m_textMark;
    m_tooltip = other->m_tooltip;
}

int xlsHyperLink::compare(const xlsObj* object) const
{
    const auto* other = dynamic_cast<const xlsHyperLink*>(object);
    return other != nullptr && other->m_range.equals(m_range) ? 0 : -1;
}

void xlsHyperLink::setHyperLinkStr(const BString& text, int kind)
{
    m_kind = kind;
    m_target = text;
}

void xlsHyperLink::parsing(xlsBook* book)
{
    int bang = m_target.find('!');
    if (bang < 0 || m_target.length() < static_cast<uint32_t>(bang) + 3 || book == nullptr) {
        return;
    }
    BString sheetName = m_target.left(static_cast<uint32_t>(bang));
    int64_t col = 0;
    uint32_t i = static_cast<uint32_t>(bang) + 1;
    for (; i < m_target.length() && !(m_target.at(i).unicode >= '0' && m_target.at(i).unicode <= '9'); ++i) {
        uint16_t u = m_target.at(i).upper().unicode;
        int letter = u >= 'A' && u <= 'Z' ? u - 'A' : 0;
        col = std::min<int64_t>(col * 26 + letter + 1, xlsTRange::kLastCol + 1);
    }
    int64_t row = 0;
    bool digits = false;
    for (; i < m_target.length() && m_target.at(i).unicode >= '0' && m_target.at(i).unicode <= '9'; ++i) {
        row = std::min<int64_t>(row * 10 + (m_target.at(i).unicode - '0'), xlsTRange::kLastRow + 1);
        digits = true;
    }
    m_range.setCol1(static_cast<int32_t>(col - 1));
    if (digits) {
        m_range.setRow1(static_cast<int32_t>(row - 1));
    }
    if (xlsSheet* sheet = book->findSheet(sheetName)) {
        sheet->appendHyperLink(this);
    }
}
