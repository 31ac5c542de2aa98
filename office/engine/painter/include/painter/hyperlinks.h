// Links of a viewer page: the markers over a rendered page, and a tap on a link (the first
// selects it, the second opens it). A link index that names no entry of the document's
// table is no link; targets go into the caller's buffers only up to their stated size.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"
#include "painter/painter.h"

// The selected link framed red over the page on `bitmap` (the marker icon waits for the
// image decoders: the frame alone marks a link).
void drawHyperlink_Painter(Painter* painter, _tBITMAPINFOHEADER* bitmap);
// A tap at screen (x, y): true when a link was opened. `found` (may be null) says whether a
// link was hit; `display` and `target` (may be null) receive the run's text and the target,
// each cut to its size less one and terminated; `flag` (may be null) is set to 0.
bool processHyperLink(Painter* painter, int32_t x, int32_t y, int* found, char* display, int displaySize, char* target,
                      int targetSize, int* flag);
void freeHyperlinkText(Painter* painter);
