#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "kwd/base/byte_buffer.h"
#include "kwd/graphics/geometry.h"
#include "kwd/result.h"

namespace Kwd::Host::Screen {
struct DrawnText;
}

namespace Kwd::Graphics {

enum BitmapPixelFormat {
    BITMAP_PIXEL_FORMAT_MIN = 0,
    BITMAP_PIXEL_FORMAT_RGB565 = 1,
    BITMAP_PIXEL_FORMAT_ARGB8888 = 2,
    BITMAP_PIXEL_FORMAT_R8G8B8A8 = 3,
    BITMAP_PIXEL_FORMAT_MAX
};
enum PixelFormat {
    PIXEL_FORMAT_RGB565 = 1,
    PIXEL_FORMAT_ARGB8888 = 2,
};
enum BitmapScalingQuality { BITMAP_SCALING_QUALITY_LOW = 0, BITMAP_SCALING_QUALITY_MID, BITMAP_SCALING_QUALITY_HIGH };

// A locked bitmap's pixels: rows of `pitch` bytes, 0xAARRGGBB words (not premultiplied) or
// RGB565 half-words, in host byte order.
struct BufferInfo {
    int width = 0;
    int height = 0;
    int pitch = 0;
    int bitsPerPixel = 0;
    PixelFormat pixelFormat = PIXEL_FORMAT_ARGB8888;
    void* pPixels = nullptr;
};

class Canvas;

// An image in memory, in one of two pixel formats. A nine-patch bitmap (one decoded from a
// file whose name ends in ".#.png") keeps its stretch marks apart from its pixels: its
// width and height are those of the picture inside the marks.
class Bitmap : public Base::Object {
public:
    Bitmap();
    ~Bitmap() override;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // Transparent (ARGB8888) or black (RGB565) pixels of the given size.
    result Construct(const Dimension& dim, BitmapPixelFormat pixelFormat);
    // The pixels of `rect` of what the canvas shows.
    result Construct(const Canvas& canvas, const Rectangle& rect);
    // A copy of part of another bitmap.
    result Construct(const Bitmap& bitmap, const Rectangle& rect);
    // Pixels from a buffer of rows without padding, in `pixelFormat`.
    result Construct(const Base::ByteBuffer& buffer, const Dimension& dim, BitmapPixelFormat pixelFormat);

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetBitsPerPixel() const { return format_ == BITMAP_PIXEL_FORMAT_RGB565 ? 16 : 32; }
    BitmapPixelFormat GetPixelColorFormat() const { return format_; }
    bool IsNinePatchedBitmap() const { return ninePatch_; }

    // Resamples the pixels to the new size (smooth); E_INVALID_ARG for an empty size.
    result Scale(const Dimension& dim);
    result Merge(const Point& destPoint, const Bitmap& srcBitmap, const Rectangle& srcRect);
    result SetScalingQuality(BitmapScalingQuality quality);
    BitmapScalingQuality GetScalingQuality() const { return quality_; }
    // A mask colour to treat as transparent when drawn (RGB565 pictures); null clears it.
    result SetMaskingColor(const Color* color);

    // Access to the pixels until Unlock; E_INVALID_STATE when already locked.
    result Lock(BufferInfo& info, long timeout = -1);
    result Unlock();

    // Platform internals: the pixels as 0xAARRGGBB, the nine-patch stretch ranges.
    struct Stretch {
        int start = 0;
        int end = 0;
    };
    std::uint32_t PixelArgb(int x, int y) const;
    // `count` pixels of row y from x on, as PixelArgb gives them (0 outside): copying and
    // drawing take whole rows, a call per pixel costing more than the pixel.
    void ReadArgbRow(int x, int y, int count, std::uint32_t* out) const;
    void SetPixelArgb(int x, int y, std::uint32_t argb);
    result ConstructFromArgb(int width, int height, const std::uint32_t* argb, BitmapPixelFormat pixelFormat);
    void MarkNinePatch(std::vector<Stretch> horizontal, std::vector<Stretch> vertical);
    const std::vector<Stretch>& HorizontalStretches() const { return stretchX_; }
    const std::vector<Stretch>& VerticalStretches() const { return stretchY_; }
    bool HasMaskingColor() const { return masked_; }
    std::uint32_t MaskingColor() const { return mask_; }
    // The texts drawn into the pixels this bitmap was made of (its own coordinates), for the
    // screen's text trace; null when none.
    using DrawnTexts = std::vector<Host::Screen::DrawnText>;
    const std::shared_ptr<const DrawnTexts>& GetDrawnTexts() const { return texts_; }
    void SetDrawnTexts(std::shared_ptr<const DrawnTexts> texts) { texts_ = std::move(texts); }

private:
    friend struct BitmapDrawCache;
    // Source over: `count` pixels of `src` laid with their alpha on this bitmap's pixels from
    // index `first` on (a row's stretch).
    void BlendRow(std::size_t first, const std::uint32_t* src, int count);
    // The pixels or the mask changed: what a canvas kept to draw them goes.
    void Changed();

    int width_ = 0;
    int height_ = 0;
    BitmapPixelFormat format_ = BITMAP_PIXEL_FORMAT_ARGB8888;
    std::vector<std::uint32_t> argb_;
    std::vector<std::uint16_t> rgb565_;
    bool locked_ = false;
    bool ninePatch_ = false;
    bool masked_ = false;
    std::uint32_t mask_ = 0;
    std::shared_ptr<const DrawnTexts> texts_;
    BitmapScalingQuality quality_ = BITMAP_SCALING_QUALITY_HIGH;
    std::vector<Stretch> stretchX_;
    std::vector<Stretch> stretchY_;
    // What a canvas draws this bitmap from (a cairo surface, graphics/surface.cpp), made at
    // its first draw and kept until the pixels or the mask change: most bitmaps (pictures,
    // icons, backgrounds) are drawn again and again as they are.
    mutable std::atomic<void*> drawn_{nullptr};
};

// Pixel conversions that every codec and the canvas share.
std::uint16_t ArgbToRgb565(std::uint32_t argb);
std::uint32_t Rgb565ToArgb(std::uint16_t rgb);

}  // namespace Kwd::Graphics
