// The senders of results to the UI.
#include "engine/results.h"

#include <algorithm>

#include "engine/engine_properties.h"
#include "engine/painter_link.h"
#include "engine/viewer_api.h"
#include "painter/edit_object_points.h"
#include "painter/page_composition.h"
#include "painter/painter_hooks.h"
#include "painter/screen_buffers.h"
#include "rt/engine_context.h"

namespace {

bool PreviewActive() { return Tqcontext.previewActive != 0; }

bool IntermediateImagesShown()
{
    _tagEV_PROPERTIES properties{};
    TqGetViewerProperties(&properties);
    return properties.intermediateImages != 0;
}

const void* ActionImage(int zoom, int dx, int dy, uint8_t flag, int32_t* width, int32_t* height)
{
    if (gpPaint == nullptr) {
        return nullptr;
    }
    // A scroll's step asks with no zoom of its own (0): it keeps the view's.
    if (zoom != 0 && zoom != gpPaint->zoom) {
        return B_GetImageBufferActionZoomFrame(zoom, width, height, flag);
    }
    if (gpPaint->editorMode != kViewerMode) {
        return B_GetImageBufferFrame(width, height);
    }
    return B_GetImageBufferActionScrollFrame(dx, dy, width, height);
}

void Deliver(const _tagBASEEVENTTYPE* event, uint32_t request, uint32_t type, uint32_t detail, const void* payload)
{
    if (event != nullptr) {
        DeliverResult(event->callback, {request, type, detail, payload});
    }
}

// The detail of a page bitmap: for a scale event the zoom kind of its request, else 0.
uint32_t ZoomKindDetail(const _tagBASEEVENTTYPE* event)
{
    constexpr uint16_t kScaleEvent = 5;
    if (event->eventCode != kScaleEvent) {
        return 0;
    }
    switch (event->requestCode) {
        case 16:
        case 17:
        case 18:
        case 19:
        case 20: return event->requestCode - 15u;
        case 29: return 6;
        default: return 7;
    }
}

bool ImageDocument()
{
    constexpr uint16_t kImageFilterMode = 16;
    return Tqcontext.config.filterMode == kImageFilterMode;
}

}  // namespace

void DeliverResult(FennikResultCallback callback, const _tagFENNIKEVENTPROCESS& record)
{
    if (callback == nullptr) {
        return;
    }
    // The UI may only be called on its own stack: from an engine fiber the call is posted.
    MakeOSCall(Tqcontext, [callback, &record] { callback(const_cast<_tagFENNIKEVENTPROCESS*>(&record)); });
}

extern "C" {

void Send_Fennik_InitComplete(int code, FennikResultCallback callback)
{
    FennikCodePayload payload{code};
    DeliverResult(callback, {kRequestInit, kResultInitComplete, 0, &payload});
}

void Send_Fennik_Finalize(FennikResultCallback callback)
{
    DeliverResult(callback, {kRequestFinalize, kResultFinalize, 0, nullptr});
}

void Send_Fennik_CloseDoc(int request, FennikResultCallback callback)
{
    if (!PreviewActive()) {
        DeliverResult(callback, {static_cast<uint32_t>(request), kResultCloseDoc, 0, nullptr});
    }
}

void Send_Fennik_OpenResult(const _tagBASEEVENTTYPE* event, int code)
{
    FennikOpenResultPayload payload{code == kResultOpenFailed ? B_GetErrorCode(1) : 1,
                                    gpPaint != nullptr ? gpPaint->rotation : 0, ImageDocument() ? 1 : 0};
    Deliver(event, event != nullptr ? event->requestCode : 0, static_cast<uint32_t>(code), 0, &payload);
}

void Send_Fennik_PageMoveResult(const _tagBASEEVENTTYPE* event, int code, int page, int total)
{
    if (PreviewActive()) {
        return;
    }
    FennikPageMovePayload payload{code, page, total};
    Deliver(event, event != nullptr ? event->requestCode : 0, kResultPageMove, 0, &payload);
}

namespace {

// The page bitmap last sent, and the count of composed frames it was composed at.
struct SentFrame {
    const void* bitmap = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t composed = 0;
};
SentFrame lastSent;

// The page bitmap result of `frame` for the event: its status and page flag as they stand.
void DeliverPageBitmap(const _tagBASEEVENTTYPE* event, const SentFrame& frame, bool unchanged)
{
    const bool statusAlwaysOne = (event->eventCode >= 11 && event->eventCode <= 14) || event->eventCode == 17 ||
                                 event->eventCode == 18 || event->eventCode == 21 || event->eventCode == 25 ||
                                 event->eventCode == 262;
    const bool openEvent = event->eventCode == 0 || event->eventCode == 1;
    FennikBitmapPayload payload{};
    payload.bitmap = frame.bitmap;
    payload.width = frame.width;
    payload.height = frame.height;
    payload.status = statusAlwaysOne ? 1 : B_GetErrorCode(openEvent ? 1 : 0);
    payload.pageFlag =
        gpPaint != nullptr && (gpPaint->editorMode == 1 || gpPaint->editorMode == 3 || gpPaint->page != nullptr) ? 1
                                                                                                                 : 0;
    payload.documentFileName = Tqcontext.config.documentFileName;
    payload.unchanged = unchanged && frame.bitmap != nullptr ? 1 : 0;
    Deliver(event, event->requestCode, kResultBitmap, ZoomKindDetail(event), &payload);
    FennikYieldToMainThread(Tqcontext);
}

}  // namespace

void Send_Fennik_ObjectPointResult(const _tagBASEEVENTTYPE* event)
{
    if (event == nullptr || gpPaint == nullptr || gpPaint->editorMode == kViewerMode) {
        return;
    }
    uint8_t bytes[EditObjectPoints::kBytes];
    TheEditObjectPoints().encode(bytes);
    Deliver(event, 0, kResultObjectPoints, 0, bytes);
}

void Send_Fennik_DrawBitmap(const _tagBASEEVENTTYPE* event)
{
    if (event == nullptr || g_FennikThreadAtom.thumbnailMode == 3) {
        return;
    }
    Send_Fennik_ObjectPointResult(event);
    SentFrame frame;
    frame.bitmap = B_GetImageBufferFrame(&frame.width, &frame.height);
    frame.composed = ComposedFrames();
    // The column composes its frames on its own: only the single page's are known unchanged.
    const bool column =
        gpPaint != nullptr && gpPaint->layout != nullptr && gpPaint->layout->displayMode == kContinuousMode;
    lastSent = column ? SentFrame{} : frame;
    DeliverPageBitmap(event, frame, false);
}

void B_HandScreenMemory(void* memory, size_t bytes)
{
    SetScreenMemoryFromUI(memory, bytes);
    lastSent = SentFrame{};
}

void Send_Fennik_DrawBitmapAgain(const _tagBASEEVENTTYPE* event)
{
    if (event == nullptr || g_FennikThreadAtom.thumbnailMode == 3) {
        return;
    }
    if (lastSent.bitmap == nullptr || lastSent.composed != ComposedFrames()) {
        Send_Fennik_DrawBitmap(event);
        return;
    }
    Send_Fennik_ObjectPointResult(event);
    DeliverPageBitmap(event, lastSent, true);
}

void Send_Fennik_TmpImage_DrawBitmap(const _tagBASEEVENTTYPE* event)
{
    if (event == nullptr || g_FennikThreadAtom.thumbnailMode == 3) {
        return;
    }
    FennikBitmapPayload payload{};
    payload.bitmap =
        gpPaint != nullptr ? GetImageBufferFrame_Painter(gpPaint, 0, &payload.width, &payload.height) : nullptr;
    if (payload.bitmap == nullptr) {
        return;
    }
    payload.status = 1;
    Deliver(event, event->requestCode, kResultBitmap, 0, &payload);
}

void Send_Fennik_Action_DrawBitmap(const _tagBASEEVENTTYPE* event, int zoom, int dx, int dy, uint8_t flag)
{
    if (event == nullptr || PreviewActive() || g_FennikThreadAtom.thumbnailMode == 3) {
        return;
    }
    Send_Fennik_ObjectPointResult(event);
    if (!IntermediateImagesShown()) {
        return;
    }
    FennikBitmapPayload payload{};
    payload.bitmap = ActionImage(zoom, dx, dy, flag, &payload.width, &payload.height);
    if (payload.bitmap == nullptr) {
        return;
    }
    payload.status = 1;
    payload.pageFlag = 2;
    Deliver(event, event->requestCode, kResultBitmap, 1, &payload);
    FennikYieldToMainThread(Tqcontext);
}

void Send_Fennik_Progress(const _tagBASEEVENTTYPE* event, int kind, int type, int value)
{
    if (PreviewActive()) {
        return;
    }
    if (value != -1) {
        g_FennikThreadAtom.progressTotal = value;
        g_FennikThreadAtom.progressDone = value;
    }
    FennikProgressPayload payload{kind, g_FennikThreadAtom.lastProgress};
    int32_t page = 0;
    if (GetProgressValue(&payload.percent, &page) == 0) {
        return;
    }
    Deliver(event, event != nullptr ? event->requestCode : 0, static_cast<uint32_t>(type), 0, &payload);
}

void Send_Fennik_Bookmark(const _tagBASEEVENTTYPE* event, int value)
{
    if (!PreviewActive()) {
        FennikCodePayload payload{value};
        Deliver(event, event != nullptr ? event->requestCode : 0, kResultBookmark, 0, &payload);
    }
}

void Send_Fennik_MemoResult(const _tagBASEEVENTTYPE* event, int command, int value)
{
    if (!PreviewActive()) {
        FennikCodePayload payload{value};
        Deliver(event, kResultRequestMemo, kResultMemo, static_cast<uint32_t>(command), &payload);
    }
}

void Send_Fennik_PrintResult(const _tagBASEEVENTTYPE* event, int ok)
{
    if (PreviewActive()) {
        return;
    }
    uint32_t word = 1u << 20;
    word |= static_cast<uint32_t>(g_FennikThreadAtom.printFlags) & 0xFFFFu;
    if (ok != 0) {
        word |= 1u << 16;
    }
    FennikCodePayload payload{static_cast<int32_t>(word)};
    Deliver(event, kResultRequestPrint, kResultPrint, 0, &payload);
}

void Send_Fennik_TimerRequest(int start, int id, FennikResultCallback callback, int interval)
{
    uint8_t& running = Tqcontext.config.uiTimerRunning;
    if (start != 0 && running != 0) {
        return;
    }
    running = start != 0 ? 1 : 0;
    FennikTimerPayload payload{static_cast<uint8_t>(id), interval};
    DeliverResult(callback, {kRequestInit, start != 0 ? kResultTimerStart : kResultTimerStop, 0, &payload});
}

void Send_Fennik_CancelResult(FennikResultCallback callback)
{
    if (!PreviewActive()) {
        FennikCodePayload payload{1};
        DeliverResult(callback, {kRequestCancel, kResultCancel, 0, &payload});
    }
}

void Send_Fennik_ChangeDisplayResult(const _tagBASEEVENTTYPE* event, int value, int mode)
{
    FennikChangeDisplayPayload payload{value, static_cast<uint8_t>(mode)};
    Deliver(event, event != nullptr ? event->requestCode : 0, kResultChangeDisplay, 0, &payload);
}

void Send_Fennik_FatalError(FennikResultCallback callback, int32_t code)
{
    DeliverResult(callback, {kRequestTimer, kResultFatalError, static_cast<uint32_t>(code), nullptr});
}

void Send_Fennik_MemoList_Update(const _tagBASEEVENTTYPE*) {}
void Send_Fennik_PivotScreen(const _tagBASEEVENTTYPE*) {}

void COM_Send_Fennik_OpenResult(_tagBASEEVENTTYPE event, int code)
{
    MakeOSCall(Tqcontext, [&event, code] { Send_Fennik_OpenResult(&event, code); });
}

void COM_Send_Fennik_DrawBitmap(_tagBASEEVENTTYPE event)
{
    MakeOSCall(Tqcontext, [&event] { Send_Fennik_DrawBitmap(&event); });
}

void COM_Send_Fennik_DrawBitmapAgain(_tagBASEEVENTTYPE event)
{
    MakeOSCall(Tqcontext, [&event] { Send_Fennik_DrawBitmapAgain(&event); });
}

void COM_Send_Fennik_TmpImage_DrawBitmap(_tagBASEEVENTTYPE event)
{
    MakeOSCall(Tqcontext, [&event] { Send_Fennik_TmpImage_DrawBitmap(&event); });
}

void COM_Send_Fennik_Action_DrawBitmap(_tagBASEEVENTTYPE event, int zoom, int dx, int dy, uint8_t flag)
{
    MakeOSCall(Tqcontext, [&] { Send_Fennik_Action_DrawBitmap(&event, zoom, dx, dy, flag); });
}

}  // extern "C"
