// Whether two sheets hold the same: what a whole-book copy must keep.
#include <algorithm>
#include <iterator>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_hyperlink.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"

namespace {

bool SameCell(const xlsCell* a, const xlsCell* b)
{
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return a->getFlagWord() == b->getFlagWord() && a->equals(static_cast<const xlsValue*>(b));
}

bool SameRuns(const xlsRCInfoList* a, const xlsRCInfoList* b)
{
    if (a->getDefSize() != b->getDefSize() || a->isDefAutomatic() != b->isDefAutomatic() ||
        a->getHeaderSize() != b->getHeaderSize()) {
        return false;
    }
    const xlsRCInfoItem* x = a->getHead();
    const xlsRCInfoItem* y = b->getHead();
    for (; x != nullptr && y != nullptr; x = x->m_next, y = y->m_next) {
        if (x->m_first != y->m_first || x->m_last != y->m_last || x->compare(y) != 0) {
            return false;
        }
    }
    return x == nullptr && y == nullptr;
}

bool SameNames(const xlsHdrNames* a, const xlsHdrNames* b)
{
    int n = a->getSize() > b->getSize() ? a->getSize() : b->getSize();
    for (int i = 0; i < n; ++i) {
        if (a->getName(i) != b->getName(i)) {
            return false;
        }
    }
    return true;
}

bool SameBreaks(const xlsPageBreaks* a, const xlsPageBreaks* b)
{
    if (a->getCount() != b->getCount()) {
        return false;
    }
    for (int i = 0; i < a->getCount(); ++i) {
        if (a->getBreak(i) != b->getBreak(i)) {
            return false;
        }
    }
    return true;
}

bool SamePrint(const xlsPrintInfo* a, const xlsPrintInfo* b)
{
    return static_cast<const xlsPrintSettings&>(*a) == static_cast<const xlsPrintSettings&>(*b) &&
           SameBreaks(a->getRowBreaks(), b->getRowBreaks()) && SameBreaks(a->getColBreaks(), b->getColBreaks());
}

}  // namespace

bool xlsSheet::equals(const xlsObj* object, xlsCopyInfo*) const
{
    const auto* other = dynamic_cast<const xlsSheet*>(object);
    if (other == nullptr || m_name != other->m_name || m_visibility != other->m_visibility ||
        m_protected != other->m_protected || m_verifier != other->m_verifier || m_cornerText != other->m_cornerText ||
        !std::equal(std::begin(m_cornerFormats), std::end(m_cornerFormats), std::begin(other->m_cornerFormats))) {
        return false;
    }
    int rows = getSize() > other->getSize() ? getSize() : other->getSize();
    for (int row = 0; row < rows; ++row) {
        const xlsRow* a = getRow(row);
        const xlsRow* b = other->getRow(row);
        if ((a != nullptr ? a->getAttributes() : 0) != (b != nullptr ? b->getAttributes() : 0)) {
            return false;
        }
        int cols = (a != nullptr ? a->getSize() : 0) > (b != nullptr ? b->getSize() : 0)
                       ? a->getSize()
                       : (b != nullptr ? b->getSize() : 0);
        for (int col = 0; col < cols; ++col) {
            if (!SameCell(a != nullptr ? a->getCell(col) : nullptr, b != nullptr ? b->getCell(col) : nullptr)) {
                return false;
            }
        }
    }
    if (!SameRuns(m_rowInfo.get(), other->m_rowInfo.get()) || !SameRuns(m_colInfo.get(), other->m_colInfo.get()) ||
        !SameNames(m_rowNames.get(), other->m_rowNames.get()) ||
        !SameNames(m_colNames.get(), other->m_colNames.get()) ||
        !SamePrint(m_printInfo.get(), other->m_printInfo.get()) || !m_viewInfo->sameSettings(*other->m_viewInfo) ||
        !m_viewInfo->getSelection()->sameAs(*other->m_viewInfo->getSelection()) ||
        m_merged.getSize() != other->m_merged.getSize() || m_links.size() != other->m_links.size()) {
        return false;
    }
    for (int i = 0; i < m_merged.getSize(); ++i) {
        if (!m_merged.getAt(i)->equals(*other->m_merged.getAt(i))) {
            return false;
        }
    }
    for (size_t i = 0; i < m_links.size(); ++i) {
        const xlsHyperLink* a = m_links[i];
        const xlsHyperLink* b = other->m_links[i];
        if ((a == nullptr) != (b == nullptr)) {
            return false;
        }
        if (a != nullptr && (a->compare(b) != 0 || a->getKind() != b->getKind() || a->getTarget() != b->getTarget() ||
                             a->getTextMark() != b->getTextMark() || a->getToolTip() != b->getToolTip())) {
            return false;
        }
    }
    return true;
}
