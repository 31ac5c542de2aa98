// What the painter lends a PDF page render, and the copy of a rendered 32-bit image into the
// painter's 16-bit screen bitmap.
#pragma once

#include <cstdint>

#include "ebase/brect.h"

struct _tBITMAPINFOHEADER;
class KDWPage;

// The painter's fields a render reads; the painter fills the record before each direct draw.
struct PdfPainterView {
    int16_t resolutionX = 96;  // dots per inch
    int16_t resolutionY = 96;
    int16_t zoom = 100;          // percent
    _TqRect screen{0, 0, 0, 0};  // the screen rectangle
    int32_t originX = 0;         // the scroll origin
    int32_t originY = 0;
    int32_t documentId = 0;
    KDWPage* currentPage = nullptr;  // the current viewer page
    bool hasClip = false;            // the drawing context's clip rectangle, when it has one
    _TqRect clip{0, 0, 0, 0};
    _tBITMAPINFOHEADER* bitmap = nullptr;  // the screen bitmap: a 16-bit engine DIB
};

// RGB565 (red high) of a 32-bit 0xAARRGGBB pixel; alpha is ignored.
uint16_t ARGBToRGB565(uint32_t pixel);

// Copies `width` × `height` 32-bit pixels (rows width × 4 bytes apart) into the 16-bit
// bitmap at (x, y); only what lies inside the bitmap is written.
void RGB24To16Bit(_tBITMAPINFOHEADER* bitmap, int x, int y, const uint32_t* pixels, int width, int height);
// Converts n = width × height 32-bit pixels from the last to the first; source pixel j goes to
// 16-bit slot n + j of `destination`, so source and destination may be one buffer of 4n bytes.
void RGB24To16BitRev(void* destination, const void* source, int width, int height);
