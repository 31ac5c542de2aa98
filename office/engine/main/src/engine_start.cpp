// Starting and finalizing the engine: pools, thread manager and font manager.
#include <cstring>

#include "common/porting.h"
#include "engine/gui_event_builders.h"
#include "engine/engine_properties.h"
#include "engine/lifecycle.h"
#include "engine/long_process.h"
#include "engine/painter_link.h"
#include "engine/viewer_api.h"
#include "engine/results.h"
#include "fonts/font_api.h"
#include "painter/find_and_go.h"
#include "painter/page_layout.h"
#include "painter/page_reading.h"
#include "painter/underlines_and_notes.h"
#include "ebase/tq_units.h"
#include "rt/engine_hooks.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"
#include "images/image_types.h"
#include "metafile/wmf_loader.h"
#include "shapes/kdw_shape.h"

FennikEngineScreen gEngineScreen{};

namespace {

constexpr int kDefaultResolution = 200;

bool EngineRunning() { return gpMemPool != nullptr; }

int ShownDocument() { return gpPaint != nullptr && gpPaint->documentShown != 0 ? 1 : 0; }

void InstallEngineHooks()
{
    FennikEngineHooks& hooks = gFennikEngineHooks;
    hooks.painterSuppressesTerminate = [] {
        return gpPaint != nullptr && (gpPaint->printing != 0 || gpPaint->suppressTerminate != 0) ? 1 : 0;
    };
    hooks.getCurPage = [] { return gpPaint != nullptr ? static_cast<int>(gpPaint->curPage) : 0; };
    hooks.painterCurrentPage = hooks.getCurPage;
    hooks.isViewerIdleMode = [] { return g_FennikThreadAtom.viewerSuspended == 0 ? ShownDocument() : 0; };
    hooks.screenWidth = [] { return static_cast<int>(gEngineScreen.width); };
    hooks.screenHeight = [] { return static_cast<int>(gEngineScreen.height); };
    hooks.bitsPerPixel = [] { return static_cast<int>(gEngineScreen.bitsPerPixel); };
    hooks.painterInEditor = [] { return gpPaint != nullptr && gpPaint->editorMode != 0 ? 1 : 0; };
    hooks.painterScreenBitmap = [] { return gpPaint != nullptr ? static_cast<void*>(gpPaint->screenPixmap) : nullptr; };
    hooks.painterZoom = [] { return gpPaint != nullptr ? static_cast<int>(gpPaint->zoom) : 100; };
    hooks.getDocType = [] { return static_cast<int>(getDocType()); };
    hooks.painterDocumentKind = [] { return gpPaint != nullptr ? static_cast<int>(getDocType()) : 0; };
    hooks.imageBufferInUse = [] {
        return gpPaint != nullptr && gpPaint->screenPixmap != nullptr
                   ? gpPaint->getScreenWidth() * gpPaint->getScreenHeight() * kBitsPerPixel / 8
                   : 0;
    };
    hooks.painterFlagWord = [] { return gpPaint != nullptr ? static_cast<int>(gpPaint->viewFlags) : 0; };
    hooks.filterTypeOfPath = [](const char* path) { return static_cast<int>(getFilterType(path)); };

    // The column's page painters move only once no fiber renders or loads into them.
    gContinuousLayoutHooks.clearAllTask = [] {
        if (CanLongProcessThreadCancel() != 0) {
            B_TerminateThread(2, kTqThreadErrCancel);
        }
        if (B_IsPageBgLoad() == 0) {
            B_TerminateThread(1, kTqThreadErrCancel);
        }
    };
    gContinuousLayoutHooks.isPageBgLoad = B_IsPageBgLoad;
    gContinuousLayoutHooks.checkReloadPage = checkReloadPage;
    gContinuousLayoutHooks.canCancelLongProcess = CanLongProcessThreadCancel;
    gContinuousLayoutHooks.terminateLongProcess = [] { return B_TerminateThread(2, kTqThreadErrCancel); };
    gContinuousLayoutHooks.startLongProcess = start_longprocess;
    gContinuousLayoutHooks.reloadCurrentPage = reload_currentpage;
    gContinuousLayoutHooks.postTemporaryFrame = [](const _tagBASEEVENTTYPE* event) {
        COM_Send_Fennik_TmpImage_DrawBitmap(*event);
    };
    gContinuousLayoutHooks.postFrame = [](const _tagBASEEVENTTYPE* event) { COM_Send_Fennik_DrawBitmap(*event); };
    FennikBuilderHooks& builders = gFennikBuilderHooks;
    builders.editorMode = [] { return gpPaint != nullptr ? static_cast<int>(gpPaint->editorMode) : 0; };
    builders.textPlayerOn = [] { return gpPaint != nullptr && (gpPaint->viewFlags & kViewTextPlayer) != 0 ? 1 : 0; };
    builders.documentType = [] { return static_cast<int>(getDocType()); };
    builders.documentShown = ShownDocument;
    builders.closeDocument = B_CloseDoc;
    builders.currentPage = [] { return gpPaint != nullptr ? static_cast<int>(gpPaint->curPage) : 0; };
    builders.totalPages = B_GetPageCount;
    builders.pageCached = [](int page) { return gpPaint != nullptr && gpPaint->cachedPage == page ? 1 : 0; };
    builders.continuousLayout = [] {
        return gpPaint != nullptr && gpPaint->layout != nullptr && gpPaint->layout->displayMode == kContinuousMode ? 1
                                                                                                                   : 0;
    };
    builders.backgroundLoadRunning = [] { return B_IsPageBgLoad() != 0 && B_IsThreadRunning(1) != 0 ? 1 : 0; };
    builders.setPageDirection = [](int x, int y) {
        if (gpPaint != nullptr) {
            EnginePainterState().directions.SetDirection(x, y);
        }
    };
    builders.viewState = [] { return getViewState_Painter(gpPaint); };
    builders.setZoomCentre = [](int32_t x, int32_t y) {
        if (gpPaint != nullptr) {
            gpPaint->zoomCenterX = x;
            gpPaint->zoomCenterY = y;
        }
    };
    builders.applyPageMap = [](const FennikPageMapEvent* settings) { applyPageMap_Painter(gpPaint, settings); };
    builders.thumbnailState = EngineThumbnailState;
    ResetEngineThumbnailState();
    // Left null, answering as for a viewer without them until the Painter draws: page
    // rectangles of the thumbnail list, image information and the version image
    // (pointInPageRect, zoomWhileBusy, gFennikPropertyHooks).
}

void TakeRequestSettings(const FennikInitRequest& request)
{
    gEngineScreen = {request.screenWidth, request.screenHeight,
                     request.screenWidth, request.screenHeight,
                     kBitsPerPixel,       request.resolution != 0 ? request.resolution : kDefaultResolution};
    Tqcontext = FennikThreadAppContext{};
    // The Painter's geometry works from the device screen and the resolution.
    gnLCDWidth = request.screenWidth;
    gnLCDHeight = request.screenHeight;
    setResolution(static_cast<int16_t>(gEngineScreen.resolution));
    FennikThreadingContextContainer& container = Tqcontext.container;
    container.bookmarkInfoSaving = request.bookmarkInfoSaving;
    container.bookmarkType = request.bookmarkType != 0 ? request.bookmarkType : 1;
    container.scrollType = request.scrollType;
    container.initWord = request.initWord;
}

// The painter's reports and search notices reach the UI through the result senders.
void DeliverPainterReport(FennikResultCallback callback, uint32_t request, uint32_t type, uint32_t value,
                          const void* payload)
{
    DeliverResult(callback, _tagFENNIKEVENTPROCESS{request, type, value, payload});
}

void SendSearchNotice(const _tagBASEEVENTTYPE& head, int code) { COM_Send_Fennik_SearchResult(head, code); }

// The part of the start that can fail: returns through `gJumpBuf` when it does.
void StartEngine(const FennikInitRequest& request, int memory)
{
    StartHeapPool(memory);
    FennikThreadMemInit();
    FennikEventMemInit();
    if (gpMemPool == nullptr || gpFennikThreadStackMem == nullptr || gpFennikEventMem == nullptr) {
        throw FennikEscape{gJumpBuf};
    }
    InstallEngineHooks();
    InstallMetafileHooks();
    InstallKDWShapeHooks();
    InstallPainterModelHooks();
    RegisterPainterReport(DeliverPainterReport);
    RegisterSearchNotice(SendSearchNotice);
    if (initViewerConfig() == 0) {
        throw FennikEscape{gJumpBuf};
    }
    Tqcontext.fatalErrorPending = 0;
    Tqcontext.previewActive = 0;
    if (createFontManager() == nullptr) {
        throw FennikEscape{gJumpBuf};
    }
    g_FennikThreadAtom = FennikThreadAtom{};
    g_FennikThreadAtom.settings.swappedOutputPixels = request.swappedOutputPixels;
}

void FreeStartedMemory()
{
    FennikThreadMemFree();
    FennikEventMemFree();
}

}  // namespace

extern "C" {

int B_Init(const FennikInitRequest* request, FennikResultCallback callback)
{
    return B_InitWithBudget(request, BGetAvailableMemSize(), callback);
}

int B_InitWithBudget(const FennikInitRequest* request, int memory, FennikResultCallback callback)
{
    if (request == nullptr || memory < kMinimumEngineMemory || request->screenWidth < kMinimumScreenSide ||
        request->screenHeight < kMinimumScreenSide || EngineRunning()) {
        Send_Fennik_InitComplete(0, callback);
        return -256;
    }
    TakeRequestSettings(*request);
    FennikEscapeContext escapePoint{nullptr};
    gJumpBuf = &escapePoint;
    try {
        StartEngine(*request, memory);
        gJumpBuf = nullptr;
        Send_Fennik_InitComplete(1, callback);
        return 1;
    } catch (const FennikEscape& escape) {
        if (escape.target != &escapePoint) {
            gJumpBuf = nullptr;
            throw;
        }
    }
    gJumpBuf = nullptr;
    const int code = gpMemPool != nullptr && gpFennikThreadStackMem != nullptr && gpFennikEventMem != nullptr
                         ? kErrorStartAfterPools
                         : kErrorStartBeforePools;
    B_Finalize();
    FreeStartedMemory();
    Send_Fennik_InitComplete(code, callback);
    return -256;
}

int B_Finalize()
{
    TqFlushEvent();
    if (Tqcontext.container.manager.threadsEnabled != 0) {
        CleanupThread(Tqcontext);
        CleanUpThreadMgr(Tqcontext);
    }
    Tqcontext.container.initWord = 0;
    EndFontManager(gpFontManager);
    gpPaint = nullptr;
    B_SetPageBgLoad(0);
    FreeStartedMemory();
    CloseDocumentFilters();
    StopHeapPool();
    gFennikEngineHooks = {};
    gFennikBuilderHooks = {};
    gImageMetafileHooks = {};
    std::memset(static_cast<void*>(&g_FennikThreadAtom), 0, sizeof g_FennikThreadAtom);
    return TqDeleteEngineTempDirectory();
}

}  // extern "C"
