// The engine's run-time state: the engine context `Tqcontext`, the status record
// `g_FennikThreadAtom` and the Painter pointer. Single globals shared by the main fiber
// and every engine fiber without locks: fibers switch only at their yield points.
#pragma once

#include <cstdint>

struct Painter;
class FennikThreadImpl;
struct FennikThread;
struct FennikThreadingContextContainer;

// The scheduler's state (its operations: rt/thread_manager.h).
struct FennikThreadManager {
    FennikThreadImpl* mainThread;
    FennikThreadImpl* currentThread;  // the running thread, also the head of the run ring
    FennikThreadImpl* finishedList;
    // The pending main-fiber call: the requesting thread (non-null while a call is
    // pending), the function and its argument.
    FennikThreadImpl* pendingCaller;
    void (*pendingCall)(void*);
    void* pendingArgument;
    FennikThreadingContextContainer* container;
    uint8_t threadsEnabled;
    uint8_t yieldToMainRequest;

    int InitMgr(FennikThreadingContextContainer* owner);
    // Starts a made thread: it becomes current, and switches back as soon as it exists.
    void RunThread(FennikThread* handle);
    // Gives the turn to `target` (the next ready thread when null), unless the running
    // thread is alone; returns when the running thread gets its turn again. Inline, in
    // rt/thread_manager.h.
    inline void YieldThread_NoTimer(FennikThreadImpl* target);
    void CleanupMgr();
};

struct FennikThreadingContextContainer {
    int32_t reserved = 0;
    FennikThreadManager manager{};
    int32_t resetWord = 0;
    int32_t initWord = 0;
    uint8_t thumbnailFlag = 0;
    uint8_t progressActive = 0;
    uint16_t progressKind = 0;  // 0 load, 1 save, 2 print, 3 search
    uint8_t bookmarkInfoSaving = 0;
    int32_t bookmarkType = 1;
    uint16_t scrollType = 0;
    int32_t keyScrollStep = 40;
    uint8_t animationFlag = 0;
    uint16_t screenMode = 0;
};

constexpr int kEnginePathLength = 1024;

// The document's fields of the configuration record that the UI reads back.
struct ViewerConfig {
    int32_t currentPage = 0;
    int32_t totalPages = 0;
    int8_t documentType = 0;  // 3 DOC, 10 XLS, 11 PPT, 15 DOCX, 19 XLSX, 20 PPTX, ...
    char documentFileName[kEnginePathLength] = {};
    int8_t documentExtension = 0;
    uint16_t filterMode = 0;
    uint8_t uiTimerRunning = 0;
    uint8_t landscape = 0;
    int32_t docPageWidth = 0;  // twips
    int32_t docPageHeight = 0;
};

// The viewer properties the page painter's geometry and caches read.
struct PainterViewerProperties {
    uint8_t pageEdgeWidth = 4;  // pixels: 0, 2 or 4
    uint8_t shadowSide = 0;     // 0 bottom-right, 1 top-right, 2 top-left, 3 bottom-left
    int32_t pageMargin = 4;     // pixels around a fitted page
    int32_t zoomStepCount = 0;  // 0: the zoom step is a percentage
    uint8_t extendedZoom = 0;   // zooms up to 1000 percent
    uint8_t fixedWidthHtml = 0;
    uint8_t makeThumbnails = 0;
    uint8_t blurThumbnails = 0;
    int32_t cacheWindow = 100;  // pages of cached streams around the current page
    // Around a page smaller than the screen (0x00BBGGRR).
    uint8_t borderLines = 0;  // 1: border lines at the page's sides
    uint32_t deskColor = 0xDCDCDC;
    uint32_t shadowColor = 0x787878;
    uint32_t borderColor = 0xBEBEBE;
    uint32_t textPageColor = 0xFFFFFF;    // the page of the text views
    uint32_t tileBackColor = 0xFFFFFF;    // page tiles not drawn yet
    uint8_t searchMarkAll = 1;            // 0: only the current hit gets a box
    uint32_t currentHitColor = 0;         // the current hit's box
    uint32_t reflowPageColor = 0xFFFFFF;  // the page and text of the reflow views
    uint32_t reflowTextColor = 0;
    uint8_t swapTemporaryFrames = 0;        // temporary frames go out byte-swapped
    uint8_t thumbnailKeepsProportions = 0;  // thumbnails keep the page's proportions
    uint8_t thumbnailAsStored = 0;          // with proportions kept: the stored size itself
    int32_t pageMapSize = 25;               // the page map in percent of the screen (1 to 99)
    uint32_t pageMapFrameColor = 0x808080;
    uint32_t pageMapViewColor = 0x975300;
};

struct FennikThreadAppContext {
    FennikThreadingContextContainer container;
    char previewPath[kEnginePathLength] = {};
    int32_t pageLimit = 0xffffff;
    int32_t firstPage = 0;
    // Deferred results, delivered by the next GUI event entry or timer request.
    int32_t tmpDrawTick = 0;
    uint32_t tmpDrawInterval = 0;
    uint8_t fatalErrorPending = 0;
    uint8_t openFailurePending = 0;
    uint8_t previewActive = 0;
    uint8_t viewerOptions[2] = {};
    uint8_t previewOption = 0;
    ViewerConfig config;
    PainterViewerProperties viewer;
    int32_t documentMinZoom = 0;  // published for the UI
    int32_t documentMaxZoom = 0;
    // The word editor shows its document reflowed to the screen's width (its web view).
    uint8_t webLayout = 0;
};

// The status words' states.
enum : int32_t {
    kLoadIdle = 4096,
    kLoadStarted = 4097,
    kLoadUnderWay = 4098,
    kLoadEnded = 4100,
    kSearchIdle = 8192,
    kSearchStarted = 8193,
    kPrintIdle = 12288,
    kPrintStarted = 12289,
    kSaveIdle = 16384,
    kSaveStarted = 16385,
    kResultPending = 255,
    kNoError = 1,
};

// The viewer-settings tail of the status record, which a load start keeps.
struct FennikViewerSettings {
    uint8_t settingsByte = 1;
    int32_t value65 = 65;
    uint16_t value25 = 25;
    uint16_t value3 = 3;
    int32_t swappedOutputPixels = 0;
    int32_t printReopen = 0;
    int32_t propertyWords[2] = {};
    int32_t percentage = 100;
};

constexpr int kInternalStringPositions = 8;
constexpr int kSearchTextLength = 257;

// The engine status record. Member defaults are the start values.
struct FennikThreadAtom {
    int32_t errorCode = 0;
    uint8_t errorReported = 0;
    int32_t loadResult = 0;
    int32_t viewKind = 0;  // reported with the status: 2 for images and plain text
    int32_t loadState = kLoadIdle;
    int32_t progressTotal = 0;
    int32_t progressDone = 0;
    int32_t lastProgress = 0;
    int32_t searchCount = 0;
    int32_t searchResult = 0;
    int32_t searchState = kSearchIdle;
    int32_t searchStartPage = 0;
    char searchText[kSearchTextLength] = {};
    uint8_t lastFindKind = 0;  // the kind of the last find, 0 none
    // The pen every user underline is drawn with: the last one set.
    int32_t underlineWidth = 0;
    int32_t underlineKind = 0;  // 1 draws with pen style 4, else style 1
    uint32_t underlineColour = 0;
    int32_t printResult = 0;
    int32_t printState = kPrintIdle;
    int32_t printFirstPage = 0;
    int32_t printLastPage = 0;
    int32_t printCurrentPage = 0;
    int32_t printFlags = 0;
    int32_t printOption = 0;
    int32_t printFilterType = 0;
    int32_t printImageCount = 0;  // print images made in the running job
    char printSourcePath[kEnginePathLength] = {};
    int32_t saveResult = 0;
    int32_t saveState = kSaveIdle;
    int32_t savePages[2] = {};
    int32_t saveDocumentType = 0;
    char saveFileName[kEnginePathLength] = {};
    int32_t viewerSuspended = 0;
    // Whether the last view operation changed the view: B_Zoom's new zoom (0 none), 1 after
    // a scroll, 0 after a failed page move.
    int32_t viewChange = 0;
    uint16_t thumbnailMode = 0;  // 0 none; 2, 3, 4, 5 thumbnail modes
    int32_t thumbnailWidth = 0;  // the requested thumbnail size, 0 none
    int32_t thumbnailHeight = 0;
    // The open's flags and, for an open from memory (source nibble 1), the document's bytes;
    // the caller keeps them alive while the document is open.
    uint16_t openFlags = 0;
    const void* openBuffer = nullptr;
    int32_t openLength = 0;
    int32_t internalStringPage = 0;
    int32_t internalStringPositions[kInternalStringPositions] = {};
    FennikViewerSettings settings;
};

extern FennikThreadAppContext Tqcontext;
extern FennikThreadAtom g_FennikThreadAtom;
extern Painter* gpPaint;

extern "C" {

int B_ReadyLoadStatus();
int B_ReadySearchStatus();
int B_ReadyPrintStatus(int firstPage, int lastPage, const char* path);
int B_ReadySaveStatus();
int B_GetPrintStatus();
void B_ResetErrorCode();
int B_GetErrorCode(int report);
void B_SetProgress(int active, int kind);

}  // extern "C"
