// Binding the context to a 16-bit device bitmap: the rendering buffer over its pixels,
// the pixel format and renderer that exist only while a target is bound.
#include <new>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_bitmap.h"
#include "graphics/tq_dc.h"
#include "tq_pool_object.h"

namespace {

constexpr uint32_t kSourceCopy = 0xCC0020;

// The pixels of a bitmap the context can draw into: 16 bits a pixel, as the pixel format
// writes; any other depth would be overrun by its rows.
bool TargetLayout(const _TqBitmap* bitmap, DibLayout* layout)
{
    return bitmap != nullptr && bitmap->dib != nullptr && ReadDibLayout(bitmap->dib, layout) && layout->bits == 16;
}

}  // namespace

int TqDC::setBitmapDC(_TqBitmap* bitmap)
{
    DibLayout layout;
    if (!TargetLayout(bitmap, &layout)) {
        return 0;
    }
    // Made before the old binding goes, so a short heap keeps it.
    agg_pixfmt_rgb565* format = nullptr;
    agg_renderer_rgb565* made = nullptr;
    try {
        format = NewPoolObject<agg_pixfmt_rgb565>();
        made = format != nullptr ? NewPoolObject<agg_renderer_rgb565>() : nullptr;
    } catch (const std::bad_alloc&) {
        made = nullptr;
    } catch (...) {
        DeletePoolObject(format);  // the operation ends in the second request
        throw;
    }
    if (made == nullptr) {
        DeletePoolObject(format);
        return 0;
    }
    clearBitmapDC();
    target = bitmap->dib;
    getSize_TqBitmap(bitmap, &width, &height);
    renderBuffer = agg_row_accessor<unsigned char>{};
    renderBuffer.attach(layout.pixels, layout.width, layout.height, static_cast<int32_t>(layout.rowSize));
    renderBuffer.bitsPerPixel = 16;

    pixelFormat = format;
    pixelFormat->attach(renderBuffer);
    pixelFormat->set_rop2(static_cast<uint8_t>(kTqRopCopy));
    pixelFormat->set_trop(kSourceCopy);
    renderer = made;
    renderer->attach(*pixelFormat);
    ApplyClipMask();
    // The base's clip rectangle holds from the binding on, as after every operation.
    ApplyClipBox();
    return 1;
}

void TqDC::clearBitmapDC()
{
    target = nullptr;
    width = 0;
    height = 0;
    renderBuffer = agg_row_accessor<unsigned char>{};
    DeletePoolObject(renderer);
    DeletePoolObject(pixelFormat);
}

void TqDC::clear(uint8_t r, uint8_t g, uint8_t b) { clear(static_cast<uint32_t>(r | g << 8 | b << 16)); }

void TqDC::clear(uint32_t colour)
{
    if (target != nullptr) {
        FillColorDDB(target, colour, 255);
    }
}
