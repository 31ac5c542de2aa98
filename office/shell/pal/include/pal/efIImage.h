// The image interface that components hold: loading a picture from a stream or bytes, its
// listeners, its size, its decoded pixels and their settings.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/tqRect.h"

class efIImageStreamObject;
class efIStreamObject;
struct PAL_DIB_INFO;

// What a listener is told: a frame advanced, a decode is about to run (a negative answer
// vetoes it), a decode finished.
enum EPAL_IMAGE_PROCESSING : int { kImageFrameAdvanced = 0, kImageAboutToDecode = 1, kImageDecoded = 2 };
using PAL_IMAGE_CALLBACK = unsigned (*)(void* data, EPAL_IMAGE_PROCESSING what);

// A picture's file type, as the porting layer names it (4: a bitmap made from pixels).
using EPAL_IFType = int;
// How a picture is to be encoded: the porting layer's record, handed on as it is.
struct PAL_IMAGE_ENCODE_INFO;

class efIImage : public common_IUnknown {
public:
    virtual tqResult Load(efIStreamObject* stream) = 0;
    virtual tqResult SetCallBack(PAL_IMAGE_CALLBACK callback, void* data) = 0;
    virtual tqResult GetSize(tq_tagSIZE* out) const = 0;
    virtual tqResult GetSizeWithRotate(double angle, int width, int height, int* widthOut, int* heightOut) const = 0;
    virtual tqResult SuspendCallBack(uint8_t suspend, bool updatePosition, int zoom) = 0;
    virtual tqResult SuspendImgProcessing(uint8_t flag) = 0;
    virtual tqResult LoadEx(const uint8_t* bytes, int length) = 0;
    virtual tqResult LoadSize(efIStreamObject* stream, const tq_tagSIZE& size) = 0;
    virtual tqResult LoadSizeEx(const uint8_t* bytes, int length, const tq_tagSIZE& size) = 0;
    virtual tqResult Decode() = 0;
    virtual tqResult Encode(EPAL_IFType type, PAL_IMAGE_ENCODE_INFO* info, void* out) = 0;
    virtual tqResult GetAlphaBuffer(efIImageStreamObject** out) = 0;
    virtual tqResult SetTransparencyColor(int on, const uint32_t* color) = 0;
    virtual tqResult GetImgBuffer(efIImageStreamObject** out) = 0;
    virtual tqResult CreateDIBits(const PAL_DIB_INFO* info, uint32_t color, uint32_t flags) = 0;
    virtual tqResult GetImageStream(efIImageStreamObject** out, int kind) = 0;
    virtual tqResult GetFillImageBuffer(efIImageStreamObject** out, int kind, uint8_t* buffer) = 0;
    virtual tqResult GetBitPerPixel(int* out) = 0;
    virtual tqResult ISetOpacity(uint8_t opacity) = 0;
    virtual tqResult IGetInfoFromStream(efIStreamObject* stream, int what, void* out) const = 0;
    virtual tqResult IGetImageFormat(int* out) = 0;
    virtual tqResult ISetZoomLevel(int zoom) = 0;
    virtual tqResult IIsAnimation(uint8_t* out) const = 0;
    virtual tqResult IGetOffScreenBufferHandle(void** out) const = 0;
    virtual tqResult Fragment(uint8_t fragment) = 0;
    virtual tqResult ISetDimming(uint8_t dimming) = 0;
};
