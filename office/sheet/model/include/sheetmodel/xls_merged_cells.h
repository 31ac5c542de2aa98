// The merged ranges of a sheet and the lookup of the range holding a cell: a binary search
// over ranges sorted by first row, or a direct grid over their bounds when that is small.
#pragma once

#include <cstdint>
#include <vector>

#include "sheetmodel/xls_trange.h"

class xlsMergedCells : public xlsTRange {
public:
    using xlsTRange::xlsTRange;
    explicit xlsMergedCells(const xlsTRange& range) : xlsTRange(range) {}
    xlsObj* clone(xlsCopyInfo*) const override { return new xlsMergedCells(*this); }
    const char* className() const override { return "xlsMergedCells"; }
};

class xlsMergeCellsManage {
public:
    // The grid stays below 64 KB of 4-byte entries.
    static constexpr int64_t kGridCells = 16384;

    xlsMergeCellsManage() = default;
    xlsMergeCellsManage(const xlsMergeCellsManage&) = delete;
    xlsMergeCellsManage& operator=(const xlsMergeCellsManage&) = delete;
    ~xlsMergeCellsManage() { clear(); }

    void clear();
    void copy(const xlsMergeCellsManage& other);
    const xlsMergedCells* getMergedCells(int row, int col) const;
    void sortMergedCells();
    // Takes the range.
    void add(xlsMergedCells* range);
    // Destroys the range at the index.
    void removeAt(int index);
    int getSize() const { return static_cast<int>(m_ranges.size()); }
    xlsMergedCells* getAt(int index) const;
    const xlsTRange& getBounds() const { return m_bounds; }
    bool isListMode() const { return m_listMode; }
    bool isSorted() const { return m_sorted; }
    void setUnsorted() { m_sorted = false; }

private:
    const xlsMergedCells* FindInList(int row, int col) const;
    void BuildGrid();

    std::vector<xlsMergedCells*> m_ranges;
    xlsTRange m_bounds;
    bool m_listMode = true;
    // Entry (col - first col) + bound cols * (row - first row): the range holding the cell.
    std::vector<const xlsMergedCells*> m_grid;
    bool m_sorted = false;
};
