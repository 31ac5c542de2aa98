// A drawing context over the base alone (the geometry operations do nothing), the engine
// floor and font manager under it, and the Python judges that read raw RGB565 pixels.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "fonts/font_api.h"
#include "graphics/tq_bitmap.h"
#include "graphics/tq_dc_base.h"

namespace dc_testing {

struct FilledRect {
    _TqRect rect;
    uint32_t colour;
    uint8_t alpha;
};

struct BlitCall {
    int32_t dx, dy, sw, sh;
    unsigned long transparent;
};

struct GlyphCall {
    int32_t x, y;
    FENNIK_BITMAP_FONT glyph;
    std::vector<uint8_t> bits;
};

// TqDC until the real one: binds a bitmap, answers its clip region through `visible`,
// fills solid rectangles with the fill alpha and blits through BitBltDDB, recording each.
class TestDC : public TqDCBase {
public:
    int setBitmapDC(_TqBitmap* bitmap) override;
    TqPen* setPen(TqPen* pen) override { return Swap(curPen, pen); }
    TqKdwBrush* setBrush(TqKdwBrush* brush) override { return Swap(curBrush, brush); }
    TqPen* setPen(TqKdwPen*) override { return nullptr; }
    BFont* setFont(BFont* font) override { return Swap(curFont, font); }
    int PtVisible(int32_t x, int32_t y) override { return visible ? visible(x, y) : 1; }
    void beginPath(char) override {}
    void endPath() override {}
    void abortPath() override {}
    int fillPath() override { return 0; }
    int strokePath() override { return 0; }
    int selectClipPath(unsigned char) override { return 0; }
    void moveTo(double, double) override {}
    void lineTo(double, double) override {}
    void drawLine(int32_t, int32_t, int32_t, int32_t) override {}
    void rectangle(int32_t, int32_t, int32_t, int32_t) override {}
    void fillRect(int32_t, int32_t, int32_t, int32_t) override {}
    void frameRect(int32_t, int32_t, int32_t, int32_t) override {}
    void fillSolidRect(int32_t left, int32_t top, int32_t right, int32_t bottom, unsigned long colour) override;
    void fillSolidRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t r, uint8_t g,
                       uint8_t b) override
    {
        fillSolidRect(left, top, right, bottom, static_cast<unsigned long>(r | g << 8 | b << 16));
    }
    void roundRect(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void fillRoundRect(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void frameRoundRect(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void ellipse(int32_t, int32_t, int32_t, int32_t) override {}
    void frameEllipse(int32_t, int32_t, int32_t, int32_t) override {}
    void fillEllipse(int32_t, int32_t, int32_t, int32_t) override {}
    void polyline(tagBPoint*, unsigned) override {}
    void polyline(BPoint*, unsigned) override {}
    void polylineTo(tagBPoint*, unsigned) override {}
    void polygon(tagBPoint*, unsigned) override {}
    void fillPolygon(tagBPoint*, unsigned) override {}
    void framePolygon(tagBPoint*, unsigned) override {}
    void polyPolygon(tagBPoint*, unsigned short*, unsigned) override {}
    void fillPolyPolygon(tagBPoint*, unsigned short*, unsigned) override {}
    void framePolyPolygon(tagBPoint*, unsigned short*, unsigned) override {}
    void polyBezier(tagBPoint*, int) override {}
    void fillPolyBezier(tagBPoint*, int) override {}
    void framePolyBezier(tagBPoint*, int) override {}
    void polyBezierTo(tagBPoint*, int) override {}
    void arc(int32_t, int32_t, int32_t, int32_t, float, float) override {}
    void fillArc(int32_t, int32_t, int32_t, int32_t, float, float) override {}
    void frameArc(int32_t, int32_t, int32_t, int32_t, float, float) override {}
    void arcTo(int32_t, int32_t, int32_t, int32_t, float, float) override {}
    void pie(int32_t, int32_t, int32_t, int32_t, float, float) override {}
    void fillPie(int32_t, int32_t, int32_t, int32_t, float, float) override {}
    void framePie(int32_t, int32_t, int32_t, int32_t, float, float) override {}
    int bitBlt(int32_t dx, int32_t dy, _tBITMAPINFOHEADER* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
               unsigned long transparent, unsigned long rop, _tBITMAPINFOHEADER* mask) override;
    int stretchBlt(int32_t, int32_t, int32_t, int32_t, _tBITMAPINFOHEADER*, int32_t, int32_t, int32_t, int32_t,
                   unsigned long, unsigned long, _tBITMAPINFOHEADER*) override
    {
        return 0;
    }
    int stretchBltYield(int32_t, int32_t, int32_t, int32_t, _tBITMAPINFOHEADER*, int32_t, int32_t, int32_t, int32_t,
                        unsigned long, unsigned long, _tBITMAPINFOHEADER*) override
    {
        return 0;
    }
    void tileImage(_tBITMAPINFOHEADER*, BRect*, int32_t) override {}
    int drawMaskImage(_tBITMAPINFOHEADER*, int32_t, int32_t, int32_t, int32_t, _tBITMAPINFOHEADER*) override
    {
        return 0;
    }
    // Records what the fonts draw, then draws it.
    void drawBitmapText(int32_t x, int32_t y, const FENNIK_BITMAP_FONT* glyph, uint32_t colour,
                        uint16_t colour16) override;
    using TqDCBase::drawBitmapText;

    std::function<int(int32_t, int32_t)> visible;
    std::vector<FilledRect> fills;
    std::vector<BlitCall> blits;
    std::vector<GlyphCall> glyphs;

private:
    template <class T>
    static T* Swap(T*& slot, T* value)
    {
        T* previous = slot;
        slot = value;
        return previous;
    }
};

// A 16-bit device DIB of the size filled with one RGB565 value, owned by the bitmap handle.
void MakeTarget(_TqBitmap& bitmap, int32_t width, int32_t height, uint16_t fill);
std::vector<uint16_t> Pixels(const _tBITMAPINFOHEADER* dib);
void SetPixels(_tBITMAPINFOHEADER* dib, const std::vector<uint16_t>& pixels);

// The engine floor, a context bound to a white target when asked, and a font manager over
// DejaVu Sans when started.
class DCEngine : public base_testing::EngineBase {
protected:
    void SetUp() override;
    void TearDown() override;
    void StartFonts();
    void Bind(int32_t width, int32_t height);
    _TqFontManager* manager = nullptr;
    _TqBitmap bitmap{};
    TestDC dc;
};

// A per-process scratch folder for pixel files exchanged with the judges, removed when the
// test ends.
std::string ScratchFolder();
std::string ScratchPath(const std::string& name);
void RemoveScratchFolder();
void WriteFile(const std::string& path, const void* bytes, size_t n);
std::vector<uint8_t> ReadFile(const std::string& path);
// Runs a judge program with Debian's python3 (numpy, PIL, freetype-py); its standard output.
std::string RunPython(const std::string& program);

}  // namespace dc_testing
