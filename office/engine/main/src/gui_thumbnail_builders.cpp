// The page map (requests 42 and 43) and the page thumbnails (request 54).
#include <algorithm>
#include <cstdint>

#include "builder_support.h"
#include "engine/action_helper.h"
#include "engine/results.h"
#include "rt/engine_hooks.h"

using namespace engine_builders;

namespace {

constexpr int kEngineTimer = 0;

int StartTimerInstead(FennikResultCallback callback)
{
    Send_Fennik_TimerRequest(1, kEngineTimer, callback, 0);
    return kGuiNothingQueued;
}

int QueuePageRequest(const FennikRequest* request, FennikResultCallback callback, int32_t page)
{
    auto event = MakeEvent<FennikPageRequestEvent>(kEventPageRequest, request, callback);
    event.page = page;
    return Queue(event);
}

int QueueRedrawEvent(const FennikRequest* request, FennikResultCallback callback)
{
    return Queue(MakeEvent<FennikBareEvent>(kEventRedraw, request, callback));
}

// Mode 3 left for a page: the thumbnails go and that page is shown.
int LeaveThumbnails(const FennikRequest* request, FennikResultCallback callback, FennikThumbnailState& state,
                    int32_t page)
{
    g_FennikThreadAtom.thumbnailMode = 0;
    state.page = 0;
    if (page == Tqcontext.config.currentPage) {
        return QueueRedrawEvent(request, callback);
    }
    FennikWordsRequest move{};
    move.requestCode = 11;
    move.words[0] = page;
    return setGUISetPageEvent(reinterpret_cast<const FennikRequest*>(&move), callback);
}

}  // namespace

bool PageMapQueues(const FennikRequest* request)
{
    return As<FennikWordsRequest>(request).words[0] != 0 && gActionHelper.currentAction == 0;
}

extern "C" {

int setGUISetThunmnailEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (int ready = ViewerReady(true); ready != kGuiHandled) {
        return ready;
    }
    const auto& words = As<FennikWordsRequest>(request).words;
    const bool on = PageMapQueues(request);
    auto event = MakeEvent<FennikPageMapEvent>(kEventPageMap, request, callback);
    event.on = on ? 1 : 0;
    event.value20 = static_cast<uint8_t>(words[4]);
    event.position = static_cast<uint16_t>(words[1]);
    event.draw = static_cast<uint16_t>(words[2]);
    event.view = static_cast<uint16_t>(words[3]);
    event.leftRightMargin = static_cast<uint16_t>(words[5]);
    event.topBottomMargin = static_cast<uint16_t>(words[6]);
    event.fixedZoom = words[7] == 1 ? 1 : 0;
    if (on) {
        return Queue(event);
    }
    if (gFennikBuilderHooks.applyPageMap != nullptr) {
        gFennikBuilderHooks.applyPageMap(&event);
    }
    return kGuiHandled;
}

int setGUIPageThumbnailValue(const FennikRequest* request, FennikResultCallback callback)
{
    FennikThumbnailState* state =
        CallEngineHook(gFennikBuilderHooks.thumbnailState, static_cast<FennikThumbnailState*>(nullptr));
    if (IsViewerIdleMode() == 0 || state == nullptr || state->featureOn == 0) {
        return kGuiBusy;
    }
    const auto& thumbnails = As<FennikThumbnailRequest>(request);
    const int32_t mode = thumbnails.mode;
    if (g_FennikThreadAtom.thumbnailMode == 3 && mode == 0 && thumbnails.page != 0) {
        return LeaveThumbnails(request, callback, *state, thumbnails.page);
    }
    // The status word holds 16 bits: a mode beyond them would arrive as one of the real modes.
    if (mode < 0 || mode > UINT16_MAX) {
        return kGuiNothingQueued;
    }
    if (mode == 5 && thumbnails.text != nullptr &&
        strnlen(thumbnails.text, kThumbnailTextLength) >= kThumbnailTextLength) {
        return kGuiNothingQueued;
    }
    g_FennikThreadAtom.thumbnailMode = static_cast<uint16_t>(mode);
    const int32_t count = std::min(thumbnails.count, state->maximum);
    switch (mode) {
        case 0: state->page = 0; return QueueRedrawEvent(request, callback);
        case 2: state->count = count; return Queue(MakeEvent<FennikBareEvent>(kEventPageThumbnails, request, callback));
        case 1:
        case 3:
        case 4:
        case 5:
            state->started = 1;
            state->count = count;
            state->value12 = thumbnails.value12;
            state->value16 = thumbnails.value16;
            break;
        default: return StartTimerInstead(callback);
    }
    if (mode == 3) {
        state->page = Tqcontext.config.currentPage;
        return QueuePageRequest(request, callback, state->page);
    }
    if (mode == 5) {
        state->page = thumbnails.page;
        state->targetPage = thumbnails.page;
        gActionHelper.Clear();
        state->value24 = thumbnails.value24;
        if (thumbnails.text != nullptr && thumbnails.text[0] != '\0') {
            CopyText(state->text, thumbnails.text);
        }
        return QueuePageRequest(request, callback, thumbnails.page);
    }
    if (mode == 4 && thumbnails.page != 0) {
        state->page = thumbnails.page;
        state->value24 = thumbnails.value24;
    }
    return StartTimerInstead(callback);
}

}  // extern "C"
