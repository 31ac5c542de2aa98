#include "surface.h"

#include <vector>

namespace Kwd::Graphics {

Surface::Surface(int width, int height) : cairo(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

Surface::~Surface() { cairo_surface_destroy(cairo); }

std::uint32_t Surface::PixelArgb(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
        return 0;
    }
    const unsigned char* row =
        cairo_image_surface_get_data(cairo) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(cairo);
    std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    std::uint32_t a = p >> 24;
    if (a == 0 || a == 0xFF) {
        return a == 0 ? 0 : p;
    }
    auto unpremultiply = [a](std::uint32_t c) { return (c * 255 + a / 2) / a; };
    return (a << 24) | (unpremultiply((p >> 16) & 0xFF) << 16) | (unpremultiply((p >> 8) & 0xFF) << 8) |
           unpremultiply(p & 0xFF);
}

CairoSurfacePtr SurfaceOfBitmap(const Bitmap& bitmap)
{
    int width = bitmap.GetWidth(), height = bitmap.GetHeight();
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), &cairo_surface_destroy);
    if (width == 0) {
        return surface;
    }
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = bitmap.PixelArgb(x, y);
            if (bitmap.HasMaskingColor() && (p | 0xFF000000u) == bitmap.MaskingColor()) {
                p = 0;
            }
            std::uint32_t a = p >> 24;
            auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = a == 0xFF ? p
                               : (a << 24) | (premultiply((p >> 16) & 0xFF) << 16) |
                                     (premultiply((p >> 8) & 0xFF) << 8) | premultiply(p & 0xFF);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

}  // namespace Kwd::Graphics
