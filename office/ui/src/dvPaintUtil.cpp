#include "ui/dvPaintUtil.h"

#include "pal/palCImage.h"
#include "ui/mfDC.h"

namespace {

palCImage* Picture(efIImage* image) { return static_cast<palCImage*>(image); }

tq_tagSIZE SizeOf(efIImage* image)
{
    tq_tagSIZE size{0, 0};
    if (image != nullptr) {
        image->GetSize(&size);
    }
    return size;
}

// A piece at `at` of `size`: blitted when the image already has that extent along `fixed`
// (its height for a row, its width for a column), else stretched.
void PaintPiece(mfDC* dc, efIImage* image, tq_tagPOINT at, tq_tagSIZE size, bool row)
{
    if (image == nullptr) {
        return;
    }
    const tq_tagSIZE own = SizeOf(image);
    if ((row ? own.cy == size.cy : own.cx == size.cx)) {
        dc->BitBlt(Picture(image), at, size, {0, 0});
    } else {
        dc->StretchBlt(Picture(image), at, size);
    }
}

}  // namespace

void dvPaintUtil::PaintDrawable(mfDC* dc, const dvRect& rect, const dvDrawable& d)
{
    switch (d.kind) {
        case kDvDrawableSingle: PaintNormalImage(dc, rect, d.renderType, d.images[0]); break;
        case kDvDrawable3PatchHorz:
            Paint3PatchHorzImage(dc, rect, d.renderType, d.images[0], d.images[1], d.images[2]);
            break;
        case kDvDrawable3PatchVert:
            Paint3PatchVertImage(dc, rect, d.renderType, d.images[0], d.images[1], d.images[2]);
            break;
        case kDvDrawable9Patch: Paint9PatchImage(dc, rect, d.renderType, d.images); break;
        default: break;
    }
}

void dvPaintUtil::PaintNormalImage(mfDC* dc, const dvRect& rect, int type, efIImage* image)
{
    if (dc == nullptr || image == nullptr) {
        return;
    }
    const tq_tagPOINT at{rect.left, rect.top};
    const tq_tagSIZE size{rect.Width(), rect.Height()};
    switch (type) {
        case kDvRenderStretch: dc->StretchBlt(Picture(image), at, size); break;
        case kDvRenderNatural: dc->BitBlt(Picture(image), at, SizeOf(image), {1, 1}); break;
        case kDvRenderBlitSized: dc->DrawImage(Picture(image), at, size); break;
        default: break;
    }
}

void dvPaintUtil::Paint3PatchHorzImage(mfDC* dc, const dvRect& r, int, efIImage* start, efIImage* middle, efIImage* end)
{
    if (dc == nullptr) {
        return;
    }
    const int h = r.Height();
    const int w0 = SizeOf(start).cx, w2 = SizeOf(end).cx;
    PaintPiece(dc, start, {r.left, r.top}, {w0, h}, true);
    PaintPiece(dc, end, {r.right - w2 + 1, r.top}, {w2, h}, true);
    PaintPiece(dc, middle, {r.left + w0, r.top}, {r.Width() - w0 - w2, h}, true);
}

void dvPaintUtil::Paint3PatchVertImage(mfDC* dc, const dvRect& r, int, efIImage* start, efIImage* middle, efIImage* end)
{
    if (dc == nullptr || start == nullptr || middle == nullptr || end == nullptr) {
        return;
    }
    const int w = r.Width();
    const int h0 = SizeOf(start).cy, h2 = SizeOf(end).cy;
    PaintPiece(dc, start, {r.left, r.top}, {w, h0}, false);
    PaintPiece(dc, end, {r.left, r.top + r.Height() - h2}, {w, h2}, false);
    PaintPiece(dc, middle, {r.left, r.top + h0}, {w, r.Height() - h0 - h2}, false);
}

void dvPaintUtil::Paint9PatchImage(mfDC* dc, const dvRect& r, int type, efIImage* const images[9])
{
    if (dc == nullptr) {
        return;
    }
    const int top = SizeOf(images[0]).cy, bottom = SizeOf(images[6]).cy;
    const dvRect rows[3] = {{r.left, r.top, r.right, r.top + top - 1},
                            {r.left, r.top + top, r.right, r.bottom - bottom},
                            {r.left, r.bottom - bottom + 1, r.right, r.bottom}};
    for (int row = 0; row < 3; ++row) {
        Paint3PatchHorzImage(dc, rows[row], type, images[3 * row], images[3 * row + 1], images[3 * row + 2]);
    }
}
