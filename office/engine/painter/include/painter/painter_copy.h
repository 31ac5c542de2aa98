// A Painter of its own for a drawing into another bitmap (a tile, a thumbnail, a band of a
// tall page), so that the Painter keeps its view: its drawing context and clip stack are its
// own and go with it on every path, an engine error unwinding included, and it holds none of
// the Painter's tile cache or output copy.
#pragma once

#include "graphics/tq_dc.h"
#include "painter/draw_objects.h"
#include "painter/painter.h"

struct PainterCopy {
    explicit PainterCopy(const Painter& painter) : copy(painter)
    {
        copy.dc = nullptr;
        copy.clipStack = nullptr;
        copy.clipFailed = 0;
        copy.bitmapExtMap = nullptr;
        copy.outputBitmap = nullptr;
    }
    PainterCopy(const PainterCopy&) = delete;
    PainterCopy& operator=(const PainterCopy&) = delete;
    ~PainterCopy()
    {
        clearClipRegionState(&copy);
        delete copy.dc;
    }
    Painter copy;
};
