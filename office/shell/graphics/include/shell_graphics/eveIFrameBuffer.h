// What a graphic context draws into: RGB565 pixel memory with its geometry.
#pragma once

#include <cstdint>

#include "common/tqRect.h"

class eveIFrameBuffer {
public:
    virtual ~eveIFrameBuffer() = default;
    virtual uint16_t GetWidth() = 0;
    virtual uint16_t GetHeight() = 0;
    virtual void* GetBuffer() = 0;
    virtual uint32_t* GetHandle() = 0;
    virtual uint8_t GetBitPerPixel() = 0;
    virtual uint8_t GetBytePerPixel() = 0;
    virtual uint16_t GetBytePerLine() = 0;
    virtual uint16_t GetColorMode() = 0;
    virtual void OnPivot(int width, int height) = 0;
    virtual void OnLockFlush(uint8_t locked) = 0;
    // A stream view of the pixels (null for buffers over a caller's pixels).
    virtual class palCImageStream* GetImageStream() = 0;
    virtual class palCImageStream* GetFillImageBuffer() = 0;
    // The caller's mask stream rewound to its start, or null.
    virtual class efIImageStreamObject* GetImageMaskStream() = 0;
    // Holds one reference on the stream (filled with 0 when it is a byte stream); 0 for null.
    virtual int SetImageMaskStream(void* stream) = 0;
    virtual void Flush(const tq_tagRECT* rect) = 0;
    virtual int ResizeFrameBuffer(int width, int height) = 0;
    virtual void InitOnScreenFB() = 0;
    virtual int ResizeOffScreenFB(int width, int height) = 0;
    virtual int ResizeIntOffScreenFB(int width, int height) = 0;
    virtual void ReleaseFrameBuffer() = 0;
    virtual void AddReferance() = 0;
    virtual void ReleaseReferance() = 0;
    virtual uint32_t GetFBType() = 0;
};
