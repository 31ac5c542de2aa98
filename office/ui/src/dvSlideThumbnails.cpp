#include "ui/dvSlideThumbnails.h"

#include <cstring>
#include <new>

#include "pal/palCImage.h"
#include "ui/dvFileUtils.h"
#include "ui/dvWidget.h"
#include "ui/mfDC.h"

efIImage* dvSlideThumbnails::Copy(const void* pixels, int32_t width, int32_t height)
{
    if (pixels == nullptr || width < 1 || height < 1) {
        return nullptr;
    }
    // The engine's 16-bit rows are unpadded, as the platform's bitmap reads them.
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 2;
    std::vector<uint8_t> copy;
    try {
        copy.assign(static_cast<const uint8_t*>(pixels), static_cast<const uint8_t*>(pixels) + size);
        buffers_.reserve(buffers_.size() + 1);
        bitmaps_.reserve(bitmaps_.size() + 1);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    efIImage* bitmap = dvFileUtils::createDIBitmap(width, height, 16, copy.data());
    if (bitmap == nullptr) {
        return nullptr;
    }
    // The bitmap links the buffer's pixels: the buffer moves into the list without moving them.
    buffers_.push_back(std::move(copy));
    bitmaps_.push_back(bitmap);
    return bitmap;
}

void dvSlideThumbnails::Clear()
{
    for (efIImage* bitmap : bitmaps_) {
        bitmap->Release();
    }
    bitmaps_.clear();
    buffers_.clear();
}

void dvSlideThumbnails::Paint(mfDC* dc, const dvWidget& widget, efIImage* bitmap)
{
    if (dc == nullptr || bitmap == nullptr) {
        return;
    }
    tq_tagSIZE size{};
    auto* image = static_cast<palCImage*>(bitmap);
    image->GetSize(&size);
    dvRect box;
    widget.GetRect(box);
    dc->DrawImage(image, {box.left, box.top}, size);
}
