#pragma once

#include "engine/gostra_log.h"
#include "protocol/gostra_protocol_types.h"
#include "kwd/result.h"

// The screens' one way of saying a step failed: the platform's text of the result, or
// "null" for an object that is missing; the result is handed back for returning.
inline result GostraViewFailed(result r)
{
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

inline result GostraViewMissing()
{
    GostraLog("[GostraView] Failed: null");
    return E_FAILURE;
}
