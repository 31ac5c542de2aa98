// The page map: a small overview of the whole page in a corner of the screen with the
// visible part framed; a touch on it moves the view there. Sheet and reflow maps are not
// built: the map is the page's.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"
#include "ebase/tq_geometry.h"
#include "painter/painter.h"

// Anchor bits of `pageMapPos`.
enum : int32_t {
    kMapLeft = 0x10,
    kMapCentre = 0x20,
    kMapTop = 0x01,
    kMapMiddle = 0x02,
    kMapTurns = 0x08,
};

// -1 toggles the map, 0 hides it, a positive mode shows it (mode 2 also below the fit zoom).
void SetPageMapMode_Painter(Painter* painter, int mode);
// The map's size in pixels (at least 3 x 3) and its scale in percent of the page at zoom
// 100 (`scale` may be null); the old image is freed. Sheet and reflow views measure the
// document; the reflow view's map is a band of the screen's height and an eighth of its
// width. A sheet or reflow map without a document: 0 x 0.
BSize getPageMapSize(Painter* painter, double* scale);
// Builds `pageMapImage` from the thumbnail (or the text-view page colour without one; blank
// for sheet and reflow maps) and places it; 1 when made.
int makePageMap_Painter(Painter* painter, const _tBITMAPINFOHEADER* thumbnail);
// `pageMapRect` for a map bitmap drawn at `rotation`.
void setPageMapPos_Painter(Painter* painter, const _tBITMAPINFOHEADER* bitmap, int32_t rotation);
// The view rectangle's three frames into a map bitmap (sheet and reflow maps: a band across
// the map's width).
void drawPageMapView_Painter(Painter* painter, _tBITMAPINFOHEADER* bitmap);
// `pageMapRegion`: the visible part of the zoomed document scaled to the map bitmap and
// clipped to it.
void recalcMapRegion_Painter(Painter* painter, const _tBITMAPINFOHEADER* bitmap);
// Lays the map with its view rectangle and frames on the screen bitmap; 1 when drawn.
int drawPageMap_Painter(Painter* painter);
// Moves the view for a touch at screen point (x, y); the distance moved, (0, 0) off the map.
BPoint scrollByPageMapMove_Painter(Painter* painter, int32_t x, int32_t y);
// Makes the map again from the current page's stored thumbnail; 1 when made.
int RetrieveAndMakePageMap_Painter(Painter* painter);
// Frees the current page's thumbnail.
void freeThumbnailPixmap_Painter(Painter* painter);
// Frees the map image and forgets its place on the screen.
void FreeMapImage(Painter* painter);
