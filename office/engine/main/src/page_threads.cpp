// The threads of slot 1: the background load of further pages and the page cache.
#include "engine/event_loop.h"
#include "engine/gui_event_builders.h"
#include "engine/lifecycle.h"
#include "engine/long_process.h"
#include "engine/painter_link.h"
#include "engine/results.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"

int32_t g_pageCaching = 0;

namespace {

constexpr uint16_t kPageReloadEvent = 25;
constexpr uint16_t kPageReloadRequest = 50;

void WakeWaiters(FennikThreadAppContext& context)
{
    GlobalResumeThread<CLongProcessThread>(context, g_pLongProcessThread);
    GlobalResumeThread<CInterfaceProc>(context, g_pGeneralThread);
}

// Once the filter has every page, the background load ends; the current page is read again
// when nothing else is using it.
bool IsFinishLoadingAndReload()
{
    if (B_GetPageCount() == kPageCountUnknown) {
        return false;
    }
    B_SetPageBgLoad(0);
    const bool viewer = gpPaint != nullptr && gpPaint->editorMode != 1 && gpPaint->editorMode != 3;
    return g_FennikThreadAtom.searchState == kSearchIdle && viewer;
}

void ReloadPage(FennikResultCallback callback, bool reload)
{
    if (reload) {
        _tagBASEEVENTTYPE event{kPageReloadEvent, sizeof(_tagBASEEVENTTYPE), kPageReloadRequest, 0, callback};
        start_longprocess(&event);
    }
}

}  // namespace

void CBgLoadThread::Run(FennikThreadAppContext& appContext)
{
    FennikPMTTry(
        appContext,
        [this, &appContext] {
            FennikYieldToMainThread(appContext);
            B_ResetErrorCode();
            const int totalBefore = B_GetPageCount();
            B_LoadPageData(argument);
            if (B_GetPageCount() != totalBefore) {
                _tagBASEEVENTTYPE timer{kRequestTimer, sizeof(_tagBASEEVENTTYPE), kRequestTimer, 0, callback};
                Send_Fennik_PageMoveResult(&timer, g_FennikThreadAtom.errorCode,
                                           gpPaint != nullptr ? gpPaint->curPage : 0, B_GetPageCount());
            }
            ReloadPage(callback, IsFinishLoadingAndReload());
            WakeWaiters(appContext);
        },
        [&appContext](FennikPMTTryHelper& frame) {
            TqFreeByThreadID();
            WakeWaiters(appContext);
            ReThrowTqThreadError(appContext, frame.errorType);
        });
}

void CCacheThread::Run(FennikThreadAppContext& appContext)
{
    FennikPMTTry(
        appContext,
        [this, &appContext] {
            FennikYieldToMainThread(appContext);
            B_SetPageCaching(B_LoadCachePage(argument, callback));
            WakeWaiters(appContext);
        },
        [&appContext](FennikPMTTryHelper& frame) {
            WakeWaiters(appContext);
            ReThrowTqThreadError(appContext, frame.errorType);
        });
}

extern "C" {

void B_SetPageCaching(int result) { g_pageCaching = result; }

}  // extern "C"
