// The preview mode: one document rendered into a page image without the viewer running; the
// engine starts for it and stops again afterwards.
#pragma once

#include <cstdint>

#include "rt/engine_context.h"
#include "rt/event_queue.h"

// The preview request. The page image comes at twice its size.
struct FennikPreviewRequest {
    int32_t width;
    int32_t height;
    char path[kEnginePathLength];  // separators adjusted in place
    uint8_t option;                // kept in the context's preview option byte
};

// The largest preview side asked for: its doubled screen stays a screen the engine draws.
constexpr int32_t kLargestPreviewSide = 4096;

extern "C" {

// Starts a preview; does nothing while one is active or for a size no screen can have.
void TqSetPreviewEvent(FennikPreviewRequest* request, FennikResultCallback callback);
// 1 the engine started for the preview, 0 not.
int B_PreviewInit(const FennikPreviewRequest* request, FennikResultCallback callback);
int TqPreviewTimerCB(FennikResultCallback callback);
// Ends an active preview (its finalize result); `value` when none is active.
int TqExitPreview(int value);

}  // extern "C"
