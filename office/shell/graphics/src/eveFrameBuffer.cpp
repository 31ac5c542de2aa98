#include "shell_graphics/eveFrameBuffer.h"

#include <cstring>

#include "common/component_heap.h"
#include "shell_graphics/palCImageStream.h"
#include "xba/xbaFrameBuffer.h"

namespace {
constexpr uint8_t BytesForBits(uint8_t bits)
{
    switch (bits) {
        case 8: return 1;
        case 16: return 2;
        case 24: return 3;
        case 32: return 4;
        default: return 0;
    }
}
}  // namespace

eveFrameBuffer::eveFrameBuffer() = default;

eveFrameBuffer::eveFrameBuffer(int width, int height) : internal_(1)
{
    const long bytes = static_cast<long>(width) * height * 2;
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || bytes > 0x7FFFFFFF) {
        return;
    }
    pixels_ = common_IHeapInl_Alloc(static_cast<int>(bytes));
    if (pixels_ == nullptr) {
        return;
    }
    std::memset(pixels_, 0xFF, static_cast<size_t>(bytes));
    SetGeometry(width, height);
    releasePending_ = 1;
    type_ = kEveFbInternal;
    if (!MakeImageStream()) {
        ReSet();
    }
}

bool eveFrameBuffer::MakeImageStream()
{
    if (imageStream_ != nullptr) {
        imageStream_->Release();
    }
    imageStream_ = new palCImageStream;
    if (imageStream_ != nullptr && imageStream_->ICreate(width_, height_, 16, pixels_, 0) != 0x40000000u) {
        imageStream_->Release();
        imageStream_ = nullptr;
    }
    return imageStream_ != nullptr;
}

efIImageStreamObject* eveFrameBuffer::GetImageMaskStream()
{
    if (maskStream_ != nullptr) {
        maskStream_->ISetStartPos(0, 0, 1, nullptr);
    }
    return maskStream_;
}

int eveFrameBuffer::SetImageMaskStream(void* stream)
{
    if (stream == nullptr) {
        return 0;
    }
    if (maskStream_ != nullptr) {
        maskStream_->Release();
    }
    maskStream_ = static_cast<efIImageStreamObject*>(stream);
    void* bytes = nullptr;
    if (maskStream_->QueryInterface(kClassStream, &bytes) == kStreamOk && bytes != nullptr) {
        static_cast<efIStreamObject*>(bytes)->IFill(0);
        static_cast<efIStreamObject*>(bytes)->Release();
    }
    maskStream_->AddRef();
    return 1;
}

eveFrameBuffer::eveFrameBuffer(void* pixels, int width, int height) { SetExtentionFB(pixels, width, height); }

eveFrameBuffer::~eveFrameBuffer() { ReSet(); }

void eveFrameBuffer::SetGeometry(int width, int height)
{
    width_ = static_cast<uint16_t>(width);
    height_ = static_cast<uint16_t>(height);
    capacity_ = width * height;
    bitsPerPixel_ = 16;
    bytesPerPixel_ = 2;
    bytesPerLine_ = static_cast<uint16_t>(width * 2);
    colorMode_ = 565;
}

void eveFrameBuffer::SetBytePerPixel(uint8_t bits)
{
    bitsPerPixel_ = bits;
    bytesPerPixel_ = BytesForBits(bits);
}

void eveFrameBuffer::SetExtentionFB(void* pixels, int width, int height)
{
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) {
        return;
    }
    SetGeometry(width, height);
    handle_ = 0;
    if (pixels != nullptr) {
        pixels_ = pixels;
    } else {
        platform_ = pl_IFB_CreateBufferHandle(width, height, 0);
        if (platform_ == nullptr) {
            ReSet();
            return;
        }
        handle_ = 1;
        pixels_ = pl_IFB_GetBufferPointer(platform_);
    }
    std::memset(pixels_, 0xFF, static_cast<size_t>(width) * 2 * height);
    if (platform_ != nullptr && !MakeImageStream()) {
        ReSet();
        return;
    }
    releasePending_ = 0;
    type_ = kEveFbExtension;
}

void eveFrameBuffer::HoldPlatformBuffer(PL_FB handle)
{
    if (type_ != kEveFbExtension || platform_ != nullptr || handle == nullptr ||
        pixels_ != pl_IFB_GetBufferPointer(handle)) {
        return;
    }
    handle->Hold();
    platform_ = handle;
    handle_ = 1;
}

void eveFrameBuffer::InitOnScreenFB()
{
    if (type_ != kEveFbOnScreen) {
        return;
    }
    if (platform_ == nullptr) {
        platform_ = pl_IFB_GetBufferHandle(nullptr);
        handle_ = platform_ != nullptr ? 1 : 0;
    }
    if (platform_ == nullptr) {
        ReSet();
        return;
    }
    colorMode_ = 565;
    SetBytePerPixel(static_cast<uint8_t>(pl_IFB_GetBitPerPixel()));
    width_ = pl_IFB_GetWidth(platform_);
    height_ = pl_IFB_GetHeight(platform_);
    pixels_ = pl_IFB_GetBufferPointer(platform_);
    bytesPerLine_ = static_cast<uint16_t>(bytesPerPixel_ * width_);
}

int eveFrameBuffer::SetFrameBuffer(void* handle)
{
    if (handle != nullptr) {
        platform_ = static_cast<PL_FB>(handle);
        handle_ = 1;
        InitOnScreenFB();
        return 1;
    }
    if (platform_ == nullptr) {
        ReSet();
        return 0;
    }
    width_ = pl_IFB_GetWidth(platform_);
    height_ = pl_IFB_GetHeight(platform_);
    bytesPerLine_ = static_cast<uint16_t>(bytesPerPixel_ * width_);
    return 1;
}

int eveFrameBuffer::ResizeFrameBuffer(int, int)
{
    if (type_ != kEveFbOnScreen) {
        return static_cast<int>(handle_);
    }
    if (platform_ == nullptr) {
        return 0;
    }
    pl_IFB_DestroyBufferHandle(platform_);
    platform_ = nullptr;
    handle_ = 0;
    InitOnScreenFB();
    return static_cast<int>(handle_);
}

int eveFrameBuffer::ResizeOffScreenFB(int width, int height)
{
    if (internal_ != 0) {
        return ResizeIntOffScreenFB(width, height);
    }
    if (platform_ == nullptr || type_ == kEveFbOnScreen) {
        return 0;
    }
    platform_->Release();
    platform_ = nullptr;
    handle_ = 0;
    if (type_ == kEveFbExtension) {
        SetExtentionFB(nullptr, width, height);
        return 1;
    }
    return ResizeIntOffScreenFB(width, height);
}

int eveFrameBuffer::ResizeIntOffScreenFB(int width, int height)
{
    if (type_ != kEveFbInternal || pixels_ == nullptr || width <= 0 || height <= 0 || width > 0xFFFF ||
        height > 0xFFFF) {
        return 0;
    }
    const long pixels = static_cast<long>(width) * height;
    if (pixels * 2 > 0x7FFFFFFF) {
        return 0;
    }
    if (capacity_ < pixels) {
        common_IHeapInl_Free(pixels_);
        pixels_ = common_IHeapInl_Alloc(static_cast<int>(pixels * 2));
        if (pixels_ == nullptr) {
            ReSet();
            return 0;
        }
        capacity_ = static_cast<int32_t>(pixels);
    }
    const int32_t capacity = capacity_;
    SetGeometry(width, height);
    capacity_ = capacity;
    if (!MakeImageStream()) {
        ReSet();
        return 0;
    }
    return 1;
}

void eveFrameBuffer::Init()
{
    pixels_ = nullptr;
    width_ = height_ = 0;
    capacity_ = 0;
    bitsPerPixel_ = bytesPerPixel_ = 0;
    bytesPerLine_ = colorMode_ = 0;
    references_ = 0;
    releasePending_ = 0;
    type_ = kEveFbOnScreen;
    handle_ = 0;
    platform_ = nullptr;
    flushLocked_ = 0;
}

void eveFrameBuffer::ReSet()
{
    // Only the hold is given back: a held handle may be the LCD buffer, whose slot stays.
    if (platform_ != nullptr && type_ != kEveFbOnScreen) {
        platform_->Release();
    }
    if (type_ == kEveFbInternal) {
        common_IHeapInl_Free(pixels_);
    }
    if (imageStream_ != nullptr) {
        imageStream_->Release();
    }
    if (maskStream_ != nullptr) {
        maskStream_->Release();
    }
    imageStream_ = nullptr;
    maskStream_ = nullptr;
    Init();
}

void eveFrameBuffer::Flush(const tq_tagRECT* rect)
{
    if (type_ != kEveFbOnScreen || platform_ == nullptr || flushLocked_ != 0) {
        return;
    }
    if (rect == nullptr) {
        pl_IFB_FlushLCD(platform_, 0, 0, width_, height_);
        return;
    }
    pl_IFB_FlushLCD(platform_, rect->left, rect->top, rect->right - rect->left + 1, rect->bottom - rect->top + 1);
}

void eveFrameBuffer::OnPivot(int width, int height)
{
    if (type_ != kEveFbOnScreen || platform_ == nullptr) {
        return;
    }
    width_ = static_cast<uint16_t>(width);
    height_ = static_cast<uint16_t>(height);
    bytesPerLine_ = static_cast<uint16_t>(bytesPerPixel_ * width_);
    OnLockFlush(1);
}

void eveFrameBuffer::AddReferance()
{
    if (type_ != kEveFbOnScreen) {
        ++references_;
    }
}

void eveFrameBuffer::ReleaseReferance()
{
    if (type_ == kEveFbOnScreen) {
        return;
    }
    if (references_ > 0) {
        --references_;
    }
    if (references_ == 0 && (type_ == kEveFbExtension || releasePending_ != 0)) {
        delete this;
    }
}

void eveFrameBuffer::ReleaseFrameBuffer()
{
    if (type_ == kEveFbOnScreen) {
        return;
    }
    // A buffer a context still draws into is deleted by its last release instead.
    if (releasePending_ != 0 && references_ == 0) {
        delete this;
        return;
    }
    releasePending_ = 1;
}
