#include "shell_graphics/veCBitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "shell_graphics/eveFrameBuffer.h"

veCBitmap::~veCBitmap()
{
    if (ownStream_ != 0) {
        ReleaseStream(pixels);
    }
    ReleaseStream(alphaMask);
    ReleaseStream(paletteStream_);
    common_IHeapInl_Free(paletteStore_);
    if (frameBuffer_ != nullptr) {
        // Marked first, so that dropping the last reference deletes it.
        frameBuffer_->ReleaseFrameBuffer();
        frameBuffer_->ReleaseReferance();
    }
}

void veCBitmap::ReleaseStream(palCImageStream*& stream)
{
    if (stream != nullptr) {
        stream->Release();
        stream = nullptr;
    }
}

uint32_t veCBitmap::GetBufferSize()
{
    unsigned int size = 0;
    if (pixels != nullptr) {
        pixels->Stream().IGetSize(&size);
    }
    return size;
}

void veCBitmap::SetDepth(int bits)
{
    bitsPerPixel = static_cast<uint8_t>(bits);
    bytesPerPixel_ = static_cast<uint8_t>(bits / 8);
}

PAL_IMAGESTREAM_INFO veCBitmap::Info() const
{
    PAL_IMAGESTREAM_INFO info{};
    if (pixels != nullptr) {
        pixels->IGetInfo(&info);
    }
    return info;
}

void veCBitmap::TakeGeometry()
{
    const PAL_IMAGESTREAM_INFO info = Info();
    width = static_cast<int32_t>(info.width);
    height = static_cast<int32_t>(info.height);
    tables = veCStretchTables{};
    oneColorState_ = 0;
}

tqResult veCBitmap::MakePixelStream(int w, int h, void* buffer, unsigned char whole)
{
    auto* stream = new palCImageStream;
    if (stream == nullptr) {
        return kBitmapNoStream;
    }
    const tqResult made = targetWidth_ > 0 && targetHeight_ > 0
                              ? stream->ICreate(tq_tagSIZE{w, h}, tq_tagSIZE{targetWidth_, targetHeight_}, bitsPerPixel,
                                                buffer, whole, 0, 0)
                              : stream->ICreate(w, h, bitsPerPixel, buffer, whole);
    if (made != kBitmapOk || stream->Stream().IsEmpty()) {
        stream->Release();
        return kBitmapNoBuffer;
    }
    if (buffer == nullptr) {
        // Fills that OR into a last partial byte, and rows a decode leaves out, read what a
        // new store holds: never the heap's leftovers.
        stream->Stream().IFill(0);
    }
    if (ownStream_ != 0) {
        ReleaseStream(pixels);
    }
    pixels = stream;
    ownStream_ = 1;
    TakeGeometry();
    return kBitmapOk;
}

tqResult veCBitmap::ICreateBitmap(int w, int h, int bits, int count, unsigned char whole)
{
    SetDepth(bits);
    created_ = 1;
    SetPalette(nullptr, count);
    return MakePixelStream(w, h, nullptr, whole);
}

int veCBitmap::ILinkBitmap(int w, int h, int bits, void* buffer)
{
    SetDepth(bits);
    created_ = 1;
    SetPalette(nullptr, 0);
    return buffer != nullptr && MakePixelStream(w, h, buffer, 0) == kBitmapOk ? 1 : 0;
}

int veCBitmap::ICreateCopiedBitmap(int w, int h, int bits, const void* source)
{
    SetDepth(bits);
    created_ = 1;
    SetPalette(nullptr, 0);
    if (source == nullptr || MakePixelStream(w, h, nullptr, 1) != kBitmapOk) {
        return 0;
    }
    const uint32_t stride = palCImageStream::StrideFor(static_cast<uint32_t>(w), bitsPerPixel);
    const auto* from = static_cast<const uint8_t*>(source);
    for (int row = 0; row < h; ++row) {
        uint8_t* line = pixels->GetLine(row);
        if (line == nullptr) {
            return 0;
        }
        std::memcpy(line, from + static_cast<size_t>(row) * stride, stride);
    }
    return 1;
}

int veCBitmap::CreateOffSFrameBufffer(int w, int h)
{
    auto* fb = new (std::nothrow) eveFrameBuffer(w, h);
    if (fb == nullptr || fb->GetBuffer() == nullptr || fb->GetImageStream() == nullptr) {
        delete fb;
        return 0;
    }
    if (ownStream_ != 0) {
        ReleaseStream(pixels);
    }
    ownStream_ = 0;
    frameBuffer_ = fb;
    fb->AddReferance();
    pixels = fb->GetImageStream();
    SetDepth(fb->GetBitPerPixel());
    created_ = 1;
    TakeGeometry();
    return 1;
}

int veCBitmap::ResizeImage(int w, int h)
{
    if (frameBuffer_ == nullptr || frameBuffer_->ResizeOffScreenFB(w, h) == 0 ||
        frameBuffer_->GetImageStream() == nullptr) {
        return 0;
    }
    pixels = frameBuffer_->GetImageStream();
    SetDepth(frameBuffer_->GetBitPerPixel());
    ReleaseStream(alphaMask);
    alphaType = kVeAlphaNone;
    TakeGeometry();
    return 1;
}

int veCBitmap::GetOffScreenBufferHandle(uint32_t* out) const
{
    if (out == nullptr || frameBuffer_ == nullptr || *frameBuffer_->GetHandle() == 0) {
        return 0;
    }
    *out = *frameBuffer_->GetHandle();
    return 1;
}

void veCBitmap::SetPalette(const uint16_t* entries, int count)
{
    if (count > 0) {
        paletteCount = count;
    } else {
        switch (bitsPerPixel) {
            case 1: paletteCount = 2; break;
            case 4: paletteCount = 16; break;
            case 8: paletteCount = 256; break;
            default: paletteCount = 0; break;
        }
    }
    common_IHeapInl_Free(paletteStore_);
    paletteStore_ = nullptr;
    palette = nullptr;
    ReleaseStream(paletteStream_);
    if (paletteCount <= 0) {
        return;
    }
    paletteStore_ = static_cast<uint16_t*>(common_IHeapInl_Alloc(paletteCount * static_cast<int>(sizeof(uint16_t))));
    if (paletteStore_ == nullptr) {
        paletteCount = 0;
        return;
    }
    std::memset(paletteStore_, 0, paletteCount * sizeof(uint16_t));
    if (entries != nullptr) {
        std::memcpy(paletteStore_, entries, std::min(count, paletteCount) * sizeof(uint16_t));
    }
    palette = paletteStore_;
}

palCImageStream* veCBitmap::CreateMaskAlpha()
{
    if (alphaMask != nullptr) {
        return alphaMask;
    }
    if (pixels == nullptr) {
        return nullptr;
    }
    auto* mask = new palCImageStream;
    if (mask == nullptr) {
        return nullptr;
    }
    const PAL_IMAGESTREAM_INFO info = Info();
    const tq_tagSIZE source{static_cast<int32_t>(info.sourceWidth), static_cast<int32_t>(info.sourceHeight)};
    const tq_tagSIZE image{static_cast<int32_t>(info.width), static_cast<int32_t>(info.height)};
    if (mask->ICreate(source, image, 8, nullptr, 0, 0, 0) != kBitmapOk || mask->Stream().IsEmpty()) {
        mask->Release();
        return nullptr;
    }
    mask->SetStartPos(0, 0, 1);
    mask->Stream().IFill(static_cast<char>(0xFF));
    alphaMask = mask;
    alphaType = kVeAlphaMask;
    oneColorState_ = 0;
    return mask;
}

bool veCBitmap::SetAlphaMask(const uint8_t* data, uint32_t length)
{
    if (CreateMaskAlpha() == nullptr) {
        return false;
    }
    unsigned int size = 0;
    alphaMask->Stream().IGetSize(&size);
    if (data == nullptr || length != size) {
        ReleaseStream(alphaMask);
        alphaType = kVeAlphaNone;
        return false;
    }
    alphaMask->Stream().ISetLock(0);
    alphaMask->Stream().ISetPos(1, 0);
    alphaMask->Stream().IWrite(data, length, nullptr);
    return true;
}

palCImageStream* veCBitmap::GetPaletteStream()
{
    if (paletteStream_ != nullptr || palette == nullptr || paletteCount <= 0) {
        return paletteStream_;
    }
    auto* stream = new palCImageStream;
    if (stream == nullptr) {
        return nullptr;
    }
    if (stream->ICreate(paletteCount, 1, 16, nullptr, 1) != kBitmapOk || stream->Stream().IsEmpty()) {
        stream->Release();
        return nullptr;
    }
    std::memcpy(stream->GetLine(0), palette, paletteCount * sizeof(uint16_t));
    paletteStream_ = stream;
    return stream;
}

void veCBitmap::SetStartPos(int x, int y)
{
    if (pixels != nullptr) {
        pixels->SetStartPos(x, y, bytesPerPixel_);
    }
}

void veCBitmap::ShiftImage(int x, int y, int dx, int dy)
{
    if (pixels != nullptr && x >= 0 && y >= 0 && dx >= 0 && dy >= 0) {
        pixels->ShiftImage(x, y, dx, dy);
    }
}

int veCBitmap::GetWidth() const { return static_cast<int>(Info().width); }
int veCBitmap::GetHeight() const { return static_cast<int>(Info().height); }
int veCBitmap::GetBytePerLine() const { return static_cast<int>(Info().stride); }
int veCBitmap::GetStartX() const { return static_cast<int>(Info().startX); }
int veCBitmap::GetStartY() const { return static_cast<int>(Info().startLine); }

int veCBitmap::IsOneColor()
{
    if (pixels == nullptr) {
        return 0;
    }
    unsigned char refreshed = 0;
    pixels->IGetRefreshState(&refreshed);
    if (refreshed != 0) {
        oneColorState_ = 0;
        pixels->ISetRefreshState(0);
    }
    if (oneColorState_ != 0) {
        return oneColorState_ == 1 ? 1 : 0;
    }
    unsigned int value = 0;
    unsigned char uniform = 0;
    pixels->IsOneColor(value, &uniform);
    const int one = uniform != 0 && SetOneColor(value) != 0 ? 1 : 0;
    oneColorState_ = one != 0 ? 1 : 2;
    return one;
}

namespace {

// 31 and 63 stand for full intensity.
uint32_t Widen565(uint16_t v)
{
    const uint32_t r5 = v >> 11, g6 = (v >> 5) & 0x3F, b5 = v & 0x1F;
    const uint32_t r = r5 == 31 ? 255 : r5 * 8, g = g6 == 63 ? 255 : g6 * 4, b = b5 == 31 ? 255 : b5 * 8;
    return b << 16 | g << 8 | r;
}

}  // namespace

int veCBitmap::SetOneColor(uint32_t value)
{
    uint32_t color = 0;
    uint32_t alpha = 255;
    const bool transparent = (transparency >> 31) != 0 && value == (transparency & 0x7FFFFFFF);
    switch (bitsPerPixel) {
        case 1:
        case 4:
        case 8:
        case 16: {
            uint32_t v = value;
            if (bitsPerPixel != 16) {
                if (palette == nullptr || static_cast<int64_t>(value) >= paletteCount) {
                    return 0;
                }
                v = palette[value];
            }
            if (transparent) {
                oneColor_ = 0x00FFFFFFu;
                return 1;
            }
            color = Widen565(static_cast<uint16_t>(v));
            break;
        }
        case 24:
        case 32:
            color = (value & 0xFF) << 16 | (value & 0xFF00) | ((value >> 16) & 0xFF);
            alpha = value >> 24;
            break;
        default: return 0;
    }
    if (alphaMask != nullptr) {
        unsigned int maskValue = 0;
        unsigned char uniform = 0;
        alphaMask->IsOneColor(maskValue, &uniform);
        if (uniform == 0) {
            return 0;
        }
        alpha = maskValue & 0xFF;
    }
    oneColor_ = alpha << 24 | color;
    return 1;
}
