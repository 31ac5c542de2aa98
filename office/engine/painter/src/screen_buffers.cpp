#include "painter/screen_buffers.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ebase/tq_text.h"
#include "ebase/tq_units.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/dib_rotate.h"
#include "graphics/tq_bitmap.h"
#include "graphics/tq_dc.h"
#include "model/kdw_page.h"
#include "painter/document_globals.h"
#include "painter/page_bitmap_ext.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"

namespace {

constexpr int kDeviceBits = 16;
constexpr int32_t kHeaderBytes = 40;  // a 16-bit header laid in the block carries no masks
constexpr int64_t kSmallScreenPixels = 384000;
constexpr int32_t kSmallBufferWidth = 800;
constexpr int32_t kSmallBufferHeight = 480;

// The memory the UI handed over for the screen bitmap, and its length in bytes.
void* uiScreenMemory = nullptr;
size_t uiScreenBytes = 0;

int64_t ScreenPixels() { return static_cast<int64_t>(gnLCDWidth) * gnLCDHeight; }

// The double layout holds the page bitmap and the screen bitmap, each in its half.
bool UsesDoubleLayout(const Painter* painter)
{
    if (IsEditorMode(painter) != 0) {
        return true;
    }
    return painter->printing != 0 && IsSheetDocumentType(getDocType()) && IsFixedMode(painter) == 0;
}

void DropBitmaps(Painter* painter)
{
    painter->drawBitmap = nullptr;
    painter->screenBitmap = nullptr;
}

void FreeBlock(Painter* painter)
{
    DropBitmaps(painter);
    TqFree(painter->screenBufferMemory);
    painter->screenBufferMemory = nullptr;
    painter->screenBufferWidth = 0;
    painter->screenBufferHeight = 0;
}

int64_t BlockPixels(const Painter* painter)
{
    return static_cast<int64_t>(painter->screenBufferWidth) * painter->screenBufferHeight;
}

// A block of width x height pixels and room for two headers, filled with 0xFF.
bool AllocateBlock(Painter* painter, int32_t width, int32_t height)
{
    FreeBlock(painter);
    const int64_t bytes = static_cast<int64_t>(width) * height * (kDeviceBits / 8) + 2 * kHeaderBytes;
    if (width <= 0 || height <= 0 || bytes > INT32_MAX) {
        return false;
    }
    painter->screenBufferMemory = static_cast<uint8_t*>(TqMalloc(static_cast<int>(bytes)));
    if (painter->screenBufferMemory == nullptr) {
        return false;
    }
    std::memset(painter->screenBufferMemory, 0xFF, static_cast<size_t>(bytes));
    painter->screenBufferWidth = width;
    painter->screenBufferHeight = height;
    return true;
}

int64_t BlockBytes(const Painter* painter) { return BlockPixels(painter) * (kDeviceBits / 8) + 2 * kHeaderBytes; }

bool ScreenLayout(Painter* painter, int fresh)
{
    if (fresh != 0 || BlockPixels(painter) < ScreenPixels()) {
        const bool large = fresh == 0 || ScreenPixels() > kSmallScreenPixels;
        if (!AllocateBlock(painter, large ? gnLCDWidth : kSmallBufferWidth, large ? gnLCDHeight : kSmallBufferHeight)) {
            return false;
        }
    } else {
        std::memset(painter->screenBufferMemory, 0xFF, static_cast<size_t>(BlockBytes(painter)));
    }
    painter->screenBitmap = SetDeviceDIB(painter->screenBufferMemory, gnLCDWidth, gnLCDHeight, kDeviceBits);
    painter->drawBitmap = nullptr;
    return painter->screenBitmap != nullptr;
}

// The screen bitmap starts at the block's middle byte, so each half must hold the larger
// of the page bitmap and the screen: a block sized from the page alone would let a larger
// screen run past its end.
bool DoubleLayout(Painter* painter, int fresh, int32_t width, int32_t height)
{
    const int64_t half = std::max(static_cast<int64_t>(width) * height, ScreenPixels());
    if (fresh != 0 || BlockPixels(painter) < 2 * half) {
        int32_t bufferWidth = kSmallBufferWidth;
        int32_t bufferHeight = 2 * kSmallBufferHeight;
        if (fresh == 0 || 2 * half > static_cast<int64_t>(bufferWidth) * bufferHeight) {
            bufferWidth = std::max(width, 1);
            bufferHeight =
                static_cast<int32_t>(std::min<int64_t>((2 * half + bufferWidth - 1) / bufferWidth, INT32_MAX));
        }
        if (!AllocateBlock(painter, bufferWidth, bufferHeight)) {
            return false;
        }
    } else {
        std::memset(painter->screenBufferMemory, 0xFF, static_cast<size_t>(BlockBytes(painter)));
    }
    painter->drawBitmap = SetDeviceDIB(painter->screenBufferMemory, width, height, kDeviceBits);
    painter->screenBitmap =
        SetDeviceDIB(painter->screenBufferMemory + BlockBytes(painter) / 2, gnLCDWidth, gnLCDHeight, kDeviceBits);
    return painter->drawBitmap != nullptr && painter->screenBitmap != nullptr;
}

void FillDib(TqDCBase* dc, _tBITMAPINFOHEADER* dib, int32_t left, int32_t top, int32_t right, int32_t bottom,
             uint32_t colour)
{
    if (right < left || bottom < top) {
        return;
    }
    dc->ncFillSolidRect(dib, left, top, right, bottom, static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                        static_cast<uint8_t>(colour >> 16));
}

// The vertical strip beside a page narrower than the screen.
void VerticalShadow(TqDCBase* dc, _tBITMAPINFOHEADER* bitmap, int side, int32_t e, int32_t screenHeight,
                    int32_t pageHeight, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const PainterViewerProperties& viewer = Tqcontext.viewer;
    const bool shortPage = pageHeight + e < screenHeight;
    const int32_t x = side == 0 || side == 1 ? right : left - 1 - e;
    if (side == 0 || side == 3) {
        FillDib(dc, bitmap, x, top, x + e - 1, top + e - 1, viewer.deskColor);
        FillDib(dc, bitmap, x, shortPage ? top + e : top, x + e - 1, bottom + e - 1, viewer.shadowColor);
    } else {
        FillDib(dc, bitmap, x, bottom - e, x + e - 1, bottom - 1, viewer.deskColor);
        FillDib(dc, bitmap, x, top - e, x + e - 1, shortPage ? bottom - e - 1 : bottom - 1, viewer.shadowColor);
    }
}

// The horizontal strip above or below a page lower than the screen.
void HorizontalShadow(TqDCBase* dc, _tBITMAPINFOHEADER* bitmap, int side, int32_t e, int32_t screenWidth,
                      int32_t screenHeight, int32_t pageWidth, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const PainterViewerProperties& viewer = Tqcontext.viewer;
    const bool narrowPage = pageWidth + e < screenWidth;
    const bool below = side == 0 || side == 3;
    if (below ? bottom >= screenHeight - 1 : top <= 0) {
        return;
    }
    const int32_t y = below ? bottom : top - e;
    if (side == 0 || side == 1) {
        FillDib(dc, bitmap, left - 1, y, left + e - 2, y + e - 1, viewer.deskColor);
        FillDib(dc, bitmap, narrowPage ? left + e - 1 : left, y, right - 1, y + e - 1, viewer.shadowColor);
    } else {
        FillDib(dc, bitmap, right - e, y, right - 1, y + e - 1, viewer.deskColor);
        FillDib(dc, bitmap, left - 1, y, narrowPage ? right - e - 1 : right - 1, y + e - 1, viewer.shadowColor);
    }
}

}  // namespace

int bindContext(TqDCBase* dc, _tBITMAPINFOHEADER* dib)
{
    if (dc == nullptr || dib == nullptr) {
        return 0;
    }
    _TqBitmap handle{dib};
    return dc->setBitmapDC(&handle);
}

TqDC* paintContext_Painter(Painter* painter)
{
    if (painter->dc == nullptr) {
        try {
            painter->dc = new TqDC();
        } catch (const std::bad_alloc&) {
            painter->dc = nullptr;
        }
    }
    return painter->dc;
}

int setScreenBuffer(Painter* painter, int fresh, int32_t width, int32_t height)
{
    DropBitmaps(painter);
    const bool made =
        UsesDoubleLayout(painter) ? DoubleLayout(painter, fresh, width, height) : ScreenLayout(painter, fresh);
    if (!made) {
        FreeBlock(painter);
        return 0;
    }
    return 1;
}

void SetScreenMemoryFromUI(void* memory, size_t bytes)
{
    uiScreenMemory = memory;
    uiScreenBytes = memory != nullptr ? bytes : 0;
}

_tBITMAPINFOHEADER* ScreenBitmapOfUI()
{
    if (uiScreenMemory == nullptr || gnLCDWidth <= 0 || gnLCDHeight <= 0 ||
        uiScreenBytes < kHeaderBytes + static_cast<size_t>(ScreenPixels()) * (kDeviceBits / 8)) {
        return nullptr;
    }
    return SetDeviceDIB(uiScreenMemory, gnLCDWidth, gnLCDHeight, kDeviceBits);
}

_tBITMAPINFOHEADER* ShownScreenBitmap(Painter* painter)
{
    _tBITMAPINFOHEADER* ui = painter->screenFromUI != 0 ? ScreenBitmapOfUI() : nullptr;
    return ui != nullptr ? ui : painter->screenBitmap;
}

_tBITMAPINFOHEADER* getScreenBitmapFromUI(Painter* painter)
{
    if (_tBITMAPINFOHEADER* ui = ScreenBitmapOfUI(); ui != nullptr) {
        painter->screenFromUI = 1;
        return ui;
    }
    painter->screenFromUI = 0;
    _tBITMAPINFOHEADER* own = painter->screenBitmap;
    if (own != nullptr && DibWidth(own) == gnLCDWidth && DibHeight(own) == gnLCDHeight) {
        return own;
    }
    // A bitmap of the screen's size lives in the block, which owns it.
    return setScreenBuffer(painter, 0, gnLCDWidth, gnLCDHeight) != 0 ? painter->screenBitmap : nullptr;
}

int makePaintBitmap_Painter(Painter* painter)
{
    const BSize screen = RotatedScreenSize(painter);
    int32_t width = screen.width;
    int32_t height = screen.height;
    if (IsSheetType(painter) == 0) {
        width = getDocZoomWidth(painter, painter->zoom, 1);
        height = getDocZoomHeight(painter, painter->zoom, 1);
        if (painter->printing == 0) {
            width = std::min(width, screen.width);
            height = std::min(height, screen.height);
        }
    }
    if (painter->drawBitmap == nullptr || DibWidth(painter->drawBitmap) != width ||
        DibHeight(painter->drawBitmap) != height) {
        if (setScreenBuffer(painter, 0, width, height) == 0 || painter->drawBitmap == nullptr) {
            return 0;
        }
    }
    if (bindContext(paintContext_Painter(painter), painter->drawBitmap) == 0) {
        return 0;
    }
    if (painter->page != nullptr) {
        int32_t colour = painter->page->property.backColor;
        if ((painter->viewFlags & kViewTextOnly) != 0) {
            colour = static_cast<int32_t>(Tqcontext.viewer.textPageColor);
            painter->page->property.backColor = colour;
        }
        FillColorDDB(painter->drawBitmap, colour == -1 ? 0xFFFFFFu : static_cast<uint32_t>(colour), 255);
        painter->paintRect = BRect(0, 0, width, height);
    }
    return 1;
}

void fillBackgroundColor(Painter* painter, _tBITMAPINFOHEADER* bitmap, int32_t width, int32_t height, uint32_t colour)
{
    TqDC* dc = paintContext_Painter(painter);
    if (dc == nullptr) {
        return;
    }
    const int32_t e = Tqcontext.viewer.pageEdgeWidth;
    const int side = Tqcontext.viewer.shadowSide;
    const int32_t r = side == 2 || side == 3 ? e : 0;
    const int32_t b = side == 1 || side == 2 ? e : 0;
    const int32_t x = painter->ptView.x;
    const int32_t y = painter->ptView.y;
    if (x < 0) {
        FillDib(dc, bitmap, 0, 0, -x - 1, height - 1, colour);
        FillDib(dc, bitmap, width + x + r, 0, width - 1, height - 1, colour);
    }
    if (y < 0) {
        FillDib(dc, bitmap, 0, 0, width - 1, -y - 1, colour);
        FillDib(dc, bitmap, 0, height + y + b, width - 1, height - 1, colour);
    }
}

void FillScreenBitmapBitmapBG(const FennikThreadAppContext& context, Painter* painter, _tBITMAPINFOHEADER* bitmap)
{
    DibLayout layout;
    if (bitmap == nullptr || !ReadDibLayout(bitmap, &layout)) {
        return;
    }
    const size_t bytes = layout.rowSize * static_cast<size_t>(layout.height);
    if (painter->screenCapture != 0) {
        std::memset(layout.pixels, 0, bytes);
    } else if ((painter->viewFlags & kViewTextOnly) != 0) {
        FillColorDDB(bitmap, context.viewer.textPageColor, 255);
    } else if (IsFixedMode(painter) == 0 && !IsSheetDocumentType(getDocType())) {
        FillColorDDB(bitmap, context.viewer.deskColor, 255);
    } else {
        std::memset(layout.pixels, 0xFF, bytes);
    }
}

void drawPageEdge(TqDCBase* dc, _tBITMAPINFOHEADER* bitmap, int32_t screenWidth, int32_t screenHeight,
                  int32_t pageWidth, int32_t pageHeight, int32_t left, int32_t top)
{
    if (dc == nullptr || bitmap == nullptr) {
        return;
    }
    const PainterViewerProperties& viewer = Tqcontext.viewer;
    const int32_t e = viewer.pageEdgeWidth;
    const int side = viewer.shadowSide & 3;
    const int32_t right = left + pageWidth;
    const int32_t bottom = top + pageHeight;
    if (pageWidth < screenWidth) {
        if (e > 0) {
            VerticalShadow(dc, bitmap, side, e, screenHeight, pageHeight, left, top, right, bottom);
        }
        if (viewer.borderLines != 0) {
            FillDib(dc, bitmap, left, top, left, bottom, viewer.borderColor);
            FillDib(dc, bitmap, right, top, right, bottom, viewer.borderColor);
        }
    }
    if (pageHeight < screenHeight) {
        if (e > 0) {
            HorizontalShadow(dc, bitmap, side, e, screenWidth, screenHeight, pageWidth, left, top, right, bottom);
        }
        if (viewer.borderLines != 0) {
            if (top > 0) {
                FillDib(dc, bitmap, left, top + 1, right, top + 1, viewer.borderColor);
            }
            if (bottom < screenHeight - 1) {
                FillDib(dc, bitmap, left, bottom, right, bottom, viewer.borderColor);
            }
        }
    }
}

void rotatePagePixmap_Painter(Painter* painter, _tBITMAPINFOHEADER* bitmap)
{
    if (painter->rotation == 0 || bitmap == nullptr) {
        return;
    }
    if (RotateImageDirect(bitmap, painter->rotation, painter->screenBitmap) == 0) {
        // No screen bitmap to work in (or one too small): a turned copy laid back into the
        // same block, which a 16-bit bitmap fills exactly at either orientation.
        _tBITMAPINFOHEADER* turned = RotateImage(bitmap, painter->rotation);
        const size_t pixels = turned != nullptr ? DibRowSize(turned) * static_cast<size_t>(DibHeight(turned)) : 0;
        if (turned != nullptr && DibBlockSize(turned) == DibBlockSize(bitmap)) {
            std::memcpy(bitmap, turned, DibBlockSize(turned));
        } else if (turned != nullptr && DibCompression(bitmap) == 0 &&
                   pixels == DibRowSize(bitmap) * static_cast<size_t>(DibHeight(bitmap))) {
            SetDeviceDIB(bitmap, DibWidth(turned), DibHeight(turned), kDeviceBits);
            std::memcpy(DibPixels(bitmap), DibPixels(turned), pixels);
        } else {
            TqFree(turned);
            TqTerminate();
            return;
        }
        TqFree(turned);
    }
    bindContext(painter->dc, bitmap);
}

void MakeOutoutBitmap(Painter* painter, _tBITMAPINFOHEADER** bitmap)
{
    _tBITMAPINFOHEADER* frame = *bitmap;
    if (frame == nullptr) {
        return;
    }
    const int32_t width = DibWidth(frame);
    const int32_t height = DibHeight(frame);
    _tBITMAPINFOHEADER*& output = painter->outputBitmap;
    if (output != nullptr && (DibWidth(output) != width || DibHeight(output) != height)) {
        TqFree(output);
        output = nullptr;
    }
    if (output == nullptr) {
        output = MakeDeviceDIB(width, height, kDeviceBits);
        if (output == nullptr) {
            return;
        }
    }
    BitBltDDB_Faster(output, 0, 0, frame, 0, 0, width, height);
    *bitmap = output;
}

void SwapBuffer(_tBITMAPINFOHEADER* bitmap)
{
    DibLayout layout;
    if (bitmap == nullptr || !ReadDibLayout(bitmap, &layout) || layout.bits != kDeviceBits) {
        return;
    }
    for (int32_t y = 0; y < layout.height; ++y) {
        uint8_t* row = layout.pixels + layout.rowSize * static_cast<size_t>(y);
        for (int32_t x = 0; x < layout.width; ++x) {
            std::swap(row[2 * x], row[2 * x + 1]);
        }
    }
}

uint8_t* screenCapture_Painter(Painter* painter)
{
    return painter->drawBitmap != nullptr ? DibPixels(painter->drawBitmap) : nullptr;
}

_tBITMAPINFOHEADER* GetBitmapForActionScroll(Painter* painter) { return painter->actionBitmap; }

void ShiftActionBitmap(Painter*, _tBITMAPINFOHEADER*, int32_t, int32_t) {}

void freeScreenBuffer_Painter(Painter* painter)
{
    FreeBlock(painter);
    TqFree(painter->outputBitmap);
    painter->outputBitmap = nullptr;
    delete painter->dc;
    painter->dc = nullptr;
    delete painter->bitmapExtMap;
    painter->bitmapExtMap = nullptr;
}
