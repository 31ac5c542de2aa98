// The Painter's screen buffer: one block holding the page bitmap drawn into and the screen
// bitmap a frame is composed on (16-bit device DIBs), the desk and the page edge around a
// page smaller than the screen, the turned page bitmap and the byte-swapped frame copy.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ebase/tq_dib.h"
#include "painter/painter.h"

struct FennikThreadAppContext;
class TqDCBase;

// (Re)builds the block for a page bitmap of width x height: 1 with the screen bitmap made,
// 0 (both bitmaps null, the block freed) when memory is short.
int setScreenBuffer(Painter* painter, int fresh, int32_t width, int32_t height);
// The UI's memory for the screen bitmap, `bytes` long and the UI's own (null takes it back):
// a frame is composed straight into it while it holds the screen, not into the block.
void SetScreenMemoryFromUI(void* memory, size_t bytes);
// The screen bitmap laid in the UI's memory when it holds the screen at its current size,
// else null.
_tBITMAPINFOHEADER* ScreenBitmapOfUI();
// The screen bitmap the last frame was composed on: the UI's or the Painter's.
_tBITMAPINFOHEADER* ShownScreenBitmap(Painter* painter);
// The screen bitmap frames are drawn on: the UI's own buffer when it offers one
// (screenFromUI 1), else the Painter's when it has the screen's size, else the block rebuilt
// for the screen; null when memory is short.
_tBITMAPINFOHEADER* getScreenBitmapFromUI(Painter* painter);
// The page bitmap sized for the current page and filled with its colour, the drawing
// context bound to it; 0 when it cannot be made.
int makePaintBitmap_Painter(Painter* painter);
// The desk strips beside a page centred on the bitmap (negative view coordinates).
void fillBackgroundColor(Painter* painter, _tBITMAPINFOHEADER* bitmap, int32_t width, int32_t height, uint32_t colour);
// Clears a screen bitmap before a frame is composed on it.
void FillScreenBitmapBitmapBG(const FennikThreadAppContext& context, Painter* painter, _tBITMAPINFOHEADER* bitmap);
// The page's shadow and border lines, for a page of pageWidth x pageHeight at (left, top).
void drawPageEdge(TqDCBase* dc, _tBITMAPINFOHEADER* bitmap, int32_t screenWidth, int32_t screenHeight,
                  int32_t pageWidth, int32_t pageHeight, int32_t left, int32_t top);
// Turns the finished page bitmap to the view rotation (TqTerminate when it cannot).
void rotatePagePixmap_Painter(Painter* painter, _tBITMAPINFOHEADER* bitmap);
// Copies the frame into `outputBitmap`, made (or made again) at the frame's size, and makes
// *bitmap refer to it; the frame stays as it was when the copy cannot be made.
void MakeOutoutBitmap(Painter* painter, _tBITMAPINFOHEADER** bitmap);
// Exchanges the two bytes of every 16-bit pixel.
void SwapBuffer(_tBITMAPINFOHEADER* bitmap);
// The pixels of the page bitmap, or null.
uint8_t* screenCapture_Painter(Painter* painter);
_tBITMAPINFOHEADER* GetBitmapForActionScroll(Painter* painter);
void ShiftActionBitmap(Painter* painter, _tBITMAPINFOHEADER* bitmap, int32_t dx, int32_t dy);
// Frees the block, the frame copy, the drawing context and the tile cache.
void freeScreenBuffer_Painter(Painter* painter);
// The drawing context of the page bitmap, made on first use; null when memory is short.
TqDC* paintContext_Painter(Painter* painter);
// Binds a drawing context to a DIB: 1 when bound.
int bindContext(TqDCBase* dc, _tBITMAPINFOHEADER* dib);
