// What the command engine reads of the word editor's page painter and asks of it: the
// pixel scroll offset of its page bitmap, its zoom and current page, and the two services
// that move and render that bitmap. The painter of the editor derives from it; tests
// script one.
#pragma once

#include <cstdint>

#include "ebase/tq_geometry.h"

class TqDC;

class CEditorPainter {
public:
    virtual ~CEditorPainter() = default;
    // The page bitmap scrolled by up to (dx, dy) pixels within the work area; what it
    // really moved, (0, 0) when nothing changed.
    virtual BPoint scrollByOffset_Painter(int32_t dx, int32_t dy) = 0;
    // The page bitmap rendered anew for the current offset and zoom.
    virtual void makePagePixmap_Painter_ZAD() = 0;

    static constexpr uint8_t kRebuildPageImages = 2;

    TqDC* dc = nullptr;
    // Pixels of the work area at the screen's top-left corner.
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t zoom = 100;
    // The zoom to return to after a magnified long press; 0 none.
    int32_t savedZoom = 0;
    int32_t curPage = 1;
    int32_t rotation = 0;
    int32_t bitmapWidth = 0;
    int32_t bitmapHeight = 0;
    uint8_t rebuildRequest = 0;
    // Two values the painter keeps from the frames it drew last; stale once a frame moves.
    int32_t cachedValues[2] = {0, 0};
};
