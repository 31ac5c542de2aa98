// Direct draw: the library renders the requested part of a page at the painter's zoom and
// resolution into a 32-bit image, which is copied into the painter's 16-bit screen bitmap.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "ebase/tq_units.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_render.h"
#include "rt/engine_context.h"
#include "pdf_render_calls.h"

namespace {

struct SurfaceCloser {
    const PdfRenderCalls* calls;
    void operator()(cairo_surface_t* s) const { calls->cairo_surface_destroy(s); }
};
struct ContextCloser {
    const PdfRenderCalls* calls;
    void operator()(cairo_t* c) const { calls->cairo_destroy(c); }
};

// A pixel count of a length in points at `dpi`; 0 for what is not a usable size.
int ImageExtent(double points, double dpi)
{
    const double pixels = points * dpi / 72;
    return std::isfinite(pixels) && pixels >= 1 && pixels < 2147483647.0 ? static_cast<int>(pixels) : 0;
}

}  // namespace

int P2B_Page::extractBGImage(PdfPainterView* painter, BRect& rect)
{
    const BRect device(twips2DeviceX(rect.left, painter->zoom, painter->resolutionX),
                       twips2DeviceY(rect.top, painter->zoom, 0, painter->resolutionY),
                       twips2DeviceX(rect.right, painter->zoom, painter->resolutionX),
                       twips2DeviceY(rect.bottom, painter->zoom, 0, painter->resolutionY));
    // The library keeps no image cache across renders: a new painter document needs nothing
    // cleared, only remembered.
    const int64_t shownLeft = painter->originX;
    const int64_t shownTop = painter->originY;
    const double scale = painter->zoom * 72.0 / 100;
    const double hDpi = scale * painter->resolutionX / 96;
    const double vDpi = scale * painter->resolutionY / 96;
    renderToImage(hDpi, vDpi, painter, &device, static_cast<int>(device.left - shownLeft),
                  static_cast<int>(device.top - shownTop));
    if (painter->hasClip) {
        // The clip moved by the scroll origin in 64 bits; a clip that leaves the int range
        // there is no part of any page and is skipped.
        const int64_t corners[4] = {painter->clip.left + shownLeft, painter->clip.top + shownTop,
                                    painter->clip.right + shownLeft, painter->clip.bottom + shownTop};
        if (std::all_of(std::begin(corners), std::end(corners),
                        [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; })) {
            const BRect clip(static_cast<int32_t>(corners[0]), static_cast<int32_t>(corners[1]),
                             static_cast<int32_t>(corners[2]), static_cast<int32_t>(corners[3]));
            renderToImage(hDpi, vDpi, painter, &clip, painter->clip.left, painter->clip.top);
        }
    }
    document_->data()->lastPainterDocument = painter->documentId;
    return 1;
}

void P2B_Page::renderToImage(double hDpi, double vDpi, PdfPainterView* painter, const BRect* rect, int x, int y)
{
    if (!(hDpi > 0) || !(vDpi > 0)) {
        return;
    }
    const int64_t width = rect != nullptr ? int64_t{rect->right} - rect->left : ImageExtent(pageWidth(), hDpi);
    const int64_t height = rect != nullptr ? int64_t{rect->bottom} - rect->top : ImageExtent(pageHeight(), vDpi);
    if (width <= 0 || height <= 0) {
        return;
    }
    PopplerPage* page = document_->data()->renderPage(index_);
    if (page == nullptr) {
        return;
    }
    const PdfRenderCalls& calls = *document_->data()->renderCalls();
    const bool fits = width <= INT32_MAX && height <= INT32_MAX;
    std::unique_ptr<cairo_surface_t, SurfaceCloser> surface(
        calls.cairo_image_surface_create(CAIRO_FORMAT_ARGB32, fits ? static_cast<int>(width) : 0,
                                         fits ? static_cast<int>(height) : 0),
        SurfaceCloser{&calls});
    if (!fits || calls.cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        g_FennikThreadAtom.errorCode = kPdfErrorTooLarge;
        return;
    }
    std::unique_ptr<cairo_t, ContextCloser> context(calls.cairo_create(surface.get()), ContextCloser{&calls});
    if (calls.cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) {
        return;
    }
    calls.cairo_surface_flush(surface.get());
    unsigned char* pixels = calls.cairo_image_surface_get_data(surface.get());
    const int stride = calls.cairo_image_surface_get_stride(surface.get());
    std::memset(pixels, 0xFF, static_cast<size_t>(stride) * static_cast<size_t>(height));
    calls.cairo_surface_mark_dirty(surface.get());
    if (rect != nullptr) {
        calls.cairo_translate(context.get(), -rect->left, -rect->top);
    }
    calls.cairo_scale(context.get(), hDpi / 72, vDpi / 72);
    calls.poppler_page_render(page, context.get());
    calls.cairo_surface_flush(surface.get());
    if (calls.cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) {
        return;
    }
    // An ARGB32 row is width × 4 bytes: the copy reads the rows as they lie.
    RGB24To16Bit(painter->bitmap, x, y, reinterpret_cast<const uint32_t*>(pixels), static_cast<int>(width),
                 static_cast<int>(height));
}
