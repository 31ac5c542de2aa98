// Printing and saving on the long-process fiber: their requests and events, the builders,
// the dispatcher's and filter stage's steps, B_Print and B_Save with their completion
// callbacks that report an abnormal end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/gui_events.h"
#include "rt/engine_context.h"
#include "rt/event_queue.h"
#include "rt/thread.h"

constexpr int kPrintRangeTextLength = 128;
constexpr int kPrintFolderLength = 1024;

// Request 40. The two print strings are areas of the request; a text fills its area at
// most, terminated or not.
struct FennikPrintRequest {
    uint16_t requestCode;
    uint16_t quality;   // 1 72 dpi, 2 100, 3 150, 4 200, 5 300, 6 600; other codes keep it
    int32_t firstPage;  // 0 means 1
    int32_t lastPage;   // 0 means to the end
    const char* path;   // the file to print; null or empty for the open document
    int32_t option;     // the print options word (painter/printing.h)
    char pageRanges[kPrintRangeTextLength];
    char outputFolder[kPrintFolderLength];
    int32_t screenWidth;  // 0: the A4 width at the print resolution
    int32_t screenHeight;
};

constexpr uint16_t kEventSave = 262;

struct FennikSaveEvent {  // 262
    _tagBASEEVENTTYPE header;
    char path[kEnginePathLength];
    uint8_t saveNow;
    uint16_t saveOptions;
};

// The document writer of the word processor: 1 saved. Until one registers, a save fails.
using DocumentSaveCall = int (*)(const FennikSaveEvent* event);
void RegisterDocumentSave(DocumentSaveCall call);
// The workbook writer, for documents of types 10 and 19: its own code comes back in the save's
// result record. Until one registers, a workbook save fails.
void RegisterWorkbookSave(DocumentSaveCall call);
// A workbook save's code as the save result word: the codes the interface tells apart
// (1, 16, 32, -1, -16 to -19), else 0.
int KeptWorkbookResult(int code);
// After a save to `newPath`: the book clips kept under the document's old name follow it,
// the temporary clips move in, and the engine context names the new path.
void MoveBookClips(const char* newPath);

class CTqXmlPackage;

// The completion callbacks of saving and printing live in the font pool, whose requests
// give null rather than raise an engine stop inside a new-expression: the print drops the
// heap when it closes the viewed document, and a refusal must not end the program.
class CFontPoolTerminateCallBack : public CTerminateCallBack {
public:
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* memory);
};

// Reports a save that ended without its result (an engine stop or a cancel).
class CSaveTerminateCallBack : public CFontPoolTerminateCallBack {
public:
    CSaveTerminateCallBack(const _tagBASEEVENTTYPE& event, uint8_t saveKind) : header(event), kind(saveKind) {}
    void TerminateCallBack() override;

    _tagBASEEVENTTYPE header;
    uint8_t kind;                      // 1 and 3 the document saves, 2 the sheet save
    CTqXmlPackage* package = nullptr;  // the package being written; the writers fill it
};

// A save's own report of its end, registered on the running thread in place of the one there:
// a stop or a cancel that unwinds the save runs it. A save removes it (DeleteRegisteredCallBack)
// on each of its returns.
void RegisterSaveTerminateCallBack(const _tagBASEEVENTTYPE& event, uint8_t saveKind);

// Puts the screen back and reports the print's end when a print is stopped.
class CPrintTerminateCallBack : public CFontPoolTerminateCallBack {
public:
    CPrintTerminateCallBack(const _tagBASEEVENTTYPE& event, int32_t screenWidth, int32_t screenHeight,
                            int32_t screenResolution)
        : header(event), width(screenWidth), height(screenHeight), resolution(screenResolution)
    {}
    void TerminateCallBack() override;

    _tagBASEEVENTTYPE header;
    int32_t width;
    int32_t height;
    int32_t resolution;
};

// The main dispatcher's rows and the filter stage's of events 16 and 262.
void DispatchPrintEvent(_tagBASEEVENTTYPE* event);
void DispatchSaveEvent(_tagBASEEVENTTYPE* event);
int PrintStage(const _tagBASEEVENTTYPE* event);
int SaveStage(const _tagBASEEVENTTYPE* event);

extern "C" {

int setGUISaveEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIPrintEvent(const FennikRequest* request, FennikResultCallback callback);
int B_Save(const FennikSaveEvent* event);
int B_Print(FennikPrintEvent* event);
int DezizEvavido_SavePagePtr_ZAD(const FennikSaveEvent* event);

}  // extern "C"
