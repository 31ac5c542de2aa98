// What the painting files of the shape engine share.
#pragma once

#include <cstdint>

#include "ebase/brect.h"
#include "ebase/tq_units.h"
#include "model/kdw_image.h"
#include "shapes/kdw_shape.h"

class TqKdwBrush;

constexpr int32_t kNullPenStyle = 255;
constexpr int16_t kPictureFrame = 75;
constexpr uint32_t kSilhouetteFlag = 0x10000000;
constexpr uint32_t kCopyRop = 0xCC0020;
// The byte of a picture descriptor's effect flags that asks a picture fill to tile.
constexpr int kTileFlagByte = 2;
constexpr int32_t kStatusPictureError = 16;

inline bool IsConnector(int16_t type) { return type >= 32 && type <= 40; }

// The word-processor and slide editors keep decoded fill pictures in the image record.
inline bool IsPictureCachingMode(const ShapePainterView* view)
{
    return view != nullptr && (view->editorMode == 1 || view->editorMode == 3);
}

// The box in device pixels plus the offset.
inline BRect DeviceBox(const ShapePainterView* view, const BRect& box, BPoint offset)
{
    if (view == nullptr) {
        return BRect(0, 0, 0, 0);
    }
    return BRect(twips2DeviceX(box.left, view->zoom, view->dpiX) + offset.x,
                 twips2DeviceY(box.top, view->zoom, 0, view->dpiY) + offset.y,
                 twips2DeviceX(box.right, view->zoom, view->dpiX) + offset.x,
                 twips2DeviceY(box.bottom, view->zoom, 0, view->dpiY) + offset.y);
}

// The editor's picture cache in an image record: the decoded picture in `bitmap`, the
// cache flag and the scale option in the first two work values.
class ImageCache {
public:
    explicit ImageCache(KDWImage* image) : image_(image) {}
    bool Holds() const { return image_ != nullptr && image_->bitmap != nullptr; }
    _tBITMAPINFOHEADER* Picture() const { return static_cast<_tBITMAPINFOHEADER*>(image_->bitmap); }
    unsigned long ScaleOption() const { return static_cast<uint32_t>(image_->work[1]); }
    void SetScaleOption(unsigned long option) { image_->work[1] = static_cast<int32_t>(static_cast<uint32_t>(option)); }
    // The image takes the picture over.
    void Store(_tBITMAPINFOHEADER* picture)
    {
        image_->work[0] = 1;
        image_->bitmap = picture;
    }

private:
    KDWImage* image_;
};

void MakeEmptyBrush(TqKdwBrush& brush);
