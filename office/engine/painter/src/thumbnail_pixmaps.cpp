#include "painter/thumbnail_pixmaps.h"

#include <algorithm>
#include <utility>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_bitmap.h"
#include "graphics/tq_dc.h"
#include "model/kdw_image.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "painter/coordinates.h"
#include "painter/document_globals.h"
#include "painter/draw_objects.h"
#include "painter/page_bitmap_ext.h"
#include "painter/page_cache.h"
#include "painter/page_composition.h"
#include "painter/page_map.h"
#include "painter/painter_copy.h"
#include "painter/painter_hooks.h"
#include "painter/screen_buffers.h"
#include "painter/thumbnails.h"
#include "painter/zoom.h"
#include "rt/engine_context.h"
#include "rt/try_frame.h"

namespace {

constexpr uint16_t kAnimatedPictureMode = 16;
constexpr int kHtmlSheetDocument = 1;

// The thumbnail bitmap at the first zoom of the shrinking ladder that can have one.
_tBITMAPINFOHEADER* ThumbnailBitmap(const Painter* painter, int32_t zoom, int32_t& z)
{
    double factor = 1.0;
    z = zoom;
    for (;;) {
        z = static_cast<int16_t>(static_cast<int32_t>(z * factor));
        const int32_t width = getDocZoomWidth(painter, z, 1);
        const int32_t height = getDocZoomHeight(painter, z, 1);
        if (z <= 0 || width <= 0 || height <= 0) {
            return nullptr;
        }
        _TqBitmap bitmap{};
        if (createBitmap_TqBitmap(&bitmap, width, height) != 0 && bitmap.dib != nullptr) {
            return bitmap.dib;
        }
        factor *= 0.9;
    }
}

// The copy of the Painter a thumbnail is drawn with: unturned, at the thumbnail's zoom, the
// page at the bitmap's corner.
struct ThumbnailPainter : PainterCopy {
    TqDC* dc = nullptr;
    ThumbnailPainter(const Painter& from, _tBITMAPINFOHEADER* bitmap, int32_t zoom) : PainterCopy(from)
    {
        copy.rotation = 0;
        copy.zoom = static_cast<int16_t>(zoom);
        copy.ptView = BPoint(0, 0);
        copy.paintRect = BRect(0, 0, DibWidth(bitmap), DibHeight(bitmap));
        copy.screenBitmap = nullptr;
        copy.drawBitmap = bitmap;
        dc = paintContext_Painter(&copy);
    }
};

bool Render(const Painter* painter, _tBITMAPINFOHEADER* bitmap, int32_t zoom)
{
    ThumbnailPainter thumb(*painter, bitmap, zoom);
    if (thumb.dc == nullptr || bindContext(thumb.dc, bitmap) == 0) {
        return false;
    }
    FillColorDDB(bitmap, Tqcontext.viewer.reflowPageColor, 255);
    makePagePixmap_Painter2(&thumb.copy, bitmap);
    return true;
}

bool CopyTiles(Painter* painter, _tBITMAPINFOHEADER* bitmap)
{
    const BRect whole(0, 0, DibWidth(bitmap), DibHeight(bitmap));
    PageBitmapExtMap* map = painter->bitmapExtMap;
    if (map == nullptr || !map->IsDrawComplete(whole)) {
        return false;
    }
    TqDC* dc = paintContext_Painter(painter);
    _tBITMAPINFOHEADER* previous = dc != nullptr ? dc->target : nullptr;
    if (dc == nullptr || bindContext(dc, bitmap) == 0) {
        return false;
    }
    map->PageStretchBlt(dc, whole, whole, 0);
    if (previous != nullptr) {
        bindContext(dc, previous);
    }
    return true;
}

// Whether the placement lies in the sheet's visible cells (integer divisions throughout).
bool OnTheVisibleCells(const Painter* painter, const KDWImageInfo* p, const KDWSheet* sheet)
{
    const int64_t w = sheet->defaultColWidth;
    const int64_t h = sheet->defaultRowHeight;
    int64_t dw = DeviceX(painter, static_cast<int32_t>(w));
    int64_t dh = DeviceY(painter, static_cast<int32_t>(h));
    dw = dw == 0 ? 1 : dw;
    dh = dh == 0 ? 1 : dh;
    const BSize screen = RotatedScreenSize(painter);
    const int64_t c = painter->sheetLeftCol;
    const int64_t r = painter->sheetTopRow;
    return !(p->x > w * c + w + w * (screen.width / dw) || p->y > h * r + h + h * (screen.height / dh) ||
             int64_t{p->x} + p->width < w * c || int64_t{p->y} + p->height < h * r);
}

}  // namespace

_tBITMAPINFOHEADER* StoreScaledThumbnail(Painter* painter, uint32_t pageNumber, _tBITMAPINFOHEADER* bitmap)
{
    _tBITMAPINFOHEADER* scaled = GetScaledThumbnail(painter, bitmap);
    if (scaled != nullptr && scaled != bitmap) {
        TqFree(bitmap);
        bitmap = scaled;
    }
    DibLayout layout;
    if (ReadDibLayout(bitmap, &layout)) {
        AddThumbnailArray(painter, pageNumber, bitmap, static_cast<uint32_t>(layout.blockSize),
                          static_cast<int16_t>(layout.width), static_cast<int16_t>(layout.height));
    }
    return bitmap;
}

_tBITMAPINFOHEADER* makeThumbnailPixmap_Painter(Painter* painter, int fromBitmaps, int32_t zoom)
{
    int32_t made = 0;
    // Freed however the drawing ends, an error that passes every frame included.
    struct OwnedBitmap {
        _tBITMAPINFOHEADER* dib;
        ~OwnedBitmap() { TqFree(dib); }
    } bitmap{ThumbnailBitmap(painter, zoom, made)};
    if (bitmap.dib == nullptr) {
        return nullptr;
    }
    bool drawn = false;
    FennikPMTTryHelper frame(Tqcontext);
    if (frame.Try(
            [&] { drawn = fromBitmaps != 0 ? CopyTiles(painter, bitmap.dib) : Render(painter, bitmap.dib, made); })) {
        ReThrowTqThreadError(Tqcontext, frame.errorType);
    }
    frame.Close();
    if (!drawn) {
        return nullptr;
    }
    return std::exchange(bitmap.dib, nullptr);
}

int makeThumbnailPixmap_ForRender(Painter* painter)
{
    if (painter->page == nullptr) {
        return 0;
    }
    if (painter->pageMapThumb == nullptr) {
        if (IsMakeThumbnailMode(painter) != 0) {
            const int fromTiles = painter->zoom == getPageZoomScale_Painter(painter, 0) ? 1 : 0;
            painter->pageMapThumb =
                makeThumbnailPixmap_Painter(painter, fromTiles, std::max(Tqcontext.documentMinZoom, 1));
            if (painter->pageMapThumb != nullptr && painter->pagesLoading == 0) {
                painter->pageMapThumb = StoreScaledThumbnail(painter, painter->curPage, painter->pageMapThumb);
            }
        }
        TqFree(painter->pageMapImage);
        painter->pageMapImage = nullptr;
    }
    if (painter->pageMapImage != nullptr) {
        return 0;
    }
    makePageMap_Painter(painter, painter->pageMapThumb);
    return 1;
}

int makeNextFrameAGIF_Painter(Painter* painter, int32_t elapsed)
{
    KDWPage* page = painter->page;
    bool animating = false;
    for (int k = 0; page != nullptr && k < page->GetDataSize(); ++k) {
        KDWData* object = page->GetKDWData(static_cast<uint32_t>(k));
        if (object == nullptr || object->GetType() != kKDWImageInfo) {
            continue;
        }
        auto* placement = static_cast<KDWImageInfo*>(object);
        KDWImage* image = placement->firstFrame < placement->lastFrame ? page->GetImage(placement->imageId) : nullptr;
        if (image == nullptr) {
            continue;
        }
        const int64_t t = int64_t{placement->state1} + elapsed;
        if (t < int64_t{10} * image->frame.delay) {
            placement->state1 = HeldToInt32(t);
            animating = true;
            continue;
        }
        placement->SetNextImageAGIF();
        if (page->GetImage(placement->imageId) == nullptr) {
            continue;
        }
        if (painter->filterMode == kAnimatedPictureMode) {
            makePagePixmap_Painter(painter, 0);
            placement->state1 = 0;
            return 1;
        }
        if (getDocType() != kHtmlSheetDocument) {
            continue;
        }
        const KDWSheet* sheet = page->GetSheet();
        if (sheet == nullptr) {
            return 0;
        }
        if (!OnTheVisibleCells(painter, placement, sheet)) {
            continue;
        }
        const BPoint origin(DeviceX(painter, HeldToInt32(int64_t{sheet->defaultColWidth} * painter->sheetLeftCol)),
                            DeviceY(painter, HeldToInt32(int64_t{sheet->defaultRowHeight} * painter->sheetTopRow)));
        const int drawn = drawAGIFImage(painter, placement, page, origin, 1);
        placement->state1 = 0;
        animating = animating || drawn == 1;
    }
    Tqcontext.container.animationFlag = animating ? 1 : 0;
    return animating ? 1 : 0;
}

int B_ProcessAGIF(Painter* painter, int32_t elapsed)
{
    g_FennikThreadAtom.errorCode = 1;
    if (painter == nullptr) {
        return 0;
    }
    return FennikEscapePoint(0, [&] { return makeNextFrameAGIF_Painter(painter, elapsed); });
}
