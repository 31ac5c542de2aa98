// The snapshot undo record: what an action may touch, copied before it, and exchanged with
// the live book on undo and redo. Only cells that exist are copied, so a record of a whole
// column of a full sheet costs its cells, not a million empty places.
#include "sheetview/xls_ss_undoable_edit.h"

#include <algorithm>
#include <memory>
#include <climits>
#include <typeinfo>
#include <utility>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_calc_engine.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/null_refusal_watch.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/xls_validation_rule.h"
#include "sheetview/xls_action.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_view.h"

xlsSheet* g_pXlsBookCutSheet = nullptr;  // NOLINT

xlsSSUndoableEdit::xlsSSUndoableEdit(xlsSSController* controller, int flags)
    : xlsSSUndoableEdit(controller, nullptr, nullptr, flags, BString())
{}

xlsSSUndoableEdit::xlsSSUndoableEdit(xlsSSController* controller, int flags, xlsGRObject* toggled)
    : xlsSSUndoableEdit(controller, nullptr, nullptr, flags, BString())
{
    m_toggled = toggled;
}

xlsSSUndoableEdit::xlsSSUndoableEdit(xlsSSController* controller, const xlsTRange* range, int flags)
    : xlsSSUndoableEdit(controller, range, nullptr, flags, BString())
{}

xlsSSUndoableEdit::xlsSSUndoableEdit(xlsSSController* controller, const xlsTRange* range, const xlsSelection* selection,
                                     int flags)
    : xlsSSUndoableEdit(controller, range, selection, flags, BString())
{}

xlsSSUndoableEdit::xlsSSUndoableEdit(xlsSSController* controller, const xlsTRange* range, const xlsSelection* selection,
                                     int flags, const BString& name)
{
    setDef(controller, range, selection, flags, name);
    init();
}

xlsSSUndoableEdit::~xlsSSUndoableEdit() { Release(); }

void xlsSSUndoableEdit::setDef(xlsSSController* controller, const xlsTRange* range, const xlsSelection* selection,
                               int flags, const BString& name)
{
    Release();
    m_controller = controller;
    m_view = controller != nullptr ? controller->getView() : nullptr;
    m_book = m_view != nullptr ? m_view->getBook() : nullptr;
    m_flags = flags;
    m_name = name;
    if (m_book == nullptr || m_view->getSheet() == nullptr) {
        return;
    }
    m_beforeBookView = std::make_unique<xlsBookViewInfo>(m_book, nullptr);
    m_beforeBookView->copy(m_view->getBookViewInfo());
    m_beforeSheetView = std::make_unique<xlsSheetViewInfo>(m_view->getSheet());
    m_beforeSheetView->copy(m_view->getSheetViewInfo());
    if (selection != nullptr) {
        addRanges(m_view->getSheetViewInfo()->getSelection());
        m_savedSelection.reset(selection->clone(static_cast<xlsSheetViewInfo*>(nullptr)));
        if (m_savedSelection->getObjectCount() > 0) {
            m_view->saveGRSelections();
        }
    }
    if (range != nullptr) {
        addRange(range->getRow1(), range->getCol1(), range->getRow2(), range->getCol2());
    }
}

std::unique_ptr<xlsSheet> xlsSSUndoableEdit::NewSheet(int number) const
{
    xlsSheet* live = LiveSheet(number);
    return std::make_unique<xlsSheet>(m_book, number, true, live != nullptr && live->hasTwipAnchors());
}

xlsSheet* xlsSSUndoableEdit::LiveSheet(int number) const
{
    return m_book != nullptr && number >= 0 && number < m_book->getSheetCount() ? m_book->getSheet(number) : nullptr;
}

xlsSSUndoableEdit::CalcSettings xlsSSUndoableEdit::CalcSettingsOf(const xlsBook* book)
{
    return {book->isAutoRecalc(), book->isIterationEnabled(), book->isPrecisionAsDisplayed(), book->getIterationMax(),
            book->getIterationMaxChange()};
}

void xlsSSUndoableEdit::init()
{
    m_cutSheet = g_pXlsBookCutSheet;
    if (m_book == nullptr || m_beforeSheetView == nullptr) {
        return;
    }
    // A copy the heap cut short would put back too little: such a record undoes nothing.
    const NullRefusalWatch refusals;
    addRanges(m_savedSelection != nullptr ? m_savedSelection.get() : m_beforeSheetView->getSelection());
    if ((m_flags & kWholeBook) != 0) {
        auto saved = std::make_unique<xlsBook>(m_book->getGroup(), true);
        saved->init();
        if (saved->copy(m_book)) {
            m_savedBook = std::move(saved);
        }
    } else {
        std::vector<int> numbers;
        if ((m_flags & kSelectedSheets) != 0) {
            // The sheets an action changes.
            xlsAction sheets(m_view, m_controller);
            for (sheets.start(); sheets.getNext() != 0;) {
                numbers.push_back(sheets.getSheet()->getIndex());
            }
        } else if ((m_flags & kCurrentSheet) != 0) {
            numbers.push_back(m_view->getCurrentTab());
        }
        for (int number : numbers) {
            std::unique_ptr<xlsSheet> saved = NewSheet(number);
            copy(LiveSheet(number), saved.get());
            m_savedSheets.push_back(std::move(saved));
        }
        if ((m_flags & kCalcSettings) != 0) {
            m_calcSettings = CalcSettingsOf(m_book);
        }
        // The sheets' copies hold the objects already: a second copy of the selected ones
        // would be put back over the first.
        if ((m_flags & kObjects) != 0 && m_savedSheets.empty()) {
            const xlsSelection* selection = m_beforeSheetView->getSelection();
            for (int i = 0; i < selection->getObjectCount(); ++i) {
                saveObject(selection->getObject(i));
            }
        }
    }
    m_book->addUndoFormulaContainer(this);
    m_registered = true;
    m_whole = !refusals.refused() && std::all_of(m_savedSheets.begin(), m_savedSheets.end(), [this](const auto& saved) {
        xlsSheet* live = LiveSheet(saved->getIndex());
        return live == nullptr || RoomForTheSwap(saved.get(), live);
    });
}

bool xlsSSUndoableEdit::RoomForTheSwap(xlsSheet* saved, xlsSheet* live) const
{
    // The pool refuses a large buffer (a sheet's row slots up to its last row, a long row's
    // cell slots) quietly, so a copy short of one drops rows unseen. A whole sheet's copy
    // takes as many row slots as the live sheet has, as the exchange of every cell the
    // action makes there needs: once the action has taken the heap they could not be had.
    if ((m_flags & kWholeSheets) != 0 && live->getSize() > 0) {
        saved->growRows(live->getSize() - 1, false);
        if (saved->getSize() < live->getSize()) {
            return false;
        }
    }
    return MakeRoom(saved, live);
}

void xlsSSUndoableEdit::addRange(int row1, int col1, int row2, int col2)
{
    const xlsTRange range(std::min(row1, row2), std::min(col1, col2), std::max(row1, row2), std::max(col1, col2));
    if (std::find_if(m_ranges.begin(), m_ranges.end(), [&](const xlsTRange& held) {
            return held.getRow1() <= range.getRow1() && held.getCol1() <= range.getCol1() &&
                   held.getRow2() >= range.getRow2() && held.getCol2() >= range.getCol2();
        }) == m_ranges.end()) {
        m_ranges.push_back(range);
    }
}

void xlsSSUndoableEdit::addRanges(const xlsSelection* selection)
{
    if (selection == nullptr) {
        return;
    }
    if ((m_flags & kSelectionRanges) != 0) {
        for (int i = 0; i < selection->getRangeCount(); ++i) {
            const xlsTRange& r = selection->getRange(i);
            addRange(r.getRow1(), r.getCol1(), r.getRow2(), r.getCol2());
        }
    }
    if ((m_flags & kActiveCell) != 0) {
        addRange(selection->getActiveRow(), selection->getActiveCol(), selection->getActiveRow(),
                 selection->getActiveCol());
    }
}

void xlsSSUndoableEdit::copy(xlsSheet* from, xlsSheet* to)
{
    if (from == nullptr || to == nullptr) {
        return;
    }
    xlsSSCopyInfo info(to, from);
    if ((m_flags & kWholeSheets) != 0) {
        to->copy(from, &info);
        CopyObjects(from, to, &info);
        return;
    }
    for (const xlsTRange& range : m_ranges) {
        to->copyRange(range, from, range, xlsSheet::kCopyContents | xlsSheet::kCopyFormats, &info);
    }
    if ((m_flags & kRowInfos) != 0) {
        to->getRowInfos()->copy(from->getRowInfos(), &info);
    }
    if ((m_flags & kColInfos) != 0) {
        to->getColInfos()->copy(from->getColInfos(), &info);
    }
    if ((m_flags & kPrintSettings) != 0) {
        to->getPrintInfo()->copy(from->getPrintInfo());
        to->getPrintInfo()->getRowBreaks()->copy(from->getPrintInfo()->getRowBreaks());
        to->getPrintInfo()->getColBreaks()->copy(from->getPrintInfo()->getColBreaks());
    }
    if ((m_flags & kSheetSettings) != 0) {
        to->copySheetInfo(from, &info);
    }
    if ((m_flags & kObjects) != 0) {
        CopyObjects(from, to, &info);
    }
}

void xlsSSUndoableEdit::CopyAllButCells(xlsSheet* from, xlsSheet* to, xlsCopyInfo* info)
{
    to->copyAllButCells(from, info);
    CopyObjects(from, to, info);
}

void xlsSSUndoableEdit::CopyObjects(xlsSheet* from, xlsSheet* to, xlsCopyInfo* info)
{
    xlsGRObjList* objects = to->getObjList();
    std::vector<xlsGRObject*> order;
    xlsGRIterator shown(from->getObjList());
    for (xlsGRObject* object = shown.getObj(); object != nullptr; object = shown.next()) {
        order.push_back(object);
    }
    // An object `from` does not show is marked deleted, as deleting one does, not freed: the
    // painter's views and the selection may still point at it.
    xlsGRIterator held(objects);
    for (xlsGRObject* object = held.getObj(); object != nullptr; object = held.next()) {
        const int id = object->getID();
        if (std::none_of(order.begin(), order.end(), [id](const xlsGRObject* o) { return o->getID() == id; })) {
            object->setDeleted(true);
        }
    }
    // One of the same id and class takes the other's data in place, so that whatever points
    // at it follows; the others are copies. Brought to the front in turn, they keep the order.
    for (xlsGRObject* object : order) {
        xlsGRObject* same = objects->findShapeID(object->getID());
        if (same != nullptr && typeid(*same) == typeid(*object)) {
            same->copy(object, info);
            objects->bringToFront(same);
        } else if (same != nullptr && (IsPlain(same) || IsPlain(object))) {
            // A stand-in and the shape it stands for: only the base data goes across.
            same->xlsGRObject::copy(object);
            objects->bringToFront(same);
        } else if (xlsGRObject* made = CopyOrStandIn(object, to, info)) {
            // A group's copy brings its members' copies, which the list takes behind it with
            // their ids (a member this sheet lacks has an id no object of it holds): the walk
            // meets them as objects of their id and class, and copies into them.
            objects->remove(same);
            objects->add(made);
        }
    }
}

bool xlsSSUndoableEdit::IsPlain(const xlsGRObject* object) { return typeid(*object) == typeid(xlsGRObject); }

// A shape that cannot clone itself (one read from a file with an outline of its own) is
// kept as a plain object with its base data: its place, flags and text are what an edit
// changes, and without a stand-in the step would not know the shape and an undo would
// delete it.
xlsGRObject* xlsSSUndoableEdit::CopyOrStandIn(const xlsGRObject* object, xlsSheet* to, xlsCopyInfo* info)
{
    if (xlsGRObject* made = object->clone(to, info)) {
        return made;
    }
    auto made = std::make_unique<xlsGRObject>(to, object->getType());
    made->xlsGRObject::copy(object);
    return made->getID() == object->getID() ? made.release() : nullptr;
}

namespace {

// Each place of the range where either sheet has a cell, row by row.
template <class Visit>
void ForEachHeldPlace(const xlsSheet* a, const xlsSheet* b, const xlsTRange& range, Visit visit)
{
    const int lastRow = std::min(range.getRow2(), std::max(a->getSize(), b->getSize()) - 1);
    for (int r = range.getRow1(); r <= lastRow; ++r) {
        const xlsRow* ra = r < a->getSize() ? a->getRow(r) : nullptr;
        const xlsRow* rb = r < b->getSize() ? b->getRow(r) : nullptr;
        const int lastCol = std::min(
            range.getCol2(), std::max(ra != nullptr ? ra->getSize() : 0, rb != nullptr ? rb->getSize() : 0) - 1);
        for (int c = range.getCol1(); c <= lastCol; ++c) {
            const bool inA = ra != nullptr && c < ra->getSize() && ra->getCell(c) != nullptr;
            const bool inB = rb != nullptr && c < rb->getSize() && rb->getCell(c) != nullptr;
            if ((inA || inB) && !visit(r, c)) {
                return;
            }
        }
    }
}

// The row and slot of the place on the sheet, made when missing; false when the heap
// refused them.
bool RoomAt(xlsSheet* sheet, int row, int col)
{
    xlsRow* cells = sheet->initRow(row);
    if (cells == nullptr) {
        return false;
    }
    cells->checkCell(col);
    return col < cells->getSize();
}

}  // namespace

std::vector<xlsTRange> xlsSSUndoableEdit::CellRanges() const
{
    if ((m_flags & kWholeSheets) != 0) {
        return {xlsTRange(0, 0, xlsSheet::kLastRow, xlsSheet::kLastCol)};
    }
    return m_ranges;
}

bool xlsSSUndoableEdit::MakeRoom(xlsSheet* saved, xlsSheet* live) const
{
    bool room = true;
    for (const xlsTRange& range : CellRanges()) {
        ForEachHeldPlace(saved, live, range, [&](int r, int c) {
            room = RoomAt(saved, r, c) && RoomAt(live, r, c);
            return room;
        });
        if (!room) {
            return false;
        }
    }
    return true;
}

void xlsSSUndoableEdit::swap(xlsSheet* saved, xlsSheet* live)
{
    // The cells change places, which asks the heap for nothing once MakeRoom has made their
    // rows and slots: a refused request never leaves the cells half put back.
    const bool whole = (m_flags & kWholeSheets) != 0;
    for (const xlsTRange& range : CellRanges()) {
        ForEachHeldPlace(saved, live, range, [&](int r, int c) {
            xlsRow* mine = saved->getRow(r);
            xlsRow* theirs = live->getRow(r);
            xlsCell* kept = mine->getCell(c);
            xlsCell* shown = theirs->getCell(c);
            mine->setCell(c, shown);
            theirs->setCell(c, kept);
            if (kept != nullptr) {
                kept->setSheet(live);
            }
            if (shown != nullptr) {
                shown->setSheet(saved);
            }
            return true;
        });
    }
    if (whole) {
        // A whole sheet's rows keep their own attributes too.
        const int rows = std::min(saved->getSize(), live->getSize());
        for (int r = 0; r < rows; ++r) {
            xlsRow* mine = saved->getRow(r);
            xlsRow* theirs = live->getRow(r);
            if (mine != nullptr && theirs != nullptr) {
                const auto attributes = mine->getAttributes();
                mine->setAttributes(theirs->getAttributes());
                theirs->setAttributes(attributes);
            }
        }
    }
    live->invalidateOrder();
    live->invalidateRecalc();
    live->updateRows(0, live->getSize(), false, false);
    // The rest the flags name is exchanged through a copy.
    const int parts = kRowInfos | kColInfos | kPrintSettings | kSheetSettings | kObjects;
    if (!whole && (m_flags & parts) == 0) {
        return;
    }
    std::unique_ptr<xlsSheet> temporary = NewSheet(live->getIndex());
    if (whole) {
        xlsSSCopyInfo toTemporary(temporary.get(), saved);
        xlsSSCopyInfo toSaved(saved, live);
        xlsSSCopyInfo toLive(live, temporary.get());
        CopyAllButCells(saved, temporary.get(), &toTemporary);
        CopyAllButCells(live, saved, &toSaved);
        CopyAllButCells(temporary.get(), live, &toLive);
        return;
    }
    const std::vector<xlsTRange> ranges = std::exchange(m_ranges, {});
    copy(saved, temporary.get());
    copy(live, saved);
    copy(temporary.get(), live);
    m_ranges = ranges;
}

void xlsSSUndoableEdit::SwapBook()
{
    if (m_savedBook == nullptr) {
        return;
    }
    xlsBook temporary(m_book->getGroup(), true);
    temporary.init();
    if (temporary.copy(m_book) && m_book->copy(m_savedBook.get())) {
        m_savedBook->copy(&temporary);
    }
}

void xlsSSUndoableEdit::SwapCalcSettings()
{
    const CalcSettings live = CalcSettingsOf(m_book);
    m_book->setAutoRecalc(m_calcSettings.autoRecalc);
    m_book->setIterationEnabled(m_calcSettings.iteration);
    m_book->setIterationMax(m_calcSettings.iterationMax);
    m_book->setIterationMaxChange(m_calcSettings.maxChange);
    m_book->setPrecisionAsDisplayed(m_calcSettings.precisionAsDisplayed);
    m_calcSettings = live;
}

void xlsSSUndoableEdit::SwapFormulas()
{
    if (m_formulaHolders.empty()) {
        return;
    }
    xlsCalcEngine* engine = m_book->getCalcEngine();
    for (xlsFormulaHolder& holder : m_formulaHolders) {
        auto* saved = const_cast<xlsCalcFormula*>(holder.formula);
        if (auto* name = dynamic_cast<xlsDefinedName*>(holder.container)) {
            holder.formula = name->swapFormula(saved);
        } else if (auto* rule = dynamic_cast<xlsValidationRule*>(holder.container)) {
            holder.formula = rule->swapFormula(saved);
        } else if (engine != nullptr) {
            // The cell the fix-up changed may have been replaced since: the live one counts.
            holder.formula = engine->swapCellFormula(LiveSheet(holder.sheet), holder.row, holder.col, holder.formula);
        }
    }
}

void xlsSSUndoableEdit::SwapObjects()
{
    for (xlsObjectHolder& holder : m_objectHolders) {
        auto* live = dynamic_cast<xlsGRObject*>(holder.live);
        std::unique_ptr<xlsObj> current(live != nullptr ? live->clone(live->getSheet(), nullptr) : nullptr);
        if (current == nullptr) {
            continue;
        }
        holder.live->copy(holder.snapshot.get(), nullptr);
        holder.snapshot = std::move(current);
    }
}

void xlsSSUndoableEdit::SwapViewState(bool redo)
{
    xlsBookViewInfo* books = m_view->getBookViewInfo();
    xlsSheetViewInfo* sheet = m_view->getSheetViewInfo();
    const xlsSelection* shown = redo ? (m_afterSheetView != nullptr ? m_afterSheetView->getSelection() : nullptr)
                                     : m_beforeSheetView->getSelection();
    int first = INT_MAX;
    int last = -1;
    for (int i = 0; shown != nullptr && i < shown->getRangeCount(); ++i) {
        first = std::min(first, shown->getRange(i).getRow1());
        last = std::max(last, shown->getRange(i).getRow2());
    }
    if (redo) {
        books->copy(m_afterBookView.get());
        sheet->copy(m_afterSheetView.get());
        m_afterBookView.reset();
        m_afterSheetView.reset();
    } else {
        // Panes frozen since the action stay frozen.
        const int fixed[4] = {sheet->getFixedCol1(), sheet->getFixedCols(), sheet->getFixedRow1(),
                              sheet->getFixedRows()};
        books->copy(m_beforeBookView.get());
        sheet->copy(m_beforeSheetView.get());
        sheet->setFixedCol1(fixed[0]);
        sheet->setFixedCols(fixed[1]);
        sheet->setFixedRow1(fixed[2]);
        sheet->setFixedRows(fixed[3]);
    }
    if (last >= 0 && m_view->getSheet() != nullptr) {
        m_view->getSheet()->updateRows(first, last, false, true);
    }
}

void xlsSSUndoableEdit::swap(bool redo)
{
    if (!m_whole || m_view == nullptr || m_book == nullptr || m_view->getBook() != m_book ||
        m_beforeSheetView == nullptr) {
        return;
    }
    if (m_afterBookView == nullptr) {
        m_afterBookView = std::make_unique<xlsBookViewInfo>(m_book, nullptr);
        m_afterBookView->copy(m_view->getBookViewInfo());
        m_afterSheetView = std::make_unique<xlsSheetViewInfo>(m_view->getSheet());
        m_afterSheetView->copy(m_view->getSheetViewInfo());
    }
    if ((m_flags & kWholeBook) != 0) {
        SwapBook();
        // The cut the record saw was on a sheet now gone.
        m_cutSheet = nullptr;
    }
    if ((m_flags & kCalcSettings) != 0) {
        SwapCalcSettings();
    }
    // Room for every sheet's cells first: a refusal there changes nothing.
    for (auto& saved : m_savedSheets) {
        xlsSheet* live = LiveSheet(saved->getIndex());
        if (live != nullptr && !MakeRoom(saved.get(), live)) {
            return;
        }
    }
    for (auto& saved : m_savedSheets) {
        if (xlsSheet* live = LiveSheet(saved->getIndex())) {
            swap(saved.get(), live);
        }
    }
    SwapFormulas();
    SwapObjects();
    SwapViewState(redo);
    // The cells exchanged are other objects now: the calculation chain is made anew.
    if (xlsCalcEngine* engine = m_book->getCalcEngine()) {
        engine->invalidateOrder(m_book);
        engine->invalidateRecalc(m_book);
    }
    m_view->setBook(m_book, m_view->getBookViewInfo()->getCurrentSheet());
    m_book->modified(true);
    m_view->invalidateAll();
    std::swap(g_pXlsBookCutSheet, m_cutSheet);
}

void xlsSSUndoableEdit::changingFormula(xlsObj* holder, const xlsCalcFormula* /*formula*/)
{
    // A name's or a rule's old formula is the record's from here on.
    if (auto* name = dynamic_cast<xlsDefinedName*>(holder)) {
        m_formulaHolders.insert(m_formulaHolders.begin(), xlsFormulaHolder{name, 0, 0, 0, name->getFormula()});
        return;
    }
    if (auto* rule = dynamic_cast<xlsValidationRule*>(holder)) {
        m_formulaHolders.insert(m_formulaHolders.begin(), xlsFormulaHolder{rule, 0, 0, 0, rule->getFormula()});
        return;
    }
    const auto* cell = dynamic_cast<const xlsCell*>(holder);
    const xlsSheet* sheet = cell != nullptr ? cell->getSheet() : nullptr;
    if (sheet == nullptr || sheet->getBook() != m_book) {
        return;
    }
    const int number = sheet->getIndex();
    // A sheet copy that holds the cell's place puts the whole cell back; a dependant outside
    // the copied ranges (a formula that follows a block dragged away) keeps its own formula.
    const std::vector<xlsTRange> held = CellRanges();
    const bool inCopy = std::any_of(held.begin(), held.end(), [&](const xlsTRange& range) {
        return range.contains(cell->getRow(), cell->getCol());
    });
    if (inCopy && std::any_of(m_savedSheets.begin(), m_savedSheets.end(),
                              [&](const std::unique_ptr<xlsSheet>& saved) { return saved->getIndex() == number; })) {
        return;
    }
    const auto* formula = dynamic_cast<const xlsCalcFormula*>(cell->getFormula());
    m_formulaHolders.insert(m_formulaHolders.begin(),
                            xlsFormulaHolder{nullptr, number, cell->getRow(), cell->getCol(), formula});
}

xlsObj* xlsSSUndoableEdit::saveObject(xlsObj* object)
{
    auto* drawing = dynamic_cast<xlsGRObject*>(object);
    std::unique_ptr<xlsObj> snapshot(drawing != nullptr ? drawing->clone(drawing->getSheet(), nullptr) : nullptr);
    if (snapshot == nullptr) {
        return nullptr;
    }
    xlsObj* kept = snapshot.get();
    m_objectHolders.insert(m_objectHolders.begin(), xlsObjectHolder{std::move(snapshot), object});
    return kept;
}

void xlsSSUndoableEdit::setFormulasAsUsed()
{
    // The engine keeps every formula it made for its whole life; nothing to mark.
}

bool xlsSSUndoableEdit::dropSheet(int index)
{
    const size_t before = m_savedSheets.size();
    auto gone = std::remove_if(m_savedSheets.begin(), m_savedSheets.end(),
                               [&](const std::unique_ptr<xlsSheet>& saved) { return saved->getIndex() == index; });
    m_savedSheets.erase(gone, m_savedSheets.end());
    const bool onlyThat = before == 1 && m_savedSheets.empty();
    for (auto& saved : m_savedSheets) {
        if (saved->getIndex() > index) {
            saved->setIndex(saved->getIndex() - 1);
        }
    }
    return onlyThat;
}

int64_t xlsSSUndoableEdit::getSavedCellCount() const
{
    int64_t count = 0;
    for (const auto& saved : m_savedSheets) {
        for (int r = 0; r < saved->getSize(); ++r) {
            const xlsRow* row = saved->getRow(r);
            for (int c = 0; row != nullptr && c < row->getSize(); ++c) {
                count += row->getCell(c) != nullptr ? 1 : 0;
            }
        }
    }
    return count;
}

void xlsSSUndoableEdit::die() { Release(); }

void xlsSSUndoableEdit::Release()
{
    if (m_registered && m_book != nullptr) {
        m_book->removeUndoFormulaContainer(this);
    }
    m_registered = false;
    for (xlsFormulaHolder& holder : m_formulaHolders) {
        if (holder.container != nullptr) {
            delete holder.formula;
        }
    }
    m_formulaHolders.clear();
    m_objectHolders.clear();
    m_savedSheets.clear();
    m_beforeBookView.reset();
    m_afterBookView.reset();
    m_beforeSheetView.reset();
    m_afterSheetView.reset();
    m_savedSelection.reset();
    m_savedBook.reset();
}
