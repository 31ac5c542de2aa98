#include "device_target.h"

#include <gtest/gtest.h>

#include "ebase/tq_dib.h"
#include "fonts/font_api.h"
#include "fonts/font_seams.h"
#include "fonts/glyph_cache.h"
#include "graphics/dib.h"
#include "graphics/tq_bitmap.h"
#include "graphics/tq_dc.h"

namespace view_testing {

namespace {

_TqFontManager* g_manager = nullptr;

class RecordingDC : public TqDC {
public:
    std::vector<GlyphMark> glyphs;
    void drawBitmapText(int32_t x, int32_t y, const FENNIK_BITMAP_FONT* glyph, uint32_t colour,
                        uint16_t colour16) override
    {
        uint32_t hash = 2166136261u;
        int32_t bytes = GlyphRowBytes(*glyph) * glyph->rows;
        for (int32_t i = 0; glyph->bits != nullptr && i < bytes; ++i) {
            hash = (hash ^ glyph->bits[i]) * 16777619u;
        }
        glyphs.push_back({x + glyph->left, y + glyph->top, glyph->width, hash});
        TqDC::drawBitmapText(x, y, glyph, colour, colour16);
    }
};

// The target's pixels, one heap-pool block freed with its owner: a binding the heap refuses
// (answered with null or unwound by the engine's escape) leaves none behind.
struct OwnedBitmap {
    _TqBitmap bitmap{};
    OwnedBitmap() { init_TqBitmap(&bitmap); }
    ~OwnedBitmap() { free_TqBitmap(&bitmap); }
    OwnedBitmap(const OwnedBitmap&) = delete;
    OwnedBitmap& operator=(const OwnedBitmap&) = delete;
};

}  // namespace

// The context is declared after the pixels it binds, so it lets them go before they are freed.
struct DeviceTarget::Impl {
    OwnedBitmap pixels;
    RecordingDC dc;
};

DeviceTarget::DeviceTarget(int32_t width, int32_t height)
    : impl_(std::make_unique<Impl>()), width_(width), height_(height)
{
    createBitmap_TqBitmap(&impl_->pixels.bitmap, width, height);
    impl_->dc.setBitmapDC(&impl_->pixels.bitmap);
    Clear();
}

DeviceTarget::~DeviceTarget() = default;

TqDC* DeviceTarget::dc() { return &impl_->dc; }

const void* DeviceTarget::SelectedPen() const { return impl_->dc.curPen; }

const void* DeviceTarget::SelectedBrush() const { return impl_->dc.curBrush; }

uint32_t DeviceTarget::Pixel(int32_t x, int32_t y) const
{
    uint16_t p = LoadPixel16(DibPixelAddress(impl_->pixels.bitmap.dib, x, y));
    uint32_t r = (p >> 11 & 0x1F) << 3;
    uint32_t g = (p >> 5 & 0x3F) << 2;
    uint32_t b = (p & 0x1F) << 3;
    return r << 16 | g << 8 | b;
}

std::vector<uint32_t> DeviceTarget::Pixels() const
{
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            pixels.push_back(Pixel(x, y));
        }
    }
    return pixels;
}

void DeviceTarget::Clear()
{
    impl_->dc.clear(0xFFFFFFu);
    impl_->dc.glyphs.clear();
}

const std::vector<GlyphMark>& DeviceTarget::Glyphs() const { return impl_->dc.glyphs; }

void StartFonts(const std::vector<std::string>& files)
{
    fonts_testing::SetPlatformFontFiles(files);
    g_manager = createFontManager();
    ASSERT_NE(g_manager, nullptr);
}

void EndFonts()
{
    if (g_manager != nullptr) {
        EndFontManager(g_manager);
        g_manager = nullptr;
    }
    fonts_testing::SetPlatformFontFiles({});
}

}  // namespace view_testing
