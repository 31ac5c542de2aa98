// The Painter as far as the event loop needs it: the document comes from a registered filter,
// and the page pixmap is a screen-sized bitmap the filter's page paints into.
#include "engine/painter.h"

#include <array>
#include <cstring>
#include <new>
#include <strings.h>

#include "rt/engine_hooks.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"

namespace {

std::array<const PainterDocumentFilter*, 8> g_filters{};
// The one zoom the stand-in draws at: it cannot zoom.
constexpr int16_t kStandInZoom = 100;

uint8_t g_pageBgLoad = 0;

const char* ExtensionOf(const char* path)
{
    const char* dot = std::strrchr(path, '.');
    const char* slash = std::strrchr(path, '/');
    return dot != nullptr && (slash == nullptr || dot > slash) && dot[1] != '\0' ? dot : nullptr;
}

const PainterDocumentFilter* FilterFor(const char* extension)
{
    for (const PainterDocumentFilter* filter : g_filters) {
        if (filter != nullptr && strcasecmp(filter->extension, extension) == 0) {
            return filter;
        }
    }
    return nullptr;
}

int Refuse(int code)
{
    g_FennikThreadAtom.errorCode = code;
    return 0;
}

}  // namespace

bool RegisterDocumentFilter(const PainterDocumentFilter* filter)
{
    for (const PainterDocumentFilter*& slot : g_filters) {
        if (slot == nullptr || slot == filter) {
            slot = filter;
            return true;
        }
    }
    return false;
}

void UnregisterDocumentFilters() { g_filters.fill(nullptr); }

extern "C" {

int checkDocumentFilename(const char* path)
{
    if (path == nullptr || path[0] == '\0' || std::strlen(path) >= sizeof Tqcontext.config.documentFileName) {
        return Refuse(-4);
    }
    const char* extension = ExtensionOf(path);
    if (extension == nullptr) {
        return Refuse(-3);
    }
    const PainterDocumentFilter* filter = FilterFor(extension);
    if (filter == nullptr) {
        return Refuse(-4);
    }
    ViewerConfig& config = Tqcontext.config;
    std::strcpy(config.documentFileName, path);
    config.filterMode = filter->filterMode;
    config.documentExtension = filter->documentExtension;
    setDocType(filter->documentType);
    return 1;
}

signed char getDocType() { return Tqcontext.config.documentType; }
void setDocType(signed char type) { Tqcontext.config.documentType = type; }
void setTotalPages(unsigned total) { Tqcontext.config.totalPages = static_cast<int32_t>(total); }

int init_Painter(Painter* painter)
{
    new (painter) Painter{};
    painter->resolutionX = painter->resolutionY = 200;
    painter->zoom = kStandInZoom;
    painter->totalPages = kPageCountUnknown;
    painter->screenWidth = CallEngineHook(gFennikEngineHooks.screenWidth, 0);
    painter->screenHeight = CallEngineHook(gFennikEngineHooks.screenHeight, 0);
    painter->view = FennikViewState{kStandInZoom, kStandInZoom, kStandInZoom, -1, -1, 0, 0, 0, 0, 0, {0, 0}};
    return 1;
}

FennikViewState* getViewState_Painter(Painter* painter)
{
    if (painter == nullptr) {
        return nullptr;
    }
    FennikViewState& view = painter->view;
    view.zoom = painter->zoom;
    view.rotation = painter->rotation;
    view.scrollInfo = 0;
    if (painter->documentShown != 0 && painter->currentPage > 1) {
        view.scrollInfo |= kScrollInfoPreviousPage;
    }
    if (painter->documentShown != 0 && painter->currentPage < painter->totalPages) {
        view.scrollInfo |= kScrollInfoNextPage;
    }
    return &view;
}

int checkScrollType(Painter* painter, int scrollInfo, int kind)
{
    constexpr int kRowWrap = 2;
    constexpr uint16_t kImageFilterMode = 16;
    const int type = getDocType();
    const bool spreadsheet = type == 10 || type == 19;
    const int rotation = painter != nullptr ? painter->rotation : 0;
    const bool upright = rotation == 0 || rotation == 180;
    // Scroll-info bits: 0 left, 1 up, 2 right, 3 down.
    const bool across = upright ? (scrollInfo & 0x5) != 0 : (scrollInfo & 0xA) != 0;
    if (Tqcontext.config.filterMode == kImageFilterMode || (!spreadsheet && !across)) {
        return kind & ~kRowWrap;
    }
    return kind;
}

void applyPageMap_Painter(Painter* painter, const FennikPageMapEvent* settings)
{
    if (settings == nullptr) {
        return;
    }
    Tqcontext.container.thumbnailFlag = settings->on;
    if (painter != nullptr) {
        painter->pageMap = *settings;
    }
}

void free_Painter(Painter* painter)
{
    // The whole heap goes with the document: only what a later document could see is reset.
    if (painter != nullptr) {
        painter->currentViewerPage = nullptr;
        painter->filterData = nullptr;
        painter->screenBitmap = nullptr;
    }
    g_pageBgLoad = 0;
}

void readMemoInfo_Painter(Painter*, const char*) {}

int OpenFilter_Painter(Painter* painter, int, const char* path, int, FennikResultCallback)
{
    if (painter == nullptr || path == nullptr) {
        return 0;
    }
    if (painter->documentShown != 0 && std::strcmp(path, Tqcontext.config.documentFileName) == 0 &&
        painter->filter != nullptr) {
        return 1;
    }
    const char* extension = ExtensionOf(path);
    painter->filter = extension != nullptr ? FilterFor(extension) : nullptr;
    if (painter->filter == nullptr) {
        return Refuse(-4);
    }
    if (painter->filter->open(painter, path) == 0) {
        return 0;
    }
    painter->currentPage = 1;
    int page = 1;
    if (readPage_Painter(painter, &page, nullptr) == nullptr) {
        return 0;
    }
    painter->documentShown = 1;
    setTotalPages(static_cast<unsigned>(painter->totalPages));
    return 1;
}

int NewFilter_Painter(Painter*, int) { return 0; }
int setViewMode_Painter(Painter*, int, int) { return 0; }
int GetEditProtect_ZAD() { return 0; }

void* readPage_Painter(Painter* painter, int* page, int*)
{
    if (painter == nullptr || painter->filter == nullptr || page == nullptr) {
        return nullptr;
    }
    if (painter->filter->readPage(painter, *page) == 0) {
        return nullptr;
    }
    painter->currentPage = *page;
    Tqcontext.config.currentPage = *page;
    return painter->currentViewerPage;
}

int setPage_Painter(Painter* painter, unsigned page, char, unsigned*)
{
    if (painter == nullptr || page == 0 ||
        (painter->totalPages != kPageCountUnknown && static_cast<int32_t>(page) > painter->totalPages)) {
        return 0;
    }
    int target = static_cast<int>(page);
    return readPage_Painter(painter, &target, nullptr) != nullptr ? 1 : 0;
}

int makePagePixmapWithPageMap_Painter2(Painter* painter)
{
    if (painter == nullptr || painter->screenWidth <= 0 || painter->screenHeight <= 0) {
        return 0;
    }
    if (painter->screenBitmap == nullptr) {
        painter->screenBitmap = static_cast<uint16_t*>(
            TqCalloc(painter->screenWidth * painter->screenHeight, static_cast<int>(sizeof(uint16_t))));
    }
    return painter->screenBitmap != nullptr ? 1 : 0;
}

const uint16_t* GetImageBufferFrame_Painter(Painter* painter, char, int* width, int* height)
{
    if (painter == nullptr || painter->screenBitmap == nullptr) {
        return nullptr;
    }
    *width = painter->screenWidth;
    *height = painter->screenHeight;
    return painter->screenBitmap;
}

int getTotalPageCount_Painter(Painter* painter, char)
{
    return painter != nullptr ? painter->totalPages : kPageCountUnknown;
}

int setZoom_Painter(Painter*, unsigned, int) { return 0; }
int scrollByOffset_Painter(Painter*, int, int) { return 0; }
int setRotate_Painter(Painter* painter, unsigned short angle, char relative)
{
    if (painter == nullptr || angle % 90 != 0) {
        return 0;
    }
    painter->rotation = ((relative != 0 ? painter->rotation : 0) + angle) % 360;
    return 1;
}
int pivot_Painter(Painter*, int, int) { return 0; }
int FindAndGo_Painter(Painter*, unsigned char*, char, char, char, void*) { return 0; }

int initViewerConfig()
{
    Tqcontext.pageLimit = 0xffffff;
    Tqcontext.firstPage = 0;
    return InitThreadMgr(Tqcontext);
}

int B_LoadPageData(int page)
{
    Painter* painter = gpPaint;
    if (painter == nullptr || painter->filter == nullptr || painter->filter->loadPage == nullptr) {
        return 0;
    }
    const int loaded = painter->filter->loadPage(painter, page);
    if (loaded == 0 && painter->totalPages == kPageCountUnknown) {
        // The filter cannot read further: the document ends with the pages it has, or the
        // timer would ask for the same page for ever.
        painter->totalPages = painter->loadedPages;
    }
    setTotalPages(static_cast<unsigned>(painter->totalPages));
    return loaded;
}

int B_GetPageCount() { return getTotalPageCount_Painter(gpPaint, 0); }
int B_GetLoadPageCount() { return gpPaint != nullptr ? gpPaint->loadedPages : 0; }
void B_SetPageBgLoad(int on) { g_pageBgLoad = on != 0 ? 1 : 0; }
int B_IsPageBgLoad() { return g_pageBgLoad; }

}  // extern "C"
