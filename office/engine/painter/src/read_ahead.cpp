#include "painter/read_ahead.h"

#include <algorithm>

#include "model/kdw_doc.h"
#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "painter/page_reading.h"
#include "painter/painter.h"
#include "rt/engine_context.h"

namespace {

constexpr int8_t kThumbnailAttempts = 2;

int32_t FirstNeedingWork(Painter* painter, const CacheWindowRange& window, uint8_t* inWindow)
{
    const auto current = static_cast<int32_t>(painter->curPage);
    for (int64_t i = current; i < window.end; ++i) {
        if (GetReadCachePage(painter, static_cast<int32_t>(i), inWindow) >= 0) {
            return static_cast<int32_t>(i);
        }
    }
    for (int64_t i = std::min<int64_t>(current - 1, window.end - 1); i >= window.start; --i) {
        if (GetReadCachePage(painter, static_cast<int32_t>(i), inWindow) >= 0) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

}  // namespace

int32_t GetReadCachePage(Painter* painter, int32_t index, uint8_t* inWindow)
{
    *inWindow = 0;
    if (index < 0) {
        return -1;  // no page: nothing to read, and no entry before the array's first
    }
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
    const CacheWindowRange window = CacheWindowAround(painter->curPage, getTotalPages());
    uint8_t inWindow = 0;
    const int32_t candidate = FirstNeedingWork(painter, window, &inWindow);
    if (candidate >= 0 && readCachePage_Painter(painter, static_cast<uint32_t>(candidate) + 1, inWindow) == 0) {
        return 0;
    }
    return FirstNeedingWork(painter, window, &inWindow) >= 0 ? 2 : 1;
}
