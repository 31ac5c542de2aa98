// The sheet's view settings and its selection.
#include "sheetmodel/xls_sheet_view_info.h"

#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_listener.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"

void xlsSelection::setSelection(int row, int col)
{
    m_ranges.assign(1, xlsTRange(row, col));
    m_activeRow = m_anchorRow = m_lastRow = row;
    m_activeCol = m_anchorCol = m_lastCol = col;
}

void xlsSelection::setToRowMode()
{
    for (xlsTRange& range : m_ranges) {
        if (range.getRow1() == range.getRow2()) {
            range.setCols(0, xlsTRange::kLastCol);
        }
    }
}

void xlsSelection::copy(const xlsSelection* other)
{
    m_ranges = other->m_ranges;
    m_activeRow = other->m_activeRow;
    m_activeCol = other->m_activeCol;
    m_anchorRow = other->m_anchorRow;
    m_anchorCol = other->m_anchorCol;
    m_lastRow = other->m_lastRow;
    m_lastCol = other->m_lastCol;
    std::copy(std::begin(other->m_headers), std::end(other->m_headers), std::begin(m_headers));
    if (m_ranges.empty()) {
        setSelection(0, 0);
    }
}

bool xlsSelection::sameAs(const xlsSelection& other) const
{
    static const std::vector<xlsTRange> kFirstCell{xlsTRange(0, 0)};
    const std::vector<xlsTRange>& mine = m_ranges.empty() ? kFirstCell : m_ranges;
    const std::vector<xlsTRange>& theirs = other.m_ranges.empty() ? kFirstCell : other.m_ranges;
    return std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                      [](const xlsTRange& a, const xlsTRange& b) { return a.equals(b); }) &&
           m_activeRow == other.m_activeRow && m_activeCol == other.m_activeCol && m_anchorRow == other.m_anchorRow &&
           m_anchorCol == other.m_anchorCol && m_lastRow == other.m_lastRow && m_lastCol == other.m_lastCol &&
           std::equal(std::begin(m_headers), std::end(m_headers), std::begin(other.m_headers));
}

void xlsSelection::clear()
{
    m_ranges.clear();
    m_activeRow = m_activeCol = m_anchorRow = m_anchorCol = m_lastRow = m_lastCol = 0;
    std::fill(std::begin(m_headers), std::end(m_headers), false);
}

bool xlsSelection::isSelected(int row, int col) const
{
    return std::any_of(m_ranges.begin(), m_ranges.end(), [&](const xlsTRange& r) { return r.contains(row, col); });
}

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
