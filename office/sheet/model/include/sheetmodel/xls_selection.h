// The selection of a sheet view: cell ranges with the active cell, the anchor where the
// current range started and its other corner; the three header marks; the selected drawing
// objects. Cells, headers and objects exclude one another.
#pragma once

#include <cstdint>
#include <vector>

#include "sheetmodel/xls_trange.h"

class xlsBookListener;
class xlsGRObject;
class xlsSheetViewInfo;

// A row and a column.
class xlsTCell : public xlsBaseObj {
public:
    xlsTCell() = default;
    xlsTCell(int row, int col) : m_row(row), m_col(col) {}
    const char* className() const override { return "xlsTCell"; }
    bool operator==(const xlsTCell& other) const { return m_row == other.m_row && m_col == other.m_col; }
    bool isInvalid() const
    {
        return static_cast<uint32_t>(m_col) > static_cast<uint32_t>(kLastCol) ||
               static_cast<uint32_t>(m_row) > static_cast<uint32_t>(kLastRow);
    }
    static constexpr int kLastRow = 0xFFFFF;
    static constexpr int kLastCol = 0x3FFF;
    int m_row = 0;
    int m_col = 0;
};

class xlsSelection : public xlsBaseObj {
public:
    // The event the book listener hears when what shows of the selection changes.
    static constexpr int kSelectionChanged = 256;

    xlsSelection() : xlsSelection(nullptr) {}
    explicit xlsSelection(xlsSheetViewInfo* owner) : m_owner(owner) {}
    const char* className() const override { return "xlsSelection"; }
    using xlsObj::clone;
    xlsSelection* clone(xlsSheetViewInfo* owner) const;

    // Cells and ranges.
    void add(int row1, int col1, int row2, int col2, int activeRow, int activeCol);
    void add(int row1, int col1, int row2, int col2) { add(row1, col1, row2, col2, row1, col1); }
    void add(const xlsTRange& range) { add(range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2()); }
    void add(int row, int col) { add(row, col, row, col); }
    // A copy of the range joins the list as it is, current range and cells unchanged.
    void addSelection(const xlsTRange& range) { m_ranges.push_back(range); }
    void setSelection(int row1, int col1, int row2, int col2, int activeRow, int activeCol);
    void setSelection(int row, int col) { setSelection(row, col, row, col, row, col); }
    void setSelection(const xlsTRange& range);
    void setSelection(int count, const std::vector<xlsTRange>& ranges);
    void extend(int row, int col);
    void setActiveCell(int row, int col) { setActiveCell(row, col, -1); }
    void setActiveCell(int row, int col, int index);
    // Tab, Shift+Tab (along the row), Enter and Shift+Enter inside the selection.
    void advanceActiveCell(bool alongRow, bool backward);
    void setToRowMode();
    void offsetRows(int first, int last, int delta);

    // Headers: setting one clears the ranges.
    void setHeadersSelected(bool topLeft, bool rows, bool cols);
    void setTopLeftHeaderSelected(bool on) { setHeadersSelected(on, m_headers[1], m_headers[2]); }
    void setRowHeaderSelected(bool on) { setHeadersSelected(m_headers[0], on, m_headers[2]); }
    void setColHeaderSelected(bool on) { setHeadersSelected(m_headers[0], m_headers[1], on); }

    // Drawing objects, in the order they were selected.
    void addSelection(xlsGRObject* object);
    void setSelection(xlsGRObject* object);
    bool isSelected(xlsGRObject* object) const;
    int getObjectCount() const { return static_cast<int>(m_objects.size()); }
    xlsGRObject* getObject(int i) const;
    xlsGRObject* getFirstObj();
    xlsGRObject* getNextObj();

    bool clearRanges();
    bool clearHeaders();
    bool clearObjs();
    void clearObj(xlsGRObject* object);
    void clear() override;

    void copy(const xlsSelection* other);
    using xlsObj::copy;
    // The same ranges, active cell, anchor, last cell and header marks; no ranges read as
    // the cell A1, as a copy shows them.
    bool sameAs(const xlsSelection& other) const;

    bool hasSelection() const;
    int getRangeCount() const { return static_cast<int>(m_ranges.size()); }
    const xlsTRange& getRange(int i) const { return m_ranges[static_cast<size_t>(i)]; }
    // The range that holds the active cell.
    const xlsTRange& getRange() const { return m_ranges[static_cast<size_t>(m_current)]; }
    int getCurrentRange() const { return m_current; }
    int getActiveRow() const { return m_active.m_row; }
    int getActiveCol() const { return m_active.m_col; }
    const xlsTCell& getAnchor() const { return m_anchor; }
    const xlsTCell& getExtendCorner() const { return m_extend; }
    bool isSelected(int row, int col) const;
    bool isOneWholeRow() const;
    bool isCurWholeRows() const { return !m_ranges.empty() && getRange().isWholeRows(); }
    bool isCurWholeCols() const { return !m_ranges.empty() && getRange().isWholeCols(); }
    bool isTopLeftHeaderSelected() const { return m_headers[0]; }
    bool isRowHeaderSelected() const { return m_headers[1]; }
    bool isColHeaderSelected() const { return m_headers[2]; }
    xlsSheetViewInfo* getOwner() const { return m_owner; }
    xlsBookListener* getBookListener() const;
    void invalidateSelection();

private:
    bool isRowMode() const;
    void fixup(xlsTCell& anchor, xlsTCell& extend) const;
    void fixup();
    xlsTCell nextPosition(const xlsTRange& range, xlsTCell at, bool alongRow, bool backward);

    xlsSheetViewInfo* m_owner;
    std::vector<xlsTRange> m_ranges;
    int m_current = 0;
    xlsTCell m_active;
    xlsTCell m_anchor;
    xlsTCell m_extend;
    bool m_headers[3] = {};
    std::vector<xlsGRObject*> m_objects;  // not owned
    size_t m_objectCursor = 0;
};
