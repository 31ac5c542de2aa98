// The frame's find and replace, the defined names offered for selection, and what kind of
// content the selection holds.
#include <cstring>
#include <memory>

#include "engine/results.h"
#include "rt/mem_pool.h"
#include "sheetframe/xls_find_replace_info.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/null_refusal_watch.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/null_refusal_watch.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_undoable_edit.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_wnd_adapter.h"

namespace {

constexpr int kReplaceAllEdit = xlsSSUndoableEdit::kSelectedSheets | xlsSSUndoableEdit::kWholeSheets | 0x16;
constexpr int kReplaceOneEdit = xlsSSUndoableEdit::kSelectionRanges | xlsSSUndoableEdit::kSelectedSheets | 0x7;
// An array formula's block reaches past the selection the single replacement would keep.
constexpr int kReplaceArrayEdit = xlsSSUndoableEdit::kWholeSheets | xlsSSUndoableEdit::kSelectedSheets | 0x7;

}  // namespace

xlsSelection* xlsFrame::FindSelection()
{
    xlsSSView* view = CurrentView();
    xlsSheetViewInfo* info = view != nullptr ? view->getSheetViewInfo() : nullptr;
    xlsSelection* selection = info != nullptr ? info->getSelection() : nullptr;
    return selection != nullptr && selection->getRangeCount() > 0 ? selection : nullptr;
}

xlsFindReplaceInfo* xlsFrame::PrepareFind(xlsSelection* selection, char& restart)
{
    xlsFindReplaceInfo* info = m_jBook->getFindReplaceInfo();
    if (info == nullptr) {
        auto made = std::make_unique<xlsFindReplaceInfo>(sheet(), selection);
        if (!made->isWhole()) {
            return nullptr;
        }
        made->setSheetReached([](const _tagBASEEVENTTYPE& head, int sheetNumber) {
            _tagBASEEVENTTYPE event{};
            event.eventCode = head.eventCode;
            event.size = head.size;
            event.requestCode = head.requestCode;
            event.callback = head.callback;
            COM_Send_Fennik_SearchResult(event, sheetNumber);
        });
        made->setBeforeReplace([this](bool array) {
            // 1 recorded, 0 with no history, -1 refused: the replacement is then not made.
            const Record record = beginRecord(array ? kReplaceArrayEdit : kReplaceOneEdit);
            return record == Record::kKept ? 1 : record == Record::kNone ? 0 : -1;
        });
        made->setReplaceRefused([this] { TakeBackNewestRecord(); });
        info = made.get();
        m_jBook->setFindReplaceInfo(std::move(made));
        if (m_sheetController != nullptr) {
            m_sheetController->setFindActive(true);
        }
        restart = restart == 0 ? 1 : restart;
    } else if (restart == 0 && info->getSheetCount() != GetSheetCount()) {
        restart = 1;
    }
    return info;
}

int xlsFrame::OnFind(BString& find, BString& replace, _tagFENNIKSHEETFORMATINFO* findFormat,
                     _tagFENNIKSHEETFORMATINFO* replaceFormat, int flags, char restart, char option,
                     _tagSHEETFINDREPLACEEVENTTYPE* record)
{
    xlsSelection* selection = m_jBook != nullptr ? FindSelection() : nullptr;
    if (selection == nullptr) {
        return kNoBookView;
    }
    OnEndEdit(nullptr, false, true);
    if ((flags & xlsFindReplaceInfo::kWorkbookScope) != 0) {
        selection->setSelection(selection->getActiveRow(), selection->getActiveCol());
    }
    const bool replacing = (flags & (xlsFindReplaceInfo::kReplaceAll | xlsFindReplaceInfo::kReplaceOne)) != 0;
    // A refused find answers as one that found nothing; a refused replacement tells so.
    const int refusedAnswer = replacing ? kNoMemory : 0;
    xlsFindReplaceInfo* info = PrepareFind(selection, restart);
    if (info == nullptr) {
        return refusedAnswer;
    }
    if (!replacing && restart == 0 && info->isWrapped()) {
        return kNoBookView;
    }
    // A text cut short by a refused request would search for (or put in) another text: the
    // request is refused before the search is touched, the refusal on the engine's error word.
    const NullRefusalWatch textRefusals;
    const xlsCharBuffer findText(find);
    const xlsCharBuffer replacement(replacing ? replace : BString());
    if (textRefusals.refused()) {
        return refusedAnswer;
    }
    info->initialize(sheet(), selection, restart != 0, findFormat, replaceFormat, record);
    int count = 0;
    if (replacing) {
        if (sheet()->isProtected()) {
            return kProtected;
        }
        const bool all = (flags & xlsFindReplaceInfo::kReplaceAll) != 0;
        const Record step = all ? beginRecord(kReplaceAllEdit) : Record::kNone;
        if (step == Record::kRefused) {
            return kNoMemory;
        }
        const int replaced = info->replace(findText, replacement, flags, restart != 0, GetCurSheetIndex());
        if (replaced == xlsFindReplaceInfo::kRefused) {
            // Stopped partway by the heap: the replacements made are taken back with the one
            // record, so that the replacement is whole or none.
            if (step == Record::kKept) {
                TakeBackNewestRecord();
            }
            MarkViewForRepaint();
            return kNoMemory;
        }
        count = replaced != 0 ? info->getReplacedCount() : 0;
        // Nothing replaced leaves no step to undo.
        if (count == 0 && step == Record::kKept) {
            DropNewestEdit();
        }
    } else {
        // A refused find leaves the active cell and the walk where they were; the refusal
        // is on the engine's error word.
        count = info->find(findText, flags, restart != 0, option != 0) > 0 ? info->getFoundCount() : 0;
    }
    if (count > 0) {
        ShowFound(selection, info->getRow(), info->getCol());
        if (replacing) {
            book()->checkRecalc();
        }
    }
    MarkViewForRepaint();
    return count;
}

void xlsFrame::ShowFound(xlsSelection* selection, int row, int col)
{
    row = std::max(row, 0);
    col = std::max(col, 0);
    bool inside = false;
    for (int i = 0; i < selection->getRangeCount() && !inside; ++i) {
        inside = selection->getRange(i).contains(row, col) && !selection->getRange(i).isSingleCell();
    }
    if (inside) {
        selection->setActiveCell(row, col);
    } else {
        selection->setSelection(row, col);
    }
    m_view->showCell(row, col);
}

void xlsFrame::OnFindEnd()
{
    if (m_jBook != nullptr) {
        m_jBook->setFindReplaceInfo(nullptr);
    }
    if (m_sheetController != nullptr) {
        m_sheetController->setFindActive(false);
    }
    MarkViewForRepaint();
}

int xlsFrame::OnReplace()
{
    xlsSheet* current = sheet();
    return current != nullptr && current->isProtected() ? 1 : 0;
}

int xlsFrame::CheckReplace() { return OnReplace() != 0 ? 0 : 1; }

char** xlsFrame::GetRefNameList(int& count)
{
    count = 0;
    xlsBook* workbook = book();
    if (workbook == nullptr) {
        return nullptr;
    }
    const int current = GetCurSheetIndex();
    const int total = workbook->getDefinedNameCount();
    auto Offered = [&](const xlsDefinedName* name) {
        return name != nullptr && name->showInDlg() &&
               (name->getSheetNumber() == 0 || name->getSheetNumber() == current + 1);
    };
    int offered = 0;
    for (int i = 0; i < total; ++i) {
        offered += Offered(workbook->getDefinedName(i)) ? 1 : 0;
    }
    if (offered == 0) {
        return nullptr;
    }
    auto** names = static_cast<char**>(TqMalloc(static_cast<int>(sizeof(char*)) * offered));
    for (int i = 0; i < total; ++i) {
        const xlsDefinedName* name = workbook->getDefinedName(i);
        if (!Offered(name)) {
            continue;
        }
        const BString text = name->getName();
        const int bytes = static_cast<int>(text.length()) * 2 + 1;
        auto* copy = static_cast<char*>(TqMalloc(bytes));
        std::memset(copy, 0, static_cast<size_t>(bytes));
        std::strncpy(copy, text.latin1(), static_cast<size_t>(bytes) - 1);
        names[count++] = copy;
    }
    return names;
}

int xlsFrame::OnRefNameChange(BString name)
{
    xlsSSView* view = CurrentView();
    if (view == nullptr) {
        return 1;
    }
    if (name == xlsDefinedName::getBuiltinName(xlsDefinedName::kPrintArea)) {
        view->setSelectionPrintArea(name);
    } else {
        view->setSelection(name, 1);
    }
    MarkViewForRepaint();
    if (m_panel != nullptr) {
        m_panel->getAdapter()->requestFocus();
    }
    return 1;
}

int xlsFrame::GetCellType()
{
    const xlsTRange* range = FirstSelectedRange();
    xlsSheet* current = sheet();
    if (range == nullptr || current == nullptr) {
        return -1;
    }
    int filled = 0;
    const int lastRow = std::min(range->getRow2(), current->getSize() - 1);
    for (int row = range->getRow1(); row <= lastRow && filled < 2; ++row) {
        const int lastCol = std::min(range->getCol2(), current->getLastColForRow(row));
        for (int col = range->getCol1(); col <= lastCol && filled < 2; ++col) {
            filled += current->getType(row, col) != 0 ? 1 : 0;
        }
    }
    return filled == 0 ? 0 : (filled == 1 ? kOneValue : kSeveralValues);
}
