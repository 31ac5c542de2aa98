#include "painter/thumbnails.h"

#include <algorithm>
#include <memory>

#include "ebase/tq_units.h"
#include "graphics/dib.h"
#include "graphics/dib_scale.h"
#include "images/gauss_filter.h"
#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "painter/painter.h"
#include "painter/thumbnail_pixmaps.h"
#include "painter/zoom.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"

namespace {

constexpr int32_t kSmallestThumbnailSide = 10;
constexpr int32_t kLargestThumbnailSide = 3000;
constexpr int32_t kSmallBitmapSide = 50;
constexpr int kLeastBlur = 60;
constexpr int kBlurScale = 70;
constexpr uint16_t kTextViewMode = 32;
constexpr int16_t kLeastSheetThumbnailZoom = 20;
constexpr int8_t kNoMoreThumbnailAttempts = 2;

struct DibDeleter {
    void operator()(_tBITMAPINFOHEADER* dib) const { TqFree(dib); }
};

}  // namespace

_tBITMAPINFOHEADER* GetScaledThumbnail(Painter* painter, _tBITMAPINFOHEADER* bitmap)
{
    const int32_t bitmapWidth = DibWidth(bitmap);
    const int32_t bitmapHeight = DibHeight(bitmap);
    if (bitmapWidth <= 0 || bitmapHeight <= 0) {
        return nullptr;
    }
    const int32_t fit = getPageZoomScale_Painter(painter, kFitPage);
    const int32_t pageWidth = getDocZoomWidth(painter, fit, 0);
    const int32_t pageHeight = getDocZoomHeight(painter, fit, 0);
    int32_t width = std::min(pageWidth, std::max(bitmapWidth, kSmallestThumbnailSide));
    int32_t height = std::min(pageHeight, std::max(bitmapHeight, kSmallestThumbnailSide));
    if (width > kLargestThumbnailSide || height > kLargestThumbnailSide) {
        if (width >= height) {
            height = TqMulDiv(height, kLargestThumbnailSide, width);
            width = kLargestThumbnailSide;
        } else {
            width = TqMulDiv(width, kLargestThumbnailSide, height);
            height = kLargestThumbnailSide;
        }
    }
    const bool blur = Tqcontext.viewer.blurThumbnails != 0 && Tqcontext.viewer.makeThumbnails != 0;
    for (;;) {
        int key = -1;
        _tBITMAPINFOHEADER* thumbnail =
            width == bitmapWidth && height == bitmapHeight ? bitmap : ScaleImagePtr(bitmap, width, height, &key);
        if (thumbnail != nullptr) {
            // A new thumbnail is held while it is blurred: the blur's memory may run short and
            // end the operation.
            std::unique_ptr<_tBITMAPINFOHEADER, DibDeleter> made(thumbnail != bitmap ? thumbnail : nullptr);
            if (blur) {
                BlurImage(thumbnail, std::max(kLeastBlur, static_cast<int>(int64_t{width} * kBlurScale / pageWidth)),
                          static_cast<uint32_t>(key));
            }
            made.release();
            return thumbnail;
        }
        if (width < 2 || height < 2) {
            return nullptr;
        }
        width /= 2;
        height /= 2;
    }
}

void makeThumbnailImage_Painter(Painter* painter, KDWPage* page, uint32_t pageNumber)
{
    PageCacheEntry* entry = CacheEntryOf(painter, pageNumber);
    if (painter->printing != 0 || page == nullptr || pageNumber < 1 || pageNumber > getTotalPages() ||
        entry == nullptr || entry->thumbnail != nullptr || entry->thumbFailures >= kNoMoreThumbnailAttempts) {
        return;
    }
    // The document size follows the copy while it draws; the Painter's is set again however
    // the drawing ends.
    struct RestoreDocumentSize {
        Painter* painter;
        ~RestoreDocumentSize() { setDocSize_Painter(painter); }
    } restore{painter};
    Painter copy = *painter;
    copy.clipStack = nullptr;
    copy.clipFailed = 0;
    copy.curPage = pageNumber;
    copy.rotation = 0;
    copy.page = page;
    setDocSize_Painter(&copy);
    copy.zoom = static_cast<int16_t>(getPageZoomScale_Painter(&copy, kFitPage));
    if (IsSheetType(&copy) != 0) {
        copy.zoom = std::max(copy.zoom, kLeastSheetThumbnailZoom);
    }
    copy.ptView = BPoint(0, 0);
    if (IsMakeThumbnailMode(&copy) == 0) {
        entry->thumbFailures = kNoMoreThumbnailAttempts;
        return;
    }
    if (copy.filterMode != kTextViewMode) {
        copy.viewFlags = static_cast<uint16_t>(copy.viewFlags & ~(kViewReflow | kViewTextOnly));
    }
    std::unique_ptr<_tBITMAPINFOHEADER, DibDeleter> rendered;
    std::unique_ptr<_tBITMAPINFOHEADER, DibDeleter> scaled;
    FennikPMTTryHelper frame(Tqcontext);
    const bool unwound = frame.Try([&] {
        TqMemClearThreadID();
        rendered.reset(makeThumbnailPixmap_Painter(&copy, 0, std::max(Tqcontext.documentMinZoom, 1)));
        if (rendered == nullptr) {
            ++entry->thumbFailures;
            return;
        }
        _tBITMAPINFOHEADER* thumbnail = GetScaledThumbnail(&copy, rendered.get());
        if (thumbnail != rendered.get()) {
            scaled.reset(thumbnail);
        }
        if (thumbnail == nullptr) {
            ++entry->thumbFailures;
            return;
        }
        AddThumbnailArray(&copy, pageNumber, thumbnail, static_cast<uint32_t>(DibBlockSize(thumbnail)),
                          static_cast<int16_t>(DibWidth(thumbnail)), static_cast<int16_t>(DibHeight(thumbnail)));
    });
    // An error that lands here failed the render only: the page read it serves goes on. A
    // termination passes on as the frame closes.
    if (unwound) {
        ++entry->thumbFailures;
    }
    frame.Close();
}

void makeThumbnailImage2_Painter(Painter* painter, uint32_t pageNumber, const _tBITMAPINFOHEADER* bitmap)
{
    PageCacheEntry* entry = CacheEntryOf(painter, pageNumber);
    if (Tqcontext.viewer.makeThumbnails == 0 || entry == nullptr || entry->thumbnail != nullptr) {
        return;
    }
    if (bitmap == nullptr) {
        makeThumbnailImage_Painter(painter, painter->page, pageNumber);
        return;
    }
    const int32_t bitmapWidth = DibWidth(bitmap);
    const int32_t bitmapHeight = DibHeight(bitmap);
    int32_t width = g_FennikThreadAtom.thumbnailWidth;
    int32_t height = g_FennikThreadAtom.thumbnailHeight;
    if (width == 0) {
        width = bitmapWidth < kSmallBitmapSide ? kSmallestThumbnailSide : bitmapWidth / 5;
        height = bitmapHeight < kSmallBitmapSide ? kSmallestThumbnailSide : bitmapHeight / 5;
    }
    painter->thumbWidth = g_FennikThreadAtom.thumbnailWidth;
    painter->thumbHeight = g_FennikThreadAtom.thumbnailHeight;
    int key = -1;
    std::unique_ptr<_tBITMAPINFOHEADER, DibDeleter> scaled(ScaleImagePtr(bitmap, width, height, &key));
    if (scaled == nullptr) {
        ++entry->thumbFailures;
        return;
    }
    AddThumbnailArray(painter, pageNumber, scaled.get(), static_cast<uint32_t>(DibBlockSize(scaled.get())),
                      static_cast<int16_t>(DibWidth(scaled.get())), static_cast<int16_t>(DibHeight(scaled.get())));
}
