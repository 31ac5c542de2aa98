// Brushes of the drawing context: the abstract brush (a colour and a kind) and the brush
// every painter uses, which fills solid, with a two-colour bit pattern, a gradient, a tiled
// picture or a stretched picture, and makes the colour tables its gradients need. Pattern
// pixels and pictures reach the fill pipeline as rendering-buffer records.
#pragma once

#include <agg_color_rgba.h>

#include <cstdint>

#include "ebase/tq_dib.h"
#include "ebase/tq_geometry.h"
#include "graphics/agg_pixfmt_rgb565.h"

// Brush kinds.
enum TqBrushKind : int16_t {
    kTqBrushNone = 0,
    kTqBrushSolid = 1,
    kTqBrushPattern = 2,  // pixels owned by the brush
    kTqBrushGradient = 3,
    kTqBrushTiled = 4,      // picture borrowed from the caller
    kTqBrushStretched = 5,  // picture borrowed from the caller
};

struct TqBrushColor {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

class TqBrush {
public:
    // White.
    TqBrush();
    // colour 0x00BBGGRR.
    explicit TqBrush(uint32_t colour);
    TqBrush(uint8_t r, uint8_t g, uint8_t b);
    // Virtual, unlike the phone's, so that a brush deleted through its base releases its
    // pattern too.
    virtual ~TqBrush() = default;

    TqBrush(const TqBrush&) = delete;
    TqBrush& operator=(const TqBrush&) = delete;

    // ---- the virtual operations, in slot order ----
    virtual void createSolidBrush(uint8_t r, uint8_t g, uint8_t b) = 0;
    virtual void createSolidBrush(uint32_t colour) = 0;
    virtual int createDIBPatternBrush(_tBITMAPINFOHEADER* dib, uint32_t transparentColor, int32_t scalePercent) = 0;
    virtual int createDIBBrush(_tBITMAPINFOHEADER* dib, uint8_t keepRatio, uint32_t transparentColor,
                               uint32_t ternaryRop, const _tBITMAPINFOHEADER* mask) = 0;
    virtual void createGradientBrush(int8_t type, int8_t variant, uint32_t colour1, uint32_t colour2,
                                     const tagBPoint* point1, const tagBPoint* point2) = 0;

    uint32_t getColor() const { return color.red | color.green << 8 | static_cast<uint32_t>(color.blue) << 16; }

    TqBrushColor color;
    int16_t kind = kTqBrushSolid;
};

class TqKdwBrush : public TqBrush {
public:
    TqKdwBrush();
    explicit TqKdwBrush(uint32_t colour);
    TqKdwBrush(uint8_t r, uint8_t g, uint8_t b);
    ~TqKdwBrush() override;

    void createSolidBrush(uint8_t r, uint8_t g, uint8_t b) override;
    void createSolidBrush(uint32_t colour) override;
    // Scale of the tiled picture stored on success; 1, or 0 for a DIB without pixels.
    int createDIBPatternBrush(_tBITMAPINFOHEADER* dib, uint32_t transparentColor, int32_t scalePercent) override;
    // The stretched picture; the mask, when given, must be an 8-bit DIB of the picture's size
    // (0 transparent) or the brush is refused.
    int createDIBBrush(_tBITMAPINFOHEADER* dib, uint8_t keepRatio, uint32_t transparentColor, uint32_t ternaryRop,
                       const _tBITMAPINFOHEADER* mask) override;
    // Equal colours make a solid brush; null points stand for (0, 0).
    void createGradientBrush(int8_t type, int8_t variant, uint32_t colour1, uint32_t colour2, const tagBPoint* point1,
                             const tagBPoint* point2) override;

    // width × height pixels from bits rows (the first row at the bottom, most significant bit
    // leftmost, each row starting at a new byte); 1 bits take `foreground`, 0 bits
    // `background` (0x00BBGGRR). 1 done, 0 for null bits, a non-positive or oversized pattern
    // or no memory (a pattern or picture brush then becomes solid).
    int createPatternBrush(const uint8_t* bits, uint32_t foreground, uint32_t background, int32_t patternWidth,
                           int32_t patternHeight);
    // A picture brush of `brushKind` (4 tiled, 5 stretched; any other kind is refused) over
    // the DIB's pixels (borrowed).
    int createDIBBrushByStyle(_tBITMAPINFOHEADER* dib, int16_t brushKind, uint32_t transparentColor,
                              const _tBITMAPINFOHEADER* mask);

    void initLogGradient();
    // Releases the pattern state; the kind stays.
    void clearPattern();

    // The pixels of a pattern or picture brush; null otherwise.
    agg_row_accessor_u8* getRenderBuffer() { return patternBits != nullptr ? &renderBuf : nullptr; }
    void setEnableRotate(uint8_t flag) { enableRotate = flag; }
    bool isEnableRotate() const;
    bool isRatioFixed() const { return kind == kTqBrushStretched && ratioFixed != 0; }

    // The gradient's colour table for the box (TqMalloc, the caller frees it) and its length;
    // null and 0 for a brush that is not a gradient or a type or variant it does not know.
    // A table has at least one entry. A mirrored horizontal gradient (type 2 variant 3)
    // without a usable extent in the points takes the box as its extent and keeps it.
    agg::rgba8* getGradientColor(int32_t* count, uint8_t alpha, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom);
    // min(|span|, largest channel difference), span along x when `horizontal`, else along y.
    static int32_t getGradientRectColorNum(bool horizontal, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                           uint32_t colour1, uint32_t colour2);
    // n entries from colour1 towards colour2 (the last one step short of colour2).
    static void getGradientRectColors(agg::rgba8* colours, int32_t n, uint32_t colour1, uint32_t colour2,
                                      uint8_t alpha);
    // The ramp over the segment (x1, y1)-(x2, y2) (TqMalloc, the caller frees it): one way,
    // or out and back when `mirrored`; null and 0 without memory.
    static agg::rgba8* getGradientTriangleColors(int32_t* count, bool mirrored, uint32_t colour1, uint32_t colour2,
                                                 uint8_t alpha, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // The mean of the two end colours, channel by channel, rounded down.
    void getGradientHalfColor(uint8_t* red, uint8_t* green, uint8_t* blue) const;

    int8_t gradType = 0;
    int8_t gradVariant = 0;
    uint32_t gradColor1 = 0xFFFFFF;
    uint32_t gradColor2 = 0xFFFFFF;
    tagBPoint gradPoint1{0, 0};
    tagBPoint gradPoint2{0, 0};
    uint8_t* patternBits = nullptr;
    agg_row_accessor_u8 renderBuf;
    uint8_t ratioFixed = 0;
    uint8_t enableRotate = 0;
    int32_t scalePercent = 100;
    uint32_t ternaryRop = 0xCC0020;

private:
    void Init();
    bool OwnsPicture() const;
};

// The 59 built-in 8 × 8 fill patterns, one byte a row, most significant bit leftmost.
extern const uint8_t g_bPatterns[59][8];
