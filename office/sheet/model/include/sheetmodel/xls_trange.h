// A rectangle of cells on the fixed sheet of 1,048,576 rows by 16,384 columns, zero-based.
// A plain value: the operations normalise nothing unless asked (normalize).
#pragma once

#include <cstdint>

#include "sheetmodel/xls_obj.h"

class xlsTRange : public xlsObj {
public:
    static constexpr int32_t kLastRow = 0xFFFFF;
    static constexpr int32_t kLastCol = 0x3FFF;

    xlsTRange() = default;
    xlsTRange(int32_t row, int32_t col) { set(row, col); }
    xlsTRange(int32_t row1, int32_t col1, int32_t row2, int32_t col2) { set(row1, col1, row2, col2); }
    xlsTRange(const xlsTRange& other) = default;
    xlsTRange& operator=(const xlsTRange& other) = default;

    void clear() override { set(0, 0, 0, 0); }
    xlsObj* clone(xlsCopyInfo*) const override { return new xlsTRange(*this); }
    void copy(const xlsObj* source, xlsCopyInfo*) override;
    int compare(const xlsObj* other) const override;
    bool isEmpty() const override { return m_col1 == 0 && m_col2 == 0 && m_row1 == 0 && m_row2 == 0; }
    const char* className() const override { return "xlsTRange"; }

    void TqCopy(const xlsTRange& other) { *this = other; }
    void set(const xlsTRange* other) { *this = *other; }
    void set(int32_t row, int32_t col) { set(row, col, row, col); }
    void set(int32_t row1, int32_t col1, int32_t row2, int32_t col2)
    {
        m_row1 = row1;
        m_col1 = col1;
        m_row2 = row2;
        m_col2 = col2;
    }
    void setRow1(int32_t r) { m_row1 = r; }
    void setRow2(int32_t r) { m_row2 = r; }
    void setCol1(int32_t c) { m_col1 = c; }
    void setCol2(int32_t c) { m_col2 = c; }
    void setRows(int32_t r) { setRows(r, r); }
    void setCols(int32_t c) { setCols(c, c); }
    void setRows(int32_t r1, int32_t r2)
    {
        m_row1 = r1;
        m_row2 = r2;
    }
    void setCols(int32_t c1, int32_t c2)
    {
        m_col1 = c1;
        m_col2 = c2;
    }
    int32_t getRow1() const { return m_row1; }
    int32_t getRow2() const { return m_row2; }
    int32_t getCol1() const { return m_col1; }
    int32_t getCol2() const { return m_col2; }
    int32_t getNrRows() const { return m_row2 - m_row1 + 1; }
    int32_t getNrCols() const { return m_col2 - m_col1 + 1; }

    bool isSingleCell() const { return m_row1 == m_row2 && m_col1 == m_col2; }
    // In 64 bits, as the bounds may be anything a caller or a file gives.
    bool isWholeCols() const { return int64_t{m_row2} - m_row1 + 1 == kLastRow + 1; }
    bool isWholeRows() const { return int64_t{m_col2} - m_col1 + 1 == kLastCol + 1; }
    bool isWholeSheet() const { return isWholeCols() && isWholeRows(); }
    bool isInvalid() const;
    void constrain();
    void normalize();
    void switchRows();
    void switchCols();

    bool contains(int32_t row, int32_t col) const
    {
        return m_row1 <= row && row <= m_row2 && m_col1 <= col && col <= m_col2;
    }
    bool contains(const xlsTRange& other) const
    {
        return contains(other.m_row1, other.m_col1) && contains(other.m_row2, other.m_col2);
    }
    bool equals(const xlsTRange& other) const;
    using xlsObj::equals;
    bool IsIntersect(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const;
    bool IsIntersect(const xlsTRange& other) const;
    // This becomes the overlap of a and b; true when that is a valid range.
    bool intersect(const xlsTRange& a, const xlsTRange& b);
    bool intersect(const xlsTRange& other) { return intersect(*this, other); }
    // This becomes the bounding box of a and b.
    void Union(const xlsTRange& a, const xlsTRange& b);
    // New non-overlapping ranges covering this and other, owned by the caller with the array.
    xlsBaseArray* Union(const xlsTRange& other) const;
    // The pieces of this outside other, into out (room for four); their count.
    int subtract(const xlsTRange& other, xlsTRange* out) const;
    // The same pieces as new ranges in a new array, owned by the caller.
    xlsBaseArray* subtract(const xlsTRange& other) const;
    // Moves the range by rows (unless whole columns) and cols (unless whole rows).
    void add(int32_t rows, int32_t cols);
    void offsetRows(int32_t first, int32_t last, int32_t delta);

private:
    static xlsTRange m_subtractRanges[4];

    int32_t m_col1 = 0;
    int32_t m_col2 = 0;
    int32_t m_row1 = 0;
    int32_t m_row2 = 0;
};
