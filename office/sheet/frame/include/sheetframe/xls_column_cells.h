// The cells of a block of a sheet in column order, for a find that walks down columns: the
// row structures are walked once, and each column's rows are then kept in order, so a step
// down a column goes straight to its next cell instead of through every empty row.
#pragma once

#include "ebase/bgarray.h"

class xlsSheet;

class xlsColumnCells {
public:
    // The cells of rows top..bottom and columns left..right; false, and nothing held, when
    // memory is refused.
    bool build(const xlsSheet* sheet, int top, int left, int bottom, int right);
    void clear();
    // Whether what is held was built from this sheet and block.
    bool holds(const xlsSheet* sheet, int top, int left, int bottom, int right) const;

    // The first row after `after` and at most `last` with a cell in the column, else -1.
    int nextRow(int col, int after, int last) const;
    // The last row before `before` and at least `first` with a cell in the column, else -1.
    int previousRow(int col, int before, int first) const;

private:
    struct Rows {
        const int* begin = nullptr;
        const int* end = nullptr;
    };
    // The rows of the column's cells, rising; none for a column outside the block.
    Rows ColumnRows(int col) const;

    const xlsSheet* m_sheet = nullptr;
    int m_top = 0;
    int m_left = 0;
    int m_bottom = -1;
    int m_right = -1;
    // The rows of column m_first + i are m_rows[m_starts[i]] up to m_rows[m_starts[i + 1]].
    int m_first = 0;
    BArray<int> m_starts;
    BArray<int> m_rows;
};
