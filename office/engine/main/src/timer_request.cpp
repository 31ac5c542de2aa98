// The UI timer's request: it lends the engine fibers their time, delivers deferred
// failures, and, when no fiber is ready, queues the idle-time work.
#include <algorithm>

#include "common/porting.h"
#include "engine/event_loop.h"
#include "engine/gui_event_builders.h"
#include "engine/lifecycle.h"
#include "engine/long_process.h"
#include "engine/painter_link.h"
#include "engine/results.h"
#include "rt/engine_hooks.h"
#include "rt/thread_manager.h"

namespace {

constexpr int kBaseBudgetMs = 20;
constexpr uint8_t kEditorFlickTimer = 1;
constexpr uint32_t kThreeSecondsMs = 3000;
constexpr uint32_t kTmpDrawIntervalStepMs = 100;
constexpr uint32_t kTmpDrawIntervalLimitMs = 800;

bool ViewerIdle() { return CallEngineHook(gFennikEngineHooks.isViewerIdleMode, 0) != 0; }

void StopRequestedTimer(FennikResultCallback callback) { Send_Fennik_TimerRequest(0, 0, callback, 0); }

// While a long operation runs, the UI sees a temporary image now and then, less often as
// the operation goes on.
void SendTemporaryImageWhenDue(FennikResultCallback callback)
{
    const uint32_t now = BGetTickCount();
    if (NeedTmpDraw(gpPaint) == 0 || now - static_cast<uint32_t>(Tqcontext.tmpDrawTick) < Tqcontext.tmpDrawInterval) {
        return;
    }
    _tagBASEEVENTTYPE timer{kRequestTimer, sizeof(_tagBASEEVENTTYPE), kRequestTimer, 0, callback};
    COM_Send_Fennik_TmpImage_DrawBitmap(timer);
    Tqcontext.tmpDrawInterval = std::min(Tqcontext.tmpDrawInterval + kTmpDrawIntervalStepMs, kTmpDrawIntervalLimitMs);
    Tqcontext.tmpDrawTick = static_cast<int32_t>(now);
}

void LendFibersTheirTime(FennikResultCallback callback)
{
    int budget = kBaseBudgetMs;
    FennikThreadingContextContainer& container = Tqcontext.container;
    if (container.progressActive != 0 && container.screenMode != 1) {
        _tagBASEEVENTTYPE timer{kRequestTimer, sizeof(_tagBASEEVENTTYPE), kRequestTimer, 0, callback};
        Send_Fennik_Progress(&timer, container.progressKind, kResultProgress, -1);
        budget = TimerBudget(BGetTickCount() - nStartTime, true);
    }
    B_OnTimeoutForThread(budget);
    Painter* painter = gpPaint;
    if (painter != nullptr && painter->threeSecondFlags[0] != 0 && painter->threeSecondFlags[1] != 0 &&
        BGetTickCount() - painter->threeSecondTick > kThreeSecondsMs) {
        painter->threeSecondFlags[1] = 0;
    }
    if (Tqcontext.fatalErrorPending != 0) {
        return;  // the entry delivers it
    }
    if (Tqcontext.openFailurePending != 0) {
        const int32_t code = g_FennikThreadAtom.errorCode;
        B_CloseDoc();
        Tqcontext.openFailurePending = 0;
        if (code != kErrorPasswordRefused && code != kErrorOpenDeferredSilent) {
            // The first report marked the error as told; this one must carry it again.
            g_FennikThreadAtom.errorCode = code;
            g_FennikThreadAtom.errorReported = 0;
            ReportFailedOpen(callback);
        }
        return;
    }
    SendTemporaryImageWhenDue(callback);
}

// Idle-time work when no engine fiber is ready: the next background page, or nothing.
int QueueIdleWork(FennikResultCallback callback, bool& queued)
{
    if (!ViewerIdle()) {
        StopRequestedTimer(callback);
        return kGuiHandled;
    }
    if (gActionHelper.currentAction != 0) {
        uint8_t actionQueued = 0;
        const int result = ProcessActionEvent(&actionQueued, &gActionHelper, callback, gActionHelper.currentAction);
        queued = actionQueued != 0;
        return result;
    }
    if (B_GetPageCount() != kPageCountUnknown) {
        StopRequestedTimer(callback);
        return kGuiHandled;
    }
    FennikWordsRequest next{};
    next.requestCode = kRequestTimer;
    next.words[0] = B_GetLoadPageCount() + 1;
    queued = setGUIPageBgLoadEvent(reinterpret_cast<const FennikRequest*>(&next), callback) == kGuiHandled;
    return kGuiHandled;
}

}  // namespace

bool EngineFiberReady()
{
    const FennikThreadManager& manager = Tqcontext.container.manager;
    return manager.currentThread != nullptr && manager.currentThread->next != manager.currentThread;
}

int TimerBudget(uint32_t elapsedMs, bool progressActive)
{
    if (!progressActive) {
        return kBaseBudgetMs;
    }
    if (elapsedMs <= 500) {
        return static_cast<int>((elapsedMs / 100 + 1) * kBaseBudgetMs);
    }
    return static_cast<int>(std::min<uint32_t>(elapsedMs / 1000 * 50 + 100, 250));
}

int RunTimerRequest(const FennikRequest* request, FennikResultCallback callback, bool& queued)
{
    const auto timerId = static_cast<uint8_t>(reinterpret_cast<const FennikWordsRequest*>(request)->words[0]);
    if (timerId == kEditorFlickTimer) {
        RunEditorFlickStep(kRequestTimer, callback);
        return kGuiHandled;
    }
    if (timerId != 0) {
        return kGuiHandled;
    }
    if (EngineFiberReady()) {
        LendFibersTheirTime(callback);
        return kGuiHandled;
    }
    return QueueIdleWork(callback, queued);
}
