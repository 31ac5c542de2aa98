// Results to the UI: the result record handed to the request's callback, its payloads, and
// one sender per kind of result. Every result reaches the callback on the main fiber: a
// sender called on an engine fiber posts the call there and waits for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/gui_event_builders.h"
#include "rt/engine_context.h"
#include "rt/event_queue.h"
#include "rt/thread_manager.h"

// The record and its payload live on the sender's stack: the UI copies what it keeps.
struct _tagFENNIKEVENTPROCESS {
    uint32_t request;
    uint32_t type;
    uint32_t detail;
    const void* payload;
};

// Result types.
enum : uint32_t {
    kResultInitComplete = 0,
    kResultFinalize = 1,
    kResultProgressStart = 2,
    kResultProgress = 3,
    kResultOpened = 4,
    kResultOpenFailed = 5,
    kResultCloseDoc = 6,
    kResultPageMove = 7,
    kResultBitmap = 8,
    kResultTimerStart = 9,
    kResultTimerStop = 10,
    kResultSearch = 13,
    kResultMemo = 14,
    kResultPrint = 16,
    kResultBookmark = 17,
    kResultCancel = 18,
    kResultFatalError = 19,
    kResultChangeScreenFor44 = 11,
    kResultChangeScreen = 12,
    kResultScreenCapture = 15,
    kResultChangeDisplay = 30,
    kResultFlickStarted = 37,
    kResultSave = 261,
    kResultObjectPoints = 292,
};

// Request codes that the entry carries out itself and that results carry.
enum : uint16_t {
    kRequestInit = 0,
    kRequestFinalize = 1,
    kRequestOpen = 2,
    kRequestOpenEx = 3,
    kRequestClose = 4,
    kRequestTimer = 46,
    kRequestSuspend = 47,
    kRequestResume = 48,
    kRequestCancel = 49,
    kRequestRedraw = 50,
    kResultRequestMemo = 38,
    kResultRequestPrint = 40,
    kResultRequestScreenCapture = 41,
    kResultRequestChangeScreen = 44,
    kResultRequestSearchStop = 51,
};

struct FennikCodePayload {
    int32_t code;
};

struct FennikOpenResultPayload {
    int32_t status;  // 1, or the error code of a failed open
    int32_t rotation;
    int32_t imageDocument;
};

struct FennikPageMovePayload {
    int32_t code;
    int32_t page;
    int32_t total;
};

struct FennikBitmapPayload {
    const void* bitmap;
    int32_t width;
    int32_t height;
    int32_t status;
    uint8_t autoMap;
    uint16_t pageFlag;
    const char* documentFileName;  // the page bitmap only
    // 1: the pixels of the bitmap result delivered before, unchanged (a consumer holding
    // them need not take them again).
    uint8_t unchanged;
};

struct FennikProgressPayload {
    int32_t kind;  // 0 load, 1 save, 2 print, 3 search
    int32_t percent;
};

struct FennikTimerPayload {
    uint8_t timerId;
    int32_t interval;
};

struct FennikSearchPayload {
    int32_t code;
    int32_t values[3];  // by code: see Send_Fennik_SearchResult
    // With a hit shown (code 1): its box on the page (left, top, right, bottom; page twips,
    // y downward, on the page as shown). All 0 otherwise.
    int32_t hitBox[4];
};

// The change-screen result: for request 44 {code, width, height, rotation, 0, 0, mode};
// for the others {width, height, code, 0, 0}.
struct FennikChangeScreenPayload {
    int32_t words[6];
    uint16_t screenMode;
};

// What the sheet editor reports of an operation.
struct _tagFENNIKSHEETEDITORRESULT {
    int32_t code;
    int16_t second;            // the entered mode, or the input field's key afterwards
    int16_t third;             // the screen's width after a mode change
    void* exchange;            // the clipboard exchange record of the edit events
    int16_t screenHeight = 0;  // after a mode change
};

// The clipboard exchange record of the sheet's edit events, in engine memory: what a paste
// brings in (the event's content), or the text a copy or cut took out (UTF-8 from the
// engine heap, freed once the result is sent).
struct FennikSheetClipboard {
    uint16_t format = 2;  // text
    uint16_t kind = 0;    // 1 drawing objects, else 0
    const void* data = nullptr;
    char* text = nullptr;
};

struct FennikChangeDisplayPayload {
    int32_t value;
    uint8_t displayMode;
};

// The word editor's copy (278), cut (279) and paste (280) report: what the platform clipboard
// is given, the caller being the document's edit mode.
struct ClipboardReport {
    int16_t mode;
    int16_t second;
    int16_t kind;  // 0 none, 1 rich text with plain text, 2 plain text only
    const uint16_t* content;
    int32_t contentBytes;
    int32_t plainLength;
    const uint16_t* plain;
};
enum : uint32_t { kResultCopied = 278, kResultCut = 279, kResultPasted = 280 };

// The sheet's name box and formula field are the interface's: the engine asks for them
// through results its callback answers before it returns, the payload's pointers into the
// asker's memory.
enum : uint32_t {
    kResultNameBoxText = 1040,
    kResultReadFormulaField = 1041,
    kResultSetFormulaField = 1042,
    kResultReadFormulaSelection = 1043,
    kResultSetFormulaSelection = 1044,
};
struct FennikFormulaFieldPayload {
    // The name box's or the field's new text (UTF-8), or the buffer of kFormulaFieldBytes
    // the field's text is copied into.
    char* text = nullptr;
    // The selection's ends: set from them, or read into them.
    int32_t* start = nullptr;
    int32_t* end = nullptr;
};

// Delivers one record to `callback` on the main fiber; nothing without a callback.
void DeliverResult(FennikResultCallback callback, const _tagFENNIKEVENTPROCESS& record);

// Runs `function()` on the main fiber: at once there, else posted to it, the calling fiber
// waiting until it has run. Returns the function's result.
template <class Function>
auto MakeOSCall(FennikThreadAppContext& context, Function function) -> decltype(function())
{
    if (FennikOnMainThread() || context.container.manager.threadsEnabled == 0) {
        return function();
    }
    using Result = decltype(function());
    struct OSCaller {
        Function call;
        static void Run(void* self) { static_cast<OSCaller*>(self)->Invoke(); }
        void Invoke()
        {
            if constexpr (std::is_void_v<Result>) {
                call();
            } else {
                result = call();
            }
        }
        std::conditional_t<std::is_void_v<Result>, char, Result> result{};
    } caller{function};
    FennikCallOnMainThread(&OSCaller::Run, &caller);
    if constexpr (!std::is_void_v<Result>) {
        return caller.result;
    }
}

extern "C" {

void Send_Fennik_InitComplete(int code, FennikResultCallback callback);
void Send_Fennik_Finalize(FennikResultCallback callback);
void Send_Fennik_CloseDoc(int request, FennikResultCallback callback);
void Send_Fennik_OpenResult(const _tagBASEEVENTTYPE* event, int code);
void Send_Fennik_PageMoveResult(const _tagBASEEVENTTYPE* event, int code, int page, int total);
void Send_Fennik_DrawBitmap(const _tagBASEEVENTTYPE* event);
// The page bitmap again under this event's request: the frame last sent, not composed
// again, while the screen has not been composed since (else composed as
// Send_Fennik_DrawBitmap does).
void Send_Fennik_DrawBitmapAgain(const _tagBASEEVENTTYPE* event);
void Send_Fennik_TmpImage_DrawBitmap(const _tagBASEEVENTTYPE* event);
// The image of a scroll or zoom action (detail 1, page flag 2): at a zoom other than the
// view's the zoom frame, else the scroll frame moved by (dx, dy), in the editors the page
// image. Sent only while the viewer shows intermediate images.
void Send_Fennik_Action_DrawBitmap(const _tagBASEEVENTTYPE* event, int zoom, int dx, int dy, uint8_t flag);
void Send_Fennik_Progress(const _tagBASEEVENTTYPE* event, int kind, int type, int value);
void Send_Fennik_Bookmark(const _tagBASEEVENTTYPE* event, int value);
void Send_Fennik_MemoResult(const _tagBASEEVENTTYPE* event, int command, int value);
void Send_Fennik_PrintResult(const _tagBASEEVENTTYPE* event, int ok);
void Send_Fennik_TimerRequest(int start, int id, FennikResultCallback callback, int interval);
void Send_Fennik_CancelResult(FennikResultCallback callback);
void Send_Fennik_ChangeDisplayResult(const _tagBASEEVENTTYPE* event, int value, int mode);
// In the editors, the edit object-point record (painter/edit_object_points.h) as its 84
// bytes; nothing in the viewer. The page images of the editors send it first.
void Send_Fennik_ObjectPointResult(const _tagBASEEVENTTYPE* event);
// The document is closed: `code` (the result's detail) says why, -1 the engine's memory spent.
void Send_Fennik_FatalError(FennikResultCallback callback, int32_t code);
void Send_Fennik_SearchResult(const _tagBASEEVENTTYPE* event, int code);
void Send_Fennik_ScreenCapture(const _tagBASEEVENTTYPE* event);
// `event` is a change-screen event (engine/gui_events.h FennikScreenEvent).
void Send_Fennik_ChangeScreenResult(const _tagBASEEVENTTYPE* event, int code);
// The result type follows the event code; codes without a sheet result send nothing.
void Send_Fennik_SheetEditorResult(const _tagBASEEVENTTYPE* event, _tagFENNIKSHEETEDITORRESULT* record, int result);
void Send_Fennik_TableActionResult(const _tagBASEEVENTTYPE* event, const _tagFENNIKEVENTPROCESS* record, int value);
// The screen image of the Painter, with its size; null without one.
const void* B_GetImageBufferFrame(int* width, int* height);
// The UI hands over `bytes` of its own memory for the screen bitmap, or takes it back
// (null), whenever it changes hands: frames are composed straight into it while it holds
// the screen, and no frame sent before is sent again as unchanged, since its pixels may now
// be the UI's to keep.
void B_HandScreenMemory(void* memory, size_t bytes);
// Kept for callers; they send nothing.
void Send_Fennik_MemoList_Update(const _tagBASEEVENTTYPE* event);
void Send_Fennik_PivotScreen(const _tagBASEEVENTTYPE* event);

// The main-fiber forms the engine fibers use: the event header is taken by value.
void COM_Send_Fennik_OpenResult(_tagBASEEVENTTYPE event, int code);
void COM_Send_Fennik_DrawBitmap(_tagBASEEVENTTYPE event);
void COM_Send_Fennik_DrawBitmapAgain(_tagBASEEVENTTYPE event);
void COM_Send_Fennik_TmpImage_DrawBitmap(_tagBASEEVENTTYPE event);
void COM_Send_Fennik_Action_DrawBitmap(_tagBASEEVENTTYPE event, int zoom, int dx, int dy, uint8_t flag);
void COM_Send_Fennik_SearchResult(_tagBASEEVENTTYPE event, int code);
void COM_Send_Fennik_ChangeScreenResult(FennikScreenEvent event, int code);

}  // extern "C"
