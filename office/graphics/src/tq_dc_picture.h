// How the drawing context paints a picture over what its rasterizer holds: the picture's
// record, the window of it the matrix maps from, and the rendering that puts the ternary
// operation back and resets the rasterizer however it ends. Shared by the image calls and
// the picture brushes.
#pragma once

#include <agg_renderer_scanline.h>

#include <new>

#include "graphics/agg_span_image_filter_rgb_nn.h"
#include "graphics/tq_dc.h"
#include "rt/engine_context.h"
#include "rt/try_frame.h"
#include "tq_span_allocator.h"

// What one picture call hands the span generator.
struct TqDC::PictureSpans {
    // The whole picture of a record, turned or not.
    static PictureSpans Whole(const agg_row_accessor_u8& record, bool turned)
    {
        PictureSpans picture;
        picture.record = record;
        picture.width = record.width;
        picture.height = record.height;
        picture.rotated = turned;
        return picture;
    }

    agg_row_accessor_u8 record;
    int64_t left = 0;
    int64_t top = 0;
    int64_t width = 0;
    int64_t height = 0;
    agg::trans_affine deviceToPicture;
    bool rotated = false;
    bool mirrored = false;
    // Averaged where it is drawn smaller: the drawn picture's corner and size.
    bool average = false;
    int32_t drawnX = 0;
    int32_t drawnY = 0;
    int32_t drawnWidth = 0;
    int32_t drawnHeight = 0;
};

template <class Accessor>
void TqDC::RenderPicture(PictureSpans& picture)
{
    RefreshClipMask();
    agg_picture_pixfmt_rgb565 format(picture.record);
    Accessor source(format);
    agg_picture_interpolator interpolator(picture.deviceToPicture);
    agg_span_image_filter_rgb_nn<Accessor> spans(source, interpolator);
    spans.window(picture.left, picture.top, picture.width, picture.height);
    spans.rotated(picture.rotated);
    spans.mirrored(picture.mirrored);
    spans.imageAlpha(fillAlpha);
    if (picture.average) {
        spans.make_Coeff(picture.drawnX, picture.drawnY, picture.drawnWidth, picture.drawnHeight);
    }
    tq_span_allocator<agg::rgba8> allocator;
    agg::scanline_u8 sl;
    agg::render_scanlines_aa(rasterizer, sl, *renderer, allocator, spans);
}

// The ternary operation back to source copy and the rasterizer reset however the
// rendering ends: finished, refused memory, or the fiber stopped under it.
template <class Accessor>
bool TqDC::RenderPictureGuarded(PictureSpans& picture, uint32_t trop)
{
    struct Restore {
        TqDC& dc;
        ~Restore()
        {
            dc.pixelFormat->set_trop(rop::kSourceCopy);
            dc.resetRasterizer();
        }
    } restore{*this};
    pixelFormat->set_trop(trop);
    bool drawn = false;
    FennikPMTTry(
        Tqcontext,
        [&] {
            try {
                RenderPicture<Accessor>(picture);
                drawn = true;
            } catch (const std::bad_alloc&) {
                // The picture is lost, the context stays usable.
            }
        },
        [](FennikPMTTryHelper& frame) { ReThrowTqThreadError(frame.context, frame.errorType); });
    return drawn;
}
