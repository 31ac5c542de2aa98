// An off-screen image a window tree is painted into: the window stands at the image's
// top-left meanwhile, its descendants where they lie in it, and the screen is left alone.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/tqRect.h"

class efIWindow;
class palCDC;
class palCImage;
class palCWindow;

class palCMemFrameBuffer : public common_IUnknown {
public:
    static constexpr ECLSID kClassId = 4108;
    static constexpr ECLSID kInterfaceId = 4103;

    palCMemFrameBuffer();
    ~palCMemFrameBuffer() override;
    palCMemFrameBuffer(const palCMemFrameBuffer&) = delete;
    palCMemFrameBuffer& operator=(const palCMemFrameBuffer&) = delete;

    tqResult AddRef() override;
    tqResult Release() override;
    tqResult QueryInterface(ECLSID id, void** out) override;

    // An empty image of `size` (not both sides 0).
    tqResult Create(const tq_tagSIZE* size);
    tqResult SetZoomScale(int32_t percent);
    // Paints `window`'s tree into the image (its part `rect`, in the window's canvas, when
    // given: from the image's corner), then has the window repaint on the screen.
    tqResult Construct(efIWindow* window) { return ConstructArea(window, nullptr); }
    tqResult ConstructArea(efIWindow* window, const tq_tagRECT* rect);
    // The image, with a reference for the caller.
    tqResult GetImageHandle(palCImage** out);
    tqResult FillMemFB(const tq_tagSIZE* size, uint32_t color);
    tqResult IGetSize(tq_tagSIZE* out) const;

    // The context that draws into the image (null before `Create`), with a reference.
    palCDC* GetMemDC() const;
    tqResult PaintWindow2Image(palCWindow* window, const tq_tagRECT* rect);
    tqResult CreateMemBuffer(int width, int height);
    palCImage* Image() const { return image_; }
    // The top-left of the window area being painted into the image, in the window's canvas.
    tq_tagPOINT Origin() const { return origin_; }

private:
    void InitFrameBuffer();

    int32_t refs_ = 0;
    palCDC* dc_ = nullptr;  // referenced
    tq_tagSIZE* size_ = nullptr;
    int32_t zoom_ = 100;
    palCImage* image_ = nullptr;  // referenced
    tq_tagPOINT origin_ = {0, 0};
};
