#include "surface.h"

#include <algorithm>
#include <vector>

namespace Kwd::Graphics {

Surface::Surface(int width, int height) : cairo(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

Surface::~Surface() { cairo_surface_destroy(cairo); }

namespace {

// Inlined into the loops over a row, as a bitmap's conversions are (bitmap.cpp).
[[gnu::always_inline]] inline std::uint32_t Unpremultiplied(std::uint32_t p)
{
    std::uint32_t a = p >> 24;
    if (a == 0 || a == 0xFF) {
        return a == 0 ? 0 : p;
    }
    auto unpremultiply = [a](std::uint32_t c) { return (c * 255 + a / 2) / a; };
    return (a << 24) | (unpremultiply((p >> 16) & 0xFF) << 16) | (unpremultiply((p >> 8) & 0xFF) << 8) |
           unpremultiply(p & 0xFF);
}

[[gnu::always_inline]] inline std::uint32_t Premultiplied(std::uint32_t p)
{
    std::uint32_t a = p >> 24;
    if (a == 0xFF) {
        return p;
    }
    auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (premultiply((p >> 16) & 0xFF) << 16) | (premultiply((p >> 8) & 0xFF) << 8) |
           premultiply(p & 0xFF);
}

}  // namespace

std::uint32_t Surface::PixelArgb(int x, int y) const
{
    std::uint32_t p = 0;
    ReadArgbRow(x, y, 1, &p);
    return p;
}

void Surface::ReadArgbRow(int x, int y, int count, std::uint32_t* out) const
{
    const int first = std::max(x, 0), end = std::min(x + count, Width());
    if (y < 0 || y >= Height() || first >= end) {
        std::fill(out, out + count, 0u);
        return;
    }
    std::fill(out, out + (first - x), 0u);
    const unsigned char* row =
        cairo_image_surface_get_data(cairo) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(cairo);
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(row);
    for (int i = first; i < end; ++i) {
        out[i - x] = Unpremultiplied(pixels[i]);
    }
    std::fill(out + (end - x), out + count, 0u);
}

namespace {

CairoSurfacePtr MadeSurfaceOfBitmap(const Bitmap& bitmap)
{
    int width = bitmap.GetWidth(), height = bitmap.GetHeight();
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), &cairo_surface_destroy);
    if (width == 0) {
        return surface;
    }
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    const bool masked = bitmap.HasMaskingColor();
    const std::uint32_t mask = bitmap.MaskingColor();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        bitmap.ReadArgbRow(0, y, width, row);
        if (masked) {
            std::replace_if(
                row, row + width, [mask](std::uint32_t p) { return (p | 0xFF000000u) == mask; }, 0u);
        }
        for (int x = 0; x < width; ++x) {
            row[x] = Premultiplied(row[x]);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

}  // namespace

cairo_surface_t* BitmapDrawCache::Take(const Bitmap& bitmap)
{
    // A surface is only dropped by a change of the bitmap, which its owner never makes while
    // it draws it: the one loaded here lives until referenced.
    auto* kept = static_cast<cairo_surface_t*>(bitmap.drawn_.load(std::memory_order_acquire));
    return kept != nullptr ? cairo_surface_reference(kept) : nullptr;
}

void BitmapDrawCache::Keep(const Bitmap& bitmap, cairo_surface_t* surface)
{
    if (bitmap.locked_) {
        return;
    }
    void* none = nullptr;
    cairo_surface_reference(surface);
    if (!bitmap.drawn_.compare_exchange_strong(none, surface, std::memory_order_acq_rel)) {
        cairo_surface_destroy(surface);
    }
}

void BitmapDrawCache::Drop(const Bitmap& bitmap)
{
    if (void* kept = bitmap.drawn_.exchange(nullptr, std::memory_order_acq_rel)) {
        cairo_surface_destroy(static_cast<cairo_surface_t*>(kept));
    }
}

CairoSurfacePtr SurfaceOfBitmap(const Bitmap& bitmap)
{
    if (cairo_surface_t* kept = BitmapDrawCache::Take(bitmap)) {
        return CairoSurfacePtr(kept, &cairo_surface_destroy);
    }
    CairoSurfacePtr made = MadeSurfaceOfBitmap(bitmap);
    BitmapDrawCache::Keep(bitmap, made.get());
    return made;
}

}  // namespace Kwd::Graphics
