#include "text_draw_fixture.h"

#include "ebase/tq_units.h"
#include "graphics/dib.h"
#include "graphics/tq_dc.h"
#include "painter/screen_buffers.h"
#include "rt/mem_pool.h"
#include "wordproc/page.h"

namespace wordproc_testing {

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept
{
    if (this != &other) {
        TqFree(dib);
        dib = other.dib;
        other.dib = nullptr;
    }
    return *this;
}

Bitmap::~Bitmap() { TqFree(dib); }

int32_t Bitmap::width() const { return dib != nullptr ? DibWidth(dib) : 0; }
int32_t Bitmap::height() const { return dib != nullptr ? DibHeight(dib) : 0; }

uint32_t Bitmap::at(int32_t x, int32_t y) const
{
    const uint8_t* p = DibPixelAddress(dib, x, y);
    const uint16_t w = static_cast<uint16_t>(p[0] | p[1] << 8);
    const uint32_t r = (w >> 11) << 3;
    const uint32_t g = ((w >> 5) & 63) << 2;
    const uint32_t b = (w & 31) << 3;
    return r | g << 8 | b << 16;
}

std::vector<uint16_t> Bitmap::words() const
{
    std::vector<uint16_t> out;
    out.reserve(static_cast<size_t>(width()) * static_cast<size_t>(height()));
    for (int32_t y = 0; y < height(); ++y) {
        for (int32_t x = 0; x < width(); ++x) {
            const uint8_t* p = DibPixelAddress(dib, x, y);
            out.push_back(static_cast<uint16_t>(p[0] | p[1] << 8));
        }
    }
    return out;
}

void TextDrawing::SetUp()
{
    WordDoc::SetUp();
    doc->editMode = 1;
    doc->cmdEngine.dpiX = doc->cmdEngine.dpiY = kDpi;
    doc->cmdEngine.zoom = 100;
    savedScreen[0] = gnLCDWidth;
    savedScreen[1] = gnLCDHeight;
    gnLCDWidth = 480;
    gnLCDHeight = 800;
}

void TextDrawing::TearDown()
{
    freeScreenBuffer_Painter(&painter);
    gnLCDWidth = savedScreen[0];
    gnLCDHeight = savedScreen[1];
    WordDoc::TearDown();
}

TqDC* TextDrawing::Context() { return paintContext_Painter(&painter); }

Bitmap TextDrawing::Page(int n, int zoom)
{
    CPage* page = doc->getEditingPage(n);
    if (page == nullptr) {
        return Bitmap();
    }
    doc->cmdEngine.zoom = zoom;
    return Bitmap(page->pageToDIB(&painter, 0, zoom));
}

CDrawUnit TextDrawing::Unit(int zoom) const
{
    CDrawUnit unit;
    doc->cmdEngine.setDrawUnit(unit);
    unit.zoom = zoom;
    return unit;
}

int CountInk(const Bitmap& b, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    int n = 0;
    for (int32_t y = std::max(top, 0); y <= std::min(bottom, b.height() - 1); ++y) {
        for (int32_t x = std::max(left, 0); x <= std::min(right, b.width() - 1); ++x) {
            n += b.at(x, y) != 0xF8FCF8 ? 1 : 0;
        }
    }
    return n;
}

int CountColour(const Bitmap& b, uint32_t colour, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const uint32_t want = colour & 0xF8FCF8;
    int n = 0;
    for (int32_t y = std::max(top, 0); y <= std::min(bottom, b.height() - 1); ++y) {
        for (int32_t x = std::max(left, 0); x <= std::min(right, b.width() - 1); ++x) {
            n += b.at(x, y) == want ? 1 : 0;
        }
    }
    return n;
}

}  // namespace wordproc_testing
