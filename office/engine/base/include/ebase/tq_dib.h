// Sizes of the engine's device-independent bitmaps from their header.
#pragma once

#include <cstdint>

// The 40-byte bitmap header, in memory. `biClrImportant` is a colour count and nothing else:
// the engine never takes an address from a header.
struct _tBITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};

// Pixel storage shared between bitmaps: none is ever made here.
struct TqSBitmap {
    int32_t height;
    int32_t rowSize;
};

extern "C" {

TqSBitmap* TqGetSBitmapPtr(const _tBITMAPINFOHEADER* header);
TqSBitmap* TqCreateSBitmapPtr(_tBITMAPINFOHEADER* header);
void TqDeleteSBitmapPtr(_tBITMAPINFOHEADER* header);
// Bytes of one row at 8-, 16- or 32-bit alignment; 0 for any other alignment.
int TqROWSIZE(const _tBITMAPINFOHEADER* header, int alignment);
int TqIMAGESIZE(const _tBITMAPINFOHEADER* header, int alignment);
// Header, palette, bit-field masks and pixels.
int TqDIBSIZE(const _tBITMAPINFOHEADER* header, int alignment);

}  // extern "C"
