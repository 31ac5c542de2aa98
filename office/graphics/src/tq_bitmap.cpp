// Bitmap and image handles: every DIB they hold is one heap-pool block they own.
#include "graphics/tq_bitmap.h"

#include "ebase/tq_units.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/dib_rotate.h"
#include "graphics/dib_scale.h"
#include "graphics/tq_dc_base.h"
#include "rt/mem_pool.h"

void init_TqBitmap(_TqBitmap* bitmap)
{
    if (bitmap != nullptr) {
        bitmap->dib = nullptr;
    }
}

int free_TqBitmap(_TqBitmap* bitmap)
{
    if (bitmap == nullptr || bitmap->dib == nullptr) {
        return 0;
    }
    TqDeleteSBitmapPtr(bitmap->dib);
    TqFree(bitmap->dib);
    bitmap->dib = nullptr;
    return 1;
}

int createCompatibleBitmap_TqBitmap(_TqBitmap* bitmap, TqDCBase* dc, int32_t width, int32_t height)
{
    if (bitmap == nullptr) {
        return 0;
    }
    int depth = 16;
    if (dc != nullptr && dc->target != nullptr) {
        depth = DibBitCount(dc->target);
    }
    bitmap->dib = MakeDeviceDIB(width, height, depth);
    if (bitmap->dib == nullptr) {
        return 0;
    }
    TqCreateSBitmapPtr(bitmap->dib);
    return 1;
}

int createBitmap_TqBitmap(_TqBitmap* bitmap, int32_t width, int32_t height)
{
    return createCompatibleBitmap_TqBitmap(bitmap, nullptr, width, height);
}

int getScreen_TqBitmap(_TqBitmap* bitmap)
{
    return createBitmap_TqBitmap(bitmap, getDeviceScreenWidth(1), getDeviceScreenHeight(1));
}

int loadBitmap_TqBitmap(_TqBitmap* bitmap, int resourceId)
{
    (void)bitmap;
    (void)resourceId;
    return 0;
}

void CopyBitmap_TqBitmap(_tBITMAPINFOHEADER* target, int16_t x, int16_t y, _tBITMAPINFOHEADER* source, int16_t sx,
                         int16_t sy, int16_t width, int16_t height)
{
    BitBltDDB(target, x, y, source, sx, sy, width, height, kNoTransparentColor);
}

_tBITMAPINFOHEADER* CloneBitmap_TqBitmap(const _TqBitmap* bitmap)
{
    DibLayout layout;
    if (bitmap == nullptr || !ReadDibLayout(bitmap->dib, &layout)) {
        return nullptr;
    }
    _tBITMAPINFOHEADER* copy = MakeDeviceDIB(layout.width, layout.height, 16);
    if (copy != nullptr) {
        BitBltDDB(copy, 0, 0, bitmap->dib, 0, 0, layout.width, layout.height, kNoTransparentColor);
    }
    return copy;
}

void getSize_TqBitmap(const _TqBitmap* bitmap, int32_t* width, int32_t* height)
{
    const _tBITMAPINFOHEADER* dib = bitmap != nullptr ? bitmap->dib : nullptr;
    *width = DibWidth(dib);
    *height = DibHeight(dib);
}

int32_t getRawSize_TqBitmap(const _TqBitmap* bitmap)
{
    DibLayout layout;
    if (bitmap == nullptr || !ReadDibLayout(bitmap->dib, &layout)) {
        return 0;
    }
    return layout.width * layout.height;
}

uint8_t* getBits_TqBitmap(const _TqBitmap* bitmap) { return bitmap != nullptr ? DibPixels(bitmap->dib) : nullptr; }

_tBITMAPINFOHEADER* linearScale_TqBitmap(const _TqBitmap* bitmap, int32_t width, int32_t height)
{
    if (bitmap == nullptr || bitmap->dib == nullptr) {
        return nullptr;
    }
    return ScaleImagePtr(bitmap->dib, width, height, nullptr);
}

void drawImage_TqBitmap(_TqBitmap* bitmap, int32_t x, int32_t y)
{
    (void)bitmap;
    (void)x;
    (void)y;
}

int rotateBitmap_TqBitmap(_TqBitmap* bitmap, int angle)
{
    if (bitmap == nullptr || bitmap->dib == nullptr) {
        return 0;
    }
    _tBITMAPINFOHEADER* turned = RotateImage(bitmap->dib, angle);
    if (turned == nullptr) {
        return 0;
    }
    TqFree(bitmap->dib);
    bitmap->dib = turned;
    return 1;
}

_TqImage* createTqImage()
{
    auto* image = static_cast<_TqImage*>(TqMalloc(static_cast<int>(sizeof(_TqImage))));
    if (image != nullptr) {
        image->image = nullptr;
    }
    return image;
}

void init_TqImage(_TqImage* image)
{
    if (image != nullptr) {
        image->image = nullptr;
    }
}

int free_TqImage(_TqImage* image)
{
    if (image == nullptr || image->image == nullptr) {
        return 0;
    }
    TqFree(image->image);
    image->image = nullptr;
    return 1;
}

_tBITMAPINFOHEADER* getBitmapPtr(const _TqImage* image) { return image != nullptr ? image->image : nullptr; }

void getSize_TqImage(const _TqImage* image, int32_t* width, int32_t* height)
{
    const _tBITMAPINFOHEADER* dib = image != nullptr ? image->image : nullptr;
    *width = DibWidth(dib);
    *height = DibHeight(dib);
}
