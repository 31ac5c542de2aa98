// The undo engine's continue flag set for as long as the bracket stands, then given back:
// the records an edit makes meanwhile join one step. A null engine (no recording) brackets
// nothing.
#pragma once

#include "wordproc/undo_engine.h"

class ContinueBracket {
public:
    explicit ContinueBracket(CUndoEngine* undo) : undo_(undo), kept_(undo != nullptr ? undo->setContinueFlag(1) : 0) {}
    ~ContinueBracket()
    {
        if (undo_ != nullptr) {
            undo_->setContinueFlag(kept_);
        }
    }
    ContinueBracket(const ContinueBracket&) = delete;
    ContinueBracket& operator=(const ContinueBracket&) = delete;

private:
    CUndoEngine* undo_;
    int kept_;
};
