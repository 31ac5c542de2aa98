// The page cache: per page a serialised copy of the page, so that a page is shown again
// without its filter, and a zlib-compressed thumbnail. Streams are kept only in a window of
// pages around the current one.
#pragma once

#include <cstdint>

#include "ebase/brect.h"

class KDWPage;
class KDWDoc;

// What a filter hands over with a page: an object of its own, freed with the page's stream.
class PageExtra {
public:
    virtual ~PageExtra() = default;
};

// The cached stream block: this header, then `length` bytes of the page's stream.
struct _OnePageCacheStream {
    uint32_t headerSize;  // sizeof(_OnePageCacheStream)
    uint32_t length;
    int32_t readStatus;  // the engine error code when the page was read
    PageExtra* extra;
};

// The thumbnail block: this header, then `compressedLength` bytes of the compressed DIB.
struct _OnePageThumbnailUnit {
    uint32_t headerSize;
    uint32_t compressedLength;
    uint32_t length;
    int16_t width;
    int16_t height;
};

// A stream field that holds no stream: the last attempt to cache the page failed.
inline _OnePageCacheStream* const kPageNotCacheable = reinterpret_cast<_OnePageCacheStream*>(~uintptr_t{0});

struct _tBITMAPINFOHEADER;

struct PageCacheEntry {
    _OnePageCacheStream* stream;
    _OnePageThumbnailUnit* thumbnail;
    // The thumbnail inflated, kept while a report is made of it.
    _tBITMAPINFOHEADER* cachedThumbnail;
    int32_t pageWidth, pageHeight;  // twips; 0 not yet measured
    BRect thumbRect;
    int8_t thumbFailures;  // 2 or more: no further attempt
};

struct Painter;

// The stream bytes of a block.
inline const char* PageStreamBytes(const _OnePageCacheStream* block)
{
    return reinterpret_cast<const char*>(block) + block->headerSize;
}
// A cache entry holding a stream (neither none nor not cacheable).
bool HoldsPageStream(const PageCacheEntry& entry);
// The page's entry, or null past the array.
PageCacheEntry* CacheEntryOf(Painter* painter, uint32_t pageNumber);

// Stores `page` serialised as page `pageNumber`'s stream (with the filter's extra, which
// the cache then owns): 1, or 0 (the entry then marked not cacheable and `extra` freed).
int MakePageCacheStream(Painter* painter, KDWPage* page, uint32_t pageNumber, PageExtra* extra);
// The pages [start, end) (0-based) of the cache window around the current page: the
// cache-window property's count (at most 100 and the page count), ending at the last page.
struct CacheWindowRange {
    int64_t start;
    int64_t end;
};
CacheWindowRange CacheWindowAround(uint32_t currentPage, uint32_t totalPages);
// Drops streams outside the window of the cache-window property around `pageNumber`.
void FixupPageCacheStream(Painter* painter, uint32_t pageNumber);
// The page's thumbnail unit becomes `unit` and its kept inflated thumbnail `bitmap`: the
// cache takes either (null drops what is there), the one before freed; given for a page past
// the cache, it is freed.
void setThumbnailUnit(Painter* painter, uint32_t pageNumber, _OnePageThumbnailUnit* unit);
void setCacheThumbnailImage(Painter* painter, uint32_t pageNumber, _tBITMAPINFOHEADER* bitmap);
// Frees the page's thumbnail (unit and kept bitmap) and, unless `keepStream`, its stream.
void DeleteThumbnailArray(Painter* painter, uint32_t pageNumber, int keepStream);
// DeleteThumbnailArray for every page of the document.
void DeleteAllThumbnails(Painter* painter, int keepStream);
// Compresses and stores a thumbnail DIB of `size` bytes: 1, or 0 (a failure counted).
int AddThumbnailArray(Painter* painter, uint32_t pageNumber, const void* dib, uint32_t size, int16_t width,
                      int16_t height);
// The page's thumbnail inflated into a new heap-pool block (the caller frees it), or null.
void* RetrieveThumbnailArray(Painter* painter, uint32_t pageNumber, uint32_t* size);
// Reads a cached stream into `doc` as its page: the page, or null when the stream is damaged.
KDWPage* ReadCachedPage(KDWDoc* doc, const _OnePageCacheStream* block);
