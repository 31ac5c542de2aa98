// Links of a viewer page: the markers over a rendered page, and a tap on a link (the first
// selects it, the second opens it). A link index that names no entry of the document's
// table is no link; targets go into the caller's buffers only up to their stated size.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"
#include "model/kdw_data.h"
#include "painter/painter.h"

// Each link of the page marked over `bitmap` (the marker icon at its top-right corner, the
// selected one framed red); text runs not yet measured are measured first.
void drawHyperlink_Painter(Painter* painter, _tBITMAPINFOHEADER* bitmap);
// A tap at screen (x, y): true when a link was opened. `found` (may be null) says whether a
// link was hit; `display` and `target` (may be null) receive the run's text and the target,
// each cut to its size less one and terminated; `flag` (may be null) is set to 0.
bool processHyperLink(Painter* painter, int32_t x, int32_t y, int* found, char* display, int displaySize, char* target,
                      int targetSize, int* flag);
void freeHyperlinkText(Painter* painter);
// The bookmark name goes with the Painter.
void freeBookmarkName(Painter* painter);

// Record kinds getObjectRect measures.
constexpr int kGraphLineKind = 20;
// The rectangle of `object` (record `kind`) in page twips into `out`, and whether it touches
// `area` (page twips): text lines by their band (turned lines by their turned corners,
// lines of no extent by their measured text), lines of graphs by their two ends, shapes by
// both signs of extent; in the reflow view only text lines, pictures, graphs, bookmarks and
// shapes count, by their reflow rectangles. Clip, save and restore records always touch.
int getObjectRect(Painter* painter, int kind, KDWData* object, BRect* out, const BRect& area);
// The view moved to the current page's bookmark `bookmarkName` names (in the reflow view;
// the page view keeps its place) and held inside the document; the name is emptied, found
// or not.
void moveToBookmarkPos_Painter(Painter* painter);
