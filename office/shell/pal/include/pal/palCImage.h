// The layer's image over a porting-API image handle. Only the device-independent side is
// here: an image made empty at a size, filled, measured and copied onto a drawing context's
// target, which is what memory frame buffers paint into.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/tqRect.h"
#include "shell_graphics/pl_dc.h"

class palCImage : public common_IUnknown {
public:
    static constexpr ECLSID kClassId = 4111;
    static constexpr ECLSID kInterfaceId = 4098;
    // The kind that makes an empty image of a rectangle's size.
    static constexpr int kEmptyKind = 30;

    palCImage() = default;
    ~palCImage() override;
    palCImage(const palCImage&) = delete;
    palCImage& operator=(const palCImage&) = delete;

    tqResult AddRef() override;
    tqResult Release() override;
    tqResult QueryInterface(ECLSID id, void** out) override;

    // With kEmptyKind, no data and a rectangle: an empty image of the rectangle's size
    // (the pixels kept when the size stays); other kinds decode `data`.
    tqResult SetDIBits(int kind, const uint8_t* data, int size, const tq_tagRECT* rect);
    tqResult GetSize(tq_tagSIZE* out) const;
    tqResult FillDIBits(int width, int height, uint32_t color);
    // Copies `size` of the image from (sourceX, sourceY) to `at` on the context's target.
    tqResult BitBlt(PL_DC dc, const tq_tagPOINT& at, const tq_tagSIZE& size, int sourceX, int sourceY);
    // Moves the pixels from `from` to `to` (one direction at a time, as the porting layer does).
    tqResult ShiftImage(const tq_tagPOINT& from, const tq_tagPOINT& to);
    void* GetHandle() const { return handle_; }

private:
    int32_t refs_ = 0;
    void* handle_ = nullptr;
};
