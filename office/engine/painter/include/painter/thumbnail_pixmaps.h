// Page imagery outside the normal frame: a small bitmap of the current page at a zoom
// (rendered, or copied from the page tiles), and the next frames of a page's animated
// pictures.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"
#include "painter/painter.h"

// A bitmap of the current page at `zoom` (the caller frees it): drawn afresh, or with
// `fromBitmaps` copied from the tiles when they cover it (else null). When the bitmap cannot
// be made the zoom shrinks (zoom, trunc(zoom × 0.9), trunc(that × 0.81), ...) until it can or
// the size is 0 (null). An engine error while drawing frees it and goes on.
_tBITMAPINFOHEADER* makeThumbnailPixmap_Painter(Painter* painter, int fromBitmaps, int32_t zoom);
// A page's thumbnail scaled to the thumbnail store's size (a new bitmap replaces and frees
// `bitmap`) and stored for the page; the bitmap now held.
_tBITMAPINFOHEADER* StoreScaledThumbnail(Painter* painter, uint32_t pageNumber, _tBITMAPINFOHEADER* bitmap);
// The page map's thumbnail made when the long-process fiber asks: the current page's
// thumbnail (`pageMapThumb`, stored in the cache unless pages load in the background), then
// the map from it. 1 when the map image was made, else 0.
int makeThumbnailPixmap_ForRender(Painter* painter);
// Advances the page's animated pictures by `elapsed` (hundredths of a second x 10 per
// frame delay): 1 while a picture still animates or a frame was drawn, else 0; the engine's
// animation flag follows.
int makeNextFrameAGIF_Painter(Painter* painter, int32_t elapsed);
// The engine's animation call: the status record's error code := 1, then the step above
// under an escape point; 0 without a Painter or when an engine stop ends it.
int B_ProcessAGIF(Painter* painter, int32_t elapsed);
