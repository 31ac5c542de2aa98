#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "kwd/graphics/bitmap.h"
#include "kwd/graphics/canvas.h"
#include "kwd/host/screen.h"

namespace Kwd::Graphics {

// Pixels a canvas draws on: a cairo image surface of premultiplied ARGB.
struct Surface {
    explicit Surface(int width, int height);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int Width() const { return cairo_image_surface_get_width(cairo); }
    int Height() const { return cairo_image_surface_get_height(cairo); }
    // Straight (not premultiplied) 0xAARRGGBB of one pixel; 0 outside.
    std::uint32_t PixelArgb(int x, int y) const;
    // `count` pixels of row y from x on, as PixelArgb gives them (0 outside).
    void ReadArgbRow(int x, int y, int count, std::uint32_t* out) const;

    cairo_surface_t* cairo;
    // An own-pixel surface (not the screen's) keeps the texts drawn on it, in its own
    // coordinates, so that a bitmap made of it shows them in the screen's text trace where
    // the bitmap is drawn.
    bool keepsTexts = false;
    std::vector<Host::Screen::DrawnText> texts;
};

// A premultiplied cairo copy of a bitmap's pixels (its masking colour made transparent), to
// draw it with: read from, never drawn into, since the bitmap keeps it for its next draw
// until its pixels change (not while it is locked).
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
CairoSurfacePtr SurfaceOfBitmap(const Bitmap& bitmap);

// The surface a bitmap keeps between draws.
struct BitmapDrawCache {
    // A reference to the kept surface; null when none is kept.
    static cairo_surface_t* Take(const Bitmap& bitmap);
    // Keeps a reference to `surface`, unless one was kept first or the bitmap is locked.
    static void Keep(const Bitmap& bitmap, cairo_surface_t* surface);
    static void Drop(const Bitmap& bitmap);
};

}  // namespace Kwd::Graphics
