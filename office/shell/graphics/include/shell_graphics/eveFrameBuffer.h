// The RGB565 frame buffers: the on-screen one over the LCD buffer, internal off-screen
// buffers owning their pixels, and extension buffers over a platform buffer or the caller's
// pixels. Off-screen buffers are reference counted by the contexts drawing into them.
#pragma once

#include "common/component_heap.h"
#include "common/pl_fb.h"
#include "shell_graphics/eveIFrameBuffer.h"

enum : uint32_t { kEveFbOnScreen = 0, kEveFbInternal = 1, kEveFbExtension = 2 };

class eveFrameBuffer final : public eveIFrameBuffer, public common_IHeapOpInline {
public:
    // The on-screen buffer: empty until InitOnScreenFB.
    eveFrameBuffer();
    // An internal off-screen buffer of white pixels; empty when they cannot be had.
    eveFrameBuffer(int width, int height);
    // An extension buffer over `pixels` (or a new platform buffer when null).
    eveFrameBuffer(void* pixels, int width, int height);
    ~eveFrameBuffer() override;

    uint16_t GetWidth() override { return width_; }
    uint16_t GetHeight() override { return height_; }
    void* GetBuffer() override { return pixels_; }
    uint32_t* GetHandle() override { return &handle_; }
    uint8_t GetBitPerPixel() override { return bitsPerPixel_; }
    uint8_t GetBytePerPixel() override { return bytesPerPixel_; }
    uint16_t GetBytePerLine() override { return bytesPerLine_; }
    uint16_t GetColorMode() override { return colorMode_; }
    void OnPivot(int width, int height) override;
    void OnLockFlush(uint8_t locked) override { flushLocked_ = locked; }
    palCImageStream* GetImageStream() override { return imageStream_; }
    palCImageStream* GetFillImageBuffer() override { return imageStream_; }
    efIImageStreamObject* GetImageMaskStream() override;
    int SetImageMaskStream(void* stream) override;
    void Flush(const tq_tagRECT* rect) override;
    int ResizeFrameBuffer(int width, int height) override;
    void InitOnScreenFB() override;
    int ResizeOffScreenFB(int width, int height) override;
    int ResizeIntOffScreenFB(int width, int height) override;
    void ReleaseFrameBuffer() override;
    void AddReferance() override;
    void ReleaseReferance() override;
    uint32_t GetFBType() override { return type_; }

    void SetExtentionFB(void* pixels, int width, int height);
    // An extension drawing into `handle`'s pixels holds the platform buffer until it goes
    // (ReSet gives the hold back), so that they outlive their maker's destroying it.
    void HoldPlatformBuffer(PL_FB handle);
    // Frees what the buffer holds and empties it.
    void ReSet();
    void SetColorMode() { colorMode_ = 565; }
    void SetBytePerPixel(uint8_t bits);
    // A handle refreshes the on-screen geometry from it; null without one empties the buffer.
    int SetFrameBuffer(void* handle);
    uint16_t ReferenceCount() const { return references_; }

private:
    void Init();
    // The handle as the porting API's frame-buffer type (0 for none).
    PL_FB Platform() const { return platform_; }
    void SetGeometry(int width, int height);
    // A stream view over the pixels; false when it cannot be made.
    bool MakeImageStream();

    void* pixels_ = nullptr;
    uint16_t width_ = 0;
    uint16_t height_ = 0;
    int32_t capacity_ = 0;
    uint8_t bitsPerPixel_ = 0;
    uint8_t bytesPerPixel_ = 0;
    uint16_t bytesPerLine_ = 0;
    uint16_t colorMode_ = 0;
    uint16_t references_ = 0;
    uint8_t releasePending_ = 0;
    uint32_t type_ = kEveFbOnScreen;
    // The handle word is nonzero while a platform buffer is held; the pointer is kept beside
    // it because a host pointer does not fit the phone's 32-bit word.
    uint32_t handle_ = 0;
    PL_FB platform_ = nullptr;
    palCImageStream* imageStream_ = nullptr;
    efIImageStreamObject* maskStream_ = nullptr;
    uint8_t flushLocked_ = 0;
    uint8_t internal_ = 0;
};
