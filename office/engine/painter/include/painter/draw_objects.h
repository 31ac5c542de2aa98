// The drawing of a viewer page's objects into the Painter's drawing context: graphs,
// polygon records and the clip stack they build, picture placements. Every function takes
// the view origin, the device point of the zoomed page on the bitmap's top-left.
#pragma once

#include <cstdint>

#include "ebase/brect.h"
#include "ebase/tq_dib.h"
#include "ebase/tq_geometry.h"
#include "painter/painter.h"

class BRgn2;
class KDWDoc;
class KDWPage;
class KDWImage;
class KDWImageInfo;
class KDWGraph;
class KDWPolyData;
class KDWDirectDraw;

// One level of the clip stack: its region (null allowed) and the level below.
struct ClipNode {
    BRgn2* region;
    ClipNode* next;
};

// The top of the clip stack as the context's clip region for as long as this lives
// (nothing while clipFailed is set or the top holds no region).
class StackClip {
public:
    explicit StackClip(Painter* painter);
    StackClip(const StackClip&) = delete;
    StackClip& operator=(const StackClip&) = delete;
    ~StackClip();

private:
    TqDC* dc_;
    BRgn2* previous_ = nullptr;
    bool set_ = false;
};

int drawGraph(Painter* painter, KDWGraph* graph, KDWDoc* doc, const BPoint& origin);
int drawPolyData(Painter* painter, KDWPolyData* record, const BPoint& origin);
int drawPolygon(Painter* painter, KDWPolyData* record, const BPoint& origin);
int setClipRegion_Painter(Painter* painter, KDWPolyData* record, const BPoint& origin);
int drawClipPolygon(Painter* painter, KDWPolyData* record, const BPoint& origin);
int saveClipRegion_Painter(Painter* painter);
int restoreClipRegion_Painter(Painter* painter);
// Pops and destroys every level; clipFailed back to 0.
void clearClipRegionState(Painter* painter);

int drawImage(Painter* painter, KDWImageInfo* placement, KDWPage* page, const BPoint& origin);
int drawImageFileData(Painter* painter, KDWImageInfo* placement, KDWPage* page, const BPoint& origin);
int drawCacheImage(Painter* painter, KDWImageInfo* placement, KDWPage* page, const BPoint& origin);
int drawTextImage(Painter* painter, KDWImageInfo* placement, KDWPage* page, const BPoint& origin);
// The current frame of an animated placement (the image record's frame bitmap); `direct`
// draws it turned straight onto the rotated screen. 1 drawn, 0 (engine error 16 for no
// frame or no size) not.
int drawAGIFImage(Painter* painter, KDWImageInfo* placement, KDWPage* page, const BPoint& origin, int direct);
int drawKDWImageData(Painter* painter, KDWImageInfo* placement, KDWImage* image, const BPoint& origin);
// A DIB of the image for the device rectangle, or null; *mustFree says whether the caller
// frees it (a bare DIB of the record is used in place).
_tBITMAPINFOHEADER* GetImageFromOrgin(Painter* painter, KDWImageInfo* placement, KDWImage* image, const char* fileName,
                                      int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* transparent,
                                      int* mustFree);

// The PDF adapter draws its pages itself: the call it registers draws page `pageNumber` of
// the open PDF where `rect` (twips of the page) lies, into the Painter's drawing target.
using DirectDrawCall = int (*)(Painter* painter, uint32_t pageNumber, BRect& rect);
void RegisterDirectDraw(DirectDrawCall call);
// Hands a direct-draw record to the registered call; PDF documents (type 12) only.
int directDraw(Painter* painter, KDWDirectDraw* record, BRect& rect);

// Twips of the page in device pixels at the Painter's zoom (rounded).
int32_t DeviceX(const Painter* painter, int32_t twips);
int32_t DeviceY(const Painter* painter, int32_t twips);
