// The undo engine's continue flag set for one edit and given back on every way out, an
// engine error unwinding through the edit included.
#pragma once

#include "wordproc/fennik_doc.h"
#include "wordproc/undo_engine.h"

class UndoGroup {
public:
    explicit UndoGroup(FennikDoc* doc) : engine(doc != nullptr ? &doc->undoEngine : nullptr)
    {
        previous = engine != nullptr ? engine->setContinueFlag(1) : 0;
    }
    UndoGroup(const UndoGroup&) = delete;
    UndoGroup& operator=(const UndoGroup&) = delete;
    ~UndoGroup()
    {
        if (engine != nullptr) {
            engine->setContinueFlag(previous);
        }
    }

private:
    CUndoEngine* engine;
    int previous;
};
