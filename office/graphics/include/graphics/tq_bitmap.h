// Bitmap handles over engine DIBs (graphics/dib.h): `_TqBitmap`, the drawing context's
// target, made in the device format, copied, cloned, scaled, rotated and freed here; and
// `_TqImage`, a second owning handle. Plus the two pixel helpers of bitmap-font text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ebase/tq_dib.h"

class TqDCBase;
struct KDWBitmapFont;

// Owns its DIB (or holds null).
struct _TqBitmap {
    _tBITMAPINFOHEADER* dib;
};

struct _TqImage {
    _tBITMAPINFOHEADER* image;
};

void init_TqBitmap(_TqBitmap* bitmap);
// 1 when a DIB was freed, 0 when there was none.
int free_TqBitmap(_TqBitmap* bitmap);
// A new device DIB at the depth of dc's target (16 without one) replaces the handle's
// pointer without freeing it: callers free first. 1 when made, else 0 (the handle null).
int createCompatibleBitmap_TqBitmap(_TqBitmap* bitmap, TqDCBase* dc, int32_t width, int32_t height);
int createBitmap_TqBitmap(_TqBitmap* bitmap, int32_t width, int32_t height);
// A device DIB of the screen's size.
int getScreen_TqBitmap(_TqBitmap* bitmap);
// No bitmap resources exist: always 0.
int loadBitmap_TqBitmap(_TqBitmap* bitmap, int resourceId);
// BitBltDDB without a transparent colour.
void CopyBitmap_TqBitmap(_tBITMAPINFOHEADER* target, int16_t x, int16_t y, _tBITMAPINFOHEADER* source, int16_t sx,
                         int16_t sy, int16_t width, int16_t height);
// A new device DIB with every pixel of the handle's; the caller owns it. Null on failure.
_tBITMAPINFOHEADER* CloneBitmap_TqBitmap(const _TqBitmap* bitmap);
// 0 and 0 for a null handle or DIB.
void getSize_TqBitmap(const _TqBitmap* bitmap, int32_t* width, int32_t* height);
// width × height pixels.
int32_t getRawSize_TqBitmap(const _TqBitmap* bitmap);
// The pixel address, or null.
uint8_t* getBits_TqBitmap(const _TqBitmap* bitmap);
// A new DIB of the picture scaled to the size, owned by the caller; the handle is unchanged.
_tBITMAPINFOHEADER* linearScale_TqBitmap(const _TqBitmap* bitmap, int32_t width, int32_t height);
// Nothing to draw to: does nothing.
void drawImage_TqBitmap(_TqBitmap* bitmap, int32_t x, int32_t y);
// Turns the picture by 90, 180 or 270 degrees: 1 with the turned DIB held, 0 with the
// handle as it was.
int rotateBitmap_TqBitmap(_TqBitmap* bitmap, int angle);

// A new empty image handle from the heap pool, or null.
_TqImage* createTqImage();
void init_TqImage(_TqImage* image);
// 1 when a DIB was freed, 0 when there was none.
int free_TqImage(_TqImage* image);
_tBITMAPINFOHEADER* getBitmapPtr(const _TqImage* image);
void getSize_TqImage(const _TqImage* image, int32_t* width, int32_t* height);

// Expands a 1-bit glyph into width × height RGB565 pixels (set bits the colour, the rest
// white), rows without gaps, into `output` of `capacity` pixels. The pixels written, or 0
// when the glyph's size is not positive, its bits are shorter than its rows or the output
// is too small.
size_t BitmapFontToRGB16(const KDWBitmapFont* glyph, uint16_t* output, size_t capacity, uint16_t colour);
// Copies the source's 16-bit pixels onto the 16-bit target with its top-left corner at
// (x, y), clipped to the target, leaving pixels equal to `transparent`. Other depths: nothing.
void CopyBitmapDataTransColor(_TqBitmap* target, const _TqBitmap* source, int32_t x, int32_t y, uint16_t transparent);
