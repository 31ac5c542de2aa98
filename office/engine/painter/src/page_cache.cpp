// Cached page streams and compressed thumbnails, and the window that bounds them.
#include "painter/page_cache.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <zlib.h>

#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_stream.h"
#include "painter/document_globals.h"
#include "painter/painter.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"

namespace {

// Room beyond the page's own count of its serialised size.
constexpr uint32_t kStreamSlack = 1024;
constexpr int32_t kMaxCacheWindow = 100;

void FreeStream(_OnePageCacheStream* block)
{
    delete block->extra;
    TqFree(block);
}

// A block the cache owns: made where no other fiber runs and untagged from the fiber that
// made it, so that an aborted operation of that fiber never frees it.
void* CacheBlock(uint32_t size)
{
    FennikAtomicOperation atomic(Tqcontext);
    void* block = TqMalloc(static_cast<int>(size));
    if (block != nullptr) {
        TqMemClearThreadIDEx(block);
    }
    return block;
}

void RecordPageSize(Painter* painter, PageCacheEntry& entry, const KDWPage& page)
{
    if (entry.pageWidth != 0 && entry.pageHeight != 0) {
        return;
    }
    if (painter->layout != nullptr) {
        painter->layout->docSize.SetMaxDocSize({page.property.width, page.property.height},
                                               {painter->dpiX, painter->dpiY});
    }
    entry.pageWidth = page.property.width;
    entry.pageHeight = page.property.height;
}

// Drops the streams (and thumbnails) of the pages first to last.
void DropStreams(Painter* painter, uint32_t first, uint32_t last)
{
    for (uint32_t page = first; page <= last; ++page) {
        const PageCacheEntry* entry = CacheEntryOf(painter, page);
        if (entry != nullptr && HoldsPageStream(*entry)) {
            DeleteThumbnailArray(painter, page, 0);
        }
    }
}

}  // namespace

bool HoldsPageStream(const PageCacheEntry& entry)
{
    return entry.stream != nullptr && entry.stream != kPageNotCacheable;
}

PageCacheEntry* CacheEntryOf(Painter* painter, uint32_t pageNumber)
{
    if (painter->pageCache == nullptr || pageNumber < 1 ||
        pageNumber > static_cast<uint32_t>(painter->pageCacheCount)) {
        return nullptr;
    }
    return &painter->pageCache[pageNumber - 1];
}

int MakePageCacheStream(Painter* painter, KDWPage* page, uint32_t pageNumber, PageExtra* extra)
{
    // The extra belongs to the cache from here on, whatever happens to the stream.
    std::unique_ptr<PageExtra> owned(extra);
    PageCacheEntry* entry = CacheEntryOf(painter, pageNumber);
    if (painter->printing != 0 || entry == nullptr || page == nullptr) {
        return 0;
    }
    RecordPageSize(painter, *entry, *page);
    if (HoldsPageStream(*entry)) {
        FreeStream(entry->stream);
    }
    entry->stream = kPageNotCacheable;
    int size = 0;
    page->GetSaveSize(size);
    KDWMemStream stream(nullptr, static_cast<uint32_t>(size) + kStreamSlack);
    if (stream.GetDataBuf() == nullptr || page->Write(&stream) == 0 || stream.HighWaterMark() == 0) {
        return 0;
    }
    const uint32_t length = stream.HighWaterMark();
    auto* block = static_cast<_OnePageCacheStream*>(CacheBlock(sizeof(_OnePageCacheStream) + length));
    if (block == nullptr) {
        return 0;
    }
    block->headerSize = sizeof(_OnePageCacheStream);
    block->length = length;
    block->readStatus = g_FennikThreadAtom.errorCode;
    block->extra = owned.release();
    std::memcpy(block + 1, stream.GetDataBuf(), length);
    entry->stream = block;
    painter->cachedFirst = std::min(painter->cachedFirst, pageNumber);
    painter->cachedLast = std::max(painter->cachedLast, pageNumber);
    return 1;
}

CacheWindowRange CacheWindowAround(uint32_t currentPage, uint32_t totalPages)
{
    const int64_t n = std::min<int64_t>({Tqcontext.viewer.cacheWindow, kMaxCacheWindow, totalPages});
    CacheWindowRange window{std::max<int64_t>(0, int64_t{currentPage} - n / 2 - 1), 0};
    window.end = window.start + n;
    if (window.end >= totalPages) {
        window.end = totalPages;
        window.start = std::max<int64_t>(0, int64_t{totalPages} - n);
    }
    return window;
}

void FixupPageCacheStream(Painter* painter, uint32_t pageNumber)
{
    const int32_t property = std::min(Tqcontext.viewer.cacheWindow, kMaxCacheWindow);
    if (painter->printing != 0 || property < 1 || Tqcontext.previewActive != 0) {
        return;
    }
    const uint32_t total = getTotalPages();
    const auto window = static_cast<uint32_t>(std::min<int64_t>(property, total));
    // Pages near the end keep what they have: the window would only slide back over them.
    if (pageNumber >= total - window || g_FennikThreadAtom.searchState == 8194) {
        return;
    }
    // Only the pages between the first and the last stored are looked at: reading page by
    // page, each read walks the few that left the window, not every page of the document.
    const CacheWindowRange kept = CacheWindowAround(painter->curPage, total);
    const auto keptFirst = static_cast<uint32_t>(kept.start + 1);
    const auto keptLast = static_cast<uint32_t>(kept.end);
    DropStreams(painter, painter->cachedFirst, std::min(painter->cachedLast, keptFirst - 1));
    DropStreams(painter, std::max(painter->cachedFirst, keptLast + 1), std::min(painter->cachedLast, total));
    // Pages past the total keep their streams, as the walk up to the total left them.
    painter->cachedFirst = std::max(painter->cachedFirst, keptFirst);
    if (painter->cachedLast <= total) {
        painter->cachedLast = std::min(painter->cachedLast, keptLast);
    }
}

void setThumbnailUnit(Painter* painter, uint32_t pageNumber, _OnePageThumbnailUnit* unit)
{
    PageCacheEntry* entry = CacheEntryOf(painter, pageNumber);
    if (entry == nullptr) {
        TqFree(unit);
        return;
    }
    TqFree(entry->thumbnail);
    entry->thumbnail = unit;
}

void setCacheThumbnailImage(Painter* painter, uint32_t pageNumber, _tBITMAPINFOHEADER* bitmap)
{
    PageCacheEntry* entry = CacheEntryOf(painter, pageNumber);
    if (entry == nullptr) {
        TqFree(bitmap);
        return;
    }
    if (bitmap != nullptr) {
        // The cache's from now on: an aborted operation of the fiber that made it leaves it.
        TqMemClearThreadIDEx(bitmap);
    }
    TqFree(entry->cachedThumbnail);
    entry->cachedThumbnail = bitmap;
}

void DeleteThumbnailArray(Painter* painter, uint32_t pageNumber, int keepStream)
{
    PageCacheEntry* entry = CacheEntryOf(painter, pageNumber);
    if (entry == nullptr) {
        return;
    }
    setThumbnailUnit(painter, pageNumber, nullptr);
    setCacheThumbnailImage(painter, pageNumber, nullptr);
    entry->thumbFailures = 0;
    if (keepStream == 0 && HoldsPageStream(*entry)) {
        FreeStream(entry->stream);
    }
    if (keepStream == 0) {
        entry->stream = nullptr;
    }
}

void DeleteAllThumbnails(Painter* painter, int keepStream)
{
    const uint32_t total = getTotalPages();
    for (uint32_t page = 1; page <= total; ++page) {
        DeleteThumbnailArray(painter, page, keepStream);
    }
}

int AddThumbnailArray(Painter* painter, uint32_t pageNumber, const void* dib, uint32_t size, int16_t width,
                      int16_t height)
{
    PageCacheEntry* entry = CacheEntryOf(painter, pageNumber);
    if (entry == nullptr) {
        return 0;
    }
    // compressBound, not a guess at zlib's worst case: small thumbnails grow by more.
    uLongf compressed = compressBound(size);
    // Held while the block is made: a small block that cannot be had ends the operation.
    std::unique_ptr<Bytef, void (*)(void*)> buffer(static_cast<Bytef*>(TqMalloc(static_cast<int>(compressed))), TqFree);
    if (buffer == nullptr || compress(buffer.get(), &compressed, static_cast<const Bytef*>(dib), size) != Z_OK) {
        ++entry->thumbFailures;
        return 0;
    }
    auto* block = static_cast<_OnePageThumbnailUnit*>(CacheBlock(sizeof(_OnePageThumbnailUnit) + compressed));
    if (block == nullptr) {
        ++entry->thumbFailures;
        return 0;
    }
    block->headerSize = sizeof(_OnePageThumbnailUnit);
    block->compressedLength = static_cast<uint32_t>(compressed);
    block->length = size;
    block->width = width;
    block->height = height;
    std::memcpy(block + 1, buffer.get(), compressed);
    setThumbnailUnit(painter, pageNumber, block);
    return 1;
}

void* RetrieveThumbnailArray(Painter* painter, uint32_t pageNumber, uint32_t* size)
{
    PageCacheEntry* entry = CacheEntryOf(painter, pageNumber);
    if (entry == nullptr || entry->thumbnail == nullptr || Tqcontext.viewer.makeThumbnails == 0) {
        return nullptr;
    }
    const _OnePageThumbnailUnit* block = entry->thumbnail;
    auto* dib = static_cast<Bytef*>(TqMalloc(static_cast<int>(block->length)));
    uLongf length = block->length;
    if (dib == nullptr ||
        uncompress(dib, &length, reinterpret_cast<const Bytef*>(block + 1), block->compressedLength) != Z_OK ||
        length != block->length) {
        TqFree(dib);
        return nullptr;
    }
    *size = block->length;
    return dib;
}

KDWPage* ReadCachedPage(KDWDoc* doc, const _OnePageCacheStream* block)
{
    KDWMemStream stream(const_cast<char*>(PageStreamBytes(block)), block->length);
    stream.SetOwnCache(true);
    // The page is the document's list's until it is handed out: an engine error while it is
    // read deletes it there.
    struct Listed {
        KDWDoc* doc;
        bool handed = false;
        ~Listed()
        {
            if (!handed) {
                KDWDelete(doc->GetPage());
                doc->PageReSize(0);
            }
        }
    } listed{doc};
    if (doc->ReadPageStream(&stream, block->length) == 0) {
        return nullptr;
    }
    listed.handed = true;
    return doc->GetPage();
}
