// The word editor's screen: the editable document drawn straight into the Painter's page
// bitmap (only the uncovered band after a scroll shift, only the invalid area after a
// partial change), pages rendered off-screen, and the pages' compressed thumbnails.
#pragma once

#include <cstdint>

#include "ebase/brect.h"
#include "ebase/tq_dib.h"
#include "rt/event_queue.h"

class CFrame;
struct Painter;
class FennikDoc;
class TqDC;

// The screen drawn into `drawBitmap`: after a scroll shift of (dx, dy) pixels the old
// content is moved and only the uncovered bands are drawn; `resetInvalid` returns the
// invalid area to the whole screen afterwards. In off-screen draw mode (15) the current page
// is drawn into `target` instead.
void makePagePixmap_Painter_ZAD(Painter* painter, uint8_t ignored, uint8_t resetInvalid, _tBITMAPINFOHEADER* target,
                                uint8_t forceClear, int32_t dx, int32_t dy);
// The Painter's drawing context bound to its screen bitmap, for what the command engine paints
// on the screen itself between redraws (a selection stretched by keys); null without a
// screen of the screen's size. Sending a frame binds the context elsewhere.
TqDC* EditorScreenContext(Painter* painter);
// `drawBitmap` at the screen's size bound to the drawing context and cleared where it will
// be drawn; a new buffer invalidates everything and zeroes the shift. 1 ready, 0 no bitmap.
int makePaintBitmap_Painter_ZAD(Painter* painter, FennikDoc* doc, uint8_t forceClear, int32_t& dx, int32_t& dy);
// The current editing page drawn into `target` (null: `drawBitmap`) from the top of the page.
void makePagePixmap_Painter2_ZAD(Painter* painter, _tBITMAPINFOHEADER* target);

// The bands a scroll shift uncovers: recorded for the clip, and (for a shift in one
// direction) made the document's invalid area.
void SetInvalidateRect_ZAD(int32_t dx, int32_t dy);
void SetClipRectForScroll(int32_t dx, int32_t dy);
// The band a shift in one direction uncovers; the whole screen for a shift in both.
void GetClipRectForScroll(BRect& out, int32_t dx, int32_t dy);
// The document's scroll region (made on first use) rebuilt as the screen with the recorded
// horizontal band for dy and vertical band for dx; left empty when it cannot be made whole.
void GetClipRgnForScroll(int32_t dx, int32_t dy);

// The page's thumbnail stored compressed in the Painter's page cache: 1, or 0 (thumbnails
// off, no bitmap, or memory short).
int setThumbnailImage(Painter* painter, int32_t pageNumber, const _tBITMAPINFOHEADER* bitmap);
// Picture caches: the frame's pictures (a group's members') decoded for their size on screen,
// no side above 1500 pixels, as the frame then draws from them: 1 done (or nothing to do), 0
// at the memory limit or when a picture cannot be decoded. The page's frames all so, as one
// atomic step, the page marked as cached when all are: 1 done (or no such page), 0 failed,
// at the memory limit, or skipped (a page off the screen above 100 % zoom).
int makeImageCacheOfZadFrame(Painter* painter, CFrame* frame);
int makeImageCacheOfZadPage(Painter* painter, int32_t pageNumber);
// Page `pageNumber` of the editing document rendered whole at its fit zoom, scaled to the
// thumbnail size and stored; nothing while printing, with thumbnails off or for a page
// outside the document.
void makeThumbnailImage_Painter_ZAD(Painter* painter, int32_t pageNumber);

// A page's thumbnail at the requested size, reported to the UI (result type 544) as
// pixel data, width, height, page number, 0, 0; the view is as it was afterwards.
struct PageThumbnailRequest {
    uint32_t request = 0;
    int32_t page = 0;
    int32_t width = 0;
    int32_t height = 0;
    FennikResultCallback callback = nullptr;
};
struct PageThumbnailReport {
    const void* pixels;
    int32_t width;
    int32_t height;
    int32_t page;
    int32_t reserved[2];
};
constexpr uint32_t kResultPageThumbnail = 544;
// 1 reported, 0 refused (page 0 or beyond the count, or no page).
int DezizEvavido_GetPageThumbnailEx_ZAD(Painter* painter, const PageThumbnailRequest& request);
// The page's thumbnail made when missing or stale; 1, or 0 (refused, or 2 MiB or less free).
int DezizEvavido_GetPageThumbnail_ZAD(Painter* painter, int32_t pageNumber);
