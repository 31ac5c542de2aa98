// The frame's undo history: the records the controller and the frame's commands make, kept
// within the limit, walked back and forth, and dropped before what they point at goes.
#include <algorithm>
#include <memory>

#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_undoable_edit.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_undo.h"
#include "sheetview/xls_wnd_adapter.h"

void xlsFrame::setUndoLimit(int n)
{
    const int limit = std::clamp(n, 0, kMaxUndoLimit);
    if (limit == 0) {
        DiscardUndoHistory();
        m_undoManager.reset();
        return;
    }
    if (m_undoManager == nullptr) {
        m_undoManager = std::make_unique<xlsWndUndoManager>();
    }
    m_undoManager->setLimit(limit);
}

int xlsFrame::getUndoLimit() const { return m_undoManager != nullptr ? m_undoManager->getLimit() : 0; }

int xlsFrame::isModified() const { return m_undoManager != nullptr && m_undoManager->getChangeCount() > 0 ? 1 : 0; }

void xlsFrame::undoableEditHappened(xlsUndoableEdit* edit)
{
    ++m_changeGeneration;  // a cell edit of the controller's reaches the painter's page record
    if (m_undoManager == nullptr) {
        delete edit;
        return;
    }
    m_undoManager->addEdit(new xlsWndUndoableEdit(edit));
    m_undoManager->setChangeCount(m_undoManager->getChangeCount() + 1);
}

xlsSSUndoableEdit* xlsFrame::fireUndoableEdit(int type) { return fireUndoableEdit(type, BString()); }

xlsSSUndoableEdit* xlsFrame::fireUndoableEdit(int type, const BString& name)
{
    if (!wantsUndoableEdit() || CurrentView() == nullptr || m_sheetController == nullptr) {
        return nullptr;
    }
    return beginRecord(type, name) == Record::kKept ? m_sheetController->newestRecord() : nullptr;
}

xlsFrame::Record xlsFrame::beginRecord(int type, const BString& name)
{
    if (CurrentView() == nullptr || m_sheetController == nullptr) {
        return Record::kNone;
    }
    return m_sheetController->beginRecord(nullptr, nullptr, type, name);
}

void xlsFrame::dropNewestEdit() { DropNewestEdit(); }

int xlsFrame::undo(char extended)
{
    if (m_undoManager == nullptr || !m_undoManager->canUndo()) {
        return 0;
    }
    if (extended != 0) {
        m_undoManager->undoex();
    } else {
        m_undoManager->undo();
    }
    AfterUndoStep();
    return 1;
}

int xlsFrame::redo()
{
    if (m_undoManager == nullptr || !m_undoManager->canRedo()) {
        return 0;
    }
    m_undoManager->redo();
    AfterUndoStep();
    return 1;
}

void xlsFrame::AfterUndoStep()
{
    OnEndEdit(nullptr, true, true);
    if (book() != nullptr) {
        book()->checkRecalc();
    }
    MarkViewForRepaint();
    if (m_view != nullptr) {
        m_view->updateGUI();
    }
    if (m_panel != nullptr) {
        m_panel->getAdapter()->setRepaint(true);
    }
}

void xlsFrame::DiscardUndoHistory()
{
    if (m_undoManager != nullptr) {
        m_undoManager->discardAllEdits();
    }
    if (book() != nullptr) {
        book()->removeUndoFormulaContainer(nullptr);
    }
}
