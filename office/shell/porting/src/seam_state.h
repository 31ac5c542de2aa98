// What the heap's and the files' seams arm and count and the back ends in use, in the record this copy of the back end
// uses (see porting::FollowSeamState).
#pragma once

#include "common/refusal_countdown.h"
#include "porting/host_seams.h"

namespace porting {

struct SeamState {
    common::RefusalCountdown heapRefusal;
    long heapBlocks = 0;
    common::RefusalCountdown fileFailures[static_cast<int>(FileCall::Tell) + 1];
    long openFiles = 0;
    // Null: this copy's host files and converters. In the record, so that a component library
    // that follows the app's calls the back ends the app installed, on the app's objects.
    const FileBackEnd* files = nullptr;
    const CodePageBackEnd* codePages = nullptr;
};

SeamState& Seams();

}  // namespace porting
