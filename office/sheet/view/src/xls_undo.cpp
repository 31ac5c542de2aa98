// The undo history: the edit protocol's base, the compound edit, the manager walking its
// list within its limit, and the window edit around one model-side edit.
#include "sheetview/xls_undo.h"

#include <algorithm>
#include <cstring>

#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_ss_undoable_edit.h"

bool xlsAbstractUndoableEdit::undo()
{
    const bool can = xlsAbstractUndoableEdit::canUndo();
    if (can) {
        m_done = false;
    }
    return can;
}

bool xlsAbstractUndoableEdit::redo()
{
    const bool can = xlsAbstractUndoableEdit::canRedo();
    if (can) {
        m_done = true;
    }
    return can;
}

xlsCompoundEdit::~xlsCompoundEdit()
{
    for (auto it = m_edits.rbegin(); it != m_edits.rend(); ++it) {
        delete *it;
    }
}

bool xlsCompoundEdit::addEdit(xlsSUndoableEdit* edit)
{
    if (!m_inProgress) {
        return false;
    }
    if (xlsSUndoableEdit* last = lastEdit()) {
        if (last->addEdit(edit)) {
            return true;
        }
        if (edit->replaceEdit(last)) {
            removeEdit(getEditCount() - 1);
        }
    }
    m_edits.push_back(edit);
    return true;
}

bool xlsCompoundEdit::undo()
{
    const bool done = xlsAbstractUndoableEdit::undo();
    for (auto it = m_edits.rbegin(); it != m_edits.rend(); ++it) {
        (*it)->undo();
    }
    return done;
}

bool xlsCompoundEdit::redo()
{
    const bool done = xlsAbstractUndoableEdit::redo();
    for (xlsSUndoableEdit* edit : m_edits) {
        edit->redo();
    }
    return done;
}

bool xlsCompoundEdit::isSignificant() const
{
    for (const xlsSUndoableEdit* edit : m_edits) {
        if (edit->isSignificant()) {
            return true;
        }
    }
    return false;
}

void xlsCompoundEdit::die()
{
    while (!m_edits.empty()) {
        delete m_edits.back();
        m_edits.pop_back();
    }
    xlsAbstractUndoableEdit::die();
}

xlsSUndoableEdit* xlsCompoundEdit::lastEdit() const { return m_edits.empty() ? nullptr : m_edits.back(); }

std::vector<xlsSUndoableEdit*> xlsCompoundEdit::releaseEditsFrom(int first)
{
    const auto from = m_edits.begin() + std::clamp(first, 0, getEditCount());
    std::vector<xlsSUndoableEdit*> released(from, m_edits.end());
    m_edits.erase(from, m_edits.end());
    return released;
}

void xlsCompoundEdit::appendEdits(const std::vector<xlsSUndoableEdit*>& edits)
{
    m_edits.insert(m_edits.end(), edits.begin(), edits.end());
}

void xlsCompoundEdit::removeEdit(int i)
{
    if (i < 0 || i >= getEditCount()) {
        return;
    }
    xlsSUndoableEdit* edit = m_edits[static_cast<size_t>(i)];
    m_edits.erase(m_edits.begin() + i);
    delete edit;
}

BString xlsCompoundEdit::getPresentationName() const
{
    const xlsSUndoableEdit* last = lastEdit();
    return last != nullptr ? last->getPresentationName() : BString();
}

BString xlsCompoundEdit::getUndoPresentationName() const
{
    const xlsSUndoableEdit* last = lastEdit();
    return last != nullptr ? last->getUndoPresentationName() : BString();
}

BString xlsCompoundEdit::getRedoPresentationName() const
{
    const xlsSUndoableEdit* last = lastEdit();
    return last != nullptr ? last->getRedoPresentationName() : BString();
}

// ---- the manager ----

xlsSUndoManager::~xlsSUndoManager() { dropSetAside(); }

void xlsSUndoManager::trimRedoable()
{
    dropSetAside();
    trimEdits(m_indexOfNextAdd, getEditCount() - 1);
}

void xlsSUndoManager::dropSetAside()
{
    for (auto it = m_setAside.rbegin(); it != m_setAside.rend(); ++it) {
        (*it)->die();
        delete *it;
    }
    m_setAside.clear();
}

bool xlsSUndoManager::addEdit(xlsSUndoableEdit* edit)
{
    dropSetAside();
    if (isInProgress()) {
        m_setAside = releaseEditsFrom(m_indexOfNextAdd);
    }
    const bool taken = xlsCompoundEdit::addEdit(edit);
    m_indexOfNextAdd = getEditCount();
    trimForLimit();
    return taken && isInProgress();
}

void xlsSUndoManager::takeBackNewest()
{
    if (getEditCount() > 0) {
        const int newest = getEditCount() - 1;
        trimEdits(newest, newest);
        m_changeCount = std::max(0, m_changeCount - 1);
    }
    m_indexOfNextAdd = getEditCount();
    appendEdits(m_setAside);
    m_setAside.clear();
}

xlsSUndoableEdit* xlsSUndoManager::editToBeUndone() const
{
    for (int i = m_indexOfNextAdd - 1; i >= 0; --i) {
        if (getEdit(i)->isSignificant()) {
            return getEdit(i);
        }
    }
    return nullptr;
}

xlsSUndoableEdit* xlsSUndoManager::editToBeRedone() const
{
    for (int i = m_indexOfNextAdd; i < getEditCount(); ++i) {
        if (getEdit(i)->isSignificant()) {
            return getEdit(i);
        }
    }
    return nullptr;
}

void xlsSUndoManager::undoTo(xlsSUndoableEdit* edit)
{
    bool reached = false;
    while (!reached && m_indexOfNextAdd > 0) {
        xlsSUndoableEdit* next = getEdit(--m_indexOfNextAdd);
        next->undo();
        reached = next == edit;
    }
}

void xlsSUndoManager::redoTo(xlsSUndoableEdit* edit)
{
    bool reached = false;
    while (!reached && m_indexOfNextAdd < getEditCount()) {
        xlsSUndoableEdit* next = getEdit(m_indexOfNextAdd++);
        next->redo();
        reached = next == edit;
    }
}

bool xlsSUndoManager::undo()
{
    dropSetAside();
    bool done = false;
    if (isInProgress()) {
        xlsSUndoableEdit* edit = editToBeUndone();
        if (edit == nullptr) {
            return false;
        }
        undoTo(edit);
        done = true;
    } else {
        done = xlsCompoundEdit::undo();
    }
    if (m_changeCount > 0) {
        --m_changeCount;
    }
    return done;
}

bool xlsSUndoManager::redo()
{
    dropSetAside();
    bool done = false;
    if (isInProgress()) {
        xlsSUndoableEdit* edit = editToBeRedone();
        if (edit == nullptr) {
            return false;
        }
        redoTo(edit);
        done = true;
    } else {
        done = xlsCompoundEdit::redo();
    }
    ++m_changeCount;
    return done;
}

bool xlsSUndoManager::canUndo() const
{
    if (isInProgress()) {
        const xlsSUndoableEdit* edit = editToBeUndone();
        return edit != nullptr && edit->canUndo();
    }
    return xlsCompoundEdit::canUndo();
}

bool xlsSUndoManager::canRedo() const
{
    if (isInProgress()) {
        const xlsSUndoableEdit* edit = editToBeRedone();
        return edit != nullptr && edit->canRedo();
    }
    return xlsCompoundEdit::canRedo();
}

bool xlsSUndoManager::undoOrRedo() { return m_indexOfNextAdd == getEditCount() ? undo() : redo(); }

bool xlsSUndoManager::canUndoOrRedo() const { return m_indexOfNextAdd == getEditCount() ? canUndo() : canRedo(); }

BString xlsSUndoManager::getUndoOrRedoPresentationName() const
{
    return m_indexOfNextAdd == getEditCount() ? getUndoPresentationName() : getRedoPresentationName();
}

bool xlsSUndoManager::undoex()
{
    const bool done = undo();
    trimRedoable();
    return done;
}

void xlsSUndoManager::end()
{
    xlsCompoundEdit::end();
    trimRedoable();
}

void xlsSUndoManager::trimEdits(int first, int last)
{
    if (last < first) {
        return;
    }
    for (int i = last; i >= first; --i) {
        getEdit(i)->die();
        removeEdit(i);
    }
    if (last < m_indexOfNextAdd) {
        m_indexOfNextAdd -= last - first + 1;
    } else if (m_indexOfNextAdd >= first) {
        m_indexOfNextAdd = first;
    }
}

void xlsSUndoManager::trimForLimit()
{
    const int n = getEditCount();
    if (m_limit <= 0 || n <= m_limit) {
        return;
    }
    int keepFrom = m_indexOfNextAdd - (m_limit + 1) / 2;
    int keepTo = m_indexOfNextAdd + m_limit / 2 - 1;
    if (keepFrom < 0) {
        keepTo -= keepFrom;
        keepFrom = 0;
    }
    if (keepTo >= n) {
        const int down = keepTo - (n - 1);
        keepTo -= down;
        keepFrom -= down;
    }
    trimEdits(keepTo + 1, n - 1);
    trimEdits(0, keepFrom - 1);
}

void xlsSUndoManager::setLimit(int limit)
{
    m_limit = limit;
    trimForLimit();
}

void xlsSUndoManager::discardAllEdits()
{
    dropSetAside();
    while (getEditCount() > 0) {
        removeEdit(getEditCount() - 1);
    }
    m_indexOfNextAdd = 0;
}

void xlsSUndoManager::reArrangeEdits(xlsSheet* sheet)
{
    const int deleted = sheet != nullptr ? sheet->getIndex() : -1;
    if (deleted < 0) {
        return;
    }
    dropSetAside();
    for (int i = getEditCount() - 1; i >= 0; --i) {
        auto* window = getEdit(i);
        if (std::strcmp(window->className(), "xlsWndUndoableEdit") != 0) {
            continue;
        }
        auto* snapshot = dynamic_cast<xlsSSUndoableEdit*>(static_cast<xlsWndUndoableEdit*>(window)->getEdit());
        if (snapshot == nullptr || !snapshot->dropSheet(deleted)) {
            continue;
        }
        window->die();
        removeEdit(i);
        if (i < m_indexOfNextAdd) {
            --m_indexOfNextAdd;
            if (m_changeCount > 0) {
                --m_changeCount;
            }
        }
    }
}

// ---- the window edit ----

xlsWndUndoableEdit::~xlsWndUndoableEdit() { delete m_edit; }

bool xlsWndUndoableEdit::undo()
{
    if (m_edit != nullptr) {
        m_edit->undo();
    }
    return xlsAbstractUndoableEdit::undo();
}

bool xlsWndUndoableEdit::redo()
{
    if (m_edit != nullptr) {
        m_edit->redo();
    }
    return xlsAbstractUndoableEdit::redo();
}

void xlsWndUndoableEdit::die()
{
    if (m_edit != nullptr) {
        m_edit->die();
        delete m_edit;
        m_edit = nullptr;
    }
    xlsAbstractUndoableEdit::die();
}

BString xlsWndUndoableEdit::getPresentationName() const
{
    return m_edit != nullptr ? m_edit->getPresentationName() : BString();
}

bool xlsUndoableEditListener::holdsNewestEdit(const xlsUndoableEdit* edit)
{
    const xlsSUndoManager* manager = getUndoManager();
    const int count = manager != nullptr ? manager->getEditCount() : 0;
    const auto* newest = count > 0 ? dynamic_cast<const xlsWndUndoableEdit*>(manager->getEdit(count - 1)) : nullptr;
    return newest != nullptr && newest->getEdit() == edit;
}

void xlsUndoableEditListener::dropNewestEdit()
{
    xlsSUndoManager* manager = getUndoManager();
    if (manager != nullptr && manager->getEditCount() > 0) {
        const int last = manager->getEditCount() - 1;
        manager->trimEdits(last, last);
    }
}
