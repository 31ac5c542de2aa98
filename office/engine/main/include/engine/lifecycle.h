// The engine's life cycle: start, open, new document, close and finalize.
#pragma once

#include <cstdint>

#include "rt/event_queue.h"

// The start request (request code 0).
struct FennikInitRequest {
    uint16_t requestCode;  // 0
    int32_t bitsPerPixel;  // 16 from the interface object; not read
    int32_t screenWidth;
    int32_t screenHeight;
    uint8_t bookmarkInfoSaving;
    int32_t bookmarkType;  // 0 means 1
    uint16_t scrollType;
    int32_t swappedOutputPixels;
    int32_t initWord;
    uint16_t resolution;  // dpi; 0 means 200
};

// Open parameters of an open event, as B_Open takes them.
struct FennikOpenParameters {
    uint16_t flags;
    const void* buffer;  // the document in memory (open flags source 1), or null
    int32_t length;
    int32_t parameters[5];
    int32_t screenWidth;   // 0: keep
    int32_t screenHeight;  // 0: keep
    int32_t pageRange[2];
    int32_t memoryAllowance;  // what the filter may take: a tenth of the available memory
};

constexpr uint16_t kOpenPartialNibble = 0x10;
constexpr uint16_t kOpenPartialText = 0x40;
constexpr uint16_t kOpenForEditing = 0x20;
// The document is read, its first page laid out, but nothing is drawn: for a caller that
// wants the pages' text or sizes, never their pixels.
constexpr uint16_t kOpenWithoutDrawing = 0x100;
constexpr int kMinimumScreenSide = 10;
constexpr int kMinimumEngineMemory = 1048576;

// States of the status record's words beyond those the floor names.
enum : int32_t {
    kSearchUnderWay = 8194,
    kSearchCancelling = 8195,
    kSearchEnded = 8196,
    kPrintUnderWay = 12290,
    kPrintCancelling = 12291,
    kPrintEnded = 12292,
    kSaveUnderWay = 16386,
};

// The error codes of the engine status record that the life cycle sets.
enum : int32_t {
    kErrorNoPainter = -1,
    kErrorOutOfMemory = -1,
    kErrorNoExtension = -3,
    // A document this build cannot make (no editor filter for it): the UI tells it as a file
    // it cannot open, as it tells a type the engine does not read.
    kErrorNotSupported = -3,
    kErrorBadPath = -4,
    kErrorPasswordRefused = -5,
    kErrorEditProtected = -7,
    kErrorStartAfterPools = -8,
    kErrorStartBeforePools = -9,
    kErrorOpenDeferredSilent = -22,
};

// The device screen: the current size and the one the engine started with.
struct FennikEngineScreen {
    int32_t width;
    int32_t height;
    int32_t initialWidth;
    int32_t initialHeight;
    int32_t bitsPerPixel;
    int32_t resolution;
};
extern FennikEngineScreen gEngineScreen;

// The open parameters of the running open, kept for the filters beside the status record.
extern FennikOpenParameters gOpenParameters;

// The pool's document-active word: set while a document is being opened or printed.
void SetDocumentActive(int32_t on);

extern "C" {

// 1 started; -256 refused or failed. The callback gets 1, 0 (refused), -8 or -9.
int B_Init(const FennikInitRequest* request, FennikResultCallback callback);
// B_Init with the memory budget given instead of the platform's available memory.
int B_InitWithBudget(const FennikInitRequest* request, int memory, FennikResultCallback callback);
// The result of deleting the temporary directory.
int B_Finalize();
int B_Open(const char* path, const FennikOpenParameters* parameters, FennikResultCallback callback);
int B_OpenEx(const char* path, const char* password, FennikResultCallback callback);
int B_New(const char* path, int flags, int width, int height, int templateId, FennikResultCallback callback);
int B_CloseDoc();
int B_ViewMode(int mode, int argument, int bookmarkInfo);
// The screen image for a new orientation, or null (no document, or no image can be made).
const void* TqPivotScreen(int landscape, int* width, int* height, FennikResultCallback callback);
// The engine's working folder inside the platform's temporary path (never that path
// itself), made by an open; 1 when it exists afterwards.
int TqMakeEngineTempDirectory();
// Deletes the folder with its contents when the engine made it; 1 when it is gone.
int TqDeleteEngineTempDirectory();
// Its path ("" before the first start).
const char* TqEngineTempDirectory();
int B_SuspendViewer();
int B_ResumeViewer();

}  // extern "C"
