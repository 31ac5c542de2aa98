// Pictures drawn by the drawing context: the destination rectangle rasterized as a polygon
// (turned with the context) and filled by the picture span generator through the matrix
// from the device back into the picture. Sizes and origins are worked in 64 bits; a
// picture reaching outside the int range draws nothing.
#include <algorithm>
#include <cstdint>
#include <new>

#include "ebase/tq_units.h"
#include "graphics/agg_span_image_filter_rgb_nn.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_picture_record.h"
#include "rt/engine_context.h"
#include "tq_dc_picture.h"

namespace {

bool FitsInt(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// One axis of a blit after its signs are taken apart: the destination runs from `start`
// for `length` pixels, the source for `sourceLength`, read backwards when `mirrored`.
struct BlitAxis {
    int64_t start;
    int64_t length;
    int64_t sourceLength;
    bool mirrored;
};

// Both lengths negative cancel out (the destination ending just before the origin);
// either one alone mirrors.
BlitAxis SplitSigns(int32_t d, int32_t dl, int32_t sl)
{
    BlitAxis axis{d, dl, sl, false};
    if (axis.length < 0) {
        axis.start += axis.length;
        axis.length = -axis.length;
        axis.mirrored = !axis.mirrored;
    }
    if (axis.sourceLength < 0) {
        axis.sourceLength = -axis.sourceLength;
        axis.mirrored = !axis.mirrored;
    }
    return axis;
}

// Clamps a source run, which runs rightwards (downwards) from its start whatever its sign,
// to a picture of `size` pixels: a start before the picture moves to its first pixel and
// the run shortens by as much; the length 0 when nothing is left. Its sign (the mirror)
// stays, except that a run both starting before the picture and negative is dropped.
void ClampSourceRun(int32_t& start, int32_t& length, int32_t size)
{
    int64_t s = start;
    int64_t n = length < 0 ? -static_cast<int64_t>(length) : length;
    if (s < 0) {
        if (length < 0) {
            length = 0;
            return;
        }
        n += s;
        s = 0;
    }
    n = s >= size ? 0 : std::min<int64_t>(n, size - s);
    start = static_cast<int32_t>(s);
    length = n <= 0 ? 0 : static_cast<int32_t>(length < 0 ? -n : n);
}

void AddRectangle(agg_rasterizer_scanline_aa& rasterizer, double left, double top, double right, double bottom,
                  const agg::trans_affine& matrix)
{
    const double corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (int i = 0; i < 4; ++i) {
        double x = corners[i][0];
        double y = corners[i][1];
        matrix.transform(&x, &y);
        if (i == 0) {
            rasterizer.move_to_d(x, y);
        } else {
            rasterizer.line_to_d(x, y);
        }
    }
    rasterizer.close_polygon();
}

}  // namespace

int TqDC::bitBlt(int32_t dx, int32_t dy, int32_t dw, int32_t dh, _tBITMAPINFOHEADER* source, int32_t sx, int32_t sy,
                 int32_t sw, int32_t sh, char stretch, unsigned long transparent, unsigned long ropCode,
                 _tBITMAPINFOHEADER* mask)
{
    DibLayout layout;
    if (!isBound() || recording != 0 || !ReadPictureLayout(source, &layout) || sw == 0 || sh == 0 || dw == 0 ||
        dh == 0) {
        return 0;
    }
    if (mask != nullptr && !MaskFits(mask, layout)) {
        return 0;
    }
    const BlitAxis x = SplitSigns(dx, dw, sw);
    const BlitAxis y = SplitSigns(dy, dh, sh);
    if (!FitsInt(x.start) || !FitsInt(x.start + x.length) || !FitsInt(y.start) || !FitsInt(y.start + y.length) ||
        !FitsInt(x.length) || !FitsInt(y.length) || !FitsInt(x.sourceLength) || !FitsInt(y.sourceLength)) {
        return 0;
    }
    const double fx = static_cast<double>(x.length) / static_cast<double>(x.sourceLength);
    const double fy = static_cast<double>(y.length) / static_cast<double>(y.sourceLength);
    const bool scaled = stretch != 0 && (fx != 1.0 || fy != 1.0);
    const double w = static_cast<double>(x.sourceLength);
    const double h = static_cast<double>(y.sourceLength);

    PictureSpans picture;
    picture.deviceToPicture *= agg::trans_affine_translation(-w / 2, -h / 2);
    if (scaled) {
        picture.deviceToPicture *= agg::trans_affine_scaling(fx, fy);
    }
    if (rotationAngle != 0) {
        picture.deviceToPicture *= agg::trans_affine_rotation(TqDEGtoRAD(rotationAngle));
    }
    picture.deviceToPicture *= agg::trans_affine_translation(w / 2, h / 2);
    if (scaled) {
        picture.deviceToPicture *= agg::trans_affine_translation(static_cast<double>(x.start) + (x.length - w) / 2,
                                                                 static_cast<double>(y.start) + (y.length - h) / 2);
    } else {
        picture.deviceToPicture *=
            agg::trans_affine_translation(static_cast<double>(x.start), static_cast<double>(y.start));
    }
    picture.deviceToPicture.invert();

    picture.record = PictureRecord(layout, y.mirrored);
    if (mask != nullptr) {
        picture.record.alphaMask = DibPixels(mask);
    } else {
        SetPictureKey(picture.record, static_cast<uint32_t>(transparent));
    }
    picture.left = sx;
    picture.top = y.mirrored ? static_cast<int64_t>(layout.height) - sy - y.sourceLength : sy;
    picture.width = x.sourceLength;
    picture.height = y.sourceLength;
    picture.rotated = rotationAngle != 0;
    picture.mirrored = x.mirrored;
    picture.average = rotationAngle == 0 && mask == nullptr;
    picture.drawnX = static_cast<int32_t>(x.start);
    picture.drawnY = static_cast<int32_t>(y.start);
    picture.drawnWidth = static_cast<int32_t>(x.length);
    picture.drawnHeight = static_cast<int32_t>(y.length);

    const double left = static_cast<double>(x.start);
    const double top = static_cast<double>(y.start);
    agg::trans_affine path;
    if (rotationAngle != 0) {
        setRotation(path, left, top, x.length / 2.0, y.length / 2.0, rotationAngle);
    }
    AddRectangle(rasterizer, left, top, left + x.length, top + y.length, path);
    return RenderPictureGuarded<agg_picture_clip>(picture, static_cast<uint32_t>(ropCode)) ? 1 : 0;
}

int TqDC::bitBlt(int32_t dx, int32_t dy, _tBITMAPINFOHEADER* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                 unsigned long transparent, unsigned long ropCode, _tBITMAPINFOHEADER* mask)
{
    FennikAtomicOperation atomic(Tqcontext);
    // At its own size: only the source's signs mirror. A size of INT_MIN has no int width.
    if (sw == INT32_MIN || sh == INT32_MIN) {
        return 0;
    }
    const int32_t dw = sw < 0 ? -sw : sw;
    const int32_t dh = sh < 0 ? -sh : sh;
    return bitBlt(dx, dy, dw, dh, source, sx, sy, sw, sh, 0, transparent, ropCode, mask);
}

int TqDC::stretchBlt(int32_t dx, int32_t dy, int32_t dw, int32_t dh, _tBITMAPINFOHEADER* source, int32_t sx, int32_t sy,
                     int32_t sw, int32_t sh, unsigned long transparent, unsigned long ropCode, _tBITMAPINFOHEADER* mask)
{
    FennikAtomicOperation atomic(Tqcontext);
    return stretchBltYield(dx, dy, dw, dh, source, sx, sy, sw, sh, transparent, ropCode, mask);
}

int TqDC::stretchBltYield(int32_t dx, int32_t dy, int32_t dw, int32_t dh, _tBITMAPINFOHEADER* source, int32_t sx,
                          int32_t sy, int32_t sw, int32_t sh, unsigned long transparent, unsigned long ropCode,
                          _tBITMAPINFOHEADER* mask)
{
    ClampSourceRun(sx, sw, DibWidth(source));
    ClampSourceRun(sy, sh, DibHeight(source));
    if (sw == 0 || sh == 0) {
        return 0;
    }
    return bitBlt(dx, dy, dw, dh, source, sx, sy, sw, sh, 1, transparent, ropCode, mask);
}

void TqDC::tileImage(_tBITMAPINFOHEADER* source, BRect* area, int32_t scalePercent)
{
    FennikAtomicOperation atomic(Tqcontext);
    DibLayout layout;
    // A scale of 0 or less has no tile to repeat.
    if (!isBound() || recording != 0 || !ReadPictureLayout(source, &layout) || scalePercent <= 0) {
        return;
    }
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = width;
    int32_t bottom = height;
    if (area != nullptr) {
        int32_t l = area->left;
        int32_t t = area->top;
        int32_t r = area->right;
        int32_t b = area->bottom;
        TqNormalizePos(l, t, r, b);
        left = std::max(left, l);
        top = std::max(top, t);
        right = std::min(right, r);
        bottom = std::min(bottom, b);
    }
    if (left >= right || top >= bottom) {
        return;
    }
    agg::trans_affine path;
    if (rotationAngle != 0) {
        setRotation(path, left, top, (right - left) / 2, (bottom - top) / 2, rotationAngle);
    }
    const int32_t w = layout.width;
    const int32_t h = layout.height;
    const double s = scalePercent / 100.0;
    PictureSpans picture = PictureSpans::Whole(PictureRecord(layout, false), false);
    if (scalePercent != 100) {
        picture.deviceToPicture *= agg::trans_affine_translation(-(w / 2), -(h / 2));
        picture.deviceToPicture *= agg::trans_affine_scaling(s);
        picture.deviceToPicture *= agg::trans_affine_translation(w / 2, h / 2);
    }
    picture.deviceToPicture *= agg::trans_affine_translation(left + (s * w - w) / 2, top + (s * h - h) / 2);
    picture.deviceToPicture.invert();
    AddRectangle(rasterizer, left, top, right, bottom, path);
    RenderPictureGuarded<agg_picture_wrap>(picture, rop::kSourceCopy);
}

int TqDC::drawMaskImage(_tBITMAPINFOHEADER* source, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                        _tBITMAPINFOHEADER* mask)
{
    FennikAtomicOperation atomic(Tqcontext);
    DibLayout layout;
    if (!isBound() || recording != 0 || !ReadPictureLayout(source, &layout) || dw == 0 || dh == 0) {
        return 0;
    }
    const int32_t w = layout.width;
    const int32_t h = layout.height;
    if (mask == nullptr) {
        return bitBlt(dx, dy, dw, dh, source, 0, 0, w, h, 1, kNoTransparentColor, rop::kSourceCopy, nullptr);
    }
    const int64_t right = static_cast<int64_t>(dx) + dw;
    const int64_t bottom = static_cast<int64_t>(dy) + dh;
    if (!MaskFits(mask, layout) || !FitsInt(right) || !FitsInt(bottom)) {
        return 0;
    }
    PictureSpans picture = PictureSpans::Whole(PictureRecord(layout, false), rotationAngle != 0);
    picture.record.alphaMask = DibPixels(mask);
    // Scaled before it is turned, as the blits do: turned first, a picture drawn at other
    // proportions would come out sheared against its turned rectangle.
    picture.deviceToPicture *= agg::trans_affine_translation(-(w / 2), -(h / 2));
    const bool scaled = dw != w || dh != h;
    if (scaled) {
        picture.deviceToPicture *= agg::trans_affine_scaling(static_cast<double>(dw) / w, static_cast<double>(dh) / h);
    }
    if (rotationAngle != 0) {
        picture.deviceToPicture *= agg::trans_affine_rotation(TqDEGtoRAD(rotationAngle));
    }
    picture.deviceToPicture *= agg::trans_affine_translation(w / 2, h / 2);
    if (scaled) {
        picture.deviceToPicture *= agg::trans_affine_translation(dx + (static_cast<int64_t>(dw) - w) / 2,
                                                                 dy + (static_cast<int64_t>(dh) - h) / 2);
    } else {
        picture.deviceToPicture *= agg::trans_affine_translation(dx, dy);
    }
    picture.deviceToPicture.invert();
    // Unlike the blits, a masked picture drawn smaller averages: the mask with the colours.
    picture.average = rotationAngle == 0;
    picture.drawnX = dx;
    picture.drawnY = dy;
    picture.drawnWidth = dw;
    picture.drawnHeight = dh;
    agg::trans_affine path;
    if (rotationAngle != 0) {
        setRotation(path, dx, dy, dw / 2, dh / 2, rotationAngle);
    }
    AddRectangle(rasterizer, dx, dy, static_cast<double>(right), static_cast<double>(bottom), path);
    return RenderPictureGuarded<agg_picture_clip>(picture, pixelFormat->trop().code) ? 1 : 0;
}
