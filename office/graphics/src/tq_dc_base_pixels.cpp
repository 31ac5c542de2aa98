// Single pixels of the drawing context's base: reads, clipped writes with alpha and XOR,
// and the blend every partial coverage goes through.
#include <new>

#include "graphics/dib.h"
#include "graphics/tq_dc_base.h"
#include "graphics/tq_pen.h"
#include "rt/mem_pool.h"
#include "tq_dc_target.h"
#include "tq_pool_object.h"

TqTargetRows TqTargetRowsOf(const _tBITMAPINFOHEADER* dib, int32_t width, int32_t height)
{
    DibLayout layout;
    if (dib == nullptr || !ReadDibLayout(dib, &layout) || layout.bits != 16 || layout.width < width ||
        layout.height < height) {
        return {};
    }
    return {layout.pixels, layout.rowSize};
}

void* TqDCBase::operator new(size_t size) { return PoolBlockOrThrow(size); }

void TqDCBase::operator delete(void* block) { TqFree(block); }

int32_t TqDCBase::setROP2(int32_t rop)
{
    int32_t previous = rop2;
    rop2 = rop;
    return previous;
}

uint16_t* TqDCBase::PixelAt(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return nullptr;
    }
    TqTargetRows rows = TqTargetRowsOf(target, width, height);
    return rows ? reinterpret_cast<uint16_t*>(rows.At(x, y)) : nullptr;
}

uint16_t TqDCBase::getPixel16(int32_t x, int32_t y) const
{
    uint16_t* p = PixelAt(x, y);
    return p != nullptr ? LoadPixel16(reinterpret_cast<uint8_t*>(p)) : 0;
}

uint32_t TqDCBase::getPixel(int32_t x, int32_t y) const
{
    uint16_t* p = PixelAt(x, y);
    if (p == nullptr) {
        return 0;
    }
    uint32_t v = LoadPixel16(reinterpret_cast<uint8_t*>(p));
    return (v >> 11) << 3 | (((v >> 5) & 63) << 2) << 8 | ((v & 31) << 3) << 16;
}

void TqDCBase::PutPixel(uint16_t* pixel, uint16_t colour) const
{
    auto* p = reinterpret_cast<uint8_t*>(pixel);
    StorePixel16(p, rop2 == kTqRopXor ? static_cast<uint16_t>(LoadPixel16(p) ^ colour) : colour);
}

int TqDCBase::setPixel(int32_t x, int32_t y, uint32_t colour)
{
    auto r = static_cast<uint8_t>(colour);
    auto g = static_cast<uint8_t>(colour >> 8);
    auto b = static_cast<uint8_t>(colour >> 16);
    uint16_t* p = PixelAt(x, y);
    if (p == nullptr || !ptInClipRect(x, y) || PtVisible(x, y) == 0) {
        return 0;
    }
    if (fillAlpha != 255) {
        setAlphaColor(p, r, g, b);
    } else {
        PutPixel(p, To565(r, g, b));
    }
    return 1;
}

int TqDCBase::setPixel16(int32_t x, int32_t y, uint16_t colour)
{
    uint16_t* p = PixelAt(x, y);
    if (p == nullptr || !ptInClipRect(x, y) || PtVisible(x, y) == 0) {
        return 0;
    }
    if (fillAlpha != 255) {
        setAlphaColor(p, colour);
    } else {
        PutPixel(p, colour);
    }
    return 1;
}

void TqDCBase::setAlphaColor(uint16_t* pixel, uint8_t r, uint8_t g, uint8_t b) const
{
    setAlphaColor(pixel, r, g, b, fillAlpha);
}

void TqDCBase::setAlphaColor(uint16_t* pixel, uint16_t colour) const
{
    uint8_t bgr[3];
    WordToRGB(bgr, colour);
    setAlphaColor(pixel, bgr[2], bgr[1], bgr[0], fillAlpha);
}

// Channels split as WordToRGB does (an all-ones field is 255), blended in 16-bit sums whose
// top bits are the new fields.
void TqDCBase::setAlphaColor(uint16_t* pixel, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha)
{
    auto* p = reinterpret_cast<uint8_t*>(pixel);
    uint8_t bgr[3];
    WordToRGB(bgr, LoadPixel16(p));
    const uint32_t a = alpha;
    const uint32_t keep = 255 - a;
    uint32_t sr = keep * bgr[2] + a * r;
    uint32_t sg = keep * bgr[1] + a * g;
    uint32_t sb = keep * bgr[0] + a * b;
    StorePixel16(p, static_cast<uint16_t>((sr & 0xF800) | ((sg >> 5) & 0x07E0) | (sb >> 11)));
}

int32_t TqDCBase::setPenColor(uint8_t r, uint8_t g, uint8_t b)
{
    if (curPen == nullptr) {
        return -1;
    }
    return static_cast<int32_t>(curPen->setColor(r, g, b));
}

int32_t TqDCBase::setPenColor(uint32_t colour)
{
    return setPenColor(static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                       static_cast<uint8_t>(colour >> 16));
}

int32_t TqDCBase::getPenColor() const { return curPen != nullptr ? static_cast<int32_t>(curPen->getColor()) : -1; }
