#include "painter/read_ahead.h"

#include <algorithm>

#include "model/kdw_doc.h"
#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "painter/page_reading.h"
#include "painter/painter.h"
#include "rt/engine_context.h"

namespace {

constexpr int32_t kMaxCacheWindow = 100;
constexpr int8_t kThumbnailAttempts = 2;

struct Window {
    int32_t start;  // indexes [start, end)
    int32_t end;
};

// The same window the cache keeps its streams in.
Window CacheWindow(const Painter* painter)
{
    const auto total = static_cast<int32_t>(getTotalPages());
    const int32_t n = std::min({Tqcontext.viewer.cacheWindow, kMaxCacheWindow, total});
    Window window{std::max(0, static_cast<int32_t>(painter->curPage) - n / 2 - 1), 0};
    window.end = window.start + n;
    if (window.end >= total) {
        window.end = total;
        window.start = std::max(0, total - n);
    }
    return window;
}

int32_t FirstNeedingWork(Painter* painter, const Window& window, uint8_t* inWindow)
{
    const auto current = static_cast<int32_t>(painter->curPage);
    for (int32_t i = current; i < window.end; ++i) {
        if (GetReadCachePage(painter, i, inWindow) >= 0) {
            return i;
        }
    }
    for (int32_t i = std::min(current - 1, window.end - 1); i >= window.start; --i) {
        if (GetReadCachePage(painter, i, inWindow) >= 0) {
            return i;
        }
    }
    return -1;
}

}  // namespace

int32_t GetReadCachePage(Painter* painter, int32_t index, uint8_t* inWindow)
{
    *inWindow = 0;
    if (painter->pageCache == nullptr || index >= painter->pageCacheCount) {
        return index;
    }
    const PageCacheEntry& entry = painter->pageCache[index];
    if (!HoldsPageStream(entry)) {
        return index;
    }
    const bool thumbnailWanted =
        Tqcontext.viewer.makeThumbnails != 0 && entry.thumbnail == nullptr && entry.thumbFailures < kThumbnailAttempts;
    return thumbnailWanted ? index : -1;
}

int ReadCachePage(Painter* painter)
{
    if (painter == nullptr || painter->doc == nullptr || IsEditorMode(painter) == kWordEditorMode ||
        getTotalPages() == 1) {
        return 0;
    }
    const Window window = CacheWindow(painter);
    uint8_t inWindow = 0;
    const int32_t candidate = FirstNeedingWork(painter, window, &inWindow);
    if (candidate >= 0 && readCachePage_Painter(painter, static_cast<uint32_t>(candidate) + 1, inWindow) == 0) {
        return 0;
    }
    return FirstNeedingWork(painter, window, &inWindow) >= 0 ? 2 : 1;
}
