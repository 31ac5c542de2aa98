// The long-process thread: the filter stage (open, page move, reload) and the render stage.
#include "engine/long_process.h"

#include <cstring>

#include "engine/event_loop.h"
#include "engine/gui_event_builders.h"
#include "engine/lifecycle.h"
#include "engine/painter_link.h"
#include "engine/print_and_save.h"
#include "engine/results.h"
#include "engine/viewer_api.h"
#include "engine/search_call.h"
#include "painter/hyperlinks.h"
#include "painter/page_map.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"

namespace {

void WakeConsumer(FennikThreadAppContext& context) { GlobalResumeThread<CInterfaceProc>(context, g_pGeneralThread); }

constexpr int kSearchResultStarted = 3;

bool ContinuousColumnShown()
{
    return gpPaint != nullptr && gpPaint->layout != nullptr && gpPaint->layout->displayMode == kContinuousMode;
}

// Every finished step is drawn, except an open that asked for no drawing.
bool DrawsAfter(const _tagBASEEVENTTYPE* event)
{
    return event->eventCode != kEventOpen ||
           (reinterpret_cast<const FennikOpenEvent*>(event)->openFlags & kOpenWithoutDrawing) == 0;
}

// The clip named by the event's first text, in the clip file of its second, applied: its
// page, zoom and position become the view's, drawn by the render stage.
int BookClipStage(const _tagBASEEVENTTYPE* event)
{
    const auto* clip = reinterpret_cast<const FennikBookClipEvent*>(event);
    return B_BookClip(clip->second, clip->first, event->callback);
}

bool IsSpreadsheet() { return Tqcontext.config.documentType == 10 || Tqcontext.config.documentType == 19; }

// The long process and the thread of slot 1 share the Painter's pages: a page background
// load is let finish, anything else stops.
void SettleWithSlotOne(CLongProcessThread& self)
{
    if (B_IsThreadRunning(1) == 0) {
        return;
    }
    if (B_IsPageBgLoad() != 0 ||
        (gpPaint != nullptr && gpPaint->cachedPage == static_cast<int32_t>(gpPaint->curPage))) {
        self.event.Wait();
    } else {
        B_TerminateThread(1, kTqThreadErrCancel);
    }
}

int OpenStage(const _tagBASEEVENTTYPE* event)
{
    const auto* open = reinterpret_cast<const FennikOpenEvent*>(event);
    FennikOpenParameters parameters{};
    parameters.flags = open->openFlags;
    parameters.buffer = open->buffer;
    parameters.length = open->length;
    std::memcpy(parameters.parameters, open->openParameters, sizeof parameters.parameters);
    parameters.screenWidth = open->screenWidth;
    parameters.screenHeight = open->screenHeight;
    std::memcpy(parameters.pageRange, open->pageRange, sizeof parameters.pageRange);
    return B_Open(open->path, &parameters, event->callback);
}

int OpenExStage(const _tagBASEEVENTTYPE* event)
{
    const auto* open = reinterpret_cast<const FennikOpenExEvent*>(event);
    return B_OpenEx(open->path, open->password, event->callback);
}

int PageMoveStage(const _tagBASEEVENTTYPE* event)
{
    const auto* move = reinterpret_cast<const FennikPageEvent*>(event);
    uint32_t position = 0;
    const bool hinted = move->pageEndHint == kSetPageFromAbove || move->pageEndHint == kSetPageFromBelow;
    return B_SetPage(move->targetPage, move->pageEndHint, hinted ? 1 : 0, &position);
}

// The search tells the UI it started, then shows the next hit; a hit on another page brings
// that page's thumbnail and map (unless the request asks for nothing to be redrawn).
int SearchStage(const _tagBASEEVENTTYPE* event)
{
    g_FennikThreadAtom.searchResult = kSearchResultStarted;
    COM_Send_Fennik_SearchResult(*event, g_FennikThreadAtom.searchResult);
    const uint32_t shownBefore = gpPaint != nullptr ? gpPaint->curPage : 0;
    const int result = B_Search(event);
    if (SearchAsksForNoRedraw(event) == 0 && gpPaint != nullptr && gpPaint->curPage != shownBefore) {
        freeThumbnailPixmap_Painter(gpPaint);
        deleteThumbnailBitmap(gpPaint);
        RetrieveAndMakePageMap_Painter(gpPaint);
    }
    return result;
}

void OpenEnded(const _tagBASEEVENTTYPE* event, int result)
{
    Tqcontext.container.progressActive = 0;
    if (result == 0) {
        COM_Send_Fennik_OpenResult(*event, kResultOpenFailed);
        Tqcontext.openFailurePending = 1;
        return;
    }
    COM_Send_Fennik_OpenResult(*event, kResultOpened);
    Send_Fennik_PageMoveResult(event, 1, gpPaint->curPage, B_GetPageCount());
    Send_Fennik_MemoList_Update(event);
    if (B_GetPageCount() == kPageCountUnknown) {
        B_SetPageBgLoad(1);
    }
}

// The bookkeeping after the filter, which the UI must never see half done.
int FinishFilterStage(const _tagBASEEVENTTYPE* event, int result)
{
    FennikAtomicOperation atomic(Tqcontext);
    switch (event->eventCode) {
        case kEventOpen:
        case kEventOpenEx: OpenEnded(event, result); break;
        case kEventPrint:
            B_SetProgress(0, 0);
            Send_Fennik_PrintResult(event, result);
            return 0;
        case kEventSearch:
            // The outcome of the step, with the hit it shows.
            COM_Send_Fennik_SearchResult(*event, g_FennikThreadAtom.searchResult);
            break;
        case kEventPage:
        case kEventPdfPageJump:
            if (result != 0 && g_FennikThreadAtom.thumbnailMode == 2) {
                g_FennikThreadAtom.thumbnailMode = 0;
            }
            if (result != 0) {
                moveToBookmarkPos_Painter(gpPaint);
            }
            break;
        default: break;
    }
    return result;
}

}  // namespace

CLongProcessThread::CLongProcessThread(FennikThreadAppContext& owner, const _tagBASEEVENTTYPE* source)
    : FennikThreadImpl(owner, {2, kWorkerStackSize}), eventCopy(source != nullptr ? createEvent(source) : nullptr)
{}

CLongProcessThread::~CLongProcessThread() { TqEventFreeEx(eventCopy); }

void CLongProcessThread::Run(FennikThreadAppContext& appContext)
{
    FennikPMTTry(
        appContext,
        [this, &appContext] {
            FennikYieldToMainThread(appContext);
            SettleWithSlotOne(*this);
            if (eventCopy != nullptr && process_filter(appContext, eventCopy) != 0 && DrawsAfter(eventCopy)) {
                process_render(appContext, eventCopy);
                if (appContext.previewActive == 0) {
                    // The frame the render stage sent, under the timer's request: composed
                    // and taken once.
                    _tagBASEEVENTTYPE relabelled = *eventCopy;
                    relabelled.requestCode = kRequestTimer;
                    COM_Send_Fennik_DrawBitmapAgain(relabelled);
                }
            }
            TqMemClearThreadID();
            WakeConsumer(appContext);
        },
        [this, &appContext](FennikPMTTryHelper& frame) {
            TqEventFreeEx(eventCopy);
            eventCopy = nullptr;
            TqFreeByThreadIDForRender();
            WakeConsumer(appContext);
            ReThrowTqThreadError(appContext, frame.errorType);
        });
    TqEventFreeEx(eventCopy);
    eventCopy = nullptr;
}

int process_filter(FennikThreadAppContext&, const _tagBASEEVENTTYPE* event)
{
    int result = 0;
    switch (event->eventCode) {
        case kEventOpen: result = OpenStage(event); break;
        case kEventOpenEx: result = OpenExStage(event); break;
        case kEventPage:
            // In the column the jump is made already: the render stage reads its pages.
            result = ContinuousColumnShown() ? 1 : PageMoveStage(event);
            break;
        case kEventSearch: result = SearchStage(event); break;
        case kEventPrint: result = PrintStage(event); break;
        case kEventSave: result = SaveStage(event); break;
        case kEventBookClip: result = BookClipStage(event); break;
        case kEventBookmark:
        case kEventPdfPageJump:
        case 14:
            // Bookmarks, PDF page jumps and memos need the page painter.
            result = 0;
            break;
        default:
            result = reload_currentpage(gpPaint, gpPaint != nullptr ? gpPaint->curPage : 0, event) != nullptr ? 1 : 0;
            break;
    }
    return FinishFilterStage(event, result);
}

namespace {

// The viewer's page, or the sheet editor's frame view, which keeps no page: a search or a
// replace all there changes cells the screen must show.
bool HasScreenToCompose(const Painter* painter)
{
    return painter != nullptr && (painter->page != nullptr || painter->editorMode == kSheetEditorMode);
}

}  // namespace

int process_render(FennikThreadAppContext& context, const _tagBASEEVENTTYPE* event)
{
    if (ContinuousColumnShown()) {
        // The column renders page after page and stops at the first render that fails.
        gpPaint->layout->ContinuousRenderPass(event);
    } else if (SetBitmapWithCache(gpPaint, context, event) == 0 && HasScreenToCompose(gpPaint) &&
               ComposeScreenPage(gpPaint) == 0) {
        // A page that cannot be drawn (its tiles do not fit the engine's memory) is not shown
        // as drawn: the frame's status reports the error, once.
        g_FennikThreadAtom.errorCode = kErrorOutOfMemory;
        g_FennikThreadAtom.errorReported = 0;
    }
    Send_Fennik_MemoList_Update(event);
    COM_Send_Fennik_DrawBitmap(*event);
    WakeConsumer(context);
    return 1;
}

extern "C" {

int CanLongProcessThreadCancel()
{
    const Painter* painter = gpPaint;
    if (painter == nullptr) {
        return 1;
    }
    const FennikThreadAtom& atom = g_FennikThreadAtom;
    const bool searching = atom.searchState == kSearchStarted || atom.searchState == kSearchUnderWay;
    const bool saving = atom.saveState == kSaveStarted || atom.saveState == kSaveUnderWay;
    const bool printing = atom.printState == kPrintStarted || atom.printState == kPrintUnderWay;
    return painter->documentShown != 0 && !searching && !saving && !printing ? 1 : 0;
}

int start_longprocess(const _tagBASEEVENTTYPE* event)
{
    if (CanLongProcessThreadCancel() == 0) {
        return 0;
    }
    B_TerminateThread(2, kTqThreadErrCancel);
    FennikThread* thread = MakeThread<CLongProcessThread>(Tqcontext, g_pLongProcessThread, event);
    if (thread == nullptr) {
        return 0;
    }
    Tqcontext.container.manager.RunThread(thread);
    return 1;
}

int NeedTmpDraw(Painter* painter)
{
    if (painter == nullptr || painter->documentShown == 0 || B_IsThreadRunning(2) == 0 ||
        Tqcontext.container.progressActive != 0 || Tqcontext.tmpDrawTick == 0 || CanLongProcessThreadCancel() == 0) {
        return 0;
    }
    return IsSpreadsheet() && painter->editorMode == 2 ? 0 : 1;
}

uint8_t checkReloadPage(Painter* painter, int, const _tagBASEEVENTTYPE*)
{
    if (painter == nullptr) {
        return 0;
    }
    if (painter->page != nullptr) {
        return 0;
    }
    return painter->editorMode <= 1 ? static_cast<uint8_t>(1 - painter->editorMode) : 0;
}

void* reload_currentpage(Painter* painter, int page, const _tagBASEEVENTTYPE* event)
{
    if (painter == nullptr) {
        return nullptr;
    }
    if (checkReloadPage(painter, page, event) == 1) {
        uint32_t target = static_cast<uint32_t>(page);
        readPage_Painter(painter, &target, nullptr);
    }
    return painter->page;
}

int SetBitmapWithCache(Painter*, FennikThreadAppContext&, const _tagBASEEVENTTYPE*)
{
    // The thumbnail shortcut needs the page painter's thumbnails; nothing is installed.
    return 0;
}

void deleteThumbnailBitmap(Painter*) {}
void SetActionBitmap(Painter*) {}

void DeleteRegisteredCallBack()
{
    FennikThreadImpl* current = FennikCurrentThread();
    if (current != nullptr && current->completionCallback != nullptr) {
        delete current->completionCallback;
        current->completionCallback = nullptr;
    }
}

}  // extern "C"
