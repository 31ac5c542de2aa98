// The action object: each operation on every selected sheet of the view's book, refused
// while a cell edit runs, on a protected sheet's locked cells, or where a shift would cut a
// merged range; shifts of cells followed by the references of every formula.
#include "sheetview/xls_action.h"

#include <algorithm>
#include <vector>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_calc_engine.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_undoable_edit.h"
#include "sheetview/xls_ss_view.h"

namespace {

constexpr int kLastRow = xlsSheet::kLastRow;
constexpr int kLastCol = xlsSheet::kLastCol;

// A protected sheet refuses a range with a locked cell, or an empty position whose format
// (its row's or column's, else the sheet's default) is locked.
bool LockedOnProtected(xlsSheet* sheet, int row1, int col1, int row2, int col2)
{
    if (!sheet->isProtected()) {
        return false;
    }
    if (sheet->checkLocked(row1, col1, row2, col2, xlsAction::kLockedCells)) {
        return true;
    }
    // The first empty position stands for the others: their formats come from the same runs
    // that checkLocked found unlocked, or from the default.
    for (int r = row1; r <= row2; ++r) {
        const xlsRow* row = r < sheet->getSize() ? sheet->getRow(r) : nullptr;
        for (int c = col1; c <= col2; ++c) {
            if (row != nullptr && c < row->getSize() && row->getCell(c) != nullptr) {
                continue;
            }
            const xlsSSFormat* format = sheet->getBook()->getFormat(sheet->newFormat(r, c));
            return format == nullptr || format->isLocked();
        }
    }
    return false;
}

}  // namespace

xlsAction::xlsAction(xlsSSView* view, xlsSSController* controller) : m_view(view), m_controller(controller) {}

// ---- the selected sheets ----

void xlsAction::start()
{
    m_book = m_view != nullptr ? m_view->getBook() : nullptr;
    m_bookViewInfo = m_book != nullptr ? m_view->getBookViewInfo() : nullptr;
    m_selection = m_book != nullptr && m_view->getSheetViewInfo() != nullptr
                      ? m_view->getSheetViewInfo()->getSelection()
                      : nullptr;
    m_sheet = nullptr;
    m_index = -1;
}

int xlsAction::getNext()
{
    if (m_book == nullptr) {
        return 0;
    }
    // Without a sheet marked selected the view's own counts as the one selected.
    const bool anyMarked = m_bookViewInfo != nullptr && m_bookViewInfo->getSelectedSheetCount() > 0;
    for (int i = m_index + 1; i < m_book->getSheetCount(); ++i) {
        const bool selected = anyMarked ? m_bookViewInfo->isSheetSelected(i) : i == m_view->getCurrentTab();
        if (selected && m_book->getSheet(i) != nullptr) {
            m_index = i;
            m_sheet = m_book->getSheet(i);
            return 1;
        }
    }
    m_index = m_book->getSheetCount();
    m_sheet = nullptr;
    return 0;
}

bool xlsAction::contains(int index) const
{
    if (m_view == nullptr || m_view->getBook() == nullptr) {
        return false;
    }
    xlsBookViewInfo* books = m_view->getBookViewInfo();
    if (books->getSelectedSheetCount() == 0) {
        return index == m_view->getCurrentTab();
    }
    return books->isSheetSelected(index);
}

bool xlsAction::contains(int first, int last) const
{
    for (int i = first; i <= last; ++i) {
        if (!contains(i)) {
            return false;
        }
    }
    return first <= last;
}

int xlsAction::Refusal() const
{
    if (m_view == nullptr || m_view->getBook() == nullptr) {
        return 0;
    }
    return m_controller != nullptr && m_controller->isEditing() ? kEditing : 1;
}

// ---- values ----

int xlsAction::setText(int row, int col, const BString& text)
{
    const int locked = checkLocked(row, col, row, col, kLockedCells);
    return locked != 1 ? locked : ForEachSheet([&](xlsSheet* sheet) { return sheet->setText(row, col, text) ? 1 : 0; });
}

int xlsAction::setNumber(int row, int col, double value)
{
    const int locked = checkLocked(row, col, row, col, kLockedCells);
    return locked != 1 ? locked
                       : ForEachSheet([&](xlsSheet* sheet) { return sheet->setNumber(row, col, value) ? 1 : 0; });
}

int xlsAction::setLogical(int row, int col, bool value)
{
    const int locked = checkLocked(row, col, row, col, kLockedCells);
    return locked != 1 ? locked
                       : ForEachSheet([&](xlsSheet* sheet) { return sheet->setLogical(row, col, value) ? 1 : 0; });
}

int xlsAction::setFormula(int row, int col, bool arrayFormula, const BString& text, int /*options*/)
{
    const int locked = checkLocked(row, col, row, col, kLockedCells);
    return locked != 1 ? locked : ForEachSheet([&](xlsSheet* sheet) {
        return sheet->setFormula(row, col, text, arrayFormula, true) != 0 ? 1 : 0;
    });
}

int xlsAction::enter(xlsBookListener* listener, int row, int col, const BString& buffer)
{
    const int locked = checkLocked(row, col, row, col, kLockedCells | kArrayFormulas);
    if (locked != 1) {
        return locked;
    }
    // The cell edit commits through here: a running edit does not refuse it.
    for (start(); getNext() != 0;) {
        if (m_sheet->enter(listener, row, col, buffer) == 0) {
            return 0;
        }
    }
    return 1;
}

int xlsAction::enterArrayFormula(xlsBookListener* /*listener*/, int row1, int col1, int row2, int col2,
                                 const BString& buffer)
{
    const int locked = checkLocked(row1, col1, row2, col2, kLockedCells | kArrayFormulas);
    if (locked != 1) {
        return locked;
    }
    xlsCalcEngine* engine =
        m_view != nullptr && m_view->getBook() != nullptr ? m_view->getBook()->getCalcEngine() : nullptr;
    if (engine == nullptr) {
        return 0;
    }
    const BString text = buffer.length() > 0 && buffer[0].unicode == '=' ? buffer.mid(1) : buffer;
    for (start(); getNext() != 0;) {
        if (!engine->enterArrayFormula(m_sheet, row1, col1, row2, col2, text)) {
            return 0;
        }
    }
    return 1;
}

// ---- header texts, sizes, visibility, protection ----

int xlsAction::setTopLeftText(const BString& text)
{
    return ForEachSheet([&](xlsSheet* sheet) {
        sheet->setTopLeftText(text);
        return 1;
    });
}

int xlsAction::setRowText(int row, const BString& text)
{
    return ForEachSheet([&](xlsSheet* sheet) {
        sheet->setRowText(row, text);
        return 1;
    });
}

int xlsAction::setColText(int col, const BString& text)
{
    return ForEachSheet([&](xlsSheet* sheet) {
        sheet->setColText(col, text);
        return 1;
    });
}

int xlsAction::setRowHidden(int first, int last, bool hidden)
{
    return ForEachSheet([&](xlsSheet* sheet) {
        sheet->setRowHidden(first, last, hidden);
        return 1;
    });
}

int xlsAction::setColHidden(int first, int last, bool hidden)
{
    return ForEachSheet([&](xlsSheet* sheet) {
        sheet->setColHidden(first, last, hidden);
        return 1;
    });
}

int xlsAction::setRowHeight(int first, int last, int twips, bool useDefault, bool automatic)
{
    return ForEachSheet([&](xlsSheet* sheet) {
        sheet->setRowHeight(first, last, twips, useDefault, automatic);
        return 1;
    });
}

int xlsAction::setColWidth(int first, int last, int width, bool useDefault)
{
    return ForEachSheet([&](xlsSheet* sheet) {
        sheet->setColWidth(first, last, width, useDefault);
        return 1;
    });
}

int xlsAction::setColWidthInTwips(int first, int last, int twips, bool useDefault)
{
    return ForEachSheet([&](xlsSheet* sheet) {
        // Books whose widths are kept in characters take them converted.
        const int width = sheet->getBook()->isColWidthInTwips() ? twips : sheet->twipsToCharWidth(twips);
        sheet->setColWidth(first, last, width, useDefault);
        return 1;
    });
}

int xlsAction::setHeaderWidth(int width)
{
    return ForEachSheet([&](xlsSheet* sheet) {
        sheet->setHdrWidth(width, true);
        return 1;
    });
}

int xlsAction::setHeaderHeight(int height)
{
    return ForEachSheet([&](xlsSheet* sheet) {
        sheet->setHdrHeight(height, true);
        return 1;
    });
}

int xlsAction::setDefaultRowHeight(int height, bool automatic)
{
    return ForEachSheet([&](xlsSheet* sheet) {
        sheet->setDefaultRowHeight(height, automatic);
        return 1;
    });
}

int xlsAction::setDefaultColWidth(int width)
{
    return ForEachSheet([&](xlsSheet* sheet) {
        sheet->setDefaultColWidth(width);
        return 1;
    });
}

int xlsAction::setEnableProtection(bool on, bool markModified)
{
    return ForEachSheet([&](xlsSheet* sheet) {
        sheet->setEnableProtection(on, markModified);
        return 1;
    });
}

// ---- drawing objects ----

namespace {

// The selected objects of the sheet in drawing order, collected before any moves, so that an
// object moved is not met again.
std::vector<xlsGRObject*> SelectedObjects(xlsSheet* sheet, const xlsSelection* selection)
{
    std::vector<xlsGRObject*> objects;
    for (xlsGRObject* object = sheet->getObjList()->getFirstObj(); object != nullptr;
         object = object->getNextObject()) {
        if (selection != nullptr && selection->isSelected(object)) {
            objects.push_back(object);
        }
    }
    return objects;
}

}  // namespace

int xlsAction::objectSendToBack()
{
    return ForEachSheet([&](xlsSheet* sheet) {
        sheet->getObjList()->clearTmpFlags();
        std::vector<xlsGRObject*> objects = SelectedObjects(sheet, m_selection);
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            sheet->sendToBack(*it);
        }
        return 1;
    });
}

int xlsAction::objectBringToFront()
{
    return ForEachSheet([&](xlsSheet* sheet) {
        sheet->getObjList()->clearTmpFlags();
        for (xlsGRObject* object : SelectedObjects(sheet, m_selection)) {
            sheet->bringToFront(object);
        }
        return 1;
    });
}

// ---- ranges ----

int xlsAction::copyRange(const xlsTRange& target, const xlsTRange& source, int /*a*/, bool /*b*/, int mode)
{
    bool recalculated = false;
    return ForEachSheet([&](xlsSheet* sheet) {
        if ((mode & 3) == 2 && !recalculated) {
            sheet->getBook()->recalc();
            recalculated = true;
        }
        xlsSSCopyInfo info(sheet, sheet);
        sheet->copyRange(target, sheet, source, mode, &info);
        return 1;
    });
}

int xlsAction::copyRange(int row1, int col1, int row2, int col2, xlsSheet* source, int srcRow1, int srcCol1,
                         int srcRow2, int srcCol2, int mode)
{
    if (source == nullptr) {
        return 0;
    }
    if ((mode & 3) == 2) {
        source->getBook()->recalc();
    }
    const xlsTRange target(row1, col1, row2, col2);
    const xlsTRange from(srcRow1, srcCol1, srcRow2, srcCol2);
    return ForEachSheet([&](xlsSheet* sheet) {
        xlsSSCopyInfo info(sheet, source);
        sheet->copyRange(target, source, from, mode, &info);
        return 1;
    });
}

namespace {

constexpr int kCopyAll = xlsSheet::kCopyContents | xlsSheet::kCopyFormats;

}  // namespace

int xlsAction::copyRight() { return CopyFirstLine(true); }

int xlsAction::copyDown() { return CopyFirstLine(false); }

int xlsAction::CopyFirstLine(bool columns)
{
    start();
    if (m_selection == nullptr) {
        return 0;
    }
    // The ranges taken before any copy changes the selection's sheet.
    std::vector<xlsTRange> ranges;
    for (int i = 0; i < m_selection->getRangeCount(); ++i) {
        ranges.push_back(m_selection->getRange(i));
    }
    int result = 1;
    for (const xlsTRange& range : ranges) {
        if ((columns ? range.getNrCols() : range.getNrRows()) < 2) {
            continue;
        }
        xlsTRange first = range;
        xlsTRange rest = range;
        if (columns) {
            first.setCol2(range.getCol1());
            rest.setCol1(range.getCol1() + 1);
        } else {
            first.setRow2(range.getRow1());
            rest.setRow1(range.getRow1() + 1);
        }
        result = copyRange(rest, first, kCopyAll, false, kCopyAll);
    }
    return result;
}

int xlsAction::clearRange(int row1, int col1, int row2, int col2, bool deleteRows, int lockFlags, int kind, bool last)
{
    if (lockFlags != 0) {
        const int locked = checkLocked(row1, col1, row2, col2, lockFlags);
        if (locked != 1) {
            return locked;
        }
    }
    return ForEachSheet([&](xlsSheet* sheet) {
        sheet->clear(row1, col1, row2, col2, deleteRows, 0, kind, last);
        return 1;
    });
}

int xlsAction::clearRange(const xlsTRange& range, bool deleteRows, int lockFlags, int kind, bool last)
{
    return clearRange(range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(), deleteRows, lockFlags, kind,
                      last);
}

int xlsAction::isEmpty(int row1, int col1, int row2, int col2)
{
    for (start(); getNext() != 0;) {
        if (m_sheet->IsEmpty(row1, col1, row2, col2) == 0) {
            return 0;
        }
    }
    return 1;
}

// ---- shifting cells ----

int xlsAction::moveRange(int row1, int col1, int row2, int col2, int rowOffset, int colOffset, bool insert, bool adjust,
                         xlsSSUndoableEdit* edit)
{
    const int refusal = Refusal();
    if (refusal != 1) {
        return refusal;
    }
    if (rowOffset == 0 && colOffset == 0) {
        return 1;
    }
    std::vector<int> moved;
    for (start(); getNext() != 0;) {
        m_sheet->move(row1, col1, row2, col2, rowOffset, colOffset, insert);
        moved.push_back(m_index);
    }
    xlsCalcEngine* engine = m_book != nullptr ? m_book->getCalcEngine() : nullptr;
    if (engine == nullptr) {
        return 1;
    }
    // Every moved sheet's references follow, one fix-up a run of adjacent sheets (so that a
    // span of them moves as one).
    for (size_t i = 0; i < moved.size();) {
        size_t j = i;
        while (j + 1 < moved.size() && moved[j + 1] == moved[j] + 1) {
            ++j;
        }
        const xlsCalcEngine::FixupBlock source{m_book, moved[i], row1, col1, moved[j], row2, col2};
        const xlsCalcEngine::FixupBlock destination{m_book,   moved[i],         row1 + rowOffset, col1 + colOffset,
                                                    moved[j], row2 + rowOffset, col2 + colOffset};
        engine->fixup(source, destination, adjust ? 1 : 0, edit);
        i = j + 1;
    }
    return 1;
}

bool xlsAction::MergedInTheWay(const xlsTRange& block, bool rows)
{
    // A merged range the block's sides cut, across the shift, cannot follow it.
    for (start(); getNext() != 0;) {
        const xlsSheet* sheet = m_sheet;
        for (int i = 0; i < sheet->getMergeCellSize(); ++i) {
            const xlsMergedCells* merged = sheet->getMergedCells(i);
            if (merged == nullptr) {
                continue;
            }
            const xlsTRange& m = *merged;
            const bool meets = m.getRow2() >= block.getRow1() && m.getRow1() <= block.getRow2() &&
                               m.getCol2() >= block.getCol1() && m.getCol1() <= block.getCol2();
            const bool cut = rows ? m.getCol1() < block.getCol1() || m.getCol2() > block.getCol2()
                                  : m.getRow1() < block.getRow1() || m.getRow2() > block.getRow2();
            if (meets && cut) {
                return true;
            }
        }
    }
    return false;
}

int xlsAction::insertRange(int row1, int col1, int row2, int col2, int kind, xlsSSUndoableEdit* edit)
{
    const int refusal = Refusal();
    if (refusal != 1) {
        return refusal;
    }
    const int width = col2 - col1 + 1;
    const int height = row2 - row1 + 1;
    if (kind == kWholeRows) {
        col1 = 0;
        col2 = kLastCol;
    } else if (kind == kWholeCols) {
        row1 = 0;
        row2 = kLastRow;
    }
    xlsTRange block(row1, col1, row2, col2);
    int rowOffset = 0;
    int colOffset = 0;
    if (kind == kShiftRight || kind == kWholeCols) {
        if (isEmpty(row1, kLastCol - width + 1, row2, kLastCol) == 0) {
            return 0;
        }
        block.set(row1, col1, row2, kLastCol - width);
        colOffset = width;
    } else if (kind == kShiftDown || kind == kWholeRows) {
        if (isEmpty(kLastRow - height + 1, col1, kLastRow, col2) == 0) {
            return 0;
        }
        block.set(row1, col1, kLastRow - height, col2);
        rowOffset = height;
    } else if (row2 < row1 || col2 < col1) {
        return 1;
    }
    if (MergedInTheWay(block, rowOffset != 0)) {
        return kMergedInTheWay;
    }
    const int locked = checkLocked(block, kLockedCells | kArrayFormulas);
    if (locked != 1) {
        return locked;
    }
    // References into the block follow it even where it holds no cell.
    const int moved = moveRange(block.getRow1(), block.getCol1(), block.getRow2(), block.getCol2(), rowOffset,
                                colOffset, true, false, edit);
    if (moved == 1 && (rowOffset != 0 || colOffset != 0)) {
        const xlsTRange inserted(row1, col1, rowOffset != 0 ? row1 + rowOffset - 1 : row2,
                                 colOffset != 0 ? col1 + colOffset - 1 : col2);
        for (start(); getNext() != 0;) {
            xlsBorderFixer fixer(m_sheet, inserted, rowOffset != 0);
            fixer.iterate(m_sheet, inserted.getRow1(), inserted.getCol1(), inserted.getRow2(), inserted.getCol2(),
                          false);
        }
    }
    return moved;
}

int xlsAction::deleteRange(int row1, int col1, int row2, int col2, int kind, xlsSSUndoableEdit* edit)
{
    const int refusal = Refusal();
    if (refusal != 1) {
        return refusal;
    }
    if (kind == kWholeRows) {
        col1 = 0;
        col2 = kLastCol;
        kind = kShiftDown;
    } else if (kind == kWholeCols) {
        row1 = 0;
        row2 = kLastRow;
        kind = kShiftRight;
    }
    const int width = col2 - col1 + 1;
    const int height = row2 - row1 + 1;
    xlsTRange block;
    int rowOffset = 0;
    int colOffset = 0;
    if (kind == kShiftRight) {
        block.set(row1, col2 + 1, row2, std::max(kLastCol, col2 + width));
        colOffset = -width;
    } else if (kind == kShiftDown) {
        block.set(row2 + 1, col1, std::max(kLastRow, row2 + height), col2);
        rowOffset = -height;
    } else {
        return moveRange(row1, col1, row2, col2, 0, 0, false, true, edit);
    }
    const xlsTRange removed(row1, col1, row2, col2);
    if (MergedInTheWay(removed, rowOffset != 0) || MergedInTheWay(block, rowOffset != 0)) {
        return kMergedInTheWay;
    }
    const bool wholeRows = rowOffset != 0 && col1 == 0 && col2 == kLastCol;
    const int cleared = clearRange(removed, wholeRows, kLockedCells | kArrayFormulas, 3, true);
    if (cleared != 1) {
        return cleared;
    }
    return moveRange(block.getRow1(), block.getCol1(), block.getRow2(), block.getCol2(), rowOffset, colOffset, false,
                     true, edit);
}

// ---- lock checks ----

int xlsAction::checkLocked(int row1, int col1, int row2, int col2, int flags)
{
    if (flags == 0) {
        return 1;
    }
    for (start(); getNext() != 0;) {
        if ((flags & kLockedCells) != 0 && LockedOnProtected(m_sheet, row1, col1, row2, col2)) {
            return kProtected;
        }
        if ((flags & kArrayFormulas) != 0 && m_sheet->checkLocked(row1, col1, row2, col2, kArrayFormulas)) {
            return kArrayInTheWay;
        }
    }
    return 1;
}

int xlsAction::checkLocked(const xlsTRange& range, int flags)
{
    return checkLocked(range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(), flags);
}

int xlsAction::checkLocked(int flags)
{
    start();
    if (m_selection == nullptr) {
        return 1;
    }
    std::vector<xlsTRange> ranges;
    for (int i = 0; i < m_selection->getRangeCount(); ++i) {
        ranges.push_back(m_selection->getRange(i));
    }
    for (const xlsTRange& range : ranges) {
        const int locked = checkLocked(range, flags);
        if (locked != 1) {
            return locked;
        }
    }
    return 1;
}

// ---- walking with creation ----

xlsBookIteratorWithFill::xlsBookIteratorWithFill(xlsSheet* sheet)
    : xlsBookIteratorWithFill(sheet, 0, 0, kLastRow, kLastCol)
{}

xlsBookIteratorWithFill::xlsBookIteratorWithFill(xlsSheet* sheet, int row1, int col1, int row2, int col2)
    : m_range(row1, col1, row2, col2), m_sheet(sheet)
{}

xlsBookIteratorWithFill::xlsBookIteratorWithFill(xlsSheet* sheet, const xlsTRange& range)
    : m_range(range), m_sheet(sheet)
{}

xlsCell* xlsBookIteratorWithFill::PrepareCell()
{
    m_rowObject = m_sheet->initRow(m_row);
    if (m_rowObject == nullptr) {
        return m_cell = nullptr;
    }
    m_rowObject->checkCell(m_walk.getCol2());
    m_cell = m_rowObject->getCell(m_col);
    if (m_cell == nullptr) {
        m_cell = m_sheet->initCell(m_row, m_col);
        if (m_cell != nullptr) {
            m_cell->setFormat(m_sheet->newFormat(m_row, m_col));
        }
    }
    return m_cell;
}

xlsCell* xlsBookIteratorWithFill::getFirst()
{
    m_walk = m_range;
    if (m_sheet == nullptr || m_walk.isInvalid()) {
        return m_cell = nullptr;
    }
    m_sheet->growRows(m_walk.getRow2(), false);
    m_row = m_walk.getRow1();
    m_col = m_walk.getCol1();
    return PrepareCell();
}

xlsCell* xlsBookIteratorWithFill::getNext()
{
    if (m_cell == nullptr) {
        return nullptr;
    }
    if (++m_col > m_walk.getCol2()) {
        m_col = m_walk.getCol1();
        if (++m_row > m_walk.getRow2()) {
            return m_cell = nullptr;
        }
    }
    return PrepareCell();
}
