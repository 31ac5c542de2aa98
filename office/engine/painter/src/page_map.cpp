#include "painter/page_map.h"

#include <algorithm>
#include <cmath>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/dib_scale.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "painter/coordinates.h"
#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "painter/screen_buffers.h"
#include "painter/zoom.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"

namespace {

constexpr uint32_t kOutlineFill = 0xEBEBEB;
constexpr uint32_t kOutlineKey565 = 0xEF5D;

BSize PageAt100(const Painter* painter) { return getPageZoomSize(painter, 100, painter->curPage); }

bool ReflowView(const Painter* painter) { return (painter->viewFlags & kViewReflow) != 0; }

// A blank map with the view's band: sheet views and the reflow view, while they get maps.
bool BandMap(const Painter* painter)
{
    return painter->pageMapForSheets != 0 && (IsSheetType(painter) != 0 || ReflowView(painter));
}

// The anchor turned with the view (bit 0x08): rows for 90, 180 and 270 degrees.
int32_t TurnedAnchor(int32_t anchor, int32_t rotation)
{
    struct Row {
        int32_t from;
        int32_t turned[3];
    };
    static const Row kRows[] = {{17, {20, 68, 65}}, {18, {36, 66, 33}}, {20, {68, 65, 17}},
                                {33, {18, 36, 66}}, {34, {34, 34, 34}}, {36, {66, 33, 18}},
                                {65, {17, 20, 68}}, {66, {33, 18, 36}}, {68, {65, 17, 20}}};
    const int quarter = rotation / 90;
    if (quarter < 1 || quarter > 3) {
        return anchor;
    }
    const int32_t bare = anchor & ~kMapTurns;
    for (const Row& row : kRows) {
        if (row.from == bare) {
            return row.turned[quarter - 1];
        }
    }
    static const int32_t kOther[3] = {65, 17, 20};
    return kOther[quarter - 1];
}

// The view's band on a sheet or reflow map: the reflow view's rows from the view's top down
// the visible height, a sheet's visible part (recalcMapRegion_Painter); inside the map, a
// pixel high at least, the whole map with the fixed zoom.
BRect MapBand(Painter* painter, const _tBITMAPINFOHEADER* bitmap, double scale, int32_t visibleHeight)
{
    const int32_t mw = DibWidth(bitmap);
    const int32_t mh = DibHeight(bitmap);
    if (painter->pageMapFixedZoom != 0) {
        return BRect(0, 0, mw, mh);
    }
    BRect band(0, 0, mw, 0);
    if (ReflowView(painter)) {
        band.top = static_cast<int32_t>(painter->ptView.y * scale + 0.5);
        band.bottom = band.top + static_cast<int32_t>(visibleHeight * scale + 0.5);
    } else {
        recalcMapRegion_Painter(painter, bitmap);
        band = painter->pageMapRegion;
    }
    band.top = std::clamp(band.top, 0, mh - 1);
    band.bottom = std::clamp(band.bottom, band.top + 1, mh);
    band.left = std::clamp(band.left, 0, mw - 1);
    band.right = std::clamp(band.right, band.left + 1, mw);
    return band;
}

}  // namespace

void FreeMapImage(Painter* painter)
{
    TqFree(painter->pageMapImage);
    painter->pageMapImage = nullptr;
    painter->pageMapRect = BRect(0, 0, 0, 0);
}

void SetPageMapMode_Painter(Painter* painter, int mode)
{
    if (mode == -1) {
        painter->viewFlags ^= kViewPageMap;
    } else if (mode == 0) {
        painter->viewFlags &= static_cast<uint16_t>(~kViewPageMap);
    } else {
        painter->viewFlags |= kViewPageMap;
    }
    painter->pageMapMode = mode == 2 ? 1 : 0;
}

BSize getPageMapSize(Painter* painter, double* scaleOut)
{
    FreeMapImage(painter);
    if (painter->pageMapForSheets != 0 && painter->doc == nullptr) {
        return BSize(0, 0);
    }
    const double p = std::clamp(Tqcontext.viewer.pageMapSize, 1, 99) / 100.0;
    const bool wholeDocument = IsSheetType(painter) != 0 || ReflowView(painter);
    const BSize base = wholeDocument ? BSize(painter->docWidth100, painter->docHeight100) : PageAt100(painter);
    const double bw = std::max(base.width, 1);
    const double bh = std::max(base.height, 1);
    if (ReflowView(painter)) {
        const BSize screen = RotatedScreenSize(painter);
        const double height = std::trunc(screen.height * p);
        if (scaleOut != nullptr) {
            *scaleOut = std::max(1.0, height * 100 / bh);
        }
        return BSize(std::max(screen.width / 8, 3), std::max(static_cast<int32_t>(height), 3));
    }
    const double sw = gnLCDWidth;
    const double sh = gnLCDHeight;
    double scale = std::min(sw * 100 * p / bw, sh * 100 * p / bh);
    if (!std::isfinite(scale)) {
        scale = 1;
    }
    double width = std::trunc(bw * scale / 100 + 0.5);
    double height = std::trunc(bh * scale / 100 + 0.5);
    if (width > sw * p) {
        const double w = std::min(sw * p, bw * scale / 100 + 0.5);
        height = std::trunc(height * w / width);
        width = std::trunc(w);
    }
    if (height > sh * p) {
        const double h = std::min(sh * p, bh * scale / 100 + 0.5);
        width = std::trunc(width * h / height);
        height = std::trunc(h);
    }
    if (scaleOut != nullptr) {
        *scaleOut = scale;
    }
    return BSize(std::max(static_cast<int32_t>(width), 3), std::max(static_cast<int32_t>(height), 3));
}

int makePageMap_Painter(Painter* painter, const _tBITMAPINFOHEADER* thumbnail)
{
    if (painter->printing != 0) {
        return 0;
    }
    FennikAtomicOperation atomic(Tqcontext);
    const BSize size = getPageMapSize(painter, &painter->pageMapScale);
    _tBITMAPINFOHEADER* map = nullptr;
    if (BandMap(painter)) {
        map = size.width > 0 && size.height > 0 ? MakeDeviceDIB(size.width, size.height, 16) : nullptr;
        if (map != nullptr) {
            FillColorDDB(map, 0xFFFFFF, 255);
        }
    } else if (thumbnail != nullptr) {
        int transparent = -1;
        map = ScaleImagePtr(thumbnail, size.width, size.height, &transparent);
        if (map == thumbnail) {
            map = MakeDeviceDIB(size.width, size.height, 16);
            if (map != nullptr) {
                BitBltDDB(map, 0, 0, thumbnail, 0, 0, size.width, size.height, 0xFFFFFFFFu);
            }
        }
    } else {
        map = MakeDeviceDIB(size.width, size.height, 16);
        if (map != nullptr) {
            FillColorDDB(map, Tqcontext.viewer.textPageColor, 255);
        }
    }
    if (map == nullptr) {
        return 0;
    }
    painter->pageMapImage = map;
    setPageMapPos_Painter(painter, map, painter->rotation);
    return 1;
}

void setPageMapPos_Painter(Painter* painter, const _tBITMAPINFOHEADER* bitmap, int32_t rotation)
{
    const int32_t w = gnLCDWidth;
    const int32_t h = gnLCDHeight;
    const bool sideways = rotation == 90 || rotation == 270;
    const int32_t bw = sideways ? DibHeight(bitmap) : DibWidth(bitmap);
    const int32_t bh = sideways ? DibWidth(bitmap) : DibHeight(bitmap);
    int32_t anchor = painter->pageMapPos;
    int32_t mx = painter->pageMapMarginLR;
    int32_t my = painter->pageMapMarginTB;
    if ((anchor & kMapTurns) != 0) {
        anchor = TurnedAnchor(anchor, rotation);
        if (sideways) {
            std::swap(mx, my);
        }
    }
    const bool left = (anchor & kMapLeft) != 0;
    const bool centre = !left && (anchor & kMapCentre) != 0;
    const bool top = (anchor & kMapTop) != 0;
    const bool middle = !top && (anchor & kMapMiddle) != 0;
    int32_t x = 0;
    int32_t y = 0;
    switch (rotation) {
        case 180:
            x = left ? w - bw - mx : centre ? w / 2 - bw / 2 : mx;
            y = top ? h - bh - my : middle ? h / 2 - bh / 2 : my;
            break;
        case 90:
            y = left ? mx : centre ? h / 2 - bh / 2 : h - bh - mx;
            x = top ? w - bw - my : middle ? w / 2 - bw / 2 : my;
            break;
        case 270:
            y = left ? h - bh - mx : centre ? h / 2 - bh / 2 : mx;
            x = top ? my : middle ? w / 2 - bw / 2 : w - bw - my;
            break;
        default:
            x = left ? mx : centre ? w / 2 - bw / 2 : w - bw - mx;
            y = top ? my : middle ? h / 2 - bh / 2 : h - bh - my;
            break;
    }
    painter->pageMapRect = BRect(x, y, x + bw, y + bh);
}

void recalcMapRegion_Painter(Painter* painter, const _tBITMAPINFOHEADER* bitmap)
{
    const int32_t w = DibWidth(bitmap);
    const int32_t h = DibHeight(bitmap);
    const int64_t docW = std::max(getDocZoomWidth(painter, painter->zoom, 1), 1);
    const int64_t docH = std::max(getDocZoomHeight(painter, painter->zoom, 1), 1);
    const BSize screen = RotatedScreenSize(painter);
    const BRect document(-painter->ptView.x, -painter->ptView.y, HeldToInt32(docW - painter->ptView.x),
                         HeldToInt32(docH - painter->ptView.y));
    const BRect visible = CoodCalcUtil::GetViewRect(document, BRect(0, 0, screen.width, screen.height));
    const auto scaled = [](int64_t v, int64_t to, int64_t from, int32_t most) {
        return static_cast<int32_t>(std::clamp<int64_t>(v * to / from, 0, most));
    };
    painter->pageMapRegion = BRect(scaled(visible.left, w, docW, w), scaled(visible.top, h, docH, h),
                                   scaled(visible.right, w, docW, w), scaled(visible.bottom, h, docH, h));
}

void drawPageMapView_Painter(Painter* painter, _tBITMAPINFOHEADER* bitmap)
{
    TqDC* dc = paintContext_Painter(painter);
    if (bitmap == nullptr || dc == nullptr || bindContext(dc, bitmap) == 0) {
        return;
    }
    const int32_t z = painter->pageMapFixedZoom != 0 ? getPageZoomScale_Painter(painter, 0) : painter->zoom;
    const double s = painter->pageMapScale / std::max(z, 1);
    const BSize screen = RotatedScreenSize(painter);
    const BSize page = getPageZoomSize(painter, z, painter->curPage);
    const int32_t visibleW = std::min(screen.width, page.width);
    const int32_t visibleH = std::min(screen.height, page.height);
    const int32_t mw = DibWidth(bitmap);
    const int32_t mh = DibHeight(bitmap);
    const bool fixed = painter->pageMapFixedZoom != 0;
    int32_t l = fixed ? 0 : static_cast<int32_t>(painter->ptView.x * s + 0.5);
    int32_t t = fixed ? 0 : static_cast<int32_t>(painter->ptView.y * s + 0.5);
    int32_t r = std::max(l + static_cast<int32_t>(visibleW * s + 0.5), l + 1);
    int32_t b = std::max(t + static_cast<int32_t>(visibleH * s + 0.5), t + 1);
    if (BandMap(painter)) {
        const BRect band = MapBand(painter, bitmap, s, visibleH);
        l = band.left;
        t = band.top;
        r = band.right;
        b = band.bottom;
    } else if (ReflowView(painter)) {
        l = 0;
        r = mw;
    }
    if (r - l <= 2) {
        r = l + 3;
    }
    if (b - t <= 2) {
        b = t + 3;
    }
    const int32_t dx = r > mw ? r - mw : (l < 0 ? -l : 0);
    const int32_t dy = b > mh ? b - mh : (t < 0 ? -t : 0);
    l = r > mw ? l - dx : l + dx;
    r = r > mw ? mw : r + dx;
    t = b > mh ? t - dy : t + dy;
    b = b > mh ? mh : b + dy;
    TqKdwPen pen(1, 1, Tqcontext.viewer.pageMapViewColor);
    TqPen* previous = dc->setPen(&pen);
    for (int k = 1; k <= 3; ++k) {
        const int32_t fl = l + k;
        const int32_t ft = t + k;
        const int32_t fr = std::max(r - (k - 1), fl);
        const int32_t fb = std::max(b - (k - 1), ft);
        dc->frameRect(fl, ft, fr, fb);
    }
    dc->setPen(previous);
}

int drawPageMap_Painter(Painter* painter)
{
    if (IsEditorMode(painter) != 0 || painter->screenCapture != 0 || (painter->viewFlags & kViewPageMap) == 0) {
        return 0;
    }
    if (BandMap(painter) && painter->doc == nullptr) {
        return 0;
    }
    if (painter->zoom <= getPageZoomScale_Painter(painter, 0) && painter->pageMapMode == 0 &&
        (!ReflowView(painter) || painter->minZoom >= getPageZoomScale_Painter(painter, 0))) {
        return 0;
    }
    if (painter->pageMapImage == nullptr && makePageMap_Painter(painter, painter->pageMapThumb) == 0) {
        return 0;
    }
    _tBITMAPINFOHEADER* screen = painter->screenFromUI != 0 ? getScreenBitmapFromUI(painter) : painter->screenBitmap;
    _tBITMAPINFOHEADER* image = painter->pageMapImage;
    const bool band = BandMap(painter);
    const bool outline = painter->pageMapDraw != 0 || painter->pageMapThumb == nullptr || band;
    _tBITMAPINFOHEADER* work = MakeDeviceDIB(DibWidth(image), DibHeight(image), 16);
    if (screen == nullptr || work == nullptr) {
        TqFree(work);
        return 0;
    }
    struct FreeWork {
        _tBITMAPINFOHEADER* dib;
        ~FreeWork() { TqFree(dib); }
    } freeing{work};
    if (band) {
        FillColorDDB(work, 0xFFFFFF, 255);
    } else if (outline) {
        FillColorDDB(work, kOutlineFill, 255);
    } else {
        BitBltDDB(work, 0, 0, image, 0, 0, DibWidth(image), DibHeight(image), 0xFFFFFFFFu);
    }
    TqDC* dc = paintContext_Painter(painter);
    _tBITMAPINFOHEADER* previous = dc != nullptr ? dc->target : nullptr;
    drawPageMapView_Painter(painter, work);
    setPageMapPos_Painter(painter, work, 0);
    const BRect& r = painter->pageMapRect;
    BitBltDDB(screen, r.left, r.top, work, 0, 0, DibWidth(work), DibHeight(work),
              outline ? kOutlineKey565 : 0xFFFFFFFFu);
    if (dc != nullptr && bindContext(dc, screen) != 0) {
        TqKdwPen pen(1, 1, Tqcontext.viewer.pageMapFrameColor);
        TqPen* before = dc->setPen(&pen);
        dc->frameRect(r.left, r.top, r.right + 1, r.bottom + 1);
        dc->frameRect(r.left - 1, r.top - 1, r.right + 2, r.bottom + 2);
        dc->setPen(before);
        if (previous != nullptr) {
            bindContext(dc, previous);
        }
    }
    return 1;
}

BPoint scrollByPageMapMove_Painter(Painter* painter, int32_t x, int32_t y)
{
    const BRect& map = painter->pageMapRect;
    if (x < map.left || x >= map.right || y < map.top || y >= map.bottom || map.right <= map.left ||
        map.bottom <= map.top) {
        return BPoint(0, 0);
    }
    const BSize page = getPageZoomSize(painter, painter->zoom, painter->curPage);
    const BSize screen = RotatedScreenSize(painter);
    const int64_t px = x - map.left;
    const int64_t py = y - map.top;
    int64_t tx = int64_t{page.width} * px / (map.right - map.left) - screen.width / 2;
    int64_t ty = int64_t{page.height} * py / (map.bottom - map.top) - screen.height / 2;
    tx = std::clamp<int64_t>(tx, 0, std::max<int64_t>(0, page.width - screen.width));
    ty = std::clamp<int64_t>(ty, 0, std::max<int64_t>(0, page.height - screen.height));
    const BPoint moved(static_cast<int32_t>(tx) - painter->ptView.x, static_cast<int32_t>(ty) - painter->ptView.y);
    painter->ptView = BPoint(static_cast<int32_t>(tx), static_cast<int32_t>(ty));
    return moved;
}

int RetrieveAndMakePageMap_Painter(Painter* painter)
{
    uint32_t size = 0;
    auto* stored = static_cast<_tBITMAPINFOHEADER*>(RetrieveThumbnailArray(painter, painter->curPage, &size));
    const int made = makePageMap_Painter(painter, stored);
    TqFree(stored);
    return made;
}

void freeThumbnailPixmap_Painter(Painter* painter)
{
    TqFree(painter->pageMapThumb);
    painter->pageMapThumb = nullptr;
    Tqcontext.container.thumbnailFlag = 0;
}
