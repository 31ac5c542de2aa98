// Merged ranges: sorting, the grid or list lookup.
#include "sheetmodel/xls_merged_cells.h"

#include <algorithm>

void xlsMergeCellsManage::clear()
{
    for (xlsMergedCells* range : m_ranges) {
        delete range;
    }
    m_ranges.clear();
    m_grid.clear();
    m_bounds.set(0, 0, 0, 0);
    m_sorted = false;
    m_listMode = true;
}

void xlsMergeCellsManage::copy(const xlsMergeCellsManage& other)
{
    if (&other == this) {
        return;
    }
    for (const xlsMergedCells* range : other.m_ranges) {
        m_ranges.push_back(new xlsMergedCells(*range));
    }
    m_grid.clear();
    m_sorted = false;
    sortMergedCells();
}

void xlsMergeCellsManage::add(xlsMergedCells* range)
{
    m_ranges.push_back(range);
    m_sorted = false;
}

void xlsMergeCellsManage::removeAt(int index)
{
    if (index >= 0 && index < getSize()) {
        delete m_ranges[static_cast<size_t>(index)];
        m_ranges.erase(m_ranges.begin() + index);
        m_sorted = false;
    }
}

xlsMergedCells* xlsMergeCellsManage::getAt(int index) const
{
    return index >= 0 && index < getSize() ? m_ranges[static_cast<size_t>(index)] : nullptr;
}

void xlsMergeCellsManage::sortMergedCells()
{
    if (m_sorted) {
        return;
    }
    m_grid.clear();
    if (m_ranges.empty()) {
        m_bounds.set(0, 0, 0, 0);
        m_listMode = true;
        return;
    }
    std::stable_sort(m_ranges.begin(), m_ranges.end(), [](const xlsMergedCells* a, const xlsMergedCells* b) {
        return a->getRow1() != b->getRow1() ? a->getRow1() < b->getRow1() : a->getCol1() < b->getCol1();
    });
    m_bounds = *m_ranges.front();
    for (const xlsMergedCells* range : m_ranges) {
        m_bounds.Union(m_bounds, *range);
    }
    BuildGrid();
    m_sorted = true;
}

void xlsMergeCellsManage::BuildGrid()
{
    int64_t cells = int64_t{m_bounds.getNrCols()} * m_bounds.getNrRows();
    m_listMode = cells >= kGridCells;
    if (m_listMode) {
        return;
    }
    m_grid.assign(static_cast<size_t>(cells), nullptr);
    int64_t width = m_bounds.getNrCols();
    for (const xlsMergedCells* range : m_ranges) {
        for (int row = range->getRow1(); row <= range->getRow2(); ++row) {
            for (int col = range->getCol1(); col <= range->getCol2(); ++col) {
                m_grid[static_cast<size_t>((col - m_bounds.getCol1()) + width * (row - m_bounds.getRow1()))] = range;
            }
        }
    }
}

const xlsMergedCells* xlsMergeCellsManage::getMergedCells(int row, int col) const
{
    if (m_ranges.empty()) {
        return nullptr;
    }
    if (!m_listMode) {
        if (!m_bounds.contains(row, col) || m_grid.empty()) {
            return nullptr;
        }
        int64_t width = m_bounds.getNrCols();
        return m_grid[static_cast<size_t>((col - m_bounds.getCol1()) + width * (row - m_bounds.getRow1()))];
    }
    if (m_ranges.size() > 2 && !m_bounds.contains(row, col)) {
        return nullptr;
    }
    return FindInList(row, col);
}

const xlsMergedCells* xlsMergeCellsManage::FindInList(int row, int col) const
{
    int n = getSize();
    int at = n - 1;
    if (n > 2) {
        int low = 0;
        int high = n - 1;
        at = -1;
        while (low <= high) {
            int probe = (low + high + 1) / 2;
            int first = m_ranges[static_cast<size_t>(probe)]->getRow1();
            if (first == row) {
                at = probe;
                while (at + 1 < n && m_ranges[static_cast<size_t>(at + 1)]->getRow1() == row &&
                       m_ranges[static_cast<size_t>(at + 1)]->getCol1() <= col) {
                    ++at;
                }
                break;
            }
            if (first < row) {
                low = probe + 1;
            } else {
                high = probe - 1;
            }
        }
        if (at < 0) {
            at = std::min(low, n - 1);
        }
    }
    for (int i = at; i >= 0; --i) {
        const xlsMergedCells* range = m_ranges[static_cast<size_t>(i)];
        if (range->getRow1() <= row && range->contains(row, col)) {
            return range;
        }
    }
    return nullptr;
}
