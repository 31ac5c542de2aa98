// What the undo records share: a record's place from a line and index, and the document
// of a command engine.
#pragma once

#include "wordproc/char_pos.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/line.h"

inline int PositionOf(FennikDoc* doc, CLine* line, int index, CCharPos& position)
{
    return line != nullptr ? position.setCharPos(doc, line->getFrame(), line, index) : 0;
}

inline FennikDoc* DocumentOf(const CCmdEngine* engine) { return engine != nullptr ? engine->document : nullptr; }
