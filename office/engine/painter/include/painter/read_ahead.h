// The cache fiber's read-ahead: which page of the window around the current page still needs
// its stream or thumbnail, and one step of reading it.
#pragma once

#include <cstdint>

struct Painter;

// Page index `index` (0-based) when that page still needs the cache fiber, else -1.
int32_t GetReadCachePage(Painter* painter, int32_t index, uint8_t* inWindow);
// One step: 0 nothing to do or the read failed, 1 the window is complete, 2 pages of the
// window still need work.
int ReadCachePage(Painter* painter);
