#include "painter/thumbnail_images.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ebase/bstring.h"
#include "ebase/tq_units.h"
#include "fonts/bfont.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/dib_scale.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "painter/point_geometry.h"
#include "painter/screen_buffers.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

namespace {

constexpr uint32_t kThumbScreenColour = 0xDCDCDC;
constexpr uint32_t kLetterboxColour = 0x7A7A7A;
constexpr uint32_t kVersionColour = 0xFF0000;
constexpr int kVersionLines = 14;
constexpr int32_t kPageLabelSize = 14;

void ClearSize(int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
}

// The page's stored thumbnail as a DIB of its own (the caller frees it), or null.
_tBITMAPINFOHEADER* StoredThumbnail(Painter* painter, uint32_t page)
{
    uint32_t size = 0;
    return static_cast<_tBITMAPINFOHEADER*>(RetrieveThumbnailArray(painter, page, &size));
}

_tBITMAPINFOHEADER* Stretched(const _tBITMAPINFOHEADER* image, int32_t width, int32_t height)
{
    _tBITMAPINFOHEADER* out = width > 0 && height > 0 ? MakeDeviceDIB(width, height, gnBits) : nullptr;
    if (out != nullptr &&
        StretchDIBImage(out, 0, 0, width, height, image, 0, 0, DibWidth(image), DibHeight(image), nullptr, 0) == 0) {
        TqFree(out);
        return nullptr;
    }
    return out;
}

// The image letterboxed on grey into tw x th within the page margin.
_tBITMAPINFOHEADER* Letterboxed(const _tBITMAPINFOHEADER* image, int32_t tw, int32_t th)
{
    _tBITMAPINFOHEADER* out = MakeDeviceDIB(tw, th, gnBits);
    if (out == nullptr) {
        return nullptr;
    }
    const int32_t w = DibWidth(image);
    const int32_t h = DibHeight(image);
    int32_t m = gnLCDWidth > 0 ? TqMulDiv(tw, Tqcontext.viewer.pageMargin, gnLCDWidth) : 0;
    m = m > 0 ? m : 1;
    const double s = std::min(static_cast<double>(tw - 2 * m) / w, static_cast<double>(th - 2 * m) / h);
    BRect placed = getScaleRect(BPoint(0, 0), BRect(0, 0, w, h), s);
    const int32_t pw = placed.right - placed.left;
    const int32_t ph = placed.bottom - placed.top;
    placed = BRect((tw - pw) / 2, (th - ph) / 2, (tw - pw) / 2 + pw, (th - ph) / 2 + ph);
    if (pw < tw || ph < th) {
        FillColorDDB(out, kLetterboxColour, 255);
    }
    StretchDIBImage(out, placed.left, placed.top, pw, ph, image, 0, 0, w, h, nullptr, 0);
    return out;
}

// The bitmap the two screen-sized images are drawn on (there is no TV-out display here).
_tBITMAPINFOHEADER* FrameBitmap(Painter* painter)
{
    return painter->screenFromUI != 0 ? getScreenBitmapFromUI(painter) : painter->screenBitmap;
}

uint8_t* HandOut(Painter* painter, _tBITMAPINFOHEADER* frame, int32_t* width, int32_t* height)
{
    if (g_FennikThreadAtom.settings.swappedOutputPixels != 0) {
        MakeOutoutBitmap(painter, &frame);
        SwapBuffer(frame);
    }
    *width = DibWidth(frame);
    *height = DibHeight(frame);
    return DibPixels(frame);
}

void PlaceThumbnail(const _tBITMAPINFOHEADER* image, _tBITMAPINFOHEADER* frame, const BRect& r)
{
    if (image == nullptr) {
        return;
    }
    int transparent = -1;
    _tBITMAPINFOHEADER* scaled = ScaleImagePtr(image, r.right - r.left, r.bottom - r.top, &transparent);
    if (scaled != nullptr) {
        BitBltDDB(frame, r.left, r.top, scaled, 0, 0, DibWidth(scaled), DibHeight(scaled), 0xFFFFFFFFu);
        if (scaled != image) {
            TqFree(scaled);
        }
    }
}

// The page's number beside its thumbnail's top-right corner, bold black.
void DrawPageLabel(TqDC* dc, uint32_t page, const BRect& r)
{
    BFont font;
    font.setFontAttribute(kPageLabelSize, 1, 0, 0, 0, 0, 1000);
    BFont* previous = dc->setFont(&font);
    char number[16];
    std::snprintf(number, sizeof number, "%u", page);
    const _TqRect box{r.right + 5, r.top + 5, r.right + 35, r.top + 15};
    dc->drawFormatText(&box, 1, BString(number), kPageLabelSize, 0x000000u, nullptr, nullptr, nullptr);
    dc->setFont(previous);
}

}  // namespace

_tBITMAPINFOHEADER* GetThumbnailImage_Painter(Painter* painter, uint32_t page, int32_t* width, int32_t* height)
{
    if (page < 1 || page > getTotalPages()) {
        return nullptr;
    }
    ClearSize(width, height);
    _tBITMAPINFOHEADER* image = StoredThumbnail(painter, page);
    if (image == nullptr) {
        return nullptr;
    }
    const int32_t tw = g_FennikThreadAtom.thumbnailWidth;
    const int32_t th = g_FennikThreadAtom.thumbnailHeight;
    const int32_t w = DibWidth(image);
    const int32_t h = DibHeight(image);
    _tBITMAPINFOHEADER* result = image;
    const PainterViewerProperties& viewer = Tqcontext.viewer;
    if (viewer.thumbnailKeepsProportions != 0) {
        if (viewer.thumbnailAsStored == 0) {
            int32_t rw = std::max(tw, th);
            int32_t rh = rw;
            if (w > h) {
                rw = tw;
                rh = static_cast<int32_t>(h * (static_cast<double>(tw) / w));
            } else if (h > w) {
                rh = th;
                rw = static_cast<int32_t>(w * (static_cast<double>(th) / h));
            }
            result = Stretched(image, rw, rh);
        }
    } else if (w != tw || h != th) {
        if (IsSheetType(painter) != 0 || IsFixedMode(painter) != 0) {
            int transparent = -1;
            result = ScaleImagePtr(image, tw, th, &transparent);
        } else {
            result = tw > 0 && th > 0 ? Letterboxed(image, tw, th) : nullptr;
        }
    }
    if (result != image) {
        TqFree(image);
    }
    if (result != nullptr) {
        *width = DibWidth(result);
        *height = DibHeight(result);
    }
    return result;
}

uint8_t* GetThumbnailInternalImage_Painter(Painter* painter, int32_t* width, int32_t* height)
{
    _tBITMAPINFOHEADER* frame = FrameBitmap(painter);
    if (frame == nullptr) {
        ClearSize(width, height);
        return nullptr;
    }
    FillColorDDB(frame, kThumbScreenColour, 255);
    const int32_t sw = DibWidth(frame);
    const int32_t sh = DibHeight(frame);
    const int64_t w1 = std::max(painter->docWidth100, 1);
    const int64_t h1 = std::max(painter->docHeight100, 1);
    int64_t tw = 0;
    int64_t th = 0;
    if (w1 < h1) {
        th = sh / 2 - 10;
        tw = w1 * th / h1;
        if (tw > sw - 40) {
            tw = sw - 40;
            th = tw * h1 / w1;
        }
    } else {
        tw = sw - 40;
        th = tw * h1 / w1;
        if (th > sh / 2 - 10) {
            th = sh / 2 - 10;
            tw = w1 * th / h1;
        }
    }
    const auto x = static_cast<int32_t>((sw - tw) / 2);
    const auto g = static_cast<int32_t>((sh - 2 * th) / 3);
    const BRect rects[2] = {
        BRect(x, g, x + static_cast<int32_t>(tw), g + static_cast<int32_t>(th)),
        BRect(x, 2 * g + static_cast<int32_t>(th), x + static_cast<int32_t>(tw), 2 * g + 2 * static_cast<int32_t>(th))};
    const uint32_t first =
        painter->curPage == getTotalPages() && painter->curPage > 1 ? painter->curPage - 1 : painter->curPage;
    TqDC* dc = paintContext_Painter(painter);
    const bool bound = dc != nullptr && bindContext(dc, frame) != 0;
    TqKdwPen black(1, 1, 0x000000u);
    for (int k = 0; k < 2; ++k) {
        const uint32_t page = first + static_cast<uint32_t>(k);
        if (page == painter->curPage) {
            PlaceThumbnail(painter->pageMapThumb, frame, rects[k]);
        } else {
            _tBITMAPINFOHEADER* stored = StoredThumbnail(painter, page);
            PlaceThumbnail(stored, frame, rects[k]);
            TqFree(stored);
        }
        if (PageCacheEntry* entry = page <= getTotalPages() ? CacheEntryOf(painter, page) : nullptr) {
            entry->thumbRect = rects[k];
        }
        if (bound) {
            TqPen* previous = dc->setPen(&black);
            dc->frameRect(rects[k].left, rects[k].top, rects[k].right, rects[k].bottom);
            dc->setPen(previous);
            DrawPageLabel(dc, page, rects[k]);
        }
    }
    return HandOut(painter, frame, width, height);
}

void getStringVersionInfo(char* buffer, int index)
{
    if (buffer == nullptr || index < 0 || index > 6) {
        return;
    }
    static const char kName[] = "Vantor\xA2\xE7 Office";
    switch (index) {
        case 0: std::snprintf(buffer, 256, "%s V%d.%02d", kName, 3, 51); break;
        case 1: std::snprintf(buffer, 256, "Release date : %s", __DATE__); break;
        case 2: std::snprintf(buffer, 256, "Target : NUVRA-STD"); break;
        case 3: std::snprintf(buffer, 256, "Chipset : ARM"); break;
        case 4: std::snprintf(buffer, 256, "Platform : Linux"); break;
        case 5: std::snprintf(buffer, 256, "Compiler : gcc compiler"); break;
        default: std::snprintf(buffer, 256, "Font : Freetype2, Multi font, include Hanguel"); break;
    }
}

uint8_t* GetImageBufferFrameVersioninfo_Painter(Painter* painter, int32_t* width, int32_t* height)
{
    _tBITMAPINFOHEADER* frame = FrameBitmap(painter);
    TqDC* dc = paintContext_Painter(painter);
    if (frame == nullptr || dc == nullptr || bindContext(dc, frame) == 0) {
        ClearSize(width, height);
        return nullptr;
    }
    FillColorDDB(frame, kThumbScreenColour, 255);
    const int32_t w = DibWidth(frame);
    // A frame of 20 pixels or less has no room for a line (and would divide by W - 20 <= 0).
    if (w > 20) {
        BFont font;
        font.setFontAttribute(10, 0, 0, 0, 0, 0xFF, 1000);
        BFont* previous = dc->setFont(&font);
        const int32_t h = font.getCharHeight();
        int32_t y = 10;
        const auto drawLine = [&](const BString& text) {
            const _TqRect box{10, y, w - 10, y + h + 1};
            dc->drawFormatText(&box, 0x401, text, 10, kVersionColour, nullptr, nullptr, nullptr);
            y = box.bottom + 2;
        };
        for (int index = 0; index < kVersionLines; ++index) {
            char buffer[1024] = {};
            getStringVersionInfo(buffer, index);
            if (buffer[0] == 0) {
                continue;
            }
            const BString text(buffer);
            const int32_t l = font.getStringWidth(&text);
            if (l <= w - 20) {
                drawLine(text);
                continue;
            }
            const int32_t parts = (l + (w - 20) - 1) / (w - 20);
            const auto each = static_cast<uint32_t>(text.length() / static_cast<uint32_t>(parts));
            for (int32_t k = 0; k < parts && each > 0; ++k) {
                drawLine(text.mid(each * static_cast<uint32_t>(k), each));
            }
        }
        dc->setFont(previous);
    }
    return HandOut(painter, frame, width, height);
}
