// The selection of a sheet view: cell ranges with the active cell, its anchor and the last
// cell. The view that edits it and the drawing objects it may hold come with the sheet view.
#pragma once

#include <vector>

#include "sheetmodel/xls_trange.h"

class xlsSheetViewInfo;

class xlsSelection : public xlsBaseObj {
public:
    explicit xlsSelection(xlsSheetViewInfo* owner) : m_owner(owner) {}
    const char* className() const override { return "xlsSelection"; }

    void setSelection(int row, int col);
    void addSelection(const xlsTRange& range) { m_ranges.push_back(range); }
    void setToRowMode();
    void copy(const xlsSelection* other);
    using xlsObj::copy;
    // The same ranges, active cell, anchor, last cell and header marks; no ranges read as
    // the cell A1, as a copy shows them.
    bool sameAs(const xlsSelection& other) const;
    void clear() override;
    int getRangeCount() const { return static_cast<int>(m_ranges.size()); }
    const xlsTRange& getRange(int i) const { return m_ranges[static_cast<size_t>(i)]; }
    int getActiveRow() const { return m_activeRow; }
    int getActiveCol() const { return m_activeCol; }
    bool isSelected(int row, int col) const;
    bool isTopLeftHeaderSelected() const { return m_headers[0]; }
    bool isRowHeaderSelected() const { return m_headers[1]; }
    bool isColHeaderSelected() const { return m_headers[2]; }
    int getObjectCount() const { return 0; }
    xlsSheetViewInfo* getOwner() const { return m_owner; }

private:
    xlsSheetViewInfo* m_owner;
    std::vector<xlsTRange> m_ranges;
    int m_activeRow = 0;
    int m_activeCol = 0;
    int m_anchorRow = 0;
    int m_anchorCol = 0;
    int m_lastRow = 0;
    int m_lastCol = 0;
    bool m_headers[3] = {};
};
