// The format iterator: one conversion per distinct old format and run, over the runs of
// whole rows and columns and the cells of the range.
#include "sheetmodel/xls_format_iterator.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"

namespace {

// The runs of the list meeting [first, last], as intervals with their formats: the walk is
// done before any run changes.
std::vector<std::pair<xlsTRange, int>> RunsIn(const xlsRCInfoList* list, int first, int last)
{
    std::vector<std::pair<xlsTRange, int>> runs;
    for (const xlsRCInfoItem* run = list->getHead(); run != nullptr; run = run->m_next) {
        if (run->m_last < first || run->m_first > last) {
            continue;
        }
        runs.push_back({xlsTRange(std::max(run->m_first, first), 0, std::min(run->m_last, last), 0), run->m_xf});
    }
    return runs;
}

}  // namespace

xlsFormatIterator::xlsFormatIterator(xlsSheet* sheet, const xlsTRange& range) : m_range(range) { Bind(sheet); }

void xlsFormatIterator::Bind(xlsSheet* sheet)
{
    m_sheet = sheet;
    m_book = sheet != nullptr ? sheet->getBook() : nullptr;
}

int xlsFormatIterator::newFormat(int old)
{
    if (m_fixed) {
        return m_fixedIndex;
    }
    if (m_keepDefault && old == xlsSheet::kDefaultXf) {
        return old;
    }
    const xlsSSFormat* format = m_book->getFormat(old);
    if (format == nullptr) {
        return old;
    }
    if (old >= static_cast<int>(m_newIndex.size())) {
        m_newIndex.resize(static_cast<size_t>(old) + 1, -1);
    }
    if (m_newIndex[old] < 0 || m_force) {
        std::unique_ptr<xlsSSFormat> changed(static_cast<xlsSSFormat*>(format->clone(nullptr)));
        changeFormat(changed.get());
        int made = m_book->newFormat(changed.release());
        m_newIndex[old] = made >= 0 ? made : old;
    }
    return m_newIndex[old];
}

int xlsFormatIterator::iterate(xlsSheet* sheet, int format, bool)
{
    Bind(sheet);
    m_newIndex.assign(static_cast<size_t>(m_book->getFormatCount()), -1);
    m_single.assign(1, static_cast<int16_t>(format));
    int made = newFormat(format);
    m_single[0] = static_cast<int16_t>(made);
    m_book->invalidate(144);
    m_single.clear();
    return made;
}

int xlsFormatIterator::Combine(int rowXf, int colXf)
{
    return m_sheet->combineFormats(rowXf, colXf, xlsBook::getNullCopyInfo());
}

void xlsFormatIterator::checkNewValueCells(int first, int last, xlsRCInfoList* runs, xlsRCInfoList* otherRuns,
                                           bool byColumns)
{
    for (const auto& [span, old] : RunsIn(runs, first, last)) {
        int changed = newFormat(old);
        for (const auto& [across, other] : RunsIn(otherRuns, 0, otherRuns->getLastIndex())) {
            int wanted = newFormat(byColumns ? Combine(other, old) : Combine(old, other));
            int shown = byColumns ? Combine(other, changed) : Combine(changed, other);
            if (wanted == shown) {
                continue;
            }
            if (byColumns) {
                m_sheet->createNewValueCells(across.getRow1(), span.getRow1(), across.getRow2(), span.getRow2(),
                                             wanted);
            } else {
                m_sheet->createNewValueCells(span.getRow1(), across.getRow1(), span.getRow2(), across.getRow2(),
                                             wanted);
            }
        }
    }
}

void xlsFormatIterator::ConvertRuns(xlsRCInfoList* list, int first, int last, bool rows)
{
    for (const auto& [span, old] : RunsIn(list, first, last)) {
        // The position changeFormat sees: the first, a middle or the last index.
        int at = span.getRow1() == first ? first : span.getRow2() == last ? last : first + 1;
        m_row = rows ? at : m_range.getRow1() + 1;
        m_col = rows ? m_range.getCol1() + 1 : at;
        list->setFormat(span.getRow1(), span.getRow2(), newFormat(old));
    }
}

void xlsFormatIterator::ConvertCells()
{
    int lastRow = m_fill ? m_range.getRow2() : std::min(m_range.getRow2(), m_sheet->getSize() - 1);
    bool removed = false;
    for (int row = m_range.getRow1(); row <= lastRow; ++row) {
        xlsRow* cells = m_fill ? m_sheet->initRow(row) : m_sheet->getRow(row);
        if (cells == nullptr) {
            continue;
        }
        int lastCol = m_fill ? m_range.getCol2() : std::min(m_range.getCol2(), cells->getSize() - 1);
        for (int col = m_range.getCol1(); col <= lastCol; ++col) {
            xlsCell* cell = cells->getCell(col);
            cell = cell == nullptr && m_fill ? m_sheet->initCell(row, col) : cell;
            if (cell == nullptr) {
                continue;
            }
            m_row = row;
            m_col = col;
            cell->setFormat(newFormat(cell->getFormat()));
            if (!cell->isFormula() && !cell->isValue() && cell->getFormat() == xlsSheet::kDefaultXf) {
                cells->clear(col);
                removed = true;
            }
        }
    }
    if (removed) {
        m_sheet->shrinkRows(m_range.getRow1(), m_range.getRow2());
    }
}

int xlsFormatIterator::iterate(xlsSheet* sheet, int firstRow, int firstCol, int lastRow, int lastCol, bool rowHeights)
{
    Bind(sheet);
    m_range.set(std::max(firstRow, 0), std::max(firstCol, 0), std::min(lastRow, xlsSheet::kLastRow),
                std::min(lastCol, xlsSheet::kLastCol));
    m_fill = true;
    m_busy = true;
    m_newIndex.assign(static_cast<size_t>(m_book->getFormatCount()), -1);
    bool wholeRows = m_range.getCol1() == 0 && m_range.getCol2() == xlsSheet::kLastCol;
    bool wholeCols = m_range.getRow1() == 0 && m_range.getRow2() == xlsSheet::kLastRow;
    xlsRCInfoList* rowRuns = sheet->getRowInfos();
    xlsRCInfoList* colRuns = sheet->getColInfos();
    if (wholeRows && wholeCols && m_book->getSheetCount() == 1) {
        m_row = 1;
        m_col = 1;
        for (int i = xlsBook::kBuiltInFormats; i < m_book->getFormatCount(); ++i) {
            bool sheetDefault =
                i == sheet->getCornerFormat(0) || i == sheet->getCornerFormat(1) || i == sheet->getCornerFormat(2);
            if (xlsSSFormat* format = m_book->getFormat(i); format != nullptr && !sheetDefault) {
                changeFormat(format);
            }
        }
    } else if (wholeRows && !wholeCols) {
        checkNewValueCells(m_range.getRow1(), m_range.getRow2(), rowRuns, colRuns, false);
    } else if (wholeCols && !wholeRows) {
        checkNewValueCells(m_range.getCol1(), m_range.getCol2(), colRuns, rowRuns, true);
    }
    if (wholeCols) {
        ConvertRuns(colRuns, m_range.getCol1(), m_range.getCol2(), false);
        m_fill = false;
    }
    if (wholeRows) {
        m_keepDefault = wholeCols;
        ConvertRuns(rowRuns, m_range.getRow1(), m_range.getRow2(), true);
        m_keepDefault = false;
        m_fill = false;
    }
    ConvertCells();
    sheet->updateRows(m_range.getRow1(), std::min(m_range.getRow2(), sheet->getSize()), false, rowHeights);
    m_busy = false;
    return 0;
}

void xlsValFormatIterator::changeFormat(xlsSSFormat* format)
{
    format->setValueFormatIndex(m_valueFormat);
    format->setNumberUsed(true);
}

void xlsSheet::setValFormat(const xlsTRange& range, int valueFormat)
{
    xlsValFormatIterator iterator(this, range, valueFormat);
    iterator.iterate(this, range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(), false);
}
