#include <algorithm>

#include "ebase/tq_units.h"

#include "model/kdw_data.h"
#include "model/kdw_page.h"
#include "painter/document_globals.h"
#include "painter/draw_objects.h"
#include "painter/page_composition.h"
#include "painter/screen_rect.h"

namespace {

constexpr int32_t kStart = 0xFFFF;

// The top margin kept above an object of `kind`; -1 for kinds that do not count.
int32_t TopMargin(int kind, int32_t zoom)
{
    switch (kind) {
        case kKDWTextLine: return zoom <= 100 ? 30 : 50;
        case kKDWPolyData:
        case kKDWImageInfo:
        case kKDWGraph:
        case kKDWBitmapFontTextLine:
        case kKDWTextImageInfo:
        case kKDWCacheImageInfo:
        case kKDWTemplate:
        case kKDWTemplateGroup:
        case kKDWDirectDraw: return 10;
        default: return -1;
    }
}

// The lowest value wins. (Taking a new value whenever the running one is 0 would let a
// later object undo an object at the page's corner and scroll past it.)
void Lower(int32_t& running, int32_t v) { running = std::min(running, v); }

}  // namespace

void getMinPosOfPage_Painter(Painter* painter, KDWPage* page, int32_t* x, int32_t* y)
{
    if (page == nullptr) {
        return;
    }
    const char reflow = (painter->viewFlags & kViewReflow) != 0 ? 1 : 0;
    for (int k = 0; k < page->GetDataSize(); ++k) {
        KDWData* object = page->GetKDWData(static_cast<uint32_t>(k));
        const int32_t margin = object != nullptr ? TopMargin(object->GetType(), painter->zoom) : -1;
        if (margin < 0) {
            continue;
        }
        Lower(*x, std::max(0, DeviceX(painter, object->GetX(reflow)) - 10));
        Lower(*y, std::max(0, DeviceY(painter, object->GetY(reflow)) - margin));
    }
}

BPoint getMinPosOfObjects_Painter(Painter* painter)
{
    const BSize screen = RotatedScreenSize(painter);
    // Where the document fits the screen that axis has nothing to hide and stays at 0.
    const bool wide = getDocZoomWidth(painter, painter->zoom, 0) > screen.width;
    const bool tall = getDocZoomHeight(painter, painter->zoom, 0) > screen.height;
    int32_t x = kStart;
    int32_t y = kStart;
    getMinPosOfPage_Painter(painter, painter->page, &x, &y);
    if (painter->filterMode != 1 && painter->page != nullptr) {
        getMinPosOfPage_Painter(painter, getMasterPage_Painter(painter, painter->page->property.masterNumber), &x, &y);
    }
    if (x == kStart && y == kStart) {
        return {0, 0};
    }
    return {wide && x != kStart ? std::max(x, 0) : 0, tall && y != kStart ? std::max(y, 0) : 0};
}

void HideLeftTopMargin_Painter(Painter* painter)
{
    if (painter->showMargins == 0 && IsSheetType(painter) == 0 && IsFixedMode(painter) == 0) {
        checkPtviewPos_Painter(painter, getMinPosOfObjects_Painter(painter));
    }
}

BRect getDrawingScreenRect(Painter* painter, int rotation)
{
    const int32_t sw = getRotateDeviceScreenWidth(1, rotation);
    const int32_t sh = getRotateDeviceScreenHeight(1, rotation);
    const BRect page = painter->page != nullptr ? PageScreenRect(painter) : BRect(0, 0, 0, 0);
    if (IsEmpty(page)) {
        return {-sw, -sh, 2 * sw, 2 * sh};
    }
    const int64_t pw = int64_t{page.right} - page.left;
    const int64_t ph = int64_t{page.bottom} - page.top;
    const int64_t area = int64_t{3} * sw * 3 * sh;
    int64_t tw = int64_t{3} * sw;
    int64_t th = int64_t{3} * sh;
    if (pw < tw) {
        tw = pw;
        th = area / pw;
    }
    if (ph < th) {
        th = ph;
        tw = area / ph;
    }
    if (tw >= pw && th >= ph) {
        return page;
    }
    // Centred on the screen, then moved into the page along each axis it fits in.
    const auto place = [](int64_t size, int32_t screen, int32_t from, int32_t to) {
        int64_t start = screen / 2 - size / 2;
        if (size <= int64_t{to} - from) {
            start = std::min<int64_t>(std::max<int64_t>(start, from), to - size);
        } else {
            start = from;
        }
        return start;
    };
    const int64_t left = place(std::min(tw, pw), sw, page.left, page.right);
    const int64_t top = place(std::min(th, ph), sh, page.top, page.bottom);
    return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + std::min(tw, pw)),
            static_cast<int32_t>(top + std::min(th, ph))};
}
