// The sheet controller's state: its handlers, the edit record, the selected sheets, its
// listeners, and the choice of the pointer handler for each press.
#include "sheetview/xls_ss_controller.h"

#include <algorithm>

#include "sheetmodel/null_refusal_watch.h"
#include "sheetmodel/xls_book.h"
#include "sheetview/xls_action.h"
#include "sheetview/xls_ss_undoable_edit.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetview/xls_cell_edit_info.h"
#include "sheetview/xls_controller_listener.h"
#include "sheetview/xls_mousers.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_text_area.h"
#include "sheetview/xls_undo.h"
#include "sheetview/xls_wnd_adapter.h"

xlsSSController::xlsSSController(xlsSSView* view)
    : m_view(view),
      m_defaultMouser(std::make_unique<xlsMouser>(this, 0, false)),
      m_selectMouser(std::make_unique<xlsSelectMouser>(this)),
      m_selectIconMouser(std::make_unique<xlsSelectIconMouser>(this)),
      m_clickerMouser(std::make_unique<xlsClickerMouser>(this, false)),
      m_colWidthMouser(std::make_unique<xlsColWidthMouser>(this)),
      m_fillMouser(std::make_unique<xlsFillMouser>(this)),
      m_moveMouser(std::make_unique<xlsMoveMouser>(this)),
      m_rowHeightMouser(std::make_unique<xlsRowHeightMouser>(this)),
      m_objClickerMouser(std::make_unique<xlsObjClickerMouser>(this)),
      m_panningMouser(std::make_unique<xlsPanningMouser>(this)),
      m_objMouser(std::make_unique<xlsObjMouser>(this))
{
    init();
}

xlsSSController::~xlsSSController() = default;

void xlsSSController::init()
{
    m_editRefresh = true;
    m_curMouser = nullptr;
}

xlsCellEditInfo* xlsSSController::getEditInfo()
{
    if (m_editInfo == nullptr) {
        m_editInfo = std::make_unique<xlsCellEditInfo>(this);
    }
    return m_editInfo.get();
}

xlsAction* xlsSSController::getAction()
{
    if (m_action == nullptr) {
        m_action = std::make_unique<xlsAction>(m_view, this);
    }
    return m_action.get();
}

xlsSSController::Record xlsSSController::beginRecord(const xlsTRange* range, const xlsSelection* selection, int code,
                                                     const BString& name)
{
    m_newestRecord = nullptr;
    if (!wantsUndoableEdit() || m_view == nullptr) {
        return Record::kNone;
    }
    const NullRefusalWatch refusals;
    auto edit = std::make_unique<xlsSSUndoableEdit>(this, range, selection, code, name);
    if (refusals.refused() || !edit->isWhole()) {
        discardEdit(std::move(edit));
        return Record::kRefused;
    }
    xlsSSUndoableEdit* made = edit.get();
    fireUndoableEditEvent(edit.release());
    // The history's own room for the step is the heap's too: a step it could not keep is no
    // record either.
    const bool kept = holdsNewestEdit(made);
    if (refusals.refused() || !kept) {
        if (kept) {
            dropNewestEdit();
        }
        return Record::kRefused;
    }
    m_newestRecord = made;
    return Record::kKept;
}

void xlsSSController::takeBackRecord()
{
    if (m_newestRecord != nullptr && holdsNewestEdit(m_newestRecord)) {
        dropNewestEdit();
    }
    m_newestRecord = nullptr;
}

void xlsSSController::discardEdit(std::unique_ptr<xlsSSUndoableEdit> edit)
{
    if (edit != nullptr && getBook() != nullptr) {
        getBook()->removeUndoFormulaContainer(edit.get());
    }
}

xlsTextArea* xlsSSController::getEdit() { return getEditInfo()->m_inCellArea; }

xlsTextArea* xlsSSController::getCurCellEdit() const
{
    return m_curEditInfo != nullptr ? m_curEditInfo->m_activeArea : nullptr;
}

xlsBook* xlsSSController::getBook() const { return m_view != nullptr ? m_view->getBook() : nullptr; }

xlsBookViewInfo* xlsSSController::getBookViewInfo() const
{
    return m_view != nullptr && m_view->getBook() != nullptr ? m_view->getBookViewInfo() : nullptr;
}

xlsSheet* xlsSSController::getSheet() const { return m_view != nullptr ? m_view->getSheet() : nullptr; }

xlsSheetViewInfo* xlsSSController::getSheetViewInfo() const
{
    return m_view != nullptr && m_view->getSheet() != nullptr ? m_view->getSheetViewInfo() : nullptr;
}

xlsSelection* xlsSSController::getSelection() const
{
    xlsSheetViewInfo* info = getSheetViewInfo();
    return info != nullptr ? info->getSelection() : nullptr;
}

xlsSheetPainter* xlsSSController::painter() const { return m_view != nullptr ? m_view->getPainter() : nullptr; }

bool xlsSSController::isEditing() const { return m_curEditInfo != nullptr && m_curEditInfo->isEditing(); }

bool xlsSSController::isEditingMode() const { return m_curEditInfo != nullptr && m_curEditInfo->isEditingMode(); }

bool xlsSSController::isEditingFormula() const { return m_curEditInfo != nullptr && m_curEditInfo->isEditingFormula(); }

bool xlsSSController::isEditingChart() const { return m_curEditInfo != nullptr && m_curEditInfo->isEditingChart(); }

bool xlsSSController::canEatSelection() const { return m_curEditInfo != nullptr && m_curEditInfo->canEatSelection(); }

bool xlsSSController::isCreateMode(int mode) { return (mode >= 1 && mode <= 9) || mode == 101 || mode == 102; }

bool xlsSSController::isFormulaSheet() const
{
    return m_editInfo != nullptr && getSheet() != nullptr && getSheet()->getIndex() == m_editInfo->m_sheetIndex;
}

// ---- the selected sheets ----

std::vector<xlsSheet*> xlsSSController::getSelectedSheets() const
{
    std::vector<xlsSheet*> sheets;
    xlsBook* owner = getBook();
    for (int index : getSelectedSheetIndexes()) {
        if (xlsSheet* each = owner->getSheet(index)) {
            sheets.push_back(each);
        }
    }
    if (sheets.empty() && getSheet() != nullptr) {
        sheets.push_back(getSheet());
    }
    return sheets;
}

std::vector<int> xlsSSController::getSelectedSheetIndexes() const
{
    std::vector<int> indexes;
    xlsBook* owner = getBook();
    xlsBookViewInfo* info = getBookViewInfo();
    for (int i = 0; info != nullptr && i < owner->getSheetCount(); ++i) {
        if (info->isSheetSelected(i)) {
            indexes.push_back(i);
        }
    }
    return indexes;
}

int xlsSSController::getNrSelectedSheets() const { return static_cast<int>(getSelectedSheetIndexes().size()); }

bool xlsSSController::getSingleSheetSelection(int pair[2]) const
{
    const std::vector<int> indexes = getSelectedSheetIndexes();
    if (indexes.empty() || indexes.back() - indexes.front() + 1 != static_cast<int>(indexes.size())) {
        xlsLocal::showExceptionMessage(kSheetsNotOneRun);
        return false;
    }
    pair[0] = indexes.front();
    pair[1] = indexes.back();
    return true;
}

bool xlsSSController::isSelectedSheetProtected() const
{
    const std::vector<xlsSheet*> sheets = getSelectedSheets();
    return std::any_of(sheets.begin(), sheets.end(), [](const xlsSheet* each) { return each->isProtected(); });
}

bool xlsSSController::isCurCellLocked() const
{
    const xlsSelection* selection = getSelection();
    if (selection == nullptr) {
        return false;
    }
    const int row = selection->getActiveRow();
    const int col = selection->getActiveCol();
    for (xlsSheet* each : getSelectedSheets()) {
        if (!each->isProtected()) {
            continue;
        }
        const xlsCell* cell = each->getCell(row, col);
        const xlsSSFormat* format = cell != nullptr ? each->getBook()->getFormat(cell) : nullptr;
        if (format == nullptr) {
            format = each->getTmpFormat(row, col, 0);
        }
        if (format == nullptr || format->isLocked()) {
            return true;
        }
    }
    return false;
}

// ---- listeners ----

void xlsSSController::addControllerListener(xlsControllerListener* listener) { m_listeners.push_back(listener); }

void xlsSSController::removeControllerListener(xlsControllerListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void xlsSSController::notifyCancelEdit()
{
    // A copy: a listener may take itself off while it is told.
    const std::vector<xlsControllerListener*> listeners = m_listeners;
    for (xlsControllerListener* listener : listeners) {
        listener->cancelEdit();
    }
}

bool xlsSSController::notifyEndEdit(xlsCharBuffer* text)
{
    const std::vector<xlsControllerListener*> listeners = m_listeners;
    return std::any_of(listeners.begin(), listeners.end(),
                       [text](xlsControllerListener* listener) { return listener->endEdit(text) != 0; });
}

bool xlsSSController::notifyStartEdit(xlsCharBuffer* text)
{
    const std::vector<xlsControllerListener*> listeners = m_listeners;
    return std::any_of(listeners.begin(), listeners.end(),
                       [text](xlsControllerListener* listener) { return listener->startEdit(text) != 0; });
}

void xlsSSController::notifyObjectClicked(xlsGRObject* object)
{
    const std::vector<xlsControllerListener*> listeners = m_listeners;
    for (xlsControllerListener* listener : listeners) {
        listener->objectClicked(object);
    }
}

void xlsSSController::notifyObjectDoubleClicked(xlsGRObject* object)
{
    const std::vector<xlsControllerListener*> listeners = m_listeners;
    for (xlsControllerListener* listener : listeners) {
        listener->objectDoubleClicked(object);
    }
}

void xlsSSController::addMousetPopupMenuListener(xlsMouserListener* listener) { m_menuListeners.push_back(listener); }

void xlsSSController::fireMouserRBtnPressEvent(xlsMouser* mouser, const BString& menu, int32_t x, int32_t y)
{
    for (xlsMouserListener* listener : m_menuListeners) {
        listener->fireMouserRBtnPressEvent(mouser, BString(menu), x, y);
    }
}

bool xlsController::wantsUndoableEdit() const
{
    return std::any_of(m_undoListeners.begin(), m_undoListeners.end(),
                       [](xlsUndoableEditListener* listener) { return listener->wantsUndoableEdit(); });
}

void xlsController::fireUndoableEditEvent(xlsUndoableEdit* edit)
{
    for (xlsUndoableEditListener* listener : m_undoListeners) {
        listener->undoableEditHappened(edit);
    }
}

bool xlsController::holdsNewestEdit(const xlsUndoableEdit* edit) const
{
    return std::any_of(m_undoListeners.begin(), m_undoListeners.end(),
                       [edit](xlsUndoableEditListener* listener) { return listener->holdsNewestEdit(edit); });
}

void xlsController::dropNewestEdit()
{
    for (xlsUndoableEditListener* listener : m_undoListeners) {
        listener->dropNewestEdit();
    }
}

// ---- the pointer handler of each press ----

bool xlsSSController::PickFirstHit(std::initializer_list<xlsMouser*> mousers)
{
    for (xlsMouser* mouser : mousers) {
        if (mouser != nullptr && mouser->hit()) {
            m_curMouser = mouser;
            return true;
        }
    }
    return false;
}

void xlsSSController::pickMouser()
{
    m_curMouser = m_defaultMouser.get();
    auto* window = m_view != nullptr ? dynamic_cast<xlsWndAdapter*>(m_view->getAdapter()) : nullptr;
    xlsSheetViewInfo* info = getSheetViewInfo();
    xlsSheetPainter* cells = painter();
    if (window == nullptr || info == nullptr || cells == nullptr) {
        return;
    }
    const xlsViewBounds& client = m_view->getClientRect();
    const int32_t x = window->getMouseX();
    const int32_t y = window->getMouseY();
    const bool inWindow = x >= client.x && y >= client.y && x < client.x + client.width && y < client.y + client.height;
    if ((!m_view->isActive() && info->getShowSelections() != 1) || !inWindow) {
        return;
    }
    if (m_findActive || m_panningMouser->hit()) {
        m_curMouser = m_panningMouser.get();
        return;
    }
    if (!info->isAllowSelections()) {
        return;
    }
    if (!m_view->updateShowSelections()) {
        return;
    }
    if (getSheet()->isProtected() || isEditing()) {
        PickFirstHit({m_selectIconMouser.get(), m_fillMouser.get(), m_objMouser.get(), m_objClickerMouser.get(),
                      m_selectMouser.get()});
        return;
    }
    const bool resize = info->isAllowResize();
    PickFirstHit({resize ? m_colWidthMouser.get() : nullptr, resize ? m_rowHeightMouser.get() : nullptr,
                  m_selectIconMouser.get(), m_fillMouser.get(), m_objMouser.get(), m_moveMouser.get(),
                  m_selectMouser.get()});
}

bool xlsSSController::mouseDown(xlsComponent* component, int32_t, int32_t)
{
    if (!isEditing() && component != nullptr && component->instanceof () == xlsTextArea::kTextArea) {
        startEdit(false, false, false, BChar(), BString());
    }
    return true;
}

void xlsSSController::focusGained(xlsComponent* component)
{
    if (component == nullptr || component->instanceof () != xlsTextArea::kTextArea) {
        updateEditFocus();
    } else if (isEditing()) {
        setCurCellEdit(static_cast<xlsTextArea*>(component));
    } else if (m_view != nullptr && m_view->getAdapter() != nullptr) {
        if (auto* window = dynamic_cast<xlsWndAdapter*>(m_view->getAdapter())) {
            window->requestFocus();
        }
    }
}

void xlsSSController::OnFocusInputField()
{
    if (m_editInfo != nullptr && m_editInfo->m_inCellArea != nullptr) {
        m_editInfo->m_inCellArea->OnFocusInputField();
    }
}

bool xlsSSController::isAltDown() const { return xlsWndAdapter::isAltDown(); }

bool xlsSSController::isControlDown() const { return xlsWndAdapter::isControlDown(); }

bool xlsSSController::isShiftDown() const { return xlsWndAdapter::isShiftDown(); }

int xlsSSController::getMouseButton() const
{
    auto* window = m_view != nullptr ? dynamic_cast<xlsWndAdapter*>(m_view->getAdapter()) : nullptr;
    return window != nullptr ? window->getMouseButton() : 0;
}

void xlsSSController::checkInvertedObject(xlsWindowDC* dc)
{
    if (m_curMouser != nullptr) {
        m_curMouser->checkInverted(this, dc);
    }
}

void xlsSSController::copyRange(const xlsTRange& target, const xlsTRange& source, int mode)
{
    getAction()->copyRange(target, source, mode, false, mode);
}
