// The page composed into a bitmap (background, master page, then its objects in order) and
// the frame the UI shows: the page tiles placed on the screen bitmap at the view position
// and rotation, with the desk and the page edge; and the Painter-level draw entries.
#pragma once

#include <cstdint>

#include "ebase/brect.h"
#include "ebase/tq_dib.h"
#include "painter/painter.h"

class KDWData;
class KDWGraph;
class KDWImageInfo;
class KDWPolyData;
class TqDCBase;
class PageBitmapExtMap;

// Draws the current page into `target` (unrotated, then turned to the view rotation).
void makePagePixmap_Painter2(Painter* painter, _tBITMAPINFOHEADER* target);
// The current page's rows from `top` down, at the view's zoom and unturned, drawn into
// `target` as the view shows them there: a band of a page taller than any screen. The band
// starts at the page row returned, `top` or just above it (a web page's rows start at its
// grid's row edges); -1 when the composer does not draw the page (workbooks, the editors).
int32_t makePageBand_Painter(Painter* painter, int32_t top, _tBITMAPINFOHEADER* target);
// The HTML view's objects over its grid, from the first visible row and column across
// `area` (the paint rectangle when null); the number drawn.
// An object's rectangle in page twips, as drawing and the area tests take it.
BRect ObjectRectTwip(const Painter* painter, KDWData* object);
// One data object of the page drawn through its kind's painter at the Painter's origin.
void DrawObject(Painter* painter, KDWPage* page, KDWData* object, int master);
int drawHtmlObjects_Painter(Painter* painter, KDWPage* page, const BRect* area, int unused, int clearMarks);
void drawHtml_Painter(Painter* painter, int clearMarks);
// The number of data objects visited.
int drawKDWData_Painter(Painter* painter, KDWPage* page, int master, int unused, int zoomMatches);
void drawMaster_Painter(Painter* painter, int zoomMatches);
void drawBackground_Painter(Painter* painter, _tBITMAPINFOHEADER* target);
void drawImage_Painter(Painter* painter, KDWPage* page, KDWImageInfo* image, int master);
// Draws the tiles of the single-page layout that the screen needs: 1, or 0 without a page
// or when the tiles could not be drawn.
int makePagePixmapOnePage(Painter* painter, const BRect& pageRect, const BRect& screenRect, const BPoint* anchor);
int makePagePixmapWithPageMap_Painter2(Painter* painter);
// What a frame is for: the normal frame; the temporary one while pages are still drawn
// (the screen cleared first when the caller's buffer is smaller); a gesture's frame (no
// text player marks).
enum class FrameKind { kNormal, kTemporary, kGesture };
// The frame composed from the tiles at zoom z, of either layout; `width` and `height` are
// read for a temporary frame and always set.
uint8_t* ComposeFrame(Painter* painter, int swap, int32_t z, FrameKind kind, int32_t* width, int32_t* height);
// The screen frames composed so far: a frame delivered is still the screen's, pixel for
// pixel, while the count stays.
uint32_t ComposedFrames();
// The composed frame's pixels (null without a screen bitmap), byte-swapped into a copy when
// `swap` is set.
uint8_t* GetImageBufferFrame_Painter(Painter* painter, int swap, int32_t* width, int32_t* height);
uint8_t* GetImageBufferFrameEx_Painter(Painter* painter, int swap, int32_t* width, int32_t* height);
// One frame of a page turn: the outgoing page's tiles `map` at fromRect and the Painter's
// at toRect (screen rectangles), each with its edge where smaller than the screen.
uint8_t* GetImageBufferFrameAnimation_Painter(Painter* painter, int swap, PageBitmapExtMap* map, const BRect& fromRect,
                                              const BRect& toRect);
// A frame during a zoom gesture at zoom `z`: the tiles as they are, stretched by their zoom
// over z, without drawing the page.
uint8_t* GetImageBufferFrameActionZoom_Painter(Painter* painter, int swap, int32_t z, int32_t* width, int32_t* height,
                                               int unused);
// The frame shown while a page is still being drawn: the tiles drawn so far, byte-swapped
// when the viewer asks for it.
uint8_t* GetImageBufferFrameTmpImage_Painter(Painter* painter, int32_t* width, int32_t* height);
// A frame during a scroll gesture: the zoom-gesture frame at the current zoom (sheet views,
// which move an action bitmap instead, are not built).
uint8_t* GetImageBufferFrameActionScroll_Painter(Painter* painter, int swap, int32_t dx, int32_t dy, int32_t* width,
                                                 int32_t* height);
// The print image of the current page at the current zoom, from the tiles; null when its
// bitmap cannot be made.
_tBITMAPINFOHEADER* GetImageBufferFramePrint_Painter(Painter* painter, int swap, int32_t* width, int32_t* height);
// Saves a rectangle of the screen bitmap (clipped to it) as JPEG (format 0) or PNG (1).
int screenCapture2_Painter(Painter* painter, const char* path, int format, int32_t left, int32_t top, int32_t right,
                           int32_t bottom);
// The page's rectangle on the screen: at the view position, moved where a page smaller than
// the screen is centred.
BRect PageScreenRect(const Painter* painter);

// The view position that shows a page's first object (its empty margins hidden): lowers x
// and y to each object's device position less its margin, never below 0.
void getMinPosOfPage_Painter(Painter* painter, KDWPage* page, int32_t* x, int32_t* y);
// Over the current page and its master page; (0, 0) when no object moved the start.
BPoint getMinPosOfObjects_Painter(Painter* painter);
void HideLeftTopMargin_Painter(Painter* painter);

// The link marker of one object: a red rounded frame when selected, the icon through its
// alpha mask at its top-right corner.
void drawHyperlinkicon(Painter* painter, TqDCBase* dc, int32_t index, const BRect& objectTwips, const BRect& pageScreen,
                       _tBITMAPINFOHEADER* icon, _tBITMAPINFOHEADER* mask, int selected);
// One search-mark box (right and bottom exclusive), turned about `centre` by `angle`
// degrees when not 0: ordinary hits only while every hit is marked, current hits always.
void drawSearchMarkBox(Painter* painter, TqDCBase* dc, int32_t left, int32_t right, int32_t top, int32_t bottom,
                       int current, const BPoint& centre, int32_t angle);
// The touched word's boxes over the frame: its first row, and for a wrapped word a
// screen-wide middle box and the box of its last row.
void drawFindword_Painter(Painter* painter, _tBITMAPINFOHEADER* frame);
// The order of a sheet's shape templates (pointers to template pointers): 1 when a lies
// lower, or as high and further right; -1 otherwise (never 0).
int compareTemplate(const void* a, const void* b);

// The area around the screen that a page-turn animation renders ahead: the page's screen
// rectangle where it fits in nine screens' worth of pixels, else a block of that area
// centred on the screen and kept inside the page; the screen grown by a screen each way
// without a page.
BRect getDrawingScreenRect(Painter* painter, int rotation);

// The draw wrappers: each binds the Painter's view origin (and clip) to an object painter.
void drawGraph_Painter(Painter* painter, KDWGraph* graph, int);
void drawPolyData_Painter(Painter* painter, KDWPage* page, KDWPolyData* record);
void drawCacheImage_Painter(Painter* painter, KDWPage* page, KDWImageInfo* image);
void drawTextImage_Painter(Painter* painter, KDWPage* page, KDWImageInfo* image);
int skipDrawInVirtualMode(Painter* painter, KDWData* object);
// Hooks that draw nothing: search marks are painted with the text, the clip state is the
// clip stack's (makePagePixmap_Painter and its page-map form are in painter_hooks.h).
int drawSearch_Painter(Painter* painter);
void initClipRegion_Painter(Painter* painter, const BRect& rect);
