// The sheet editor's undo history: the small edit protocol (undo, redo, die, absorb or
// replace the next edit, significance, names), the compound edit, the manager that walks its
// list with a limit, and the window edit that wraps one model-side edit.
#pragma once

#include <vector>

#include "ebase/bstring.h"

class xlsSheet;

class xlsSUndoableEdit {
public:
    virtual ~xlsSUndoableEdit() = default;
    virtual bool undo() = 0;
    virtual bool canUndo() const = 0;
    virtual bool redo() = 0;
    virtual bool canRedo() const = 0;
    virtual void die() = 0;
    // Whether this edit took the next one into itself.
    virtual bool addEdit(xlsSUndoableEdit* edit) = 0;
    // Whether this edit stands for the one before it, which then goes.
    virtual bool replaceEdit(xlsSUndoableEdit* edit) = 0;
    virtual bool isSignificant() const = 0;
    virtual BString getPresentationName() const = 0;
    virtual BString getUndoPresentationName() const = 0;
    virtual BString getRedoPresentationName() const = 0;
    virtual const char* className() const { return "xlsSUndoableEdit"; }
};

class xlsAbstractUndoableEdit : public xlsSUndoableEdit {
public:
    bool undo() override;
    bool canUndo() const override { return m_alive && m_done; }
    bool redo() override;
    bool canRedo() const override { return m_alive && !m_done; }
    void die() override { m_alive = false; }
    bool addEdit(xlsSUndoableEdit*) override { return false; }
    bool replaceEdit(xlsSUndoableEdit*) override { return false; }
    bool isSignificant() const override { return true; }
    BString getPresentationName() const override { return BString(); }
    BString getUndoPresentationName() const override { return BString(); }
    BString getRedoPresentationName() const override { return BString(); }
    virtual BString toString() const { return BString(); }
    const char* className() const override { return "xlsAbstractUndoableEdit"; }

private:
    bool m_done = true;
    bool m_alive = true;
};

// Owns the edits it holds.
class xlsCompoundEdit : public xlsAbstractUndoableEdit {
public:
    xlsCompoundEdit() = default;
    xlsCompoundEdit(const xlsCompoundEdit&) = delete;
    xlsCompoundEdit& operator=(const xlsCompoundEdit&) = delete;
    ~xlsCompoundEdit() override;

    bool addEdit(xlsSUndoableEdit* edit) override;
    virtual void end() { m_inProgress = false; }
    bool isInProgress() const { return m_inProgress; }
    bool canUndo() const override { return !m_inProgress && xlsAbstractUndoableEdit::canUndo(); }
    bool canRedo() const override { return !m_inProgress && xlsAbstractUndoableEdit::canRedo(); }
    bool undo() override;
    bool redo() override;
    bool isSignificant() const override;
    void die() override;
    xlsSUndoableEdit* lastEdit() const;
    // Takes edit i out of the list (the later ones move up) and deletes it.
    void removeEdit(int i);
    int getEditCount() const { return static_cast<int>(m_edits.size()); }
    xlsSUndoableEdit* getEdit(int i) const { return m_edits[i]; }
    BString getPresentationName() const override;
    BString getUndoPresentationName() const override;
    BString getRedoPresentationName() const override;
    BString toString() const override { return BString("xlsCompoundEdit"); }

protected:
    // Edits first to the end leave the list alive, in order, for the caller to own.
    std::vector<xlsSUndoableEdit*> releaseEditsFrom(int first);
    void appendEdits(const std::vector<xlsSUndoableEdit*>& edits);

private:
    bool m_inProgress = true;
    std::vector<xlsSUndoableEdit*> m_edits;
};

class xlsSUndoManager : public xlsCompoundEdit {
public:
    static constexpr int kDefaultLimit = 100;

    xlsSUndoManager() = default;
    xlsSUndoManager(const xlsSUndoManager&) = delete;
    xlsSUndoManager& operator=(const xlsSUndoManager&) = delete;
    ~xlsSUndoManager() override;

    // The steps to redo a new edit would end are set aside, not dropped, until the edit is kept
    // (the next move of the history) or taken back.
    bool addEdit(xlsSUndoableEdit* edit) override;
    // The newest edit goes, uncounted, and the steps to redo it set aside come back: a command
    // refused, or one that changed nothing, leaves the history as it found it.
    void takeBackNewest();
    bool undo() override;
    bool redo() override;
    bool canUndo() const override;
    bool canRedo() const override;
    bool undoOrRedo();
    bool canUndoOrRedo() const;
    BString getUndoOrRedoPresentationName() const;
    // Undo, and the undone step can no longer be redone.
    bool undoex();
    void end() override;
    // Edits first to last die and go, the index of next add following.
    void trimEdits(int first, int last);
    void trimForLimit();
    void setLimit(int limit);
    int getLimit() const { return m_limit; }
    void discardAllEdits();
    // A deleted sheet's saved copies dropped, and the later sheets' numbers lowered.
    void reArrangeEdits(xlsSheet* sheet);
    int getIndexOfNextAdd() const { return m_indexOfNextAdd; }
    // Above 0 the book counts as modified.
    int getChangeCount() const { return m_changeCount; }
    void setChangeCount(int count) { m_changeCount = count; }
    BString getUndoPresentationName() const override { return BString(); }
    BString getRedoPresentationName() const override { return BString(); }
    BString toString() const override { return BString("xlsSUndoManager"); }

private:
    // The last significant edit before the index of next add, or the first from it on.
    xlsSUndoableEdit* editToBeUndone() const;
    xlsSUndoableEdit* editToBeRedone() const;
    void undoTo(xlsSUndoableEdit* edit);
    void redoTo(xlsSUndoableEdit* edit);
    // The edits from the index of next add to the end, which can no longer be redone.
    void trimRedoable();
    // The newest edit is kept: what it set aside can never be redone.
    void dropSetAside();

    // The steps to redo the newest edit ended, oldest first, owned here until dropped or back.
    std::vector<xlsSUndoableEdit*> m_setAside;
    int m_indexOfNextAdd = 0;
    int m_limit = kDefaultLimit;
    int m_changeCount = 0;
};

class xlsWndUndoManager : public xlsSUndoManager {
public:
    BString getUndoPresentationName() const override { return BString(); }
    BString getRedoPresentationName() const override { return BString(); }
};

// The model-side edit: every operation empty here.
class xlsUndoableEdit {
public:
    virtual ~xlsUndoableEdit() = default;
    virtual void die() {}
    virtual void redo() {}
    virtual void undo() {}
    virtual BString getPresentationName() const { return BString(); }
    virtual const char* className() const { return "xlsUndoableEdit"; }
};

// One step of the history: owns the model-side edit it wraps.
class xlsWndUndoableEdit : public xlsAbstractUndoableEdit {
public:
    explicit xlsWndUndoableEdit(xlsUndoableEdit* edit) : m_edit(edit) {}
    xlsWndUndoableEdit(const xlsWndUndoableEdit&) = delete;
    xlsWndUndoableEdit& operator=(const xlsWndUndoableEdit&) = delete;
    ~xlsWndUndoableEdit() override;
    bool undo() override;
    bool redo() override;
    void die() override;
    BString getPresentationName() const override;
    const char* className() const override { return "xlsWndUndoableEdit"; }
    xlsUndoableEdit* getEdit() const { return m_edit; }

private:
    xlsUndoableEdit* m_edit;
};

// Who keeps the edits the controller records: the frame, with its undo history.
class xlsUndoableEditListener {
public:
    virtual ~xlsUndoableEditListener() = default;
    virtual bool wantsUndoableEdit() { return false; }
    virtual void undoableEditHappened(xlsUndoableEdit* /*edit*/) {}
    // Whether the history kept the edit just handed to it as its newest step (its room is the
    // heap's too); that step taken out again, for an edit that changed nothing.
    // Both read the undo manager's newest step.
    virtual bool holdsNewestEdit(const xlsUndoableEdit* edit);
    virtual void dropNewestEdit();
    virtual xlsSUndoManager* getUndoManager() { return nullptr; }
};
