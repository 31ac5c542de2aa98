// Who keeps the edits a controller records (the frame with its history): told of each edit,
// which it then owns, and asked first whether it keeps edits at all.
#pragma once

class xlsUndoableEdit;
class xlsUndoManager;

class xlsUndoableEditListener {
public:
    virtual ~xlsUndoableEditListener() = default;
    virtual bool wantsUndoableEdit() { return false; }
    virtual void undoableEditHappened(xlsUndoableEdit*) {}
    virtual xlsUndoManager* getUndoManager() { return nullptr; }
};
