// Moving the view position inside the document, and what the UI's scroll arrows and scroll
// bars may offer.
#pragma once

#include <cstdint>

#include "ebase/brect.h"
#include "ebase/tq_geometry.h"
#include "painter/painter.h"

// Scroll information bits: the view can still move that way, or a neighbouring page exists.
enum : uint32_t {
    kScrollLeft = 1,
    kScrollUp = 2,
    kScrollRight = 4,
    kScrollDown = 8,
    kScrollPreviousPage = 0x10,
    kScrollNextPage = 0x20,
};

// Scroll keys.
enum : int {
    kKeyUp = 11,
    kKeyDown = 12,
    kKeyLeft = 308,
    kKeyRight = 309,
};

// Moves the view back by (dx, dy) and bounds it in the document.
void updateViewRect_Painter(Painter* painter, int32_t dx, int32_t dy);
int scrollImageByOffset_Painter(Painter* painter, int32_t dx, int32_t dy);
int scrollImage_Painter(Painter* painter, int key);
BPoint scrollKeyDown_Painter(Painter* painter, int key);
uint32_t getScrollInfo_Painter(Painter* painter);
int32_t getScrollMax_Painter(Painter* painter, int vertical);
int checkScrollType(Painter* painter, uint32_t info, int type);
void setDirtyRect_Painter(Painter* painter, const BRect& rect);
void OnDraw(Painter* painter);
