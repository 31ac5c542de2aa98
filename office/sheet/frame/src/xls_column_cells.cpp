// The column order is a counting sort of the cells by column: one pass counts each column's
// cells, a second lays their rows out, rising because the rows are walked from the top.
#include "sheetframe/xls_column_cells.h"

#include <algorithm>

#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_sheet.h"

namespace {

// The columns of the row's cells within left..right, each given to `visit`.
template <class Visit>
void ForEachCell(const xlsRow* row, int left, int right, Visit visit)
{
    if (row == nullptr) {
        return;
    }
    const int last = std::min(right, row->getSize() - 1);
    for (int col = left; col <= last; ++col) {
        if (row->getCell(col) != nullptr) {
            visit(col);
        }
    }
}

}  // namespace

bool xlsColumnCells::build(const xlsSheet* sheet, int top, int left, int bottom, int right)
{
    clear();
    const int firstRow = std::max(top, 0);
    const int lastRow = std::min(bottom, sheet->getSize() - 1);
    const int firstCol = std::max(left, 0);
    const int columns = right >= firstCol ? right - firstCol + 1 : 0;
    // Each column's next free place while the rows are laid out.
    BArray<int> next;
    if (m_starts.resize(static_cast<uint32_t>(columns) + 1) == 0 || next.resize(static_cast<uint32_t>(columns)) == 0) {
        clear();
        return false;
    }
    // Zeroed in place: a fill may ask for memory again, and a refusal would leave the
    // counts unset.
    for (int i = 0; i <= columns; ++i) {
        m_starts[i] = 0;
    }
    int cells = 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        ForEachCell(sheet->getRow(row), firstCol, right, [&](int col) {
            ++m_starts[col - firstCol + 1];
            ++cells;
        });
    }
    if (m_rows.resize(static_cast<uint32_t>(cells)) == 0) {
        clear();
        return false;
    }
    for (int i = 0; i < columns; ++i) {
        m_starts[i + 1] += m_starts[i];
        next[i] = m_starts[i];
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        ForEachCell(sheet->getRow(row), firstCol, right, [&](int col) { m_rows[next[col - firstCol]++] = row; });
    }
    m_sheet = sheet;
    m_top = top;
    m_left = left;
    m_bottom = bottom;
    m_right = right;
    m_first = firstCol;
    return true;
}

void xlsColumnCells::clear()
{
    m_sheet = nullptr;
    m_starts.resize(0);
    m_rows.resize(0);
}

bool xlsColumnCells::holds(const xlsSheet* sheet, int top, int left, int bottom, int right) const
{
    return m_sheet != nullptr && m_sheet == sheet && m_top == top && m_left == left && m_bottom == bottom &&
           m_right == right;
}

xlsColumnCells::Rows xlsColumnCells::ColumnRows(int col) const
{
    if (m_sheet == nullptr || col < m_first || col > m_right) {
        return {};
    }
    const int* rows = m_rows.count() > 0 ? m_rows.GetAt(0) : nullptr;
    return {rows + m_starts[col - m_first], rows + m_starts[col - m_first + 1]};
}

int xlsColumnCells::nextRow(int col, int after, int last) const
{
    const Rows rows = ColumnRows(col);
    const int* at = std::upper_bound(rows.begin, rows.end, after);
    return at != rows.end && *at <= last ? *at : -1;
}

int xlsColumnCells::previousRow(int col, int before, int first) const
{
    const Rows rows = ColumnRows(col);
    const int* at = std::lower_bound(rows.begin, rows.end, before);
    return at != rows.begin && *(at - 1) >= first ? *(at - 1) : -1;
}
