// The frame's structural commands on the selection: rows, columns and cells inserted and
// deleted, contents and formats cleared, rows and columns hidden, shown and sized. Each
// records its undo snapshot before the action changes the book.
#include <algorithm>
#include <vector>

#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_action.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_undoable_edit.h"
#include "sheetview/xls_ss_view.h"

namespace {

// The undo records of these commands (what each snapshot keeps, and the command's number).
constexpr int kUndoInsert = 0x4400017;
constexpr int kUndoDelete = 0x4400018;
constexpr int kUndoClear = 0x14000006;
constexpr int kUndoClearObjects = 0x220001A;
constexpr int kUndoColumns = 0x4800003;
constexpr int kUndoRows = 0x5000002;
// The lock check before clearing: locked cells, array formulas cut, and the clear's own.
constexpr int kClearLockCheck = 7;
constexpr int kClearLockFlags = 6;
// Clear kinds of the action: formats, contents, everything.
constexpr int kClearFormats = 1;
constexpr int kClearContents = 2;
constexpr int kClearEverything = 3;
constexpr int kSizeTwipsPerPoint = 20;
constexpr int kLargestPoints = 1440;

struct RowColAction {
    const char* name;
    bool insert;
    int kind;
};

constexpr RowColAction kRowColActions[] = {
    {"insertrowAction", true, xlsAction::kWholeRows},
    {"deleterowAction", false, xlsAction::kWholeRows},
    {"insertcolAction", true, xlsAction::kWholeCols},
    {"deletecolAction", false, xlsAction::kWholeCols},
};

std::vector<xlsTRange> RangesOf(const xlsSelection* selection)
{
    std::vector<xlsTRange> ranges;
    for (int i = 0; selection != nullptr && i < selection->getRangeCount(); ++i) {
        ranges.push_back(selection->getRange(i));
    }
    return ranges;
}

}  // namespace

int xlsFrame::RangeCommandStart(std::vector<xlsTRange>& ranges, xlsAction*& action)
{
    if (SheetProtected()) {
        return kProtected;
    }
    ranges = RangesOf(CommandSelection());
    action = m_sheetController != nullptr ? m_sheetController->getAction() : nullptr;
    return ranges.empty() || action == nullptr ? 0 : 1;
}

int xlsFrame::OnInsertRow(unsigned short count, char insert)
{
    if (SheetProtected()) {
        return kProtected;
    }
    return rowColInsertDelete(BString(insert != 0 ? "insertrowAction" : "deleterowAction"), count);
}

int xlsFrame::OnInsertCol(unsigned short count, char insert)
{
    if (SheetProtected()) {
        return kProtected;
    }
    return rowColInsertDelete(BString(insert != 0 ? "insertcolAction" : "deletecolAction"), count);
}

int xlsFrame::rowColInsertDelete(const BString& actionName, unsigned short count)
{
    const RowColAction* found = nullptr;
    for (const RowColAction& each : kRowColActions) {
        if (actionName == each.name) {
            found = &each;
        }
    }
    const xlsSelection* selection = CommandSelection();
    xlsAction* action = m_sheetController != nullptr ? m_sheetController->getAction() : nullptr;
    if (found == nullptr || selection == nullptr || selection->getRangeCount() != 1 || action == nullptr) {
        return 0;
    }
    xlsTRange range = selection->getRange(0);
    if (count >= 1) {
        if (found->kind == xlsAction::kWholeRows) {
            range.setRow2(std::min(range.getRow2() + count - 1, xlsSheet::kLastRow));
        } else {
            range.setCol2(std::min(range.getCol2() + count - 1, xlsSheet::kLastCol));
        }
    }
    const Record record = beginRecord(found->insert ? kUndoInsert : kUndoDelete);
    if (record == Record::kRefused) {
        return kNoMemory;
    }
    xlsSSUndoableEdit* edit = record == Record::kKept ? m_sheetController->newestRecord() : nullptr;
    const int result = found->insert ? action->insertRange(range.getRow1(), range.getCol1(), range.getRow2(),
                                                           range.getCol2(), found->kind, edit)
                                     : action->deleteRange(range.getRow1(), range.getCol1(), range.getRow2(),
                                                           range.getCol2(), found->kind, edit);
    if (result != 1 && record == Record::kKept) {
        DropNewestEdit();
    }
    AfterCommand(result == 1);
    return result;
}

int xlsFrame::OnInsertCell(short shift) { return CellsInsertDelete(true, shift); }

int xlsFrame::OnDeleteCell(short shift) { return CellsInsertDelete(false, shift); }

int xlsFrame::CellsInsertDelete(bool insert, short shift)
{
    std::vector<xlsTRange> ranges;
    xlsAction* action = nullptr;
    if (const int refused = RangeCommandStart(ranges, action); refused != 1) {
        return refused;
    }
    // One record before the first range covers them all: the others run without one.
    const Record record = beginRecord(insert ? kUndoInsert : kUndoDelete);
    if (record == Record::kRefused) {
        return kNoMemory;
    }
    xlsSSUndoableEdit* edit = record == Record::kKept ? m_sheetController->newestRecord() : nullptr;
    int result = 1;
    for (size_t i = 0; i < ranges.size() && result == 1; ++i) {
        const xlsTRange& r = ranges[i];
        xlsSSUndoableEdit* first = i == 0 ? edit : nullptr;
        result = insert ? action->insertRange(r.getRow1(), r.getCol1(), r.getRow2(), r.getCol2(), shift, first)
                        : action->deleteRange(r.getRow1(), r.getCol1(), r.getRow2(), r.getCol2(), shift, first);
    }
    if (result != 1 && edit != nullptr && ranges.size() == 1) {
        DropNewestEdit();
    }
    AfterCommand(true);
    return result == 1 ? 1 : result;
}

int xlsFrame::OnDeleteAll() { return ClearSelection(kUndoClear, kClearEverything, true); }

int xlsFrame::OnDeleteFormat() { return ClearSelection(kUndoClear, kClearFormats, false); }

int xlsFrame::OnDeleteContent() { return ClearSelection(kUndoClear, kClearContents, false); }

bool xlsFrame::DeleteSelectedObjects(xlsSelection* selection, xlsSheet* sheet)
{
    bool deleted = false;
    while (selection->getObjectCount() > 0) {
        xlsGRObject* object = selection->getObject(0);
        selection->clearObj(object);
        sheet->deleteGRObject(object);
        deleted = true;
    }
    return deleted;
}

int xlsFrame::ClearSelection(int undoType, int clearKind, bool objectsToo)
{
    if (SheetProtected()) {
        return kProtected;
    }
    xlsSelection* selection = CommandSelection();
    xlsAction* action = m_sheetController != nullptr ? m_sheetController->getAction() : nullptr;
    xlsSheet* current = sheet();
    if (selection == nullptr || action == nullptr || current == nullptr) {
        return 0;
    }
    const int locked = action->checkLocked(kClearLockCheck);
    if (locked != 1) {
        return locked;
    }
    const std::vector<xlsTRange> ranges = RangesOf(selection);
    if (beginRecord(objectsToo && ranges.empty() ? kUndoClearObjects : undoType) == Record::kRefused) {
        return kNoMemory;
    }
    const bool objectsDeleted = objectsToo && DeleteSelectedObjects(selection, current);
    for (const xlsTRange& range : ranges) {
        action->clearRange(range, false, kClearLockFlags, clearKind, true);
    }
    if (objectsDeleted && !ranges.empty()) {
        selection->setSelection(static_cast<int>(ranges.size()), ranges);
    }
    AfterCommand(clearKind != kClearFormats);
    return 1;
}

int xlsFrame::OnHideRow() { return setRCHidden(true, true); }

int xlsFrame::OnShowRow() { return setRCHidden(true, false); }

int xlsFrame::OnHideCol() { return setRCHidden(false, true); }

int xlsFrame::OnShowCol() { return setRCHidden(false, false); }

int xlsFrame::setRCHidden(bool rows, bool hidden)
{
    std::vector<xlsTRange> ranges;
    xlsAction* action = nullptr;
    if (const int refused = RangeCommandStart(ranges, action); refused != 1) {
        return refused;
    }
    if (beginRecord(rows ? kUndoRows : kUndoColumns) == Record::kRefused) {
        return kNoMemory;
    }
    for (const xlsTRange& r : ranges) {
        if (rows) {
            action->setRowHidden(r.getRow1(), r.getRow2(), hidden);
        } else {
            action->setColHidden(r.getCol1(), r.getCol2(), hidden);
        }
    }
    AfterCommand(false);
    return 1;
}

int xlsFrame::OnSetRowHeight(Painter* painter, unsigned short points) { return SetSize(painter, true, points); }

int xlsFrame::OnSetColWidth(Painter* painter, unsigned short points) { return SetSize(painter, false, points); }

int xlsFrame::SetSize(Painter* /*painter*/, bool rows, unsigned short points)
{
    if (SheetProtected()) {
        return kProtected;
    }
    if (points < 1 || points > kLargestPoints) {
        return kBadSize;
    }
    if (isEditing()) {
        return kEditRunning;
    }
    const std::vector<xlsTRange> ranges = RangesOf(CommandSelection());
    xlsAction* action = m_sheetController != nullptr ? m_sheetController->getAction() : nullptr;
    if (ranges.empty() || m_view == nullptr || action == nullptr) {
        return 0;
    }
    int twips = points * kSizeTwipsPerPoint;
    const int first = rows ? ranges[0].getRow1() : ranges[0].getCol1();
    if (first == -1) {
        // The header itself is selected: its size, without undo.
        if (rows) {
            action->setHeaderHeight(twips);
        } else {
            action->setHeaderWidth(twips);
        }
        AfterCommand(false);
        return 1;
    }
    // Shown formulas draw columns and rows at double size; the size given is what shows.
    const xlsSheetViewInfo* viewInfo = m_sheetController->getSheetViewInfo();
    if (viewInfo != nullptr && viewInfo->isShowFormulas()) {
        twips /= 2;
    }
    if (beginRecord(rows ? kUndoRows : kUndoColumns) == Record::kRefused) {
        return kNoMemory;
    }
    for (const xlsTRange& r : ranges) {
        if (rows) {
            action->setRowHeight(r.getRow1(), r.getRow2(), twips, false, false);
        } else {
            action->setColWidthInTwips(r.getCol1(), r.getCol2(), twips, false);
        }
    }
    AfterCommand(false);
    return 1;
}

int xlsFrame::OnSetRowHeightAuto(Painter* painter) { return SetSizeAuto(painter, true); }

int xlsFrame::OnSetColWidthAuto(Painter* painter) { return SetSizeAuto(painter, false); }

int xlsFrame::SetSizeAuto(Painter* /*painter*/, bool rows)
{
    if (SheetProtected()) {
        return kProtected;
    }
    if (isEditing()) {
        return kEditRunning;
    }
    const std::vector<xlsTRange> ranges = RangesOf(CommandSelection());
    xlsSheetPainter* cells = m_view != nullptr ? m_view->getPainter() : nullptr;
    xlsSheet* current = sheet();
    if (ranges.empty() || cells == nullptr || current == nullptr) {
        return 0;
    }
    auto whole = [rows](const xlsTRange& r) { return rows ? r.isWholeRows() : r.isWholeCols(); };
    auto fit = [&](const xlsTRange& r) {
        if (rows) {
            current->setRowHeightAuto(cells->getDC(), cells->getRowSizer(), r.getRow1(), 0, r.getRow2(),
                                      xlsSheet::kLastCol, true, false);
        } else {
            current->setColWidthAuto(cells->getDC(), m_sheetController->getSheetViewInfo(), 0, r.getCol1(),
                                     xlsSheet::kLastRow, r.getCol2(), true, false);
        }
    };
    const xlsTRange& first = ranges[0];
    const bool covered = std::any_of(ranges.begin(), ranges.end(), [&](const xlsTRange& r) {
        return whole(r) && (rows ? r.getRow1() <= first.getRow1() && first.getRow2() <= r.getRow2()
                                 : r.getCol1() <= first.getCol1() && first.getCol2() <= r.getCol2());
    });
    if (covered) {
        if (beginRecord(rows ? kUndoRows : kUndoColumns) == Record::kRefused) {
            return kNoMemory;
        }
        for (const xlsTRange& r : ranges) {
            if (whole(r)) {
                fit(r);
            }
        }
    } else if (rows ? first.getRow1() >= 0 && first.getRow1() <= xlsSheet::kLastRow
                    : first.getCol1() >= 0 && first.getCol2() <= xlsSheet::kLastCol) {
        if (beginRecord(rows ? kUndoRows : kUndoColumns) == Record::kRefused) {
            return kNoMemory;
        }
        fit(first);
    }
    AfterCommand(false);
    return 1;
}
