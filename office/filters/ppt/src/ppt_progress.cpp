#include "ppt/ppt_progress.h"

#include <algorithm>

#include "rt/engine_context.h"
#include "rt/thread_manager.h"

namespace ppt {

void CountOneStep()
{
    FennikThreadAtom& status = g_FennikThreadAtom;
    ++status.progressTotal;
    status.progressDone = std::min(status.progressTotal, status.progressDone + 1);
    FennikThreadYield(Tqcontext);
}

void AdvanceOneStep()
{
    FennikThreadAtom& status = g_FennikThreadAtom;
    status.progressDone = std::min(status.progressTotal, status.progressDone + 1);
    FennikThreadYield(Tqcontext);
}

void StepToPercent(int32_t percent)
{
    FennikThreadAtom& status = g_FennikThreadAtom;
    if (status.progressDone == 0 || status.progressTotal == 0) {
        return;
    }
    const double done = static_cast<double>(status.progressDone) / status.progressTotal * 100.0;
    if (static_cast<int32_t>(done) >= percent) {
        return;
    }
    const auto step = static_cast<int32_t>(static_cast<double>(status.progressTotal) * percent / 100.0);
    status.progressDone = std::min(status.progressTotal, status.progressDone + step);
}

}  // namespace ppt
