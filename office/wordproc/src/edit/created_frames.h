// A frame being created is the creation's until the creation is done: when its steps give
// up, or an engine error unwinds them, the frame is taken out of the document again (and,
// when the creation made it, deleted) before the error goes on to the enclosing frame.
#pragma once

#include "frame_take_out.h"
#include "rt/engine_context.h"
#include "rt/try_frame.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/frame.h"

enum class OnGivingUp { kDelete, kHandBack };

// The steps' result: non-zero keeps the frame where they put it.
template <class Steps>
int KeepCreatedFrameIf(CCmdEngine* engine, CFrame* frame, OnGivingUp giveUp, Steps&& steps)
{
    auto drop = [&] {
        TakeFrameOut(engine, frame);
        if (giveUp == OnGivingUp::kDelete) {
            delete frame;
        }
    };
    int kept = 0;
    try {
        FennikPMTTry(
            Tqcontext, [&] { kept = steps(); },
            [&](FennikPMTTryHelper& tried) {
                drop();
                ReThrowTqThreadError(Tqcontext, tried.errorType);
            });
    } catch (const FennikEscape&) {
        // The engine's stop passes the try frame by: the frame goes all the same.
        drop();
        throw;
    }
    if (kept == 0) {
        drop();
    }
    return kept;
}
