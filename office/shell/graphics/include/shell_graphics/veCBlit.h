// Bitmap copies into a context's RGB565 frame buffer: unscaled (veCDrawBitmap), rotated, and
// scaled by nearest neighbour (veCStretchBitmap), each clipped to the context's clip and the
// buffer, by a plain path (rows and palette lookups) or an extension path (transparency
// colour, alpha mask, opacity, dimming, XOR).
#pragma once

#include <cstdint>
#include <vector>

#include "shell_graphics/palCImageStream.h"

class eveIGraphicContext;

// The stretch index tables a bitmap keeps for its last geometry.
struct veCStretchTables {
    std::vector<int32_t> x;
    std::vector<int32_t> y;
    int32_t sourceX = -1, sourceY = -1, sourceWidth = -1, sourceHeight = -1;
    int32_t width = -1, height = -1;
};

// What a blit reads of a bitmap.
struct veCBitmap {
    palCImageStream* pixels = nullptr;
    palCImageStream* alphaMask = nullptr;  // 8 bits a pixel, 255 opaque
    const uint16_t* palette = nullptr;     // RGB565
    int32_t paletteCount = 0;
    uint32_t transparency = 0;  // bit 31: on; the rest the pixel's own transparent value
    uint8_t bitsPerPixel = 16;
    uint8_t opacity = 255;
    uint8_t dimming = 0;
    uint8_t alphaType = 0;  // 1: an 8-bit bitmap's indices are its alpha (mask variant)
    uint32_t* xorColor = nullptr;
    int32_t width = 0, height = 0;
    veCStretchTables tables;
};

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
