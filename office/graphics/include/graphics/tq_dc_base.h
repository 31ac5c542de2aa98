// The base of the engine's drawing context: the state every drawing operation reads (pens,
// brush, font, the RGB565 target, alpha, raster operation, clip rectangle and bands) and
// the operations that need no geometry pipeline: clip bookkeeping, pixels, glyphs,
// formatted text with search hits, a direct fill and the stretch blit. The geometry
// operations are pure here; the full context implements them.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "ebase/tq_dib.h"
#include "ebase/tq_geometry.h"
#include "fonts/text_target.h"
#include "model/kdw_sheet.h"

class BFont;
class KDWText;
class TqKdwBrush;
class TqKdwPen;
class TqPen;
struct _TqBitmap;

// drawFormatText's flags.
enum TqFormatFlag : uint32_t {
    kTqFormatRight = 0x2,
    kTqFormatCentre = 0x4,
    kTqFormatBottom = 0x10,
    kTqFormatVCentre = 0x20,
    kTqFormatWrap = 0x400,
    kTqFormatBreakAtSpace = 0x2000,
};

// The two-operand raster operations the base acts on.
constexpr int32_t kTqRopCopy = 13;
constexpr int32_t kTqRopXor = 7;
constexpr int32_t kTqRopNop = 11;

class TqDCBase : public TqTextTarget {
public:
    TqDCBase() = default;
    TqDCBase(const TqDCBase&) = delete;
    TqDCBase& operator=(const TqDCBase&) = delete;
    ~TqDCBase() override = default;

    // ---- the virtual operations, in slot order ----
    virtual int setBitmapDC(_TqBitmap* bitmap) = 0;
    // The previous operation.
    virtual int32_t setROP2(int32_t rop);
    virtual TqPen* setPen(TqPen* pen) = 0;
    virtual TqKdwBrush* setBrush(TqKdwBrush* brush) = 0;
    virtual TqPen* setPen(TqKdwPen* pen) = 0;
    virtual BFont* setFont(BFont* font) = 0;
    // The clip region's answer for a pixel.
    virtual int PtVisible(int32_t x, int32_t y) = 0;
    virtual int PtVisible(tagBPoint point);
    virtual void intersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Null clears the clip rectangle.
    virtual void setClipRect(const _TqRect* rect);
    virtual void beginPath(char clear) = 0;
    virtual void endPath() = 0;
    virtual void abortPath() = 0;
    virtual int fillPath() = 0;
    virtual int strokePath() = 0;
    virtual int selectClipPath(unsigned char mode) = 0;
    virtual void moveTo(double x, double y) = 0;
    virtual void lineTo(double x, double y) = 0;
    virtual void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    virtual void rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual void fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual void frameRect(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual void fillSolidRect(int32_t left, int32_t top, int32_t right, int32_t bottom, unsigned long colour) = 0;
    virtual void fillSolidRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t r, uint8_t g,
                               uint8_t b) = 0;
    virtual void roundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ew, int32_t eh) = 0;
    virtual void fillRoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ew, int32_t eh) = 0;
    virtual void frameRoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ew, int32_t eh) = 0;
    virtual void ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual void frameEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual void fillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual void polyline(tagBPoint* points, unsigned count) = 0;
    virtual void polyline(BPoint* points, unsigned count) = 0;
    virtual void polylineTo(tagBPoint* points, unsigned count) = 0;
    virtual void polygon(tagBPoint* points, unsigned count) = 0;
    virtual void fillPolygon(tagBPoint* points, unsigned count) = 0;
    virtual void framePolygon(tagBPoint* points, unsigned count) = 0;
    virtual void polyPolygon(tagBPoint* points, unsigned short* counts, unsigned polygons) = 0;
    virtual void fillPolyPolygon(tagBPoint* points, unsigned short* counts, unsigned polygons) = 0;
    virtual void framePolyPolygon(tagBPoint* points, unsigned short* counts, unsigned polygons) = 0;
    virtual void polyBezier(tagBPoint* points, int count) = 0;
    virtual void fillPolyBezier(tagBPoint* points, int count) = 0;
    virtual void framePolyBezier(tagBPoint* points, int count) = 0;
    virtual void polyBezierTo(tagBPoint* points, int count) = 0;
    virtual void arc(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end) = 0;
    virtual void fillArc(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end) = 0;
    virtual void frameArc(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end) = 0;
    virtual void arcTo(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end) = 0;
    virtual void pie(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end) = 0;
    virtual void fillPie(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end) = 0;
    virtual void framePie(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end) = 0;
    virtual int bitBlt(int32_t dx, int32_t dy, _tBITMAPINFOHEADER* source, int32_t sx, int32_t sy, int32_t sw,
                       int32_t sh, unsigned long transparent, unsigned long rop, _tBITMAPINFOHEADER* mask) = 0;
    virtual int stretchBlt(int32_t dx, int32_t dy, int32_t dw, int32_t dh, _tBITMAPINFOHEADER* source, int32_t sx,
                           int32_t sy, int32_t sw, int32_t sh, unsigned long transparent, unsigned long rop,
                           _tBITMAPINFOHEADER* mask) = 0;
    virtual int stretchBltYield(int32_t dx, int32_t dy, int32_t dw, int32_t dh, _tBITMAPINFOHEADER* source, int32_t sx,
                                int32_t sy, int32_t sw, int32_t sh, unsigned long transparent, unsigned long rop,
                                _tBITMAPINFOHEADER* mask) = 0;
    virtual void tileImage(_tBITMAPINFOHEADER* source, BRect* area, int32_t scalePercent) = 0;
    virtual int drawMaskImage(_tBITMAPINFOHEADER* source, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                              _tBITMAPINFOHEADER* mask) = 0;

    // ---- what the fonts draw through ----
    int32_t targetWidth() const override { return width; }
    int32_t targetHeight() const override { return height; }
    void drawBitmapText(int32_t x, int32_t y, const FENNIK_BITMAP_FONT* glyph, uint32_t colour,
                        uint16_t colour16) override;

    // ---- clip state ----
    void setClipHRect(const _TqRect* rect);
    void setClipVRect(const _TqRect* rect);
    void getClipRect(_TqRect* out) const { *out = clipRect; }
    void getClipRect(BRect* out) const { *out = clipRect; }
    void getClipHRect(_TqRect* out) const { *out = clipHBand; }
    void getClipVRect(_TqRect* out) const { *out = clipVBand; }
    bool IsClipRect() const { return IsSet(clipRect); }
    bool IsClipHRect() const { return IsSet(clipHBand); }
    bool IsClipVRect() const { return IsSet(clipVBand); }
    bool ptInClipRect(int32_t x, int32_t y) const;
    // Trims the vertical band off the horizontal one.
    void intersectClipCheck();

    // ---- pixels ----
    // 0x00BBGGRR with the low bits of each channel 0; 0 outside the target.
    uint32_t getPixel(int32_t x, int32_t y) const;
    uint16_t getPixel16(int32_t x, int32_t y) const;
    // 0 when the clip rectangle or the clip region rejected the point.
    int setPixel(int32_t x, int32_t y, uint32_t colour);
    int setPixel16(int32_t x, int32_t y, uint16_t colour);
    void setAlphaColor(uint16_t* pixel, uint8_t r, uint8_t g, uint8_t b) const;
    void setAlphaColor(uint16_t* pixel, uint16_t colour) const;
    static void setAlphaColor(uint16_t* pixel, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha);
    // The previous colour 0x00BBGGRR, or -1 without a pen.
    int32_t setPenColor(uint8_t r, uint8_t g, uint8_t b);
    int32_t setPenColor(uint32_t colour);
    int32_t getPenColor() const;

    // ---- text ----
    int32_t drawChars(const BString& text, int32_t x, int32_t y, const int32_t* advances);
    void Set2ByteCharDefaultWidth();
    // colour16, when given, wins over colour.
    void drawBitmapText(int32_t x, int32_t y, const FENNIK_BITMAP_FONT* glyph, uint32_t colour,
                        const uint16_t* colour16);
    void drawBitmapTextEx(const _TqRect* clip, int32_t x, int32_t y, const FENNIK_BITMAP_FONT* glyph, uint32_t colour,
                          const uint16_t* colour16);
    void drawBitmapBoldText(int32_t x, int32_t y, const FENNIK_BITMAP_FONT* glyph, uint32_t colour, int32_t weight,
                            const uint16_t* colour16);
    // background -1: the glyph alone.
    void drawTextBackground(int32_t x, int32_t y, const FENNIK_BITMAP_FONT* glyph, uint32_t colour, int32_t background,
                            int32_t advance, int32_t lineHeight);
    void drawTextBackgroundEx(const _TqRect* clip, int32_t x, int32_t y, const FENNIK_BITMAP_FONT* glyph,
                              uint32_t colour, int32_t background, int32_t advance, int32_t lineHeight);
    void drawFormatText(const _TqRect* rect, uint32_t flags, const BString& text, int32_t lineHeight, uint32_t unused,
                        const BArray<_SearchIndex>* hits, const BArray<_SearchIndex>* currentHits, KDWText* run);
    int getLinesFormatText(const _TqRect* rect, uint32_t flags, const BString& text, int32_t lineHeight);

    // ---- direct fills and blits ----
    // Right and bottom inclusive; a null dib means the target.
    void ncFillSolidRect(_tBITMAPINFOHEADER* dib, int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t r,
                         uint8_t g, uint8_t b);
    int ncStretchBlt(int32_t dx, int32_t dy, int32_t dw, int32_t dh, _tBITMAPINFOHEADER* source, int32_t sx, int32_t sy,
                     int32_t sw, int32_t sh, int32_t key);
    // 1 when it drew, 0 when it refused or the scaling failed.
    int ncStretchMaskBlt(int32_t dx, int32_t dy, int32_t dw, int32_t dh, _tBITMAPINFOHEADER* source, int32_t sx,
                         int32_t sy, int32_t sw, int32_t sh, int32_t key, _tBITMAPINFOHEADER* mask);

    // ---- state ----
    TqKdwBrush* curBrush = nullptr;
    TqKdwBrush* ownBrush = nullptr;
    TqPen* curPen = nullptr;
    TqKdwPen* ownPen = nullptr;
    BFont* curFont = nullptr;
    BFont* ownFont = nullptr;
    _tBITMAPINFOHEADER* target = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    tagBDPoint curPoint{0.0, 0.0};
    uint8_t fillAlpha = 255;
    int32_t rop2 = kTqRopCopy;
    int16_t rotationAngle = 0;
    uint8_t polyFillMode = 0;
    uint8_t arcDirection = 1;
    uint8_t flipMode = 0;
    _TqRect clipRect{0, 0, 0, 0};
    _TqRect clipVBand{0, 0, 0, 0};
    _TqRect clipHBand{0, 0, 0, 0};
    uint8_t plainDrawing = 0;
    // The font the double-byte default width was last set for (its identity, never read
    // through).
    const BFont* wideCharFontKey = nullptr;

    // Heap-pool objects: the deleting form frees with TqFree.
    static void* operator new(size_t size);
    static void operator delete(void* block);

private:
    static bool IsSet(const _TqRect& r) { return r.right != 0 && r.bottom != 0; }
    _TqRect Clamped(const _TqRect& r) const;
    int GlyphClips(const _TqRect* clips[2]) const;
    uint16_t* PixelAt(int32_t x, int32_t y) const;
    void PutPixel(uint16_t* pixel, uint16_t colour) const;
    void DrawGlyph(const FENNIK_BITMAP_FONT* glyph, int32_t x, int32_t y, const uint16_t* colour16, uint32_t colour,
                   const _TqRect* clip);
};
