// Engine DIBs turned by quarter turns, and a 16-bit DIB drawn into another at any angle.
#pragma once

#include "ebase/tq_dib.h"
#include "ebase/tq_geometry.h"

// A new DIB turned clockwise by 90, 180 or 270 degrees; null for any other angle, a depth
// other than 1, 4, 8 or 16, a header that describes no usable block, or no memory.
_tBITMAPINFOHEADER* RotateImage(const _tBITMAPINFOHEADER* dib, int angle);
// A new DIB turned a quarter clockwise: width and height exchanged, palette copied.
_tBITMAPINFOHEADER* RotateBitmap90(const _tBITMAPINFOHEADER* dib);
// A new DIB turned upside down.
_tBITMAPINFOHEADER* RotateBitmap180(const _tBITMAPINFOHEADER* dib);
// A new DIB turned a quarter anticlockwise.
_tBITMAPINFOHEADER* RotateBitmap270(const _tBITMAPINFOHEADER* dib);

// Turns a 16-bit DIB in place by 90, 180 or 270 degrees, using the pixel area of `scratch`
// (which must hold at least the DIB's image) as working memory: 1 when done; 0 for another
// angle or depth, too small a scratch, or a scratch that is the DIB itself. On 0 the DIB is
// left untouched. Afterwards the DIB's width and height are exchanged for 90 and 270.
int RotateImageDirect(_tBITMAPINFOHEADER* dib, int angle, _tBITMAPINFOHEADER* scratch);

// The square of side round(sqrt(width^2 + height^2)) centred on the rectangle (x, y,
// width, height), which holds it turned by any angle; `rect` is inclusive. Returns the side.
int CalcRotateMaxRect(_TqRect* rect, int x, int y, int width, int height);

// Draws a 16-bit source turned clockwise by `angle` degrees into a 16-bit target, centred on
// (centreX, centreY), nearest neighbour; with `blend` each pixel is averaged half and half
// with the target. 1 when drawn, 0 when nothing could be (depths, empty box).
int RotateBltInImage(_tBITMAPINFOHEADER* target, int centreX, int centreY, const _tBITMAPINFOHEADER* source,
                     double angle, int blend);
