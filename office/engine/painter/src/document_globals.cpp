// Document globals, mode predicates, the page cache array and master pages.
#include "painter/document_globals.h"

#include <algorithm>
#include <cstring>

#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/page_cache.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

namespace {

ViewerConfig& Globals() { return Tqcontext.config; }

// The page cache array grows past the asked count so that a document still counting its
// pages does not reallocate it at every page.
constexpr int32_t kCacheArraySlack = 512;

bool IsHtmlSheetType(int type) { return type == 1 || type == 14 || type == 17; }

void FreeCacheArray(Painter* painter)
{
    for (int32_t page = 1; page <= painter->pageCacheCount; ++page) {
        DeleteThumbnailArray(painter, static_cast<uint32_t>(page), 0);
    }
    TqFree(painter->pageCache);
    painter->pageCache = nullptr;
    painter->pageCacheCount = 0;
    painter->cachedFirst = 1;
    painter->cachedLast = 0;
}

// A larger array; every entry of the old one is carried, so none of its blocks is lost.
int GrowCacheArray(Painter* painter, int32_t count)
{
    const int32_t grown = count + kCacheArraySlack;
    auto* entries = static_cast<PageCacheEntry*>(TqCalloc(grown, static_cast<int>(sizeof(PageCacheEntry))));
    if (entries == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < painter->pageCacheCount; ++i) {
        const PageCacheEntry& old = painter->pageCache[i];
        entries[i].stream = old.stream;
        entries[i].thumbnail = old.thumbnail;
        entries[i].thumbRect = old.thumbRect;
        entries[i].thumbFailures = old.thumbFailures;
    }
    TqFree(painter->pageCache);
    painter->pageCache = entries;
    painter->pageCacheCount = grown;
    return 1;
}

}  // namespace

uint32_t getTotalPages() { return static_cast<uint32_t>(Globals().totalPages); }
uint32_t setTotalPages(uint32_t total)
{
    return static_cast<uint32_t>(Globals().totalPages = static_cast<int32_t>(total));
}
int32_t getDocPageWidth() { return Globals().docPageWidth; }
int32_t setDocPageWidth(int32_t twips) { return Globals().docPageWidth = twips; }
int32_t getDocPageHeight() { return Globals().docPageHeight; }
int32_t setDocPageHeight(int32_t twips) { return Globals().docPageHeight = twips; }
signed char getDocType() { return Globals().documentType; }
signed char setDocType(signed char type) { return Globals().documentType = type; }
char* getDocFileName() { return Globals().documentFileName; }
signed char getDocExt() { return Globals().documentExtension; }
uint16_t getFilterMode() { return Globals().filterMode; }

bool IsSheetDocumentType(int type) { return type == 10 || type == 19; }

int IsEditorMode(const Painter* painter) { return painter != nullptr ? painter->editorMode : 0; }

int IsFixedMode(const Painter* painter) { return painter != nullptr && (painter->viewFlags & kViewReflow) != 0; }

bool InWordOrSlideEditor(const Painter* painter)
{
    const int mode = IsEditorMode(painter);
    return mode == kWordEditorMode || mode == kSlideEditorMode;
}

int IsSheetType(const Painter* painter)
{
    if (IsFixedMode(painter) != 0) {
        return 0;
    }
    const int type = getDocType();
    if (type == 10) {
        return 1;
    }
    return IsEditorMode(painter) == 0 && IsHtmlSheetType(type) ? 1 : 0;
}

int IsViewerHtmlType(const Painter* painter) { return IsEditorMode(painter) == 0 && IsHtmlSheetType(getDocType()); }

int IsUsableBackgroundAndMaster(const Painter*)
{
    switch (getDocType()) {
        case 0:
        case 2:
        case 3:
        case 4:
        case 5:
        case 11:
        case 12:
        case 15:
        case 20: return 1;
        default: return 0;
    }
}

int IsMakeThumbnailMode(const Painter* painter)
{
    return IsSheetType(painter) == 0 && !InWordOrSlideEditor(painter) && IsFixedMode(painter) == 0 &&
           (painter == nullptr || painter->printing == 0);
}

int IsFinishedCurrentPage(const Painter*) { return 1; }

int setCacheArray(Painter* painter, int32_t count)
{
    if (painter->pageCache != nullptr) {
        if (count == 0) {
            FreeCacheArray(painter);
            return 1;
        }
        return count > painter->pageCacheCount ? GrowCacheArray(painter, count) : 1;
    }
    if (count <= 0) {
        return 1;
    }
    painter->pageCache = static_cast<PageCacheEntry*>(TqCalloc(count, static_cast<int>(sizeof(PageCacheEntry))));
    if (painter->pageCache == nullptr) {
        return 0;
    }
    painter->pageCacheCount = count;
    return 1;
}

KDWPage* getMasterPage_Painter(Painter* painter, int32_t number)
{
    for (int32_t i = 0; i < painter->masterPageCount; ++i) {
        if (painter->masterPages[i]->property.masterNumber == number) {
            return painter->masterPages[i];
        }
    }
    return nullptr;
}

int addMasterPage_Painter(Painter* painter, KDWPage* page)
{
    if (page == nullptr) {
        return 0;
    }
    if (getMasterPage_Painter(painter, page->property.masterNumber) != nullptr) {
        return 1;
    }
    if (painter->masterPageCount >= kMaxMasterPages) {
        return 0;
    }
    if (painter->masterPages == nullptr) {
        painter->masterPages = static_cast<KDWPage**>(TqCalloc(kMaxMasterPages, static_cast<int>(sizeof(KDWPage*))));
        if (painter->masterPages == nullptr) {
            return 0;
        }
    }
    painter->masterPages[painter->masterPageCount++] = page;
    return 1;
}

void initScroll_Painter(Painter* painter)
{
    painter->sheetTopRow = painter->sheetLeftCol = 0;
    painter->sheetPrevTopRow = painter->sheetPrevLeftCol = 0;
    painter->sheetOffsetX = painter->sheetOffsetY = 0;
}
