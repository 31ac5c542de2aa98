#include "engine/preview_mode.h"

#include <algorithm>
#include <cstring>

#include "common/porting.h"
#include "engine/event_loop.h"
#include "engine/gui_event_builders.h"
#include "engine/lifecycle.h"
#include "engine/results.h"
#include "rt/thread_manager.h"

namespace {

constexpr int kPreviewBitsPerPixel = 16;
constexpr uint16_t kPreviewResolution = 200;
constexpr uint8_t kUiTimerId = 0;
constexpr int kPreviewSliceMs = 20;

bool SizeAccepted(const FennikPreviewRequest& request)
{
    return request.width > 0 && request.height > 0 && request.width <= kLargestPreviewSide &&
           request.height <= kLargestPreviewSide;
}

// The pending failure the preview ended on, cleared: the fatal error first.
void ClearPendingEnd()
{
    if (Tqcontext.fatalErrorPending != 0) {
        Tqcontext.fatalErrorPending = 0;
    } else {
        Tqcontext.openFailurePending = 0;
    }
}

void StartConsumer(FennikResultCallback callback)
{
    FennikThread* consumer = g_pGeneralThread.get();
    if (consumer != nullptr && !consumer->impl->IsOn(&Tqcontext.container.manager.finishedList)) {
        return;
    }
    Send_Fennik_TimerRequest(1, kUiTimerId, callback, 0);
    if (FennikThread* made = MakeThread<CInterfaceProc>(Tqcontext, g_pGeneralThread)) {
        Tqcontext.container.manager.RunThread(made);
    }
}

}  // namespace

extern "C" {

int B_PreviewInit(const FennikPreviewRequest* request, FennikResultCallback)
{
    FennikInitRequest start{};
    start.bitsPerPixel = kPreviewBitsPerPixel;
    start.screenWidth = request->width * 2;
    start.screenHeight = request->height * 2;
    start.resolution = kPreviewResolution;
    // A preview starts in little memory too: it is counted as at least the engine's least.
    const int memory = std::max(BGetAvailableMemSize(), kMinimumEngineMemory);
    const uint8_t option = Tqcontext.previewOption;
    // The start reports to nobody: the preview sends the page image and the open result only.
    if (B_InitWithBudget(&start, memory, nullptr) != 1) {
        return 0;
    }
    Tqcontext.previewActive = 1;
    Tqcontext.previewOption = option;
    g_FennikThreadAtom.settings.percentage = 0;
    return 1;
}

void TqSetPreviewEvent(FennikPreviewRequest* request, FennikResultCallback callback)
{
    if (request == nullptr) {
        return;
    }
    for (char& c : request->path) {
        if (c == '\\') {
            c = '/';
        }
    }
    request->path[kEnginePathLength - 1] = '\0';
    if (Tqcontext.previewActive != 0 || !SizeAccepted(*request)) {
        return;
    }
    Tqcontext.previewActive = 1;
    Tqcontext.previewOption = request->option;
    if (B_PreviewInit(request, callback) == 0) {
        Tqcontext.previewActive = 0;
        Send_Fennik_Finalize(callback);
        return;
    }
    TqFlushEvent();
    CleanupThread(Tqcontext);
    FennikOpenEvent open{};
    open.header = {kEventOpen, sizeof open, kRequestOpen, 0, callback};
    std::memcpy(open.path, request->path, sizeof open.path);
    if (TqSetEvent(&open.header) != 1) {
        return;
    }
    std::memcpy(Tqcontext.previewPath, request->path, sizeof Tqcontext.previewPath);
    StartConsumer(callback);
}

int TqPreviewTimerCB(FennikResultCallback callback)
{
    if (Tqcontext.previewActive == 0) {
        Send_Fennik_TimerRequest(0, kUiTimerId, callback, 0);
        return 0;
    }
    if (Tqcontext.container.manager.threadsEnabled != 0 && EngineFiberReady() && Tqcontext.fatalErrorPending == 0 &&
        Tqcontext.openFailurePending == 0) {
        B_OnTimeoutForThread(kPreviewSliceMs);
        return 1;
    }
    Send_Fennik_TimerRequest(0, kUiTimerId, callback, 0);
    B_CloseDoc();
    B_Finalize();
    Tqcontext.previewActive = 0;
    ClearPendingEnd();
    Send_Fennik_Finalize(callback);
    return 1;
}

int TqExitPreview(int value)
{
    if (Tqcontext.previewActive == 0) {
        return value;
    }
    B_CloseDoc();
    const int finalized = B_Finalize();
    Tqcontext.previewActive = 0;
    ClearPendingEnd();
    return finalized;
}

}  // extern "C"
