// What the heap's and the files' seams arm and count, in the record this copy of the back end
// uses (see porting::FollowSeamState).
#pragma once

#include "common/refusal_countdown.h"
#include "porting/host_seams.h"

namespace porting {

struct SeamState {
    common::RefusalCountdown heapRefusal;
    long heapBlocks = 0;
    common::RefusalCountdown fileFailures[static_cast<int>(FileCall::Rename) + 1];
    long openFiles = 0;
};

SeamState& Seams();

}  // namespace porting
