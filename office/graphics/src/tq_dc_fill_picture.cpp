// Picture brushes: the figure in the rasterizer filled with the brush's picture, tiled from
// the box's corner or stretched over the box, upright or turned with the figure.
#include <algorithm>

#include "ebase/tq_units.h"
#include "graphics/tq_brush.h"
#include "tq_dc_picture.h"

namespace {

// Device to picture: the picture's own transform, then turned about the box's centre by
// `angle` when it turns with the figure.
void TurnWithBox(agg::trans_affine& matrix, double left, double top, double right, double bottom, double angle)
{
    const double cx = left + (right - left) / 2;
    const double cy = top + (bottom - top) / 2;
    matrix *= agg::trans_affine_translation(-cx, -cy);
    matrix *= agg::trans_affine_rotation(TqDEGtoRAD(angle));
    matrix *= agg::trans_affine_translation(cx, cy);
}

}  // namespace

void TqDC::FillTiledPicture(TqKdwBrush& brush, double left, double top, double right, double bottom)
{
    const agg_row_accessor_u8& record = *brush.getRenderBuffer();
    const double w = record.width;
    const double h = record.height;
    const double s = brush.scalePercent / 100.0;
    if (record.width <= 0 || record.height <= 0 || !(s > 0)) {
        return;
    }
    const bool turned = rotationAngle != 0 && brush.isEnableRotate();
    PictureSpans picture = PictureSpans::Whole(record, turned);
    if (!turned) {
        if (s == 1.0) {
            picture.deviceToPicture = agg::trans_affine_translation(-left, -top);
        } else {
            setFillTranslation(picture.deviceToPicture, left, top, w, h, 0, s);
        }
    } else {
        picture.deviceToPicture *= agg::trans_affine_translation(-w / 2, -h / 2);
        picture.deviceToPicture *= agg::trans_affine_scaling(s);
        picture.deviceToPicture *= agg::trans_affine_translation(w / 2, h / 2);
        picture.deviceToPicture *= agg::trans_affine_translation(left + (w * s - w) / 2, top + (h * s - h) / 2);
        TurnWithBox(picture.deviceToPicture, left, top, right, bottom, rotationAngle);
        picture.deviceToPicture.invert();
    }
    RenderPictureGuarded<agg_picture_wrap>(picture, rop::kSourceCopy);
}

void TqDC::FillStretchedPicture(TqKdwBrush& brush, double left, double top, double right, double bottom)
{
    const agg_row_accessor_u8& record = *brush.getRenderBuffer();
    if (record.width <= 0 || record.height <= 0) {
        return;
    }
    const double w = record.width;
    const double h = record.height;
    double sx = (right - left) / w;
    double sy = (bottom - top) / h;
    if (brush.isRatioFixed()) {
        sx = sy = std::max(sx, sy);
    }
    const bool turned = rotationAngle != 0 && brush.isEnableRotate();
    PictureSpans picture = PictureSpans::Whole(record, turned);
    picture.deviceToPicture *= agg::trans_affine_translation(-w / 2, -h / 2);
    picture.deviceToPicture *= agg::trans_affine_scaling(sx, sy);
    picture.deviceToPicture *= agg::trans_affine_translation(left + w * sx / 2, top + h * sy / 2);
    if (turned) {
        TurnWithBox(picture.deviceToPicture, left, top, right, bottom, rotationAngle);
    }
    picture.average = !turned && record.alphaMask == nullptr;
    picture.drawnX = static_cast<int32_t>(left);
    picture.drawnY = static_cast<int32_t>(top);
    picture.drawnWidth = static_cast<int32_t>(w * sx);
    picture.drawnHeight = static_cast<int32_t>(h * sy);
    picture.deviceToPicture.invert();
    RenderPictureGuarded<agg_picture_clip>(picture, brush.ternaryRop);
}
