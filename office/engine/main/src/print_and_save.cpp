// Printing and saving: both run on the long-process fiber and keep every other long process
// out while they run; each registers a completion callback that reports an abnormal end.
#include "engine/print_and_save.h"

#include <cstring>

#include "builder_support.h"
#include "common/porting.h"
#include "ebase/tq_file.h"
#include "ebase/tq_units.h"
#include "engine/lifecycle.h"
#include "engine/long_process.h"
#include "engine/painter_link.h"
#include "engine/results.h"
#include "painter/bookclip_file.h"
#include "painter/document_globals.h"
#include "painter/document_type.h"
#include "painter/page_reading.h"
#include "painter/painter_life.h"
#include "painter/printing.h"
#include "painter/screen_buffers.h"
#include "painter/text_player.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"

using namespace engine_builders;

namespace {

constexpr uint32_t kSaveResultType = kResultSave;
constexpr int32_t kSaveEnded = 16388;
constexpr int32_t kSaveEndStopped = -1;
constexpr int32_t kSaveEndCancelled = 48;
constexpr int kPrintProgressKind = 2;
constexpr int kSaveProgressKind = 1;
constexpr double kA4WidthInches = 8.26771653543307;
constexpr double kA4HeightInches = 11.69291338582677;

DocumentSaveCall gDocumentSave = nullptr;
DocumentSaveCall gWorkbookSave = nullptr;

// The screen as the print found it.
struct ScreenState {
    int32_t width;
    int32_t height;
    int32_t resolution;
};

ScreenState CurrentScreen() { return {gEngineScreen.width, gEngineScreen.height, getResolution()}; }

void SetScreen(const ScreenState& screen)
{
    gEngineScreen.width = gEngineScreen.initialWidth = screen.width;
    gEngineScreen.height = gEngineScreen.initialHeight = screen.height;
    gEngineScreen.resolution = screen.resolution;
    gnLCDWidth = screen.width;
    gnLCDHeight = screen.height;
    setResolution(static_cast<int16_t>(screen.resolution));
}

int32_t PrintResolution(uint16_t quality)
{
    static constexpr int32_t kDpi[] = {72, 100, 150, 200, 300, 600};
    return quality >= 1 && quality <= 6 ? kDpi[quality - 1] : getResolution();
}

// The print screen: an A4 page at the print resolution unless the request gives a size;
// false for a size no screen bitmap can have (worked out in 64 bits).
bool PrintScreen(const FennikPrintEvent& event, ScreenState& screen)
{
    const int32_t dpi = PrintResolution(event.quality);
    const auto width = event.screenWidthOverride != 0 ? int64_t{event.screenWidthOverride}
                                                      : static_cast<int64_t>(dpi * kA4WidthInches);
    const auto height = event.screenHeightOverride != 0 ? int64_t{event.screenHeightOverride}
                                                        : static_cast<int64_t>(dpi * kA4HeightInches);
    if (dpi <= 0 || width <= 0 || height <= 0 || width > kLargestScreenSide || height > kLargestScreenSide ||
        width * height * 2 > INT32_MAX) {
        return false;
    }
    screen = {static_cast<int32_t>(width), static_cast<int32_t>(height), dpi};
    return true;
}

char* FontPoolCopy(const char* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    const size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(TqSysTryMalloc(static_cast<int>(length + 1)));
    if (copy != nullptr) {
        std::memcpy(copy, text, length + 1);
    }
    return copy;
}

// The print's own copy of its event: the heap goes with the viewed document's close. Its
// requests give null rather than stop the engine: no completion callback is registered yet to
// report such a stop.
struct PrintCopy {
    FennikPrintEvent* event = nullptr;
    ~PrintCopy() { Free(); }
    bool Take(FennikPrintEvent* queued)
    {
        event = static_cast<FennikPrintEvent*>(TqSysTryMalloc(static_cast<int>(sizeof(FennikPrintEvent))));
        if (event == nullptr) {
            return false;
        }
        *event = *queued;
        event->firstString = FontPoolCopy(queued->firstString);
        event->secondString = FontPoolCopy(queued->secondString);
        const bool copied = (queued->firstString == nullptr || event->firstString != nullptr) &&
                            (queued->secondString == nullptr || event->secondString != nullptr);
        TqFree(queued->firstString);
        TqFree(queued->secondString);
        queued->firstString = queued->secondString = nullptr;
        return copied;
    }
    void Free()
    {
        if (event != nullptr) {
            TqSysFree(event->firstString);
            TqSysFree(event->secondString);
            TqSysFree(event);
            event = nullptr;
        }
    }
};

// The print Painter goes, with the print document; the viewed document stays closed.
void ReleasePrintPainter()
{
    CloseDocumentFilters();
    if (gpPaint != nullptr) {
        free_Painter(gpPaint);
        TqFree(gpPaint);
        gpPaint = nullptr;
    }
    ViewerConfig& config = Tqcontext.config;
    config.documentFileName[0] = '\0';
    config.filterMode = 0;
    config.documentExtension = 0;
    config.totalPages = 0;
    config.currentPage = 0;
}

// What every end of a print does, however it ended.
void EndPrint(PrintCopy& copy, const ScreenState& remembered)
{
    copy.Free();
    SetDocumentActive(0);
    if (gpPaint != nullptr) {
        gpPaint->printing = 0;
    }
    g_FennikThreadAtom.printState = kPrintEnded;
    SetScreen(remembered);
    ReleasePrintPainter();
}

// The print Painter with a screen buffer of the print screen; TqTerminate when it cannot be
// had.
Painter* MakePrintPainter()
{
    SetDocumentActive(1);
    gpPaint = static_cast<Painter*>(TqMalloc(static_cast<int>(sizeof(Painter))));
    if (gpPaint == nullptr || init_Painter(gpPaint) == 0 || setScreenBuffer(gpPaint, 1, gnLCDWidth, gnLCDHeight) == 0) {
        TqTerminate();
    }
    return gpPaint;
}

// Prints the status record's print source in a fresh Painter: 1 printed.
int PrintDocument(const FennikPrintEvent& event)
{
    FennikThreadAtom& atom = g_FennikThreadAtom;
    Painter* painter = MakePrintPainter();
    if (painter == nullptr || atom.printSourcePath[0] == '\0' || checkDocumentFilename(atom.printSourcePath) == 0) {
        return 0;
    }
    painter->filterMode = getFilterMode();
    painter->printing = 1;
    setDocType(static_cast<signed char>(atom.printFilterType));
    atom.printState = kPrintUnderWay;
    return sendPrint_Painter(painter, event.firstString, event.secondString, event.header.callback);
}

constexpr int kWorkbookSaveKind = 2;

int SaveKind()
{
    const int type = Tqcontext.config.documentType;
    if (type == 10 || type == 19) {
        return 2;
    }
    return type == 11 || type == 20 ? 3 : 1;
}

int SaveWorkbook(const FennikSaveEvent* event) { return gWorkbookSave != nullptr ? gWorkbookSave(event) : 0; }

bool WordOrPresentationType(int type)
{
    return (type >= 1 && type <= 3) || type == 9 || type == 11 || type == 15 || type == 20;
}

void SendSaveResult(const _tagBASEEVENTTYPE& event, int32_t code)
{
    DeliverResult(event.callback, {event.requestCode, kSaveResultType, static_cast<uint32_t>(code), nullptr});
}

void RegisterOnThread(CTerminateCallBack* callback)
{
    FennikThreadImpl* current = FennikCurrentThread();
    if (current == nullptr || callback == nullptr) {
        delete callback;
        return;
    }
    delete current->completionCallback;
    current->completionCallback = callback;
}

}  // namespace

// A workbook save's code as the save result word: the codes the UI tells apart, else 0.
int KeptWorkbookResult(int code)
{
    switch (code) {
        case 1:
        case 16:
        case 32:
        case -1:
        case -16:
        case -17:
        case -18:
        case -19: return code;
        default: return 0;
    }
}

// The clips kept for the document under its old name follow it to the new path.
void MoveBookClips(const char* newPath)
{
    const char* temporary = BGetBookclipTempPath();
    // An empty temporary file holds no clips: both steps leave it as it is.
    if (temporary == nullptr || TqFileExist(temporary) == 0) {
        return;
    }
    changeBookclipFileNameforFile(gpPaint, Tqcontext.config.documentFileName, newPath);
    appendBookclipInfo(gpPaint);
    const size_t length = strnlen(newPath, kEnginePathLength - 1);
    std::memcpy(Tqcontext.config.documentFileName, newPath, length);
    Tqcontext.config.documentFileName[length] = '\0';
}

void RegisterDocumentSave(DocumentSaveCall call) { gDocumentSave = call; }

void RegisterWorkbookSave(DocumentSaveCall call) { gWorkbookSave = call; }

void RegisterSaveTerminateCallBack(const _tagBASEEVENTTYPE& event, uint8_t saveKind)
{
    RegisterOnThread(new CSaveTerminateCallBack(event, saveKind));
}

void CSaveTerminateCallBack::TerminateCallBack()
{
    // The package writer comes with the editors' writers: nothing is open to close yet.
    package = nullptr;
    const int32_t code = Tqcontext.fatalErrorPending != 0 ? kSaveEndStopped : kSaveEndCancelled;
    g_FennikThreadAtom.saveState = kSaveEnded;
    if (kind == 2) {
        _tagFENNIKSHEETEDITORRESULT record{code, 0, 0, nullptr};
        Send_Fennik_SheetEditorResult(&header, &record, code);
        return;
    }
    SendSaveResult(header, code);
}

void* CFontPoolTerminateCallBack::operator new(size_t size) noexcept { return TqSysTryMalloc(static_cast<int>(size)); }

void CFontPoolTerminateCallBack::operator delete(void* memory) { TqSysFree(memory); }

void CPrintTerminateCallBack::TerminateCallBack()
{
    SetScreen({width, height, resolution});
    if (gpPaint != nullptr) {
        gpPaint->printing = 0;
    }
    g_FennikThreadAtom.printState = kPrintEnded;
    Send_Fennik_PrintResult(&header, g_FennikThreadAtom.printResult);
}

void DispatchPrintEvent(_tagBASEEVENTTYPE* event)
{
    const auto* print = reinterpret_cast<const FennikPrintEvent*>(event);
    B_ResetErrorCode();
    Send_Fennik_Progress(event, kPrintProgressKind, kResultProgressStart, 0);
    B_SetProgress(1, kPrintProgressKind);
    g_FennikThreadAtom.printOption = print->option;
    g_FennikThreadAtom.printFlags = print->quality;
    if (start_longprocess(event) != 0) {
        // The long process's copy of the event owns the strings now: the queue's copy is
        // freed when this returns.
        auto* queued = reinterpret_cast<FennikPrintEvent*>(event);
        queued->firstString = nullptr;
        queued->secondString = nullptr;
    }
}

void DispatchSaveEvent(_tagBASEEVENTTYPE* event)
{
    if (start_longprocess(event) != 0) {
        B_ReadySaveStatus();
    }
}

int PrintStage(const _tagBASEEVENTTYPE* event)
{
    auto* print = reinterpret_cast<FennikPrintEvent*>(const_cast<_tagBASEEVENTTYPE*>(event));
    if (B_ReadyPrintStatus(print->firstPage, print->lastPage, print->path) == 0) {
        return 0;
    }
    int result = 0;
    FennikPMTTry(
        Tqcontext, [&] { result = B_Print(print); },
        [](FennikPMTTryHelper& frame) {
            // The completion callback reports the end: one print result, not two.
            B_SetProgress(0, 0);
            ReThrowTqThreadError(Tqcontext, frame.errorType);
        });
    return result;
}

int SaveStage(const _tagBASEEVENTTYPE* event)
{
    const int type = Tqcontext.config.documentType;
    if (!WordOrPresentationType(type) && SaveKind() != kWorkbookSaveKind) {
        B_SetProgress(0, 0);
        SendSaveResult(*event, 0);
        return 0;
    }
    B_ResetErrorCode();
    Send_Fennik_Progress(event, kSaveProgressKind, kResultProgressStart, 0);
    B_SetProgress(1, kSaveProgressKind);
    B_ReadySaveStatus();
    const int result = B_Save(reinterpret_cast<const FennikSaveEvent*>(event));
    B_SetProgress(0, 0);
    SendSaveResult(*event, result);
    return 0;
}

extern "C" {

int setGUISaveEvent(const FennikRequest* request, FennikResultCallback callback)
{
    if (IsViewerIdleMode() == 0) {
        return kGuiBusy;
    }
    const auto& save = As<FennikSaveRequest>(request);
    auto event = MakeEvent<FennikSaveEvent>(kEventSave, request, callback);
    if (!CopyPath(event.path, save.path)) {
        return kGuiNothingQueued;
    }
    event.saveNow = save.saveNow;
    event.saveOptions = save.saveOptions;
    TqFlushEvent();
    CleanupThread(Tqcontext);
    return Queue(event);
}

int setGUIPrintEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& print = As<FennikPrintRequest>(request);
    const bool fileGiven = print.path != nullptr && print.path[0] != '\0';
    if ((IsViewerIdleMode() == 0 && !fileGiven) || g_FennikThreadAtom.thumbnailMode == 2) {
        return kGuiBusy;
    }
    auto event = MakeEvent<FennikPrintEvent>(kEventPrint, request, callback);
    if (!CopyPath(event.path, print.path)) {
        return kGuiNothingQueued;
    }
    CleanupThread(Tqcontext);
    event.quality = print.quality;
    event.firstPage = print.firstPage;
    event.lastPage = print.lastPage;
    event.option = print.option;
    event.screenWidthOverride = print.screenWidth;
    event.screenHeightOverride = print.screenHeight;
    // Each string is read within its area only, whether the UI terminated it or not.
    const auto heapCopy = [](const char* area, size_t size) -> char* {
        const size_t length = strnlen(area, size);
        if (length == 0) {
            return nullptr;
        }
        auto* copy = static_cast<char*>(TqMalloc(static_cast<int>(length + 1)));
        if (copy != nullptr) {
            std::memcpy(copy, area, length);
            copy[length] = '\0';
        }
        return copy;
    };
    event.firstString = heapCopy(print.pageRanges, sizeof print.pageRanges);
    event.secondString = heapCopy(print.outputFolder, sizeof print.outputFolder);
    const bool copied = (event.firstString != nullptr || strnlen(print.pageRanges, 1) == 0) &&
                        (event.secondString != nullptr || strnlen(print.outputFolder, 1) == 0);
    const int queued = copied ? Queue(event) : kGuiNothingQueued;
    // The queue holds its own copy of the record; the strings are its when it was queued.
    if (queued != kGuiHandled) {
        TqFree(event.firstString);
        TqFree(event.secondString);
    }
    return queued;
}

int DezizEvavido_SavePagePtr_ZAD(const FennikSaveEvent* event)
{
    return gDocumentSave != nullptr ? gDocumentSave(event) : 0;
}

int B_Save(const FennikSaveEvent* event)
{
    FennikThreadAtom& atom = g_FennikThreadAtom;
    atom.saveResult = 1;
    atom.saveState = kSaveStarted;
    atom.errorCode = kNoError;
    atom.progressTotal = 100;
    atom.lastProgress = -1;
    atom.progressDone = 1;
    atom.savePages[0] = 1;
    atom.savePages[1] = static_cast<int32_t>(getTotalPages()) + 1;
    RegisterOnThread(new CSaveTerminateCallBack(event->header, static_cast<uint8_t>(SaveKind())));
    FennikThreadYield(Tqcontext);
    return FennikEscapePoint(0, [&] {
        const bool workbook = SaveKind() == kWorkbookSaveKind;
        const int code = workbook ? SaveWorkbook(event) : DezizEvavido_SavePagePtr_ZAD(event);
        atom.saveResult = workbook ? KeptWorkbookResult(code) : code;
        atom.progressDone = atom.progressTotal;
        atom.saveState = kSaveEnded;
        DeleteRegisteredCallBack();
        if (code == 1) {
            MoveBookClips(event->path);
        }
        // The result record holds the writer's own code; the save result word keeps only
        // the codes the UI tells apart.
        return code;
    });
}

int B_Print(FennikPrintEvent* event)
{
    FennikThreadAtom& atom = g_FennikThreadAtom;
    if (atom.viewerSuspended != 0) {
        atom.printState = kPrintEnded;
        atom.printResult = 0;
        return 0;
    }
    if (gpPaint != nullptr && (gpPaint->viewFlags & kViewTextPlayer) != 0) {
        End_Player(gpPaint);
    }
    PrintCopy copy;
    atom.printResult = 0;
    atom.printState = kPrintStarted;
    const ScreenState remembered = CurrentScreen();
    ScreenState print{};
    // A size no bitmap can have is refused before the viewed document is closed.
    if (!copy.Take(event) || !PrintScreen(*copy.event, print)) {
        atom.printState = kPrintEnded;
        return 0;
    }
    auto* callback =
        new CPrintTerminateCallBack(event->header, remembered.width, remembered.height, remembered.resolution);
    if (callback == nullptr) {
        atom.printState = kPrintEnded;
        return 0;
    }
    // From here on any stop, however far it unwinds, is reported by the callback, which puts
    // the screen back; the guard ends the print on every path.
    RegisterOnThread(callback);
    struct EndGuard {
        PrintCopy& copy;
        ScreenState remembered;
        ~EndGuard() { EndPrint(copy, remembered); }
    } guard{copy, remembered};
    SetScreen(print);
    B_CloseDoc();
    if (atom.settings.printReopen == 0) {
        atom.settings.printReopen = 1;
    }
    const int result = FennikEscapePoint(0, [&] { return PrintDocument(*copy.event); });
    atom.printResult = result;
    DeleteRegisteredCallBack();
    return result;
}

}  // extern "C"
