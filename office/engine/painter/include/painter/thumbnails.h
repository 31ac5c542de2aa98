// Thumbnails of pages from bitmaps already drawn: scaled to the thumbnail store's size and
// kept compressed in the page cache. Rendering a page for its thumbnail comes with the page
// drawing.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"

class KDWPage;
struct Painter;

// `bitmap` at most the document's fit-page size, at least 10 pixels a side, at most 3000 on
// its longer side (halved until it can be made), blurred when the viewer blurs thumbnails:
// `bitmap` itself when its size already fits, a new DIB (the caller frees it), or null.
_tBITMAPINFOHEADER* GetScaledThumbnail(Painter* painter, _tBITMAPINFOHEADER* bitmap);

// Renders `page` (page `pageNumber`) whole at the document's least zoom on a copy of the
// Painter (unturned, fit-page, page view) and stores its scaled thumbnail. Nothing while
// printing, for a page outside the document or with a thumbnail, or after 2 failures; a
// render that fails (an engine error in it included) counts one, a Painter that makes no
// thumbnails now two. The document size is the Painter's again afterwards, also when a
// termination passes through.
void makeThumbnailImage_Painter(Painter* painter, KDWPage* page, uint32_t pageNumber);

// Stores the thumbnail of a page from its bitmap: the requested thumbnail size of the status
// record, or a fifth of the bitmap (10 pixels for a side under 50). Nothing when thumbnails
// are off or the page has one; without a bitmap the current page is rendered for it
// (makeThumbnailImage_Painter); a failed scaling counts a failure of the page.
void makeThumbnailImage2_Painter(Painter* painter, uint32_t pageNumber, const _tBITMAPINFOHEADER* bitmap);
