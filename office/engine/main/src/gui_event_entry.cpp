// TqSetGUIEvent: the UI's one entry. The at-once requests are carried out here; the others
// go to their builders, and whatever was queued runs at once or on the consumer fiber.
#include "engine/event_loop.h"

#include <algorithm>
#include <iterator>

#include "common/porting.h"
#include "engine/gui_event_builders.h"
#include "engine/lifecycle.h"
#include "engine/long_process.h"
#include "engine/painter_link.h"
#include "engine/results.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"

uint32_t nStartTime = 0;

namespace {

constexpr uint8_t kEngineTimerId = 0;

void StopEngineTimer(FennikResultCallback callback) { Send_Fennik_TimerRequest(0, kEngineTimerId, callback, 0); }

void StartTimer(FennikResultCallback callback)
{
    Send_Fennik_TimerRequest(1, kEngineTimerId, callback, 0);
    nStartTime = BGetTickCount();
}

int FinalizeRequest(const FennikRequest* request, FennikResultCallback callback)
{
    if (reinterpret_cast<const FennikHalvesRequest*>(request)->halves[0] != 0) {
        B_CloseDoc();
        Send_Fennik_CloseDoc(kRequestFinalize, callback);
    }
    B_Finalize();
    StopEngineTimer(callback);
    Send_Fennik_Finalize(callback);
    return kGuiHandled;
}

int CloseRequest(FennikResultCallback callback)
{
    if (FennikOnMainThread()) {
        B_CloseDoc();
        g_FennikThreadAtom.viewerSuspended = 0;
    }
    StopEngineTimer(callback);
    Send_Fennik_CloseDoc(kRequestClose, callback);
    return kGuiHandled;
}

int SearchStopRequest()
{
    B_CancelSearching();
    return kGuiHandled;
}

// The requests carried out here (the start aside); false when `code` is not one of them.
bool RunAtOnce(const FennikRequest* request, FennikResultCallback callback, int& result, bool& queued)
{
    switch (request->requestCode) {
        case kRequestInit: result = B_Init(reinterpret_cast<const FennikInitRequest*>(request), callback); return true;
        case kRequestFinalize: result = FinalizeRequest(request, callback); return true;
        case kRequestClose: result = CloseRequest(callback); return true;
        case kRequestTimer: result = RunTimerRequest(request, callback, queued); return true;
        case kRequestSuspend:
            B_SuspendViewer();
            StopEngineTimer(callback);
            result = kGuiHandled;
            return true;
        case kRequestResume:
            B_ResumeViewer();
            StartTimer(callback);
            result = kGuiHandled;
            return true;
        case kRequestCancel:
            B_CancelLoading();
            Send_Fennik_CancelResult(callback);
            result = kGuiHandled;
            return true;
        case kResultRequestSearchStop: result = SearchStopRequest(); return true;
        default: return false;
    }
}

int QueuedEventCount()
{
    return static_cast<int>(std::count_if(std::begin(s_aEventQueue), std::end(s_aEventQueue),
                                          [](const _tagBASEEVENTTYPE* event) { return event != nullptr; }));
}

// What the builders' results mean for the queue: the page-map requests queue only when
// switched on, and not even then while an action runs, so the queue itself tells; bookmark
// use switched at once while not idle counts as handled.
bool BuilderQueued(const FennikRequest* request, int& result, int queuedBefore)
{
    const uint16_t code = request->requestCode;
    if (code == 42 || code == 43) {
        return result == kGuiHandled && QueuedEventCount() > queuedBefore;
    }
    if (code == 34 && result == kGuiUnsupported && gFennikBuilderHooks.documentShown != nullptr &&
        gFennikBuilderHooks.documentShown() == 0) {
        result = kGuiHandled;
        return false;
    }
    return result == kGuiHandled;
}

bool RunsOnConsumer(const _tagBASEEVENTTYPE* tail)
{
    return tail != nullptr && (tail->eventCode == kEventSearch || tail->eventCode == 14 ||
                               (tail->eventCode == kEventPageRequest && g_FennikThreadAtom.thumbnailMode == 5));
}

bool HandleFatalErrorIfPending(FennikResultCallback callback)
{
    if (Tqcontext.fatalErrorPending == 0 || !FennikOnMainThread()) {
        return false;
    }
    DeliverFatalError(callback);
    return true;
}

// Every queued event, oldest first, on the main fiber.
void RunQueuedHere(FennikResultCallback callback)
{
    while (_tagBASEEVENTTYPE* event = TqGetEvent()) {
        // A stop inside the dispatch ends this event only; the pending flag says so below.
        FennikEscapePoint(0, [event] {
            RunMainQ(Tqcontext, event, nullptr);
            return 1;
        });
        TqEventFreeEx(event);
        if (!HandleFatalErrorIfPending(callback) && Tqcontext.openFailurePending != 0) {
            Tqcontext.openFailurePending = 0;
            ReportFailedOpen(callback);
        }
    }
}

int HandQueuedEvents(int result, FennikResultCallback callback)
{
    if (B_IsThreadRunning(0) != 0) {
        // The running consumer takes the new event after the ones before it.
        return kGuiBusy;
    }
    StartTimer(callback);
    if (RunsOnConsumer(TqPopBackEvent())) {
        if (FennikThread* consumer = MakeThread<CInterfaceProc>(Tqcontext, g_pGeneralThread)) {
            Tqcontext.container.manager.RunThread(consumer);
        }
    } else {
        RunQueuedHere(callback);
    }
    return result;
}

// A UI may answer a result by calling the entry again, from inside the work that sent the
// result. A close or finalize then would free the event, the document or the fiber that work
// still stands on, so it is carried out once the outer call returns; any other request is
// refused as busy, as while the consumer runs.
struct Reentry {
    int depth = 0;
    bool teardownPending = false;
    uint16_t teardownCode = 0;
    uint16_t closeFirst = 0;  // a finalize's second field
    FennikResultCallback teardownCallback = nullptr;
};
Reentry gReentry;

int DeferTeardown(const FennikRequest* request, FennikResultCallback callback)
{
    const uint16_t code = request->requestCode;
    if (code != kRequestClose && code != kRequestFinalize) {
        return kGuiBusy;
    }
    // A finalize outranks a close asked for in the same call.
    if (!gReentry.teardownPending || code == kRequestFinalize) {
        gReentry.teardownCode = code;
        gReentry.closeFirst =
            code == kRequestFinalize ? reinterpret_cast<const FennikHalvesRequest*>(request)->halves[0] : 0;
        gReentry.teardownCallback = callback;
    }
    gReentry.teardownPending = true;
    return kGuiHandled;
}

void RunDeferredTeardown()
{
    while (gReentry.teardownPending) {
        gReentry.teardownPending = false;
        FennikHalvesRequest request{};
        request.requestCode = gReentry.teardownCode;
        request.halves[0] = gReentry.closeFirst;
        TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), gReentry.teardownCallback);
    }
}

int RunRequest(const FennikRequest* request, FennikResultCallback callback)
{
    if (Tqcontext.previewActive != 0) {
        Tqcontext.previewActive = 0;
        B_CloseDoc();
        B_Finalize();
    }
    const int blocking = IsBlockingEvent(request->requestCode);
    if (blocking != 1) {
        return blocking;
    }
    int result = kGuiUnsupported;
    bool queued = false;
    if (request->requestCode == kRequestInit) {
        return B_Init(reinterpret_cast<const FennikInitRequest*>(request), callback);
    }
    if (!RunAtOnce(request, callback, result, queued)) {
        const int queuedBefore = QueuedEventCount();
        result = TqBuildGUIEvent(request, callback);
        queued = BuilderQueued(request, result, queuedBefore);
    }
    if (HandleFatalErrorIfPending(callback)) {
        queued = false;
    }
    return queued ? HandQueuedEvents(result, callback) : result;
}

}  // namespace

void DeliverFatalError(FennikResultCallback callback)
{
    // Only a terminate sets the pending flag, and its word is the memory's refusal; the close
    // below may clear the word.
    const int32_t word = g_FennikThreadAtom.errorCode;
    const int32_t code = word < 0 ? word : kErrorOutOfMemory;
    TqDeleteEngineTempDirectory();
    B_CloseDoc();
    StopEngineTimer(callback);
    Send_Fennik_FatalError(callback, code);
    Tqcontext.fatalErrorPending = 0;
}

void ReportFailedOpen(FennikResultCallback callback)
{
    _tagBASEEVENTTYPE open{kEventOpen, sizeof(_tagBASEEVENTTYPE), kRequestOpen, 0, callback};
    Send_Fennik_OpenResult(&open, kResultOpenFailed);
}

extern "C" {

int TqSetGUIEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (request == nullptr) {
        return kGuiUnsupported;
    }
    if (gReentry.depth > 0) {
        return DeferTeardown(request, callback);
    }
    int result = kGuiUnsupported;
    {
        struct Depth {
            Depth() { ++gReentry.depth; }
            ~Depth() { --gReentry.depth; }
        } inside;
        result = RunRequest(request, callback);
    }
    RunDeferredTeardown();
    return result;
}

int B_CancelLoading()
{
    if (g_FennikThreadAtom.thumbnailMode == 5) {
        B_TerminateThread(1, kTqThreadErrCancel);
    }
    return FennikOnMainThread() ? B_TerminateThread(2, kTqThreadErrCancel) : 0;
}

int B_CancelSearching()
{
    FennikThreadAtom& atom = g_FennikThreadAtom;
    if (atom.searchState != kSearchIdle && atom.searchState != kSearchEnded) {
        atom.searchState = kSearchCancelling;
        B_TerminateThread(2, kTqThreadErrCancel);
        atom.searchState = kSearchEnded;
    }
    return 0;
}

int B_CancelPrinting()
{
    g_FennikThreadAtom.printState = kPrintCancelling;
    const int result = B_TerminateThread(2, kTqThreadErrCancel);
    g_FennikThreadAtom.printState = kPrintEnded;
    return result;
}

}  // extern "C"
