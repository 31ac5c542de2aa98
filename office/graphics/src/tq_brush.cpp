#include "graphics/tq_brush.h"

#include "graphics/dib.h"
#include "graphics/tq_picture_record.h"
#include "rt/mem_pool.h"
#include "tq_bit_pattern.h"

namespace {

TqBrushColor ColourOf(uint32_t colour)
{
    return {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour >> 16)};
}

}  // namespace

TqBrush::TqBrush() : color{255, 255, 255} {}
TqBrush::TqBrush(uint32_t colour) : color(ColourOf(colour)) {}
TqBrush::TqBrush(uint8_t r, uint8_t g, uint8_t b) : color{r, g, b} {}

TqKdwBrush::TqKdwBrush() { Init(); }
TqKdwBrush::TqKdwBrush(uint32_t colour) : TqBrush(colour) { Init(); }
TqKdwBrush::TqKdwBrush(uint8_t r, uint8_t g, uint8_t b) : TqBrush(r, g, b) { Init(); }

TqKdwBrush::~TqKdwBrush() { clearPattern(); }

void TqKdwBrush::Init()
{
    renderBuf = EmptyRenderBuffer();
    initLogGradient();
}

bool TqKdwBrush::OwnsPicture() const
{
    return kind == kTqBrushPattern || kind == kTqBrushTiled || kind == kTqBrushStretched;
}

void TqKdwBrush::initLogGradient()
{
    gradType = 0;
    gradVariant = 0;
    gradColor1 = 0xFFFFFF;
    gradColor2 = 0xFFFFFF;
    gradPoint1 = {0, 0};
    gradPoint2 = {0, 0};
    renderBuf.alphaMask = nullptr;
}

void TqKdwBrush::clearPattern()
{
    renderBuf = EmptyRenderBuffer();
    if (kind == kTqBrushPattern) {
        TqFree(patternBits);
    }
    patternBits = nullptr;
    scalePercent = 100;
    ternaryRop = rop::kSourceCopy;
}

void TqKdwBrush::createSolidBrush(uint8_t r, uint8_t g, uint8_t b)
{
    if (kind == kTqBrushGradient) {
        initLogGradient();
    } else if (OwnsPicture()) {
        clearPattern();
    }
    color = {r, g, b};
    kind = kTqBrushSolid;
    renderBuf.alphaMask = nullptr;
}

void TqKdwBrush::createSolidBrush(uint32_t colour)
{
    const TqBrushColor c = ColourOf(colour);
    createSolidBrush(c.red, c.green, c.blue);
}

int TqKdwBrush::createPatternBrush(const uint8_t* bits, uint32_t foreground, uint32_t background, int32_t patternWidth,
                                   int32_t patternHeight)
{
    renderBuf.alphaMask = nullptr;
    if (foreground == background) {
        createSolidBrush(foreground);
        return 1;
    }
    const int32_t bytes = BitPatternBytes(patternWidth, patternHeight);
    if (bits == nullptr || bytes == 0) {
        return 0;
    }
    const bool reuse = kind == kTqBrushPattern && patternBits != nullptr && renderBuf.width == patternWidth &&
                       renderBuf.height == patternHeight;
    if (!reuse) {
        clearPattern();
        // Solid until the pixels exist, so that a refused allocation leaves a usable brush
        // however it ends.
        if (OwnsPicture()) {
            kind = kTqBrushSolid;
        }
        patternBits = static_cast<uint8_t*>(TqMalloc(bytes));
        if (patternBits == nullptr) {
            return 0;
        }
    }
    if (kind == kTqBrushGradient) {
        initLogGradient();
    }
    kind = kTqBrushPattern;
    AttachBitPattern(renderBuf, patternBits, patternWidth, patternHeight);
    ExpandBitPattern(bits, patternWidth, patternHeight, foreground, background, patternBits);
    return 1;
}

void TqKdwBrush::createGradientBrush(int8_t type, int8_t variant, uint32_t colour1, uint32_t colour2,
                                     const tagBPoint* point1, const tagBPoint* point2)
{
    if (OwnsPicture()) {
        clearPattern();
    } else {
        renderBuf.alphaMask = nullptr;
    }
    if (colour1 == colour2) {
        createSolidBrush(colour1);
        return;
    }
    gradType = type;
    gradVariant = variant;
    gradColor1 = colour1;
    gradColor2 = colour2;
    gradPoint1 = point1 != nullptr ? *point1 : tagBPoint{0, 0};
    gradPoint2 = point2 != nullptr ? *point2 : tagBPoint{0, 0};
    kind = kTqBrushGradient;
}

int TqKdwBrush::createDIBBrushByStyle(_tBITMAPINFOHEADER* dib, int16_t brushKind, uint32_t transparentColor,
                                      const _tBITMAPINFOHEADER* mask)
{
    DibLayout picture;
    // Only the picture kinds borrow: any other kind would later free the caller's pixels.
    if ((brushKind != kTqBrushTiled && brushKind != kTqBrushStretched) || !ReadPictureLayout(dib, &picture) ||
        (mask != nullptr && !MaskFits(mask, picture))) {
        return 0;
    }
    if (patternBits != nullptr) {
        clearPattern();
    } else {
        renderBuf.alphaMask = nullptr;
    }
    if (kind == kTqBrushGradient) {
        initLogGradient();
    }
    patternBits = picture.pixels;
    kind = brushKind;

    renderBuf = PictureRecord(picture, false);
    renderBuf.sourceDib = dib;
    renderBuf.key32 = transparentColor;
    if (mask != nullptr) {
        renderBuf.alphaMask = DibPixels(mask);
    } else {
        SetPictureKey(renderBuf, transparentColor);
    }
    return 1;
}

int TqKdwBrush::createDIBBrush(_tBITMAPINFOHEADER* dib, uint8_t keepRatio, uint32_t transparentColor,
                               uint32_t ternaryRopCode, const _tBITMAPINFOHEADER* mask)
{
    if (createDIBBrushByStyle(dib, kTqBrushStretched, transparentColor, mask) == 0) {
        return 0;
    }
    ratioFixed = keepRatio;
    ternaryRop = ternaryRopCode;
    return 1;
}

int TqKdwBrush::createDIBPatternBrush(_tBITMAPINFOHEADER* dib, uint32_t transparentColor, int32_t scale)
{
    if (createDIBBrushByStyle(dib, kTqBrushTiled, transparentColor, nullptr) == 0) {
        return 0;
    }
    scalePercent = scale;
    return 1;
}

bool TqKdwBrush::isEnableRotate() const
{
    return enableRotate != 0 && (kind == kTqBrushGradient || kind == kTqBrushTiled || kind == kTqBrushStretched);
}
