// Bitmap copies into a context's RGB565 frame buffer: unscaled (veCDrawBitmap), rotated, and
// scaled by nearest neighbour (veCStretchBitmap), each clipped to the context's clip and the
// buffer, by a plain path (rows and palette lookups) or an extension path (transparency
// colour, alpha mask, opacity, dimming, XOR).
#pragma once

#include <cstdint>
#include <vector>

#include "shell_graphics/palCImageStream.h"
#include "shell_graphics/veCBitmap.h"

class eveIGraphicContext;

class veCDrawBitmap {
public:
    veCDrawBitmap(eveIGraphicContext* gc, veCBitmap* bitmap);
    // 1 when some of the bitmap placed at (x, y) from (sx, sy) is visible.
    int Inititalize(int x, int y, int sx, int sy);
    void Draw();
    // factor: (cos, sin); bounds: the turned image's box.
    int InitializeRotate(int x, int y, int sx, int sy, const float factor[2], const tq_tagRECT& bounds);
    void RotateDraw(int x, int y, int sx, int sy, const float factor[2], const tq_tagRECT& bounds);

protected:
    bool Extended(bool counting32) const;
    // The source pixel at (column, line) as RGB565 and its raw value; false when skipped
    // as the transparent colour.
    bool Fetch(const uint8_t* line, const uint8_t* mask, int column, uint16_t& color, uint32_t& alpha) const;
    void Put(uint16_t& target, uint16_t color, uint32_t alpha) const;

    veCBitmap* bitmap_;
    uint16_t* base_ = nullptr;
    int fbWidth_ = 0, fbHeight_ = 0, stride_ = 0;
    tq_tagRECT clip_{};
    int visibleWidth_ = 0, visibleHeight_ = 0;
    int sourceX_ = 0, sourceY_ = 0;
    int left_ = 0, top_ = 0;
};

class veCStretchBitmap : public veCDrawBitmap {
public:
    veCStretchBitmap(eveIGraphicContext* gc, veCBitmap* bitmap) : veCDrawBitmap(gc, bitmap) {}
    int Inititalize(int x, int y, int dw, int dh, int sx, int sy, int sw, int sh);
    void Draw();

private:
    float xRatio_ = 1.0f, yRatio_ = 1.0f;
    int skippedColumns_ = 0, skippedRows_ = 0;
    int sx_ = 0, sy_ = 0;
};
