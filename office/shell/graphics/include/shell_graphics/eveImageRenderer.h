// The one image renderer of the graphics factory: creating, decoding, converting and filling
// bitmaps, and the entry points of the blits.
#pragma once

#include "common/component_heap.h"
#include "shell_graphics/eveIImageRenderer.h"

class palCImageStream;

class eveImageRenderer final : public eveIImageRenderer, public common_IHeapOpInline {
public:
    veCBitmap* CreateImage(int width, int height, efIImageStreamObject** pixels, efIImageStreamObject** alpha) override;
    int ResizeImage(veCBitmap* image, int width, int height, efIImageStreamObject** pixels,
                    efIImageStreamObject** alpha) override;
    veCBitmap* CreateFBImage(int width, int height) override;
    int GetImageBufferPointer(veCBitmap* image, efIImageStreamObject** out) override;
    int GetImageMaskBufferPointer(veCBitmap* image, efIImageStreamObject** out) override;
    void DestroyImage(veCBitmap* image) override;
    tqResult DecodeImage(int type, efIStreamObject* data, uint32_t length, uint32_t* consumed, tq_tagSIZE* size,
                         veCBitmap** out) override;
    tqResult DecodeImageEx(int type, efIStreamObject* data, uint32_t length, uint32_t* consumed, tq_tagSIZE* size,
                           const tq_tagSIZE* info, veCBitmap** out) override;
    tqResult GetImageSizeEx(int type, efIStreamObject* data, uint32_t length, tq_tagSIZE* size) override;
    int FrameDecode(veCBitmap* image, int index) override;
    int GetAniImageInfo(veCBitmap* image, int* delay) override;
    int GetImageSize(veCBitmap* image, tq_tagSIZE* size) override;
    void BitBlt(eveIGraphicContext* gc, veCBitmap* image, const tq_tagPOINT* at, const tq_tagSIZE* tile, int sourceX,
                int sourceY) override;
    void StretchBlt(eveIGraphicContext* gc, veCBitmap* image, const tq_tagPOINT* at, const tq_tagSIZE* size,
                    int sourceX, int sourceY, int sourceWidth, int sourceHeight, const tq_tagSIZE* tiles) override;
    void RotateBlt(eveIGraphicContext* gc, veCBitmap* image, const tq_tagPOINT* at, const tq_tagSIZE* size,
                   double angle, int sourceX, int sourceY, int method) override;
    void SetTransparencyColor(veCBitmap* image, int on, const uint32_t* color) override;
    void SetOpacity(veCBitmap* image, uint8_t opacity) override;
    void SetDimming(veCBitmap* image, uint8_t dimming) override;
    void ShiftImage(veCBitmap* image, const tq_tagPOINT* from, const tq_tagPOINT* by) override;
    int GetSizeWithRotate(veCBitmap* image, double angle, tq_tagSIZE* size) override;
    veCBitmap* CreateDIBits(const PAL_DIB_INFO* info, uint32_t color, uint32_t flags) override;
    efIImageStreamObject* GetImageStream(veCBitmap* image, int kind) override;
    efIImageStreamObject* GetFillImageBuffer(int kind, veCBitmap* image, uint8_t* buffer) override;
    int GetImageBitPerPixel(veCBitmap* image, int* bits) override;
    tqResult EncodeImage(veCBitmap* image, int type, void* info, void* out) override;
    int IGetFileType(int* type, const uint8_t* header, uint32_t length) override;
    int FillDIBits(veCBitmap* image, int width, int height, uint32_t color) override;
    void SetXORMode(veCBitmap* image, uint32_t* color) override;
    void SetPaintMode(veCBitmap* image) override;
    tqResult IGetOffScreenBufferHandle(veCBitmap* image, uint32_t* out) override;

private:
    // A new 24- or 32-bit copy of the image's pixels; null for depths without a conversion.
    static palCImageStream* ConvertedCopy(veCBitmap* image, int bits);
};
