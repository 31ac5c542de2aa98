// The sheet's merged ranges and hyperlinks, and how they follow a block shift.
#include <algorithm>

#include "sheetmodel/xls_hyperlink.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"

namespace {

// A range seen along the axis a shift moves on (rows for a row delta), and across it.
struct Spans {
    int32_t first;
    int32_t last;
    int32_t crossFirst;
    int32_t crossLast;
};

Spans Along(const xlsTRange& r, bool rows)
{
    return rows ? Spans{r.getRow1(), r.getRow2(), r.getCol1(), r.getCol2()}
                : Spans{r.getCol1(), r.getCol2(), r.getRow1(), r.getRow2()};
}

void Store(xlsTRange& r, const Spans& s, bool rows)
{
    if (rows) {
        r.set(s.first, s.crossFirst, s.last, s.crossLast);
    } else {
        r.set(s.crossFirst, s.first, s.crossLast, s.last);
    }
}

bool CrossOverlaps(const Spans& a, const Spans& b)
{
    return a.crossFirst <= b.crossLast && b.crossFirst <= a.crossLast;
}

int32_t LastIndex(bool rows) { return rows ? xlsSheet::kLastRow : xlsSheet::kLastCol; }

// Cells pushed past the sheet's last row (column) are gone: a span that went with them
// goes, one that reaches past the end is cut there.
bool KeepOnSheet(Spans& s, bool rows)
{
    if (s.first > LastIndex(rows)) {
        return false;
    }
    s.last = std::min(s.last, LastIndex(rows));
    return true;
}

// The new place of a merged range after a shift along one axis; false when it goes.
bool ShiftMerged(Spans& m, const Spans& block, int32_t delta, bool insert, bool rows)
{
    if (!CrossOverlaps(m, block)) {
        return true;
    }
    if (insert) {
        if (m.first >= block.first) {
            m.first += delta;
            m.last += delta;
        } else if (m.last >= block.first) {
            m.last += delta;
        }
        return KeepOnSheet(m, rows);
    }
    int32_t gone1 = block.first + delta;
    int32_t gone2 = block.first - 1;
    int32_t count = gone2 - gone1 + 1;
    bool inCross = m.crossFirst >= block.crossFirst && m.crossLast <= block.crossLast;
    if (m.first >= gone1 && m.last <= gone2 && inCross) {
        return false;
    }
    if (m.first > gone2) {
        m.first -= count;
        m.last -= count;
        return true;
    }
    if (m.last < gone1) {
        return true;
    }
    bool upper = m.first < gone1;
    bool lower = m.last > gone2;
    if (!upper && !lower) {
        return false;
    }
    int32_t first = upper ? m.first : gone2 + 1 - count;
    int32_t last = lower ? m.last - count : gone1 - 1;
    m.first = first;
    m.last = last;
    return true;
}

}  // namespace

void xlsSheet::addMergeCell(xlsMergedCells* range) { m_merged.add(range); }

int xlsSheet::removeMergedCells(const xlsTRange& range)
{
    if (m_merged.getSize() > 0) {
        for (int i = 0; i < m_merged.getSize(); ++i) {
            if (m_merged.getAt(i)->equals(range)) {
                m_merged.removeAt(i);
                break;
            }
        }
        m_merged.setUnsorted();
        m_merged.sortMergedCells();
    }
    return m_merged.getSize();
}

void xlsSheet::correctRangeWithMerged(xlsTRange& range) const
{
    for (int i = 0; i < m_merged.getSize(); ++i) {
        const xlsMergedCells* merged = m_merged.getAt(i);
        if (range.IsIntersect(*merged)) {
            range.Union(range, *merged);
        }
    }
}

bool xlsSheet::checkMergedCellsSize(xlsTRange& range, int* outRows, int* outCols, bool withHiddenRows,
                                    bool withHiddenCols) const
{
    int tileRows = 0;
    int tileCols = 0;
    int64_t tiles = 0;
    for (int i = m_merged.getSize() - 1; i >= 0; --i) {
        const xlsMergedCells* merged = m_merged.getAt(i);
        if (!range.IsIntersect(*merged)) {
            continue;
        }
        if (!range.contains(*merged)) {
            range.Union(range, *merged);
        }
        if ((!withHiddenRows && isRowHidden(merged->getRow1())) ||
            (!withHiddenCols && isColHidden(merged->getCol1()))) {
            continue;
        }
        if (tiles == 0) {
            tileRows = merged->getNrRows();
            tileCols = merged->getNrCols();
        } else if (merged->getNrRows() != tileRows || merged->getNrCols() != tileCols) {
            return false;
        }
        ++tiles;
    }
    if (tiles == 0) {
        *outRows = 1;
        *outCols = 1;
        return true;
    }
    int64_t tileCells = int64_t{tileRows} * tileCols;
    if (withHiddenRows) {
        if (int64_t{range.getNrRows()} * range.getNrCols() != tiles * tileCells) {
            return false;
        }
    } else if (!withHiddenCols) {
        for (int row = range.getRow1(); row <= range.getRow2(); ++row) {
            if (isRowHidden(row)) {
                continue;
            }
            for (int col = range.getCol1(); col <= range.getCol2(); ++col) {
                const xlsMergedCells* merged = isColHidden(col) ? nullptr : getMergedCells(row, col);
                if (!isColHidden(col) &&
                    (merged == nullptr || merged->getNrRows() != tileRows || merged->getNrCols() != tileCols)) {
                    return false;
                }
            }
        }
    } else {
        int64_t visibleRows = 0;
        for (int row = range.getRow1(); row <= range.getRow2(); ++row) {
            visibleRows += isRowHidden(row) ? 0 : 1;
        }
        if (visibleRows * range.getNrCols() != tiles * tileCells) {
            return false;
        }
    }
    *outRows = tileRows;
    *outCols = tileCols;
    return true;
}

void xlsSheet::moveMergedCell(int firstRow, int firstCol, int lastRow, int lastCol, int rowDelta, int colDelta,
                              bool insert, bool, bool)
{
    xlsTRange block(firstRow, firstCol, lastRow, lastCol);
    for (int i = m_merged.getSize() - 1; i >= 0; --i) {
        xlsMergedCells* merged = m_merged.getAt(i);
        bool keep = true;
        for (bool rows : {true, false}) {
            int32_t delta = rows ? rowDelta : colDelta;
            if (delta == 0 || !keep) {
                continue;
            }
            Spans spans = Along(*merged, rows);
            keep = ShiftMerged(spans, Along(block, rows), delta, insert, rows);
            if (keep) {
                Store(*merged, spans, rows);
            }
        }
        if (!keep) {
            m_merged.removeAt(i);
        }
    }
    m_merged.setUnsorted();
    m_merged.sortMergedCells();
}

int xlsSheet::appendHyperLink(xlsHyperLink* link)
{
    m_links.push_back(link);
    return static_cast<int>(m_links.size()) - 1;
}

xlsHyperLink* xlsSheet::getHyperLink(int index) const
{
    return index >= 0 && index < getHyperLinkCount() ? m_links[static_cast<size_t>(index)] : nullptr;
}

xlsHyperLink* xlsSheet::getHyperLink(const xlsTRange& range) const
{
    for (auto it = m_links.rbegin(); it != m_links.rend(); ++it) {
        if (*it != nullptr && (*it)->getRange().equals(range)) {
            return *it;
        }
    }
    return nullptr;
}

void xlsSheet::DeleteLinkAt(size_t index)
{
    delete m_links[index];
    m_links.erase(m_links.begin() + static_cast<std::ptrdiff_t>(index));
}

int xlsSheet::removeHyperLink(int row, int col)
{
    for (size_t i = m_links.size(); i-- > 0;) {
        if (m_links[i] == nullptr || m_links[i]->getRange().contains(row, col)) {
            DeleteLinkAt(i);
        }
    }
    return 1;
}

int xlsSheet::removeHyperLink(const xlsTRange& range)
{
    size_t n = m_links.size();
    for (size_t i = n; i-- > 0;) {
        xlsHyperLink* link = m_links[i];
        if (link == nullptr) {
            continue;
        }
        if (range.contains(link->getRange())) {
            DeleteLinkAt(i);
        } else if (link->getRange().IsIntersect(range)) {
            xlsTRange parts[4];
            int count = link->getRange().subtract(range, parts);
            for (int p = 0; p < count; ++p) {
                auto* piece = static_cast<xlsHyperLink*>(link->clone(nullptr));
                piece->getRange() = parts[p];
                m_links.push_back(piece);
            }
            DeleteLinkAt(i);
        }
    }
    return 1;
}

void xlsSheet::moveHyperLink(const xlsTRange& moved, int rowDelta, int colDelta, bool insert)
{
    xlsTRange block = moved;
    block.normalize();
    bool rows = rowDelta != 0;
    int32_t delta = rows ? rowDelta : colDelta;
    if (delta == 0) {
        return;
    }
    Spans b = Along(block, rows);
    xlsTRange vacated;
    Store(vacated, Spans{b.first + delta, b.first - 1, b.crossFirst, b.crossLast}, rows);
    vacated.normalize();
    // A link that meets the block or the vacated rows without lying inside it stretches when
    // it spans exactly the columns (rows) it shares with the vacated block.
    auto stretch = [&](xlsHyperLink* link) {
        xlsTRange shared;
        if (!shared.intersect(link->getRange(), vacated)) {
            return;
        }
        Spans l = Along(link->getRange(), rows);
        Spans s = Along(shared, rows);
        if (l.crossFirst == s.crossFirst && l.crossLast == s.crossLast) {
            // A deletion takes from a link only the rows (columns) it covers; the part below
            // moves up like any cell.
            if (delta < 0) {
                ShiftMerged(l, b, delta, false, rows);
            } else {
                l.last += delta;
                KeepOnSheet(l, rows);
            }
            Store(link->getRange(), l, rows);
        }
    };
    for (size_t i = m_links.size(); i-- > 0;) {
        xlsHyperLink* link = m_links[i];
        if (link == nullptr) {
            continue;
        }
        xlsTRange& r = link->getRange();
        if (block.contains(r)) {
            r.set(r.getRow1() + rowDelta, r.getCol1() + colDelta, r.getRow2() + rowDelta, r.getCol2() + colDelta);
            Spans l = Along(r, rows);
            if (!KeepOnSheet(l, rows)) {
                DeleteLinkAt(i);
                continue;
            }
            Store(r, l, rows);
        } else if (r.IsIntersect(block)) {
            stretch(link);
        } else if (!insert) {
            if (vacated.contains(r)) {
                DeleteLinkAt(i);
            } else if (r.IsIntersect(vacated)) {
                stretch(link);
            }
        }
    }
}

void xlsSheet::copyHyperLinks(const std::vector<xlsHyperLink*>& links)
{
    size_t shared = std::min(links.size(), m_links.size());
    for (size_t i = 0; i < shared; ++i) {
        if (m_links[i] != nullptr) {
            m_links[i]->copy(links[i], nullptr);
        } else if (links[i] != nullptr) {
            m_links[i] = static_cast<xlsHyperLink*>(links[i]->clone(nullptr));
        }
    }
    for (size_t i = shared; i < links.size(); ++i) {
        m_links.push_back(links[i] != nullptr ? static_cast<xlsHyperLink*>(links[i]->clone(nullptr)) : nullptr);
    }
    while (m_links.size() > links.size()) {
        delete m_links.back();
        m_links.pop_back();
    }
}
