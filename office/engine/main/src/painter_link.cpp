// The engine's side of the Painter: the view state for the builders, page moves, the screen
// pixmap and the background load.
#include "painter/bookclip_file.h"
#include "painter/text_player.h"
#include "engine/painter_link.h"
#include "painter/word_editor_slots.h"

#include "graphics/dib.h"
#include "painter/screen_buffers.h"

#include <algorithm>

#include "model/kdw_doc.h"
#include "painter/document_globals.h"
#include "painter/page_reading.h"
#include "painter/filter_mode_table.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"

namespace {

FilterModeTable<BackgroundPageLoad, 8> g_loads;
PainterLinkState g_state{};
uint8_t g_pageBgLoad = 0;

// The count the UI is told, and the count the document's pages are bounded by.
void PublishPageCount(Painter* painter)
{
    const int32_t count = getTotalPageCount_Painter(painter, 0);
    Tqcontext.config.totalPages = count;
    if (painter->pagesLoading == 0) {
        setTotalPages(static_cast<uint32_t>(std::max(count, 0)));
    }
}

}  // namespace

bool RegisterBackgroundPageLoad(uint16_t filterMode, BackgroundPageLoad load)
{
    return g_loads.Register(filterMode, load);
}

void UnregisterBackgroundPageLoads() { g_loads.Clear(); }

PainterLinkState& EnginePainterState() { return g_state; }

extern "C" {

void ShowOpenedDocument(Painter* painter)
{
    g_state = PainterLinkState{};
    painter->documentShown = 1;
    recordDocumentSize_Painter(painter);
    painter->loadedPages = std::max<int32_t>(painter->loadedPages, static_cast<int32_t>(painter->curPage));
    if (painter->pagesLoading == 0 && painter->doc != nullptr) {
        painter->loadedPages = std::max(painter->loadedPages, painter->doc->property.pageCount);
    }
    Tqcontext.config.currentPage = static_cast<int32_t>(painter->curPage);
    PublishPageCount(painter);
}

int NewFilter_Painter(Painter* painter, int templateId)
{
    // The new document is the editors' to make.
    const auto make = WordEditorEntry(&WordEditorCommands::NewFilter_Painter);
    return make != nullptr ? make(painter, templateId) : 0;
}
int EditProtectedDocument()
{
    const auto asked = WordEditorEntry(&WordEditorCommands::GetEditProtect_ZAD);
    return asked != nullptr ? asked() : 0;
}

int setPage_Painter(Painter* painter, unsigned page, char, unsigned*)
{
    if (painter == nullptr || painter->doc == nullptr || page == 0) {
        return 0;
    }
    // A page past the end is the last one; one not loaded yet cannot be shown.
    uint32_t target = std::min<uint32_t>(page, static_cast<uint32_t>(std::max(painter->loadedPages, 1)));
    if (painter->pagesLoading == 0 && painter->doc->property.pageCount > 0) {
        target = std::min<uint32_t>(page, static_cast<uint32_t>(painter->doc->property.pageCount));
    }
    if (readPage_Painter(painter, &target, nullptr) == nullptr) {
        return 0;
    }
    Tqcontext.config.currentPage = static_cast<int32_t>(painter->curPage);
    NewPage_Player(painter);
    return 1;
}

int changeScreenViewInfo_Painter(Painter* painter, int width, int height, int)
{
    if (painter == nullptr || width <= 0 || height <= 0 || width > kLargestScreenSide || height > kLargestScreenSide) {
        return 0;
    }
    gnLCDWidth = width;
    gnLCDHeight = height;
    gEngineScreen.width = width;
    gEngineScreen.height = height;
    if (painter->layout != nullptr) {
        painter->layout->screenRect = BRect(0, 0, width, height);
    }
    if (painter->doc != nullptr) {
        // The view stays within the zoom limits and the page at the new size.
        int32_t lowest = 0;
        int32_t highest = 0;
        getMinMaxZoom_Painter(painter, &lowest, &highest);
        painter->zoom = static_cast<int16_t>(std::clamp<int32_t>(painter->zoom, lowest, highest));
        updateViewRect_Painter(painter, 0, 0);
    }
    return 1;
}

int ComposeScreenPage(Painter* painter)
{
    const _tBITMAPINFOHEADER* screen = painter->screenBitmap;
    // The screen bitmap follows the screen: made at the first frame and after a new size.
    if (screen == nullptr || DibWidth(screen) != painter->getScreenWidth() ||
        DibHeight(screen) != painter->getScreenHeight()) {
        if (setScreenBuffer(painter, 1, 0, 0) == 0) {
            return 0;
        }
    }
    return makePagePixmapWithPageMap_Painter2(painter);
}

FennikViewState* getViewState_Painter(Painter* painter)
{
    if (painter == nullptr) {
        return nullptr;
    }
    FennikViewState& view = g_state.view;
    view.zoom = painter->zoom;
    int32_t minimum = painter->zoom;
    int32_t maximum = painter->zoom;
    if (painter->doc != nullptr && painter->page != nullptr) {
        getMinMaxZoom_Painter(painter, &minimum, &maximum);
    }
    view.minimumZoom = minimum;
    view.maximumZoom = maximum;
    view.centreX = painter->zoomCenterX;
    view.centreY = painter->zoomCenterY;
    view.rotation = painter->rotation;
    view.scrollInfo = 0;
    view.scrollMaximum = 0;
    if (painter->documentShown != 0 && painter->page != nullptr) {
        view.scrollInfo = getScrollInfo_Painter(painter);
        // The horizontal bar's: sideways page turns need room to scroll across.
        view.scrollMaximum = getScrollMax_Painter(painter, 0);
        // A page read in the background is a neighbour already.
        if (painter->pagesLoading != 0 && static_cast<int32_t>(painter->curPage) < painter->loadedPages) {
            view.scrollInfo |= kScrollNextPage;
        }
    }
    view.pageTurnKind = static_cast<uint32_t>(
        checkScrollType(painter, view.scrollInfo, static_cast<int>(Tqcontext.container.scrollType)));
    return &view;
}

void applyPageMap_Painter(Painter* painter, const FennikPageMapEvent* settings)
{
    if (settings == nullptr) {
        return;
    }
    Tqcontext.container.thumbnailFlag = settings->on;
    g_state.pageMap = *settings;
    if (painter != nullptr) {
        painter->pageMapPos = settings->position;
        painter->pageMapDraw = static_cast<uint8_t>(settings->draw);
    }
}

int scrollByOffset_Painter(Painter* painter, int dx, int dy)
{
    return painter != nullptr && painter->page != nullptr ? scrollImageByOffset_Painter(painter, dx, dy) : 0;
}

int pivot_Painter(Painter*, int, int) { return 0; }

int initViewerConfig()
{
    Tqcontext.pageLimit = 0xffffff;
    Tqcontext.firstPage = 0;
    return InitThreadMgr(Tqcontext);
}

int B_LoadPageData(int page)
{
    Painter* painter = gpPaint;
    if (painter == nullptr || painter->doc == nullptr) {
        return 0;
    }
    const BackgroundPageLoad load = g_loads.Find(painter->filterMode);
    int loaded = 0;
    if (painter->pagesLoading != 0 && IsViewerHtmlType(painter) != 0) {
        // A web page is one page: what is read of it later joins the page shown.
        loaded = readHtmlRemainingData_Painter(painter);
    } else if (painter->pagesLoading != 0 && load != nullptr) {
        loaded = load(painter, page);
    }
    if (loaded == 0 && painter->pagesLoading != 0) {
        // The filter cannot read further: the document ends with the pages it has, or the
        // timer would ask for the same page for ever.
        painter->pagesLoading = 0;
        painter->doc->property.pageCount = painter->loadedPages;
    }
    PublishPageCount(painter);
    return loaded;
}

int B_GetPageCount() { return gpPaint != nullptr ? getTotalPageCount_Painter(gpPaint, 0) : kPageCountUnknown; }
int B_GetLoadPageCount() { return gpPaint != nullptr ? gpPaint->loadedPages : 0; }
void B_SetPageBgLoad(int on) { g_pageBgLoad = on != 0 ? 1 : 0; }
int B_IsPageBgLoad() { return g_pageBgLoad; }

}  // extern "C"
