// The Painter: the single view state of the open document, as far as the event loop and the
// life cycle use it, until the page painter replaces it. Documents come from filters that
// register for an extension; with none registered every document type is refused. Operations
// that need real page painting (zoom, scroll, find, print) refuse.
#pragma once

#include <cstdint>

#include "engine/action_helper.h"
#include "engine/gui_event_builders.h"
#include "rt/engine_context.h"
#include "rt/event_queue.h"

struct Painter;

// What a document filter offers the Painter. The extension is compared without case.
struct PainterDocumentFilter {
    const char* extension;  // with its dot: ".vtd"
    uint16_t filterMode;
    int8_t documentExtension;
    int8_t documentType;
    // Opens the document into `painter` (its total page count, the pages it has read):
    // 1, or 0 with the error code of the status record set.
    int (*open)(Painter* painter, const char* path);
    // Reads page `page` (1-based) as the current viewer page: 1, or 0.
    int (*readPage)(Painter* painter, int page);
    // Reads the next page of a document still loading: 1, or 0.
    int (*loadPage)(Painter* painter, int page);
};

// Adds a filter (the engine keeps the pointer); false when the table is full.
bool RegisterDocumentFilter(const PainterDocumentFilter* filter);
void UnregisterDocumentFilters();

constexpr int kPainterPasswordLength = 256;
constexpr int32_t kPageCountUnknown = 0x7FFFFFFF;
constexpr uint8_t kPainterTextPlayerFlag = 0x20;
constexpr int kBitsPerPixel = 16;
// The scroll-info bits of a neighbouring page (FennikViewState::scrollInfo).
constexpr uint32_t kScrollInfoPreviousPage = 0x10;
constexpr uint32_t kScrollInfoNextPage = 0x20;

struct Painter {
    int16_t resolutionX;
    int16_t resolutionY;
    int16_t zoom;  // percent
    int32_t rotation;
    uint8_t editorMode;  // 0 viewer, 1 word, 2 sheet, 3 slide editor
    uint8_t flags;       // kPainterTextPlayerFlag while the text player runs
    uint8_t editFlag;    // opened for editing
    uint8_t documentShown;
    uint8_t printing;
    uint8_t suppressTerminate;
    uint8_t threeSecondFlags[2];
    uint32_t threeSecondTick;
    int32_t currentPage;
    int32_t totalPages;   // kPageCountUnknown while the filter has not counted them
    int32_t loadedPages;  // pages the filter has read so far
    int32_t cachedPage;   // the page the cache thread last read, 0 none
    int32_t screenWidth;
    int32_t screenHeight;
    uint16_t* screenBitmap;   // the page pixmap, screenWidth x screenHeight, heap pool
    void* currentViewerPage;  // the filter's record of the current page
    const PainterDocumentFilter* filter;
    void* filterData;  // the filter's own state, heap pool
    char password[kPainterPasswordLength];
    DirectionMgr directions;     // which way the last page turn went
    FennikViewState view;        // what the zoom and scroll builders read and write
    FennikPageMapEvent pageMap;  // the page-map settings last applied
};

extern "C" {

// 1 when the path names a document a registered filter opens: the path becomes the
// context's document name with its filter mode and extension code. Else 0, with error code
// -4 (no path, a path longer than the document name, no filter for its type) or -3 (no
// extension).
int checkDocumentFilename(const char* path);
// The engine's current document type code; set when a document is opened or created.
signed char getDocType();
void setDocType(signed char type);
// The total page count of the engine context.
void setTotalPages(unsigned total);
int init_Painter(Painter* painter);
void free_Painter(Painter* painter);
void readMemoInfo_Painter(Painter* painter, const char* path);
int OpenFilter_Painter(Painter* painter, int memory, const char* path, int length, FennikResultCallback callback);
int NewFilter_Painter(Painter* painter, int templateId);
int setViewMode_Painter(Painter* painter, int mode, int flag);
// Reads `page` through the document's filter as the current viewer page; null on failure.
void* readPage_Painter(Painter* painter, int* page, int* out);
int setPage_Painter(Painter* painter, unsigned page, char keep, unsigned* position);
int makePagePixmapWithPageMap_Painter2(Painter* painter);
const uint16_t* GetImageBufferFrame_Painter(Painter* painter, char flag, int* width, int* height);
int getTotalPageCount_Painter(Painter* painter, char editable);
// The page-turn kind `kind` (the context's scroll type) as the view allows it: the row wrap
// (bit 1) goes for image documents and, outside spreadsheets, when the view cannot scroll
// across (neither left nor right upright, neither up nor down turned a quarter).
int checkScrollType(Painter* painter, int scrollInfo, int kind);
// The view state brought up to date with the Painter: the stand-in draws at one zoom, and
// it turns to a neighbouring page when there is one. Null without a Painter.
FennikViewState* getViewState_Painter(Painter* painter);
// The page-map settings of a page-map event: the context's thumbnail flag follows its on
// flag, and the Painter keeps the position, draw mode, view, margins and fixed zoom.
void applyPageMap_Painter(Painter* painter, const FennikPageMapEvent* settings);
int GetEditProtect_ZAD();
// Turns the view to `angle` (a multiple of 90 degrees), or by it when `relative`: 1, or 0
// for any other angle.
int setRotate_Painter(Painter* painter, unsigned short angle, char relative);
// Painting that waits for the page painter: each refuses (0).
int setZoom_Painter(Painter* painter, unsigned zoom, int releaseKeyMode);
int scrollByOffset_Painter(Painter* painter, int dx, int dy);
int pivot_Painter(Painter* painter, int width, int height);
int FindAndGo_Painter(Painter* painter, unsigned char* text, char a, char b, char c, void* event);

// The context defaults, and the thread manager started; 0 when it cannot start.
int initViewerConfig();
// Reads the next page of a document still loading; 1 when a page was read. When the filter
// cannot read it, the document ends with the pages read so far.
int B_LoadPageData(int page);
int B_GetPageCount();
int B_GetLoadPageCount();
// Whether a page background load runs (set by the open, cleared when all pages are read).
void B_SetPageBgLoad(int on);
int B_IsPageBgLoad();

}  // extern "C"
