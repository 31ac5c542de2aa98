// The sheet's view settings.
#include "sheetmodel/xls_sheet_view_info.h"

#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_listener.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"

xlsSheetViewInfo::xlsSheetViewInfo(xlsSheet* sheet, xlsBookListener* listener)
    : m_selection(std::make_unique<xlsSelection>(this)), m_sheet(sheet), m_listener(listener)
{
    init();
}

xlsSheetViewInfo::~xlsSheetViewInfo() = default;

void xlsSheetViewInfo::clear() { m_selection->clear(); }

void xlsSheetViewInfo::init()
{
    m_selection->clear();
    m_s = Settings();
    m_rightToLeft = false;
    m_showOutlineSymbols = false;
    m_defaultGridColour = true;
}

xlsObj* xlsSheetViewInfo::clone(xlsCopyInfo* info) const
{
    auto* books = dynamic_cast<xlsSSCopyInfo*>(info);
    // Owned until whole: the selection's copy may be unwound by the engine's stop.
    auto made = std::make_unique<xlsSheetViewInfo>(books != nullptr ? books->getDestinationSheet() : m_sheet);
    made->copy(this);
    return made.release();
}

void xlsSheetViewInfo::copy(const xlsSheetViewInfo* other)
{
    m_s = other->m_s;
    m_rightToLeft = other->m_rightToLeft;
    m_showOutlineSymbols = other->m_showOutlineSymbols;
    m_defaultGridColour = other->m_defaultGridColour;
    m_selection->copy(other->m_selection.get());
}

void xlsSheetViewInfo::setRowMode(bool on)
{
    if (on == m_s.m_rowMode) {
        return;
    }
    if (on) {
        m_selection->setToRowMode();
    }
    m_s.m_rowMode = on;
    modified();
}

int xlsSheetViewInfo::getMinScrollRow() const
{
    int row = m_s.m_minRow;
    if (m_s.m_fixedRows > 0) {
        row = std::max(row, m_s.m_fixedRow1 + m_s.m_fixedRows);
    }
    return std::min(row, m_s.m_maxRow);
}

int xlsSheetViewInfo::getMinScrollCol() const
{
    int col = m_s.m_minCol;
    if (m_s.m_fixedCols > 0) {
        col = std::max(col, m_s.m_fixedCol1 + m_s.m_fixedCols);
    }
    return std::min(col, m_s.m_maxCol);
}

void xlsSheetViewInfo::modified()
{
    if (m_listener == nullptr) {
        return;
    }
    if (m_sheet != nullptr && m_sheet->getBook() != nullptr) {
        m_sheet->getBook()->modified(false);
    }
    m_listener->modified(8, 0);
}
