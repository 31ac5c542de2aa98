// The sort of a block by up to any number of key rows or columns. Only cell pointers move;
// row heights, column widths, merged ranges and links stay where they are, and formulas are
// entered again once, after the permutation.
#include <algorithm>
#include <cstdlib>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_calc_engine.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_validation_rule.h"
#include "sheetmodel/xls_value_format.h"

namespace {

// The value-format type of text formats: such a formula cell shows its text, not a result.
constexpr int kTextFormatType = 8;

// Past this depth of partitions the quicksort's range is heap-sorted: an organ-pipe or other
// adversarial order then costs n log n, not n squared.
int DepthLimit(int count)
{
    int depth = 0;
    while (count > 1) {
        count >>= 1;
        ++depth;
    }
    return 2 * depth + 2;
}

}  // namespace

int xlsSheet::sort(int firstRow, int firstCol, int lastRow, int lastCol, bool byColumnKeys, const int16_t* keys,
                   int keyCount)
{
    xlsTRange block(firstRow, firstCol, lastRow, lastCol);
    if (keys == nullptr || keyCount < 1 || block.isInvalid()) {
        return 0;
    }
    const int span = byColumnKeys ? block.getNrCols() : block.getNrRows();
    int widest = 0;
    for (int i = 0; i < keyCount; ++i) {
        const int key = std::abs(keys[i]);
        if (key < 1 || key > span) {
            return 0;
        }
        widest = std::max(widest, key);
    }
    if (block.isWholeRows()) {
        int last = getLastCol();
        if (byColumnKeys) {
            last = std::max(last, firstCol + widest - 1);
        }
        block.setCol2(std::max(firstCol, last));
    }
    if (block.isWholeCols()) {
        int last = getSize() - 1;
        if (!byColumnKeys) {
            last = std::max(last, firstRow + widest - 1);
        }
        block.setRow2(std::max(firstRow, last));
    }
    for (int row = block.getRow1(); row <= block.getRow2(); ++row) {
        xlsRow* made = initRow(row);
        if (made == nullptr) {
            return 0;
        }
        made->growCells(block.getCol2(), false);
    }
    m_sortFields.range = block;
    m_sortFields.byColumnKeys = byColumnKeys;
    m_sortFields.keys.assign(keys, keys + keyCount);
    m_sortFields.comparisons = 0;
    const int first = byColumnKeys ? block.getRow1() : block.getCol1();
    const int count = byColumnKeys ? block.getNrRows() : block.getNrCols();
    m_sortFields.order.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        m_sortFields.order[static_cast<size_t>(i)] = first + i;
    }
    qsort(m_sortFields.order, 0, count - 1);
    PermuteSorted();
    shrinkRows(block.getRow1(), block.getRow2());
    updateRows(block.getRow1(), block.getRow2(), false, true);
    invalidateOrder();
    m_sortFields.order.clear();
    m_sortFields.order.shrink_to_fit();
    fixupFormulaAfterSort(block);
    return 1;
}

const xlsCell* xlsSheet::SortKeyCell(int item, int key) const
{
    const xlsTRange& block = m_sortFields.range;
    const int offset = std::abs(key) - 1;
    return m_sortFields.byColumnKeys ? getCell(item, block.getCol1() + offset)
                                     : getCell(block.getRow1() + offset, item);
}

int xlsSheet::compare(int left, int right) const
{
    ++m_sortFields.comparisons;
    for (int16_t key : m_sortFields.keys) {
        const xlsCell* a = SortKeyCell(left, key);
        const xlsCell* b = SortKeyCell(right, key);
        const bool aEmpty = a == nullptr || a->isEmpty();
        const bool bEmpty = b == nullptr || b->isEmpty();
        if (aEmpty || bEmpty) {
            // Empty cells go last whatever the direction.
            if (aEmpty != bEmpty) {
                return aEmpty ? 1 : -1;
            }
            continue;
        }
        // Errors are alike to the sort, as to other spreadsheets': they keep their order.
        if (a->isError() && b->isError()) {
            continue;
        }
        int result = a->compare(b, true, true);
        if (result != 0) {
            return key < 0 ? -result : result;
        }
    }
    return left < right ? -1 : (left > right ? 1 : 0);
}

void xlsSheet::qsort(std::vector<int32_t>& order, int low, int high)
{
    QuickSort(order, low, high, DepthLimit(high - low + 1));
}

void xlsSheet::QuickSort(std::vector<int32_t>& order, int low, int high, int depth)
{
    auto at = [&order](int i) -> int32_t& { return order[static_cast<size_t>(i)]; };
    while (low < high) {
        if (depth-- == 0) {
            HeapSort(order, low, high);
            return;
        }
        const int32_t pivot = at(low + (high - low) / 2);
        int i = low;
        int j = high;
        while (i <= j) {
            while (compare(at(i), pivot) < 0) {
                ++i;
            }
            while (compare(at(j), pivot) > 0) {
                --j;
            }
            if (i <= j) {
                std::swap(at(i), at(j));
                ++i;
                --j;
            }
        }
        // The lower part by recursion, the upper one by the loop, both with the depth left.
        if (low < j) {
            QuickSort(order, low, j, depth);
        }
        low = i;
    }
}

void xlsSheet::HeapSort(std::vector<int32_t>& order, int low, int high)
{
    auto first = order.begin() + low;
    auto last = order.begin() + high + 1;
    // A max-heap under the same order as the quicksort: compare's tie-break on the original
    // positions makes it total, so both give the same sequence.
    auto less = [this](int32_t a, int32_t b) { return compare(a, b) < 0; };
    std::make_heap(first, last, less);
    std::sort_heap(first, last, less);
}

void xlsSheet::PermuteSorted()
{
    const xlsTRange& block = m_sortFields.range;
    const std::vector<int32_t>& order = m_sortFields.order;
    std::vector<xlsCell*> picked(order.size());
    if (m_sortFields.byColumnKeys) {
        for (int col = block.getCol1(); col <= block.getCol2(); ++col) {
            for (size_t i = 0; i < order.size(); ++i) {
                picked[i] = getRow(order[i])->getCell(col);
            }
            for (size_t i = 0; i < order.size(); ++i) {
                getRow(block.getRow1() + static_cast<int>(i))->setCell(col, picked[i]);
            }
        }
        return;
    }
    for (int row = block.getRow1(); row <= block.getRow2(); ++row) {
        xlsRow* cells = getRow(row);
        for (size_t i = 0; i < order.size(); ++i) {
            picked[i] = cells->getCell(order[i]);
        }
        for (size_t i = 0; i < order.size(); ++i) {
            cells->setCell(block.getCol1() + static_cast<int>(i), picked[i]);
        }
    }
}

void xlsSheet::fixupFormulaAfterSort(const xlsTRange& range)
{
    xlsCalcEngine* engine = m_book != nullptr ? m_book->getCalcEngine() : nullptr;
    const int lastRow = std::min(range.getRow2(), getSize() - 1);
    for (int row = std::max(range.getRow1(), 0); row <= lastRow; ++row) {
        const xlsRow* cells = getRow(row);
        const int lastCol = cells != nullptr ? std::min(range.getCol2(), cells->getSize() - 1) : -1;
        for (int col = std::max(range.getCol1(), 0); col <= lastCol; ++col) {
            xlsCell* cell = cells->getCell(col);
            if (cell == nullptr || !cell->isFormula() || getValueFormatType(row, col) == kTextFormatType) {
                continue;
            }
            const xlsValidationRule* rule = cell->getValidationRule(this);
            if (rule != nullptr && rule->getFormula() != nullptr) {
                continue;
            }
            cell->setRC(row, col);
            if (engine == nullptr) {
                continue;
            }
            // Its references keep their offsets from the new place; entered again so the
            // engine's chain and dependants know where the cell now lives.
            const BString text = engine->getCellFormulaText(cell, row, col);
            // An array formula's block cannot be re-anchored cell by cell: it keeps its tokens.
            if (!text.isEmpty() && !cell->isArrayFormula()) {
                engine->compileCellFormula(this, row, col, text, false, true);
            }
        }
    }
}
