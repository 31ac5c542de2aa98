// The grid of an HTML table: cells placed on the positions their spans cover, the holes
// filled, overlaps cut, and the declared column widths and row heights.
#include "html/html_table_grid.h"

#include <algorithm>

#include "html/html_edge_shifts.h"
#include "html/html_table.h"

namespace {

// Rows the search for a row's first position may look at per table, summed: a first cell
// spanning 50,000 rows would have every later row walk all of them.
constexpr int64_t kRowSearchBudget = 4000000;

int64_t GridPercent(int64_t base, int32_t percent) { return (base * percent * 2 + (percent >= 0 ? 100 : -100)) / 200; }

void DropEmptyRows(std::vector<CHtmlTrExt*>& rows)
{
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](CHtmlTrExt* tr) {
                                  const bool empty = tr->m_cells.empty();
                                  if (empty) {
                                      delete tr;
                                  }
                                  return empty;
                              }),
               rows.end());
}

}  // namespace

CHtmlTrExt::~CHtmlTrExt()
{
    for (CHtmlTdExt* td : m_cells) {
        delete td;
    }
}

CHtmlTdExt* CHtmlTrExt::addTd()
{
    auto* td = new CHtmlTdExt;
    td->m_pTr = this;
    m_cells.push_back(td);
    return td;
}

void CHtmlTrExt::SetTrLineWidthMaxMin(FennikDoc* doc)
{
    m_nMinWidth = m_nMaxWidth = 0;
    for (CHtmlTdExt* td : m_cells) {
        td->SetTdLineWidthMaxMin(doc);
        m_nMinWidth += td->m_nMinWidth;
        m_nMaxWidth += td->m_nMaxWidth;
    }
}

void CHtmlTableOrg::SetTrTd(CHtmlTdExt* td)
{
    for (int r = td->m_nFirstRow; r <= td->m_nLastRow; ++r) {
        while (GetRowSize() <= r) {
            m_rows.emplace_back();
        }
        std::vector<CHtmlTableOrgElement>& row = m_rows[static_cast<size_t>(r)];
        while (static_cast<int>(row.size()) <= td->m_nLastCol) {
            row.push_back({static_cast<int32_t>(row.size()), r, nullptr});
        }
        for (int c = td->m_nFirstCol; c <= td->m_nLastCol; ++c) {
            row[static_cast<size_t>(c)].td = td;
        }
    }
}

CHtmlTableOrgElement* CHtmlTableOrg::GetElement(int col, int row)
{
    if (row < 0 || row >= GetRowSize() || col < 0 || col >= rowLength(row)) {
        return nullptr;
    }
    return &m_rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

CHtmlTdExt* CHtmlTableOrg::GetTd(int col, int row) const
{
    if (row < 0 || row >= GetRowSize() || col < 0 || col >= rowLength(row)) {
        return nullptr;
    }
    return m_rows[static_cast<size_t>(row)][static_cast<size_t>(col)].td;
}

void CHtmlTableOrg::padRows()
{
    int longest = 0;
    for (const auto& row : m_rows) {
        longest = std::max(longest, static_cast<int>(row.size()));
    }
    m_nColumns = std::max(longest, 1);
    for (int r = 0; r < GetRowSize(); ++r) {
        auto& row = m_rows[static_cast<size_t>(r)];
        while (static_cast<int>(row.size()) < longest) {
            row.push_back({static_cast<int32_t>(row.size()), r, nullptr});
        }
    }
}

CHtmlTableExt::~CHtmlTableExt()
{
    for (CHtmlTrExt* tr : m_rows) {
        delete tr;
    }
}

CHtmlTrExt* CHtmlTableExt::addTr()
{
    auto* tr = new CHtmlTrExt;
    m_rows.push_back(tr);
    return tr;
}

void CHtmlTableExt::setHtmlTable(CHtmlTable* table)
{
    m_pTable = table;
    int rowIndex = 0;
    for (int i = 0; i < table->getSize(); ++i) {
        CHtmlObject* child = table->GetChild(i);
        if (child->getType() != kHtmlCellBlock || child->getSize() == 0) {
            continue;
        }
        auto* row = static_cast<CHtmlCellBlock*>(child);
        CHtmlTrExt* tr = addTr();
        tr->m_pRow = row;
        tr->m_nHeight = row->m_nHeight;
        for (int k = 0; k < row->getSize(); ++k) {
            CHtmlCell* cell = row->cell(k);
            CHtmlTdExt* td = tr->addTd();
            td->m_pHtmlCell = cell;
            td->m_nWidth = cell->m_nWidth;
            td->m_nHeight = cell->m_nHeight;
            td->m_nColSpan = cell->m_nColSpan;
            td->m_nRowSpan = cell->m_nRowSpan;
            std::copy(std::begin(cell->m_nLineColor), std::end(cell->m_nLineColor), td->m_nLineColor);
            std::copy(std::begin(cell->m_nLineWidth), std::end(cell->m_nLineWidth), td->m_nLineWidth);
            std::copy(std::begin(cell->m_nLineStyle), std::end(cell->m_nLineStyle), td->m_nLineStyle);
            td->m_bNoWrap = cell->m_bNoWrap;
            cell->m_nCellIndex = k;
            cell->m_nRowIndex = rowIndex;
            cell->m_pTdExt = td;
        }
        ++rowIndex;
    }
    layOut();
}

void CHtmlTableExt::layOut()
{
    placeCells();
    m_org.padRows();
    fillHoles();
    cutOverlaps();
}

CHtmlGridPoint CHtmlTableExt::GetNextTdPoint(int col, int row) const
{
    if (row < 0 || row >= m_org.GetRowSize()) {
        return {col, row};
    }
    const int length = m_org.rowLength(row);
    for (int c = std::max(col, 0); c < length; ++c) {
        if (m_org.GetTd(c, row) == nullptr) {
            return {c, row};
        }
    }
    return {length, row};
}

CHtmlGridPoint CHtmlTableExt::GetNextTrPoint(int from) const
{
    const int rows = m_org.GetRowSize();
    if (rows == 0) {
        return {0, 0};
    }
    int longest = 0;
    for (int r = 0; r < rows; ++r) {
        longest = std::max(longest, m_org.rowLength(r));
    }
    CHtmlGridPoint answer{0, rows};
    int scan = 0;
    for (int r = rows - 1; r >= from && r > 0; --r) {
        const int length = m_org.rowLength(r);
        const CHtmlGridPoint free = GetNextTdPoint(scan, r);
        if (free.col < length) {
            answer = free;
        } else if (length < longest) {
            answer = {length, r};
        } else {
            return answer;
        }
        scan = answer.col;
    }
    return answer;
}

// Cells past the column or position bounds are cut to fit, or left out when nothing of them
// fits; a row span ends at the table's last row, as HTML's table model ends it.
void CHtmlTableExt::placeCells()
{
    DropEmptyRows(m_rows);
    const int rowCount = static_cast<int>(m_rows.size());
    int64_t searchedRows = 0;
    int nextRow = 0;
    for (int t = 0; t < rowCount; ++t) {
        CHtmlTrExt* tr = m_rows[static_cast<size_t>(t)];
        CHtmlGridPoint at{0, nextRow};
        std::vector<CHtmlTdExt*> kept;
        for (CHtmlTdExt* td : tr->m_cells) {
            if (kept.empty()) {
                const int below = std::max(0, m_org.GetRowSize() - nextRow);
                if (searchedRows + below > kRowSearchBudget) {
                    at = GetNextTdPoint(0, nextRow);
                } else {
                    searchedRows += below;
                    at = GetNextTrPoint(nextRow);
                }
            } else {
                const CHtmlTdExt* previous = kept.back();
                at = GetNextTdPoint(previous->m_nFirstCol, previous->m_nFirstRow);
            }
            // The grid's rows times its columns stays within the bound: the cell is cut to
            // the columns the rows so far leave, then to the rows its width leaves.
            const int64_t gridRows = std::max(m_org.GetRowSize(), at.row + 1);
            const int widest =
                static_cast<int>(std::min<int64_t>(kHtmlGridMaxColumns, kHtmlGridMaxPositions / gridRows));
            const int colspan = std::clamp(td->m_nColSpan, 1, kHtmlMaxColSpan);
            const int lastCol = std::min(at.col + colspan - 1, widest - 1);
            const int columns = lastCol - at.col + 1;
            const int lastRowOfTable = std::max(at.row, rowCount - 1);
            const int64_t tallest = kHtmlGridMaxPositions / std::max<int64_t>(std::max(m_nColumnsUsed, lastCol + 1), 1);
            const int rows = static_cast<int>(
                std::min<int64_t>(std::min(std::clamp(td->m_nRowSpan, 1, kHtmlMaxRowSpan), lastRowOfTable - at.row + 1),
                                  tallest - at.row));
            if (columns <= 0 || rows <= 0) {
                if (td->m_pHtmlCell != nullptr) {
                    td->m_pHtmlCell->m_pTdExt = nullptr;
                }
                delete td;
                continue;
            }
            td->m_nColSpan = columns;
            td->m_nRowSpan = rows;
            td->m_nFirstCol = at.col;
            td->m_nFirstRow = at.row;
            td->m_nLastCol = lastCol;
            td->m_nLastRow = at.row + rows - 1;
            m_nColumnsUsed = std::max(m_nColumnsUsed, lastCol + 1);
            m_org.SetTrTd(td);
            kept.push_back(td);
        }
        tr->m_cells.swap(kept);
        if (!tr->m_cells.empty()) {
            nextRow = tr->m_cells.front()->m_nFirstRow + 1;
        }
    }
    DropEmptyRows(m_rows);
}

void CHtmlTableExt::fillHoles()
{
    std::vector<CHtmlTrExt*> rowOfGrid(static_cast<size_t>(m_org.GetRowSize()), nullptr);
    for (CHtmlTrExt* tr : m_rows) {
        const int first = tr->m_cells.front()->m_nFirstRow;
        if (rowOfGrid[static_cast<size_t>(first)] == nullptr) {
            rowOfGrid[static_cast<size_t>(first)] = tr;
        }
    }
    const int columns = m_org.GetColSize();
    for (int r = 0; r < m_org.GetRowSize(); ++r) {
        for (int c = 0; c < columns; ++c) {
            if (m_org.GetTd(c, r) != nullptr) {
                continue;
            }
            int lastRow = r;
            while (lastRow + 1 < m_org.GetRowSize() && m_org.GetTd(c, lastRow + 1) == nullptr) {
                ++lastRow;
            }
            int lastCol = c;
            while (lastCol + 1 < columns && m_org.GetTd(lastCol + 1, r) == nullptr) {
                ++lastCol;
            }
            CHtmlTrExt*& tr = rowOfGrid[static_cast<size_t>(r)];
            if (tr == nullptr) {
                tr = addTr();
            }
            CHtmlTdExt* filler = tr->addTd();
            filler->m_nFirstCol = c;
            filler->m_nFirstRow = r;
            filler->m_nLastCol = lastCol;
            filler->m_nLastRow = lastRow;
            filler->m_nColSpan = lastCol - c + 1;
            filler->m_nRowSpan = lastRow - r + 1;
            for (int y = r; y <= lastRow; ++y) {
                for (int x = c; x <= lastCol; ++x) {
                    CHtmlTableOrgElement* element = m_org.GetElement(x, y);
                    if (element->td == nullptr) {
                        element->td = filler;
                    }
                }
            }
        }
    }
}

void CHtmlTableExt::cutOverlaps()
{
    forEachTd([&](CHtmlTdExt& td) {
        for (int r = td.m_nLastRow; r > td.m_nFirstRow; --r) {
            bool taken = false;
            for (int c = td.m_nFirstCol; c <= td.m_nLastCol && !taken; ++c) {
                const CHtmlTdExt* owner = m_org.GetTd(c, r);
                taken = owner != nullptr && owner != &td;
            }
            if (!taken) {
                continue;
            }
            for (int y = r; y <= td.m_nLastRow; ++y) {
                for (int c = td.m_nFirstCol; c <= td.m_nLastCol; ++c) {
                    CHtmlTableOrgElement* element = m_org.GetElement(c, y);
                    if (element != nullptr && element->td == &td) {
                        element->td = nullptr;
                    }
                }
            }
            td.m_nLastRow = r - 1;
            td.m_nRowSpan = td.rows();
            r = td.m_nLastRow + 1;
        }
    });
}

void CHtmlTableExt::preAdjustWidth()
{
    const CHtmlObject* table = m_pTable;
    const int32_t declared = table != nullptr ? table->m_nDeclaredWidth : kHtmlUnset;
    const int32_t estimated = table != nullptr ? table->m_nEstimatedWidth : 0;
    if (declared == kHtmlUnset) {
        m_nWidth = estimated;
        m_nWidthKind = kHtmlSizeNone;
    } else if (declared < 0) {
        m_nWidth = estimated;
        m_nWidthKind = kHtmlSizePercent;
    } else {
        m_nWidth = CHtmlObject::pixelToDoc(std::min(declared, 1 << 24));
        m_nWidthKind = kHtmlSizePixels;
    }
    const int columns = m_org.GetColSize();
    CHtmlEdgeShifts edges(columns);
    std::vector<uint32_t> kinds(static_cast<size_t>(columns), kHtmlSizeNone);
    const auto push = [&](const CHtmlTdExt& td, int64_t width) {
        edges.pushTo(td.m_nLastCol, edges.edge(td.m_nFirstCol - 1) + width);
    };
    forEachTd([&](CHtmlTdExt& td) {
        td.m_nWidthKind = td.m_nWidth == kHtmlUnset ? kHtmlSizeNone
                          : td.m_nWidth < 0         ? kHtmlSizePercent
                                                    : kHtmlSizePixels;
        if (td.m_nWidthKind == kHtmlSizePercent) {
            push(td, GridPercent(m_nWidth, -td.m_nWidth));
            kinds[static_cast<size_t>(td.m_nLastCol)] = kHtmlSizePercent;
        }
    });
    forEachTd([&](CHtmlTdExt& td) {
        if (td.m_nWidthKind == kHtmlSizePixels && kinds[static_cast<size_t>(td.m_nLastCol)] != kHtmlSizePercent) {
            push(td, CHtmlObject::pixelToDoc(std::min(td.m_nWidth, 1 << 24)));
            kinds[static_cast<size_t>(td.m_nLastCol)] = kHtmlSizePixels;
        }
    });
    m_org.m_colWidth.assign(static_cast<size_t>(columns), 0);
    m_org.m_colKind = kinds;
    for (int c = 0; c < columns; ++c) {
        m_org.m_colWidth[static_cast<size_t>(c)] = static_cast<uint32_t>(edges.edge(c) - edges.edge(c - 1));
    }
}

void CHtmlTableExt::preAdjustHeight()
{
    const CHtmlObject* table = m_pTable;
    const int32_t declared = table != nullptr ? table->m_nDeclaredHeight : kHtmlUnset;
    const int32_t estimated = table != nullptr ? table->m_nEstimatedHeight : 0;
    m_nHeight =
        declared == kHtmlUnset || declared < 0 ? estimated : CHtmlObject::pixelToDoc(std::min(declared, 1 << 24));
    m_nHeightKind = declared == kHtmlUnset ? kHtmlSizeNone : declared < 0 ? kHtmlSizePercent : kHtmlSizePixels;
    const int rows = m_org.GetRowSize();
    CHtmlEdgeShifts edges(rows);
    std::vector<uint32_t> kinds(static_cast<size_t>(rows), kHtmlSizeNone);
    const auto push = [&](int first, int last, int64_t height) { edges.pushTo(last, edges.edge(first - 1) + height); };
    for (CHtmlTrExt* tr : m_rows) {
        const int r = tr->m_cells.front()->m_nFirstRow;
        tr->m_nHeightKind = tr->m_nHeight == kHtmlUnset ? kHtmlSizeNone
                            : tr->m_nHeight < 0         ? kHtmlSizePercent
                                                        : kHtmlSizePixels;
        if (tr->m_nHeightKind == kHtmlSizePercent) {
            push(r, r, GridPercent(m_nHeight, -tr->m_nHeight));
            kinds[static_cast<size_t>(r)] = kHtmlSizePercent;
        } else if (tr->m_nHeightKind == kHtmlSizePixels && kinds[static_cast<size_t>(r)] == kHtmlSizeNone) {
            push(r, r, CHtmlObject::pixelToDoc(std::min(tr->m_nHeight, 1 << 24)));
            kinds[static_cast<size_t>(r)] = kHtmlSizePixels;
        }
    }
    forEachTd([&](CHtmlTdExt& td) {
        td.m_nHeightKind = td.m_nHeight == kHtmlUnset ? kHtmlSizeNone
                           : td.m_nHeight < 0         ? kHtmlSizePercent
                                                      : kHtmlSizePixels;
        if (td.m_nHeightKind == kHtmlSizePercent) {
            push(td.m_nFirstRow, td.m_nLastRow, GridPercent(m_nHeight, -td.m_nHeight));
            kinds[static_cast<size_t>(td.m_nLastRow)] = kHtmlSizePercent;
        }
    });
    forEachTd([&](CHtmlTdExt& td) {
        if (td.m_nHeightKind == kHtmlSizePixels && kinds[static_cast<size_t>(td.m_nLastRow)] != kHtmlSizePercent) {
            push(td.m_nFirstRow, td.m_nLastRow, CHtmlObject::pixelToDoc(std::min(td.m_nHeight, 1 << 24)));
            kinds[static_cast<size_t>(td.m_nLastRow)] = kHtmlSizePixels;
        }
    });
    m_org.m_rowHeight.assign(static_cast<size_t>(rows), 0);
    m_org.m_rowKind = kinds;
    for (int r = 0; r < rows; ++r) {
        const int64_t height = edges.edge(r) - edges.edge(r - 1);
        m_org.m_rowHeight[static_cast<size_t>(r)] =
            static_cast<uint32_t>(kinds[static_cast<size_t>(r)] == kHtmlSizeNone && height == 0 ? 280 : height);
    }
}

void CHtmlTableExt::postAdjustTableSize(FennikDoc*, CHtmlTable* table)
{
    const std::vector<int>& cols = table->colWidths();
    if (static_cast<int>(cols.size()) != m_org.GetColSize()) {
        return;
    }
    forEachTd([&](CHtmlTdExt& td) {
        if (td.m_nWidthKind != kHtmlSizeNone) {
            return;
        }
        int64_t sum = 0;
        for (int c = td.m_nFirstCol; c <= td.m_nLastCol; ++c) {
            sum += cols[static_cast<size_t>(c)];
        }
        td.m_nWidth = static_cast<int32_t>(std::min<int64_t>(sum, 1 << 24));
        td.m_nWidthKind = kHtmlSizePixels;
    });
}
