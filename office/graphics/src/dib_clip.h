// The clipping every blit shares: one block of pixel offsets mapped onto the target, the
// source and any further plane (mask or alpha), kept to the offsets that land inside all of
// them, so a clipped pixel never moves.
#pragma once

#include <cstdint>

struct DibLayout;

// One axis of a clipped block: `count` pixels, offset k going to target + k and coming from
// source + k × step (step -1 when mirrored) and plane + k.
struct AxisSpan {
    int32_t target = 0;
    int32_t source = 0;
    int32_t plane = 0;
    int32_t count = 0;
    int step = 1;
};

// A plane read beside the source: its size and where the block starts in it.
struct PlaneWindow {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Clips one axis: `length` pixels from `targetPoint` and `sourcePoint`; a negative length
// mirrors (the target block then ends just before `targetPoint`). False when nothing is left.
bool ClipAxis(int32_t targetPoint, int32_t targetSize, int32_t sourcePoint, int32_t sourceSize, int32_t length,
              int32_t planePoint, int32_t planeSize, AxisSpan* span);

struct BlitBlock {
    AxisSpan x;
    AxisSpan y;
};

// Both axes; `plane` (may be null) is clipped beside the source without mirroring.
bool ClipBlock(const DibLayout& target, int32_t x, int32_t y, const DibLayout& source, int32_t sx, int32_t sy,
               int32_t width, int32_t height, const PlaneWindow* plane, BlitBlock* block);

// Within one bitmap: whether rows (and pixels of a row) must go from the last to the first
// so that no source pixel is overwritten before it is read. Blocks that are not mirrored only.
struct CopyOrder {
    bool rowsBackward = false;
    bool pixelsBackward = false;
};
CopyOrder OrderForOverlap(bool sameBitmap, const BlitBlock& block);
