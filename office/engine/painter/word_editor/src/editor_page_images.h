// What the editors' off-screen page images share: the view an image request moves, put back
// when it ends; bitmaps owned for a scope; a page's thumbnail made fresh and scaled into a
// requested box.
#pragma once

#include <cstdint>

#include "ebase/brect.h"
#include "ebase/tq_dib.h"

struct Painter;
class CCmdEngine;
class FennikDoc;

// For its scope the engine draws off-screen; afterwards the zoom, the pages on screen, the
// scroll origin, the document's end, the current page, the display mode and the Painter's
// zoom, page and view are as they were (the document's end recomputed, and in continuous
// display the view following the scroll origin, when the display mode changed meanwhile).
class SavedEditorView {
public:
    SavedEditorView(Painter* painter, CCmdEngine& engine);
    ~SavedEditorView();
    SavedEditorView(const SavedEditorView&) = delete;
    SavedEditorView& operator=(const SavedEditorView&) = delete;

private:
    Painter* painter_;
    CCmdEngine& engine_;
    int32_t zoom_, start_, end_, orgX_, orgY_, endX_, endY_, curPage_;
    int32_t pageMode_;
    int16_t painterZoom_;
    uint32_t painterPage_;
    BPoint ptView_;
    uint8_t drawState_;
};

// A bitmap that could not be made ends the operation as a refused request does: the engine
// reports the shortage (large requests come back null without that report).
_tBITMAPINFOHEADER* Made(_tBITMAPINFOHEADER* dib);

struct OwnedDib {
    _tBITMAPINFOHEADER* dib = nullptr;
    explicit OwnedDib(_tBITMAPINFOHEADER* d) : dib(d) {}
    ~OwnedDib();
    OwnedDib(const OwnedDib&) = delete;
    OwnedDib& operator=(const OwnedDib&) = delete;
    _tBITMAPINFOHEADER* release()
    {
        _tBITMAPINFOHEADER* kept = dib;
        dib = nullptr;
        return kept;
    }
};

// 1 to the editing page count.
bool PageInRange(const FennikDoc* doc, int32_t page);
// A page changed since its thumbnail was made, or without one, gets a new one; false
// without the page or its cache entry.
bool FreshThumbnail(Painter* painter, FennikDoc* doc, int32_t pageNumber);
// The side of a `width` x `height` picture fitted into the box: the smaller scale applies,
// the other side keeps the box's value.
void FitInto(int32_t width, int32_t height, int32_t& boxWidth, int32_t& boxHeight);
// The page's stored thumbnail (made fresh first) stretched into the box as FitInto says, a
// new 16-bit bitmap the caller frees; null without a thumbnail or a box. Both thumbnail
// caches of the page are dropped afterwards.
_tBITMAPINFOHEADER* ThumbnailInto(Painter* painter, FennikDoc* doc, int32_t pageNumber, int32_t boxWidth,
                                  int32_t boxHeight);
// `source` stretched into the box as FitInto says, a new 16-bit bitmap; null when refused.
_tBITMAPINFOHEADER* StretchedInto(const _tBITMAPINFOHEADER* source, int32_t boxWidth, int32_t boxHeight);
