// The engine status words both page faces set.
#pragma once

#include <cstdint>

#include "rt/engine_context.h"

constexpr int32_t kFaceProgressTotal = 100;

// The success epilogue of a page call: an error word other than 1 (none) or 32 becomes 16.
inline int FacePageDelivered()
{
    int32_t& error = g_FennikThreadAtom.errorCode;
    if (error != 1 && error != 32) {
        error = 16;
    }
    return 1;
}
