// The image renderer as the porting API and the graphic contexts reach it. Image handles are
// veCBitmap objects.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/tqRect.h"

class eveIGraphicContext;
class efIStreamObject;
class efIImageStreamObject;
class veCBitmap;

// The porting API's description of a bitmap to make.
struct PAL_DIB_INFO {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    void* pixels;
    int32_t paletteCount;
    const uint16_t* palette;  // RGB565
    uint32_t alphaLength;
    const uint8_t* alpha;
};

// CreateDIBits flags.
enum : uint32_t { kDibLinkPixels = 1, kDibCopyPixels = 2, kDibFill = 0x1000 };

// GetImageStream kinds.
enum : int { kImagePixels = 0, kImageMask = 1, kImageCopy24 = 2, kImageCopy32 = 3, kImagePalette = 4 };

class eveIImageRenderer {
public:
    virtual ~eveIImageRenderer() = default;
    virtual veCBitmap* CreateImage(int width, int height, efIImageStreamObject** pixels,
                                   efIImageStreamObject** alpha) = 0;
    virtual int ResizeImage(veCBitmap* image, int width, int height, efIImageStreamObject** pixels,
                            efIImageStreamObject** alpha) = 0;
    virtual veCBitmap* CreateFBImage(int width, int height) = 0;
    virtual int GetImageBufferPointer(veCBitmap* image, efIImageStreamObject** out) = 0;
    virtual int GetImageMaskBufferPointer(veCBitmap* image, efIImageStreamObject** out) = 0;
    virtual void DestroyImage(veCBitmap* image) = 0;
    virtual tqResult DecodeImage(int type, efIStreamObject* data, uint32_t length, uint32_t* consumed, tq_tagSIZE* size,
                                 veCBitmap** out) = 0;
    // `info`: the decode's target size when both sides are above 0.
    virtual tqResult DecodeImageEx(int type, efIStreamObject* data, uint32_t length, uint32_t* consumed,
                                   tq_tagSIZE* size, const tq_tagSIZE* info, veCBitmap** out) = 0;
    virtual tqResult GetImageSizeEx(int type, efIStreamObject* data, uint32_t length, tq_tagSIZE* size) = 0;
    virtual int FrameDecode(veCBitmap* image, int index) = 0;
    virtual int GetAniImageInfo(veCBitmap* image, int* delay) = 0;
    virtual int GetImageSize(veCBitmap* image, tq_tagSIZE* size) = 0;
    virtual void BitBlt(eveIGraphicContext* gc, veCBitmap* image, const tq_tagPOINT* at, const tq_tagSIZE* tile,
                        int sourceX, int sourceY) = 0;
    // `tiles`: how many copies across and down (one when null).
    virtual void StretchBlt(eveIGraphicContext* gc, veCBitmap* image, const tq_tagPOINT* at, const tq_tagSIZE* size,
                            int sourceX, int sourceY, int sourceWidth, int sourceHeight, const tq_tagSIZE* tiles) = 0;
    virtual void RotateBlt(eveIGraphicContext* gc, veCBitmap* image, const tq_tagPOINT* at, const tq_tagSIZE* size,
                           double angle, int sourceX, int sourceY, int method) = 0;
    virtual void SetTransparencyColor(veCBitmap* image, int on, const uint32_t* color) = 0;
    virtual void SetOpacity(veCBitmap* image, uint8_t opacity) = 0;
    virtual void SetDimming(veCBitmap* image, uint8_t dimming) = 0;
    virtual void ShiftImage(veCBitmap* image, const tq_tagPOINT* from, const tq_tagPOINT* by) = 0;
    virtual int GetSizeWithRotate(veCBitmap* image, double angle, tq_tagSIZE* size) = 0;
    virtual veCBitmap* CreateDIBits(const PAL_DIB_INFO* info, uint32_t color, uint32_t flags) = 0;
    // Kinds 2 and 3 are new streams the caller releases.
    virtual efIImageStreamObject* GetImageStream(veCBitmap* image, int kind) = 0;
    virtual efIImageStreamObject* GetFillImageBuffer(int kind, veCBitmap* image, uint8_t* buffer) = 0;
    virtual int GetImageBitPerPixel(veCBitmap* image, int* bits) = 0;
    virtual tqResult EncodeImage(veCBitmap* image, int type, void* info, void* out) = 0;
    virtual int IGetFileType(int* type, const uint8_t* header, uint32_t length) = 0;
    virtual int FillDIBits(veCBitmap* image, int width, int height, uint32_t color) = 0;
    virtual void SetXORMode(veCBitmap* image, uint32_t* color) = 0;
    virtual void SetPaintMode(veCBitmap* image) = 0;
    virtual tqResult IGetOffScreenBufferHandle(veCBitmap* image, uint32_t* out) = 0;
};
