#include "rt/yield_schedule.h"

#include <algorithm>

#include "rt/engine_context.h"
#include "rt/thread_manager.h"

bool YieldSchedule::step()
{
    if (++count_ < next_) {
        return false;
    }
    interval_ = std::min(interval_ * 2, cap_);
    next_ = count_ + interval_;
    FennikThreadAtom& atom = g_FennikThreadAtom;
    atom.progressTotal += 1;
    atom.progressDone = std::min(atom.progressDone + 1, atom.progressTotal);
    FennikThreadYield(Tqcontext);
    return true;
}
