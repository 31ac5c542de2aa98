// The selection of a sheet view and the moves of its active cell.
#include "sheetmodel/xls_selection.h"

#include <algorithm>

#include "sheetmodel/xls_book_listener.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"

namespace {

constexpr int kLastRow = xlsTRange::kLastRow;
constexpr int kLastCol = xlsTRange::kLastCol;

xlsTRange Normalised(const xlsTCell& a, const xlsTCell& b)
{
    return xlsTRange(std::min(a.m_row, b.m_row), std::min(a.m_col, b.m_col), std::max(a.m_row, b.m_row),
                     std::max(a.m_col, b.m_col));
}

}  // namespace

xlsSelection* xlsSelection::clone(xlsSheetViewInfo* owner) const
{
    auto* copied = new xlsSelection(owner);
    copied->copy(this);
    return copied;
}

bool xlsSelection::isRowMode() const { return m_owner != nullptr && m_owner->isRowMode(); }

xlsBookListener* xlsSelection::getBookListener() const
{
    return m_owner != nullptr ? m_owner->getBookListener() : nullptr;
}

void xlsSelection::invalidateSelection()
{
    if (xlsBookListener* listener = getBookListener()) {
        listener->modified(kSelectionChanged, 0);
    }
}

void xlsSelection::fixup(xlsTCell& anchor, xlsTCell& extend) const
{
    if (isRowMode() && anchor.m_row == extend.m_row) {
        anchor.m_col = 0;
        extend.m_col = kLastCol;
    }
}

void xlsSelection::fixup()
{
    if (m_ranges.empty()) {
        m_ranges.emplace_back();
        m_current = 0;
    }
    m_ranges[static_cast<size_t>(m_current)] = Normalised(m_anchor, m_extend);
    invalidateSelection();
}

void xlsSelection::add(int row1, int col1, int row2, int col2, int activeRow, int activeCol)
{
    clearObjs();
    m_anchor = xlsTCell(row1, col1);
    m_extend = xlsTCell(row2, col2);
    m_active = xlsTCell(activeRow, activeCol);
    fixup(m_anchor, m_extend);
    m_ranges.emplace_back();
    m_current = getRangeCount() - 1;
    fixup();
}

void xlsSelection::setSelection(int row1, int col1, int row2, int col2, int activeRow, int activeCol)
{
    if (getRangeCount() != 1) {
        clear();
        add(row1, col1, row2, col2, activeRow, activeCol);
        return;
    }
    bool cleared = clearHeaders();
    cleared = clearObjs() || cleared;
    xlsTCell anchor(row1, col1);
    xlsTCell extend(row2, col2);
    fixup(anchor, extend);
    const xlsTCell active(activeRow, activeCol);
    if (anchor == m_anchor && extend == m_extend && active == m_active) {
        if (cleared) {
            fixup();
        }
        return;
    }
    m_anchor = anchor;
    m_extend = extend;
    m_active = active;
    m_current = 0;
    fixup();
}

void xlsSelection::setSelection(const xlsTRange& range) { setSelection(1, std::vector<xlsTRange>{range}); }

void xlsSelection::setSelection(int count, const std::vector<xlsTRange>& ranges)
{
    clear();
    count = std::min(count, static_cast<int>(ranges.size()));
    m_ranges.assign(ranges.begin(), ranges.begin() + std::max(count, 0));
    m_current = 0;
    if (!m_ranges.empty()) {
        const xlsTRange& first = m_ranges.front();
        m_anchor = m_active = xlsTCell(first.getRow1(), first.getCol1());
        m_extend = xlsTCell(first.getRow2(), first.getCol2());
    }
    fixup();
}

void xlsSelection::extend(int row, int col)
{
    bool moved = false;
    if (!(m_anchor.m_col == 0 && m_extend.m_col == kLastCol) && col != m_extend.m_col) {
        m_extend.m_col = col;
        moved = true;
    }
    if (!(m_anchor.m_row == 0 && m_extend.m_row == kLastRow) && row != m_extend.m_row) {
        m_extend.m_row = row;
        moved = true;
    }
    if (moved) {
        fixup();
    }
}

void xlsSelection::setActiveCell(int row, int col, int index)
{
    if (index < 0) {
        auto found = std::find_if(m_ranges.begin(), m_ranges.end(),
                                  [&](const xlsTRange& range) { return range.contains(row, col); });
        if (found == m_ranges.end()) {
            setSelection(row, col);
            return;
        }
        index = static_cast<int>(found - m_ranges.begin());
    }
    m_current = std::min(index, getRangeCount() - 1);
    if (m_active == xlsTCell(row, col)) {
        return;
    }
    m_active = xlsTCell(row, col);
    invalidateSelection();
}

xlsTCell xlsSelection::nextPosition(const xlsTRange& range, xlsTCell at, bool alongRow, bool backward)
{
    xlsSheet* sheet = m_owner != nullptr ? m_owner->getSheet() : nullptr;
    const xlsMergedCells* merged = sheet != nullptr ? sheet->getMergedCells(at.m_row, at.m_col) : nullptr;
    const bool mergedIsRange = merged != nullptr && merged->equals(range);
    const int step = backward ? -1 : 1;
    if (merged != nullptr) {
        int& edge = alongRow ? at.m_col : at.m_row;
        edge = alongRow ? (backward ? merged->getCol1() : merged->getCol2())
                        : (backward ? merged->getRow1() : merged->getRow2());
    }
    const xlsTCell corner =
        backward ? xlsTCell(range.getRow1(), range.getCol1()) : xlsTCell(range.getRow2(), range.getCol2());
    const xlsTCell next = alongRow ? xlsTCell(at.m_row, at.m_col + step) : xlsTCell(at.m_row + step, at.m_col);
    // At the end of the range the walk goes on in the next range, or starts this one again.
    const bool atEnd = (alongRow ? at.m_col == corner.m_col : at.m_row == corner.m_row) &&
                       (alongRow ? at.m_row == corner.m_row : at.m_col == corner.m_col);
    if (atEnd) {
        if (getRangeCount() >= 2) {
            m_current = (m_current + step + getRangeCount()) % getRangeCount();
            const xlsTRange& other = getRange();
            return backward ? xlsTCell(other.getRow2(), other.getCol2()) : xlsTCell(other.getRow1(), other.getCol1());
        }
        if (!mergedIsRange) {
            return backward ? xlsTCell(range.getRow2(), range.getCol2()) : xlsTCell(range.getRow1(), range.getCol1());
        }
        return next;
    }
    if (mergedIsRange) {
        return next;
    }
    if (alongRow && (backward ? next.m_col < range.getCol1() : next.m_col > range.getCol2())) {
        return xlsTCell(at.m_row + step, backward ? range.getCol2() : range.getCol1());
    }
    if (!alongRow && (backward ? next.m_row < range.getRow1() : next.m_row > range.getRow2())) {
        return xlsTCell(backward ? range.getRow2() : range.getRow1(), at.m_col + step);
    }
    return next;
}

void xlsSelection::advanceActiveCell(bool alongRow, bool backward)
{
    if (m_ranges.empty()) {
        return;
    }
    xlsTRange range = getRange();
    const bool enterMovesDown = m_owner != nullptr && m_owner->isEnterMovesDown();
    if (range.isSingleCell() && getRangeCount() == 1 && (alongRow || enterMovesDown)) {
        range.set(0, 0, kLastRow, kLastCol);
    }
    if (m_owner != nullptr && range.isWholeCols()) {
        range.setRows(std::max(m_owner->getMinRow(), 0), std::min(m_owner->getMaxRow(), kLastRow));
    }
    if (m_owner != nullptr && range.isWholeRows()) {
        range.setCols(std::max(m_owner->getMinCol(), 0), std::min(m_owner->getMaxCol(), kLastCol));
    }
    xlsTCell at(std::clamp(m_active.m_row, range.getRow1(), range.getRow2()),
                std::clamp(m_active.m_col, range.getCol1(), range.getCol2()));
    xlsSheet* sheet = m_owner != nullptr ? m_owner->getSheet() : nullptr;
    if (sheet != nullptr && sheet->isProtected()) {
        return;
    }
    xlsTCell target = nextPosition(range, at, alongRow, backward);
    const xlsTRange& bounds = getRange().contains(target.m_row, target.m_col) ? getRange() : range;
    if (target.m_row < 0) {
        target.m_row = bounds.getRow2();
    } else if (target.m_row > kLastRow) {
        target.m_row = bounds.getRow1();
    }
    if (target.m_col < 0) {
        target.m_col = bounds.getCol2();
    } else if (target.m_col > kLastCol) {
        target.m_col = bounds.getCol1();
    }
    setActiveCell(target.m_row, target.m_col, getRange().contains(target.m_row, target.m_col) ? m_current : -1);
}

void xlsSelection::setToRowMode()
{
    invalidateSelection();
    fixup(m_anchor, m_extend);
    for (xlsTRange& range : m_ranges) {
        if (range.getRow1() == range.getRow2()) {
            range.setCols(0, kLastCol);
        }
    }
}

void xlsSelection::offsetRows(int first, int last, int delta)
{
    auto move = [&](xlsTCell& cell) {
        if (cell.m_row >= first && cell.m_row <= last) {
            cell.m_row += delta;
        }
    };
    if (!(m_active.m_row == 0 && m_extend.m_row == kLastRow)) {
        move(m_anchor);
        move(m_extend);
    }
    move(m_active);
    for (auto range = m_ranges.rbegin(); range != m_ranges.rend(); ++range) {
        range->offsetRows(first, last, delta);
    }
}

void xlsSelection::setHeadersSelected(bool topLeft, bool rows, bool cols)
{
    if (m_headers[0] == topLeft && m_headers[1] == rows && m_headers[2] == cols) {
        return;
    }
    if (topLeft || rows || cols) {
        clearRanges();
    }
    m_headers[0] = topLeft;
    m_headers[1] = rows;
    m_headers[2] = cols;
    invalidateSelection();
}

void xlsSelection::addSelection(xlsGRObject* object)
{
    if (object == nullptr || isSelected(object)) {
        return;
    }
    clearHeaders();
    clearRanges();
    m_objects.push_back(object);
    invalidateSelection();
}

void xlsSelection::setSelection(xlsGRObject* object)
{
    clear();
    addSelection(object);
}

bool xlsSelection::isSelected(xlsGRObject* object) const
{
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

xlsGRObject* xlsSelection::getObject(int i) const
{
    return i >= 0 && i < getObjectCount() ? m_objects[static_cast<size_t>(i)] : nullptr;
}

xlsGRObject* xlsSelection::getFirstObj()
{
    m_objectCursor = 0;
    return getNextObj();
}

xlsGRObject* xlsSelection::getNextObj()
{
    return m_objectCursor < m_objects.size() ? m_objects[m_objectCursor++] : nullptr;
}

bool xlsSelection::clearRanges()
{
    const bool had = !m_ranges.empty();
    m_ranges.clear();
    m_current = 0;
    return had;
}

bool xlsSelection::clearHeaders()
{
    const bool had = m_headers[0] || m_headers[1] || m_headers[2];
    std::fill(std::begin(m_headers), std::end(m_headers), false);
    return had;
}

bool xlsSelection::clearObjs()
{
    const bool had = !m_objects.empty();
    m_objects.clear();
    m_objectCursor = 0;
    return had;
}

void xlsSelection::clearObj(xlsGRObject* object)
{
    m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), object), m_objects.end());
    m_objectCursor = std::min(m_objectCursor, m_objects.size());
}

void xlsSelection::clear()
{
    clearRanges();
    clearHeaders();
    clearObjs();
    m_active = m_anchor = m_extend = xlsTCell();
}

void xlsSelection::copy(const xlsSelection* other)
{
    m_ranges = other->m_ranges;
    m_current = std::min(other->m_current, std::max(getRangeCount() - 1, 0));
    m_active = other->m_active;
    m_anchor = other->m_anchor;
    m_extend = other->m_extend;
    std::copy(std::begin(other->m_headers), std::end(other->m_headers), std::begin(m_headers));
    const bool sameSheet =
        m_owner != nullptr && other->m_owner != nullptr && m_owner->getSheet() == other->m_owner->getSheet();
    m_objects = sameSheet ? other->m_objects : std::vector<xlsGRObject*>();
    m_objectCursor = 0;
    if (!hasSelection()) {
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
           m_active == other.m_active && m_anchor == other.m_anchor && m_extend == other.m_extend &&
           std::equal(std::begin(m_headers), std::end(m_headers), std::begin(other.m_headers));
}

bool xlsSelection::hasSelection() const
{
    return !m_ranges.empty() || !m_objects.empty() || m_headers[0] || m_headers[1] || m_headers[2];
}

bool xlsSelection::isSelected(int row, int col) const
{
    return std::any_of(m_ranges.begin(), m_ranges.end(), [&](const xlsTRange& r) { return r.contains(row, col); });
}

bool xlsSelection::isOneWholeRow() const
{
    return getRangeCount() == 1 && m_ranges.front().getNrRows() == 1 && m_ranges.front().isWholeRows();
}
