// The engine's progress counter advanced by one step, and a turn for its other fibers:
// what the compound-file reader and writer do between their long steps.
#pragma once

#include <algorithm>

#include "rt/engine_context.h"
#include "rt/thread_manager.h"

inline void OleProgressStep(int step = 1)
{
    FennikThreadAtom& status = g_FennikThreadAtom;
    status.progressDone = std::min(status.progressTotal, status.progressDone + step);
    FennikThreadYield(Tqcontext);
}
