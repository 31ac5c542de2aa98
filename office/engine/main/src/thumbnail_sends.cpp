// Thumbnails sent to the UI (pixels or PNG files in the thumbnail folder) and the loading of
// a page the cache fiber prepared.
#include <algorithm>
#include <cstdio>

#include "ebase/tq_paths.h"
#include "engine/engine_properties.h"
#include "engine/long_process.h"
#include "engine/results.h"
#include "engine/viewer_api.h"
#include "graphics/dib.h"
#include "images/jpeg_codec.h"
#include "images/png_codec.h"
#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "painter/page_reading.h"
#include "painter/read_ahead.h"
#include "painter/thumbnail_images.h"
#include "rt/try_frame.h"

namespace {

constexpr uint32_t kThumbnailResult = 23;
constexpr uint32_t kThumbnailListResult = 8;
constexpr uint32_t kThumbnailListRequest = 54;

// Output kinds of a thumbnail run.
enum : int32_t { kSendPixels = 0, kSavePng = 1, kSaveJpeg = 2, kSendNoImage = 3 };

// What the UI receives of one thumbnail.
struct ThumbnailRecord {
    const void* data;  // pixels, a file name, or null
    int32_t width;
    int32_t height;
    int32_t page;
    int32_t kind;  // 0 pixels or none, 1 PNG file, 2 JPEG file
};

// The thumbnail list's record.
struct ThumbnailListRecord {
    const void* image;
    int32_t width;
    int32_t height;
    int32_t page;
    int16_t rotation;
};

FennikThumbnailState gThumbnails{};

FennikThumbnailState* ThumbnailState()
{
    return gFennikBuilderHooks.thumbnailState != nullptr ? gFennikBuilderHooks.thumbnailState() : nullptr;
}

// "<folder>/thumb_img<page>.<extension>" in `out`; false when it does not fit, so that no
// name is ever cut into another file's.
bool ThumbnailFileName(char (&out)[kEnginePathLength], const char* folder, int32_t page, const char* extension)
{
    const int written = snprintf(out, sizeof out, "%s/thumb_img%03d.%s", folder, page, extension);
    return written > 0 && static_cast<size_t>(written) < sizeof out;
}

void SendOneThumbnail(Painter* painter, int32_t page, int32_t mode, int32_t outputKind, const char* folder,
                      FennikResultCallback callback)
{
    int32_t width = 0;
    int32_t height = 0;
    _tBITMAPINFOHEADER* image = GetThumbnailImage_Painter(painter, static_cast<uint32_t>(page), &width, &height);
    ThumbnailRecord record{nullptr, width, height, page, 0};
    char name[kEnginePathLength] = {};
    if (image != nullptr) {
        if (outputKind == kSavePng || outputKind == kSaveJpeg) {
            const bool png = outputKind == kSavePng;
            // A name that does not fit, or a file that cannot be written, sends the page
            // without a file.
            if (ThumbnailFileName(name, folder, page, png ? "png" : "jpg") &&
                (png ? SavePNG(name, image, static_cast<uint32_t>(-1)) : SaveJPG(name, image)) != 0) {
                record.data = name;
                record.kind = png ? 1 : 2;
            }
        } else if (outputKind != kSendNoImage) {
            record.data = DibPixels(image);
        }
    }
    DeliverResult(callback, {0, kThumbnailResult, static_cast<uint32_t>(mode), &record});
    TqFree(image);
}

}  // namespace

FennikThumbnailState* EngineThumbnailState()
{
    _tagEV_PROPERTIES properties{};
    TqGetViewerProperties(&properties);
    gThumbnails.featureOn = properties.thumbnailsEnabled;
    gThumbnails.maximum = static_cast<int32_t>(properties.thumbnailMaximum);
    return &gThumbnails;
}

void ResetEngineThumbnailState() { gThumbnails = {}; }

extern "C" {

void B_SendThumbnail(int page, FennikResultCallback callback)
{
    Painter* painter = gpPaint;
    FennikThumbnailState* state = ThumbnailState();
    if (painter == nullptr || painter->doc == nullptr || state == nullptr) {
        return;
    }
    FennikAtomicOperation atomic(Tqcontext);
    const int32_t mode = g_FennikThreadAtom.thumbnailMode;
    FennikEscapePoint(0, [&] {
        if (mode == 2) {
            if (getTotalPages() > 1) {
                ThumbnailListRecord list{};
                list.image = GetThumbnailInternalImage_Painter(painter, &list.width, &list.height);
                list.page = 1;
                list.rotation = static_cast<int16_t>(painter->rotation);
                DeliverResult(callback,
                              {kThumbnailListRequest, kThumbnailListResult, static_cast<uint32_t>(mode), &list});
            }
            return 0;
        }
        if (mode != 1 && mode != 3 && mode != 4 && mode != 5) {
            return 0;
        }
        int32_t first = page;
        if (page != 0) {
            state->page = page;
        } else if (mode == 4) {
            first = state->page;
        } else {
            first = std::max<int32_t>(static_cast<int32_t>(painter->curPage) - state->count / 2, 1);
        }
        const int32_t count = page != 0 ? 1 : state->count;
        const char* folder = state->text[0] != '\0' ? state->text : TqGetTempPath();
        const int32_t last = std::min<int64_t>(int64_t{first} + count - 1, getTotalPages());
        for (int32_t p = first; p <= last; ++p) {
            SendOneThumbnail(painter, p, mode, state->value16, folder, callback);
        }
        return 1;
    });
    if (mode == 5) {
        state->page = 0;
        state->targetPage = 0;
        state->value24 = 0;
        state->count = 0;
        state->value12 = 0;
        state->value16 = 0;
        g_FennikThreadAtom.thumbnailMode = 0;
    }
    state->started = 0;
}

int B_LoadCachePage(int page, FennikResultCallback callback)
{
    Painter* painter = gpPaint;
    if (IsViewerIdleMode() == 0 || painter == nullptr) {
        return 0;
    }
    return FennikEscapePoint(0, [&] {
        if (page == 0) {
            return ReadCachePage(painter);
        }
        // A page outside the cache has no entry to read: refused before any is looked at.
        if (page < 0 || page > painter->pageCacheCount) {
            return 0;
        }
        const PageCacheEntry* entry = CacheEntryOf(painter, static_cast<uint32_t>(page));
        if (entry == nullptr || !HoldsPageStream(*entry)) {
            // A page the filter cannot cache (a page stream is read as it is) is shown
            // from its source.
            readCachePage_Painter(painter, static_cast<uint32_t>(page), 0);
        }
        painter->cachedPage = page;
        B_SendThumbnail(page, callback);
        return 2;
    });
}

}  // extern "C"
