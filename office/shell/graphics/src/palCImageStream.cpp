#include "shell_graphics/palCImageStream.h"

#include <cstring>
#include <new>

#include "common/component_heap.h"

palCImageStream::palCImageStream() { stream_.AddRef(); }

palCImageStream::~palCImageStream()
{
    FreeTables();
    stream_.ISetLock(0);
    stream_.IDestroy();
}

tqResult palCImageStream::Release()
{
    if (stream_.References() <= 1) {
        delete this;
        return 0;
    }
    return stream_.Release();
}

tqResult palCImageStream::QueryInterface(ECLSID id, void** out)
{
    if (out == nullptr) {
        return kStreamNullArgument;
    }
    if (id == kClassImageStream) {
        *out = static_cast<efIImageStreamObject*>(this);
        AddRef();
        return kStreamOk;
    }
    return stream_.QueryInterface(id, out);
}

uint32_t palCImageStream::StrideFor(uint32_t w, uint32_t bits)
{
    switch (bits) {
        case 1: return w == 0 ? 0 : ((w - 1) >> 3) + 1;
        case 4: return w == 0 ? 0 : ((w - 1) >> 1) + 1;
        case 8: return w;
        case 16: return 2 * w;
        case 24: return 3 * w;
        case 32: return 4 * w;
        default: return 0;
    }
}

tqResult palCImageStream::ICreate(int width, int height, int bitsPerPixel, void* buffer, unsigned char whole)
{
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0) {
        return kStreamNoMemory;
    }
    const uint64_t stride = StrideFor(static_cast<uint32_t>(width), static_cast<uint32_t>(bitsPerPixel));
    const uint64_t bytes = stride * static_cast<uint64_t>(height);
    // The stride is a 16-bit field and the store's size 32 bits: a product beyond either
    // would wrap into a store too small for the lines it is asked for.
    if (stride == 0 || stride > 0xFFFF || bytes > 0x7FFFFFFF) {
        return kStreamNoMemory;
    }
    bitsPerPixel_ = static_cast<uint16_t>(bitsPerPixel);
    width_ = static_cast<uint32_t>(width);
    height_ = static_cast<uint32_t>(height);
    stride_ = static_cast<uint16_t>(stride);
    if (sourceStride_ == 0) {
        sourceWidth_ = width_;
        sourceHeight_ = height_;
        sourceStride_ = stride_;
    }
    const auto size = static_cast<uint32_t>(bytes);
    return stream_.AllocBuffer(size, stride_, buffer, whole != 0) == size ? 0x40000000u : kStreamNoMemory;
}

tqResult palCImageStream::ICreate(tq_tagSIZE source, tq_tagSIZE destination, int bitsPerPixel, void* buffer,
                                  unsigned char whole, int sourceX, int sourceY)
{
    if (source.cx <= 0 || source.cy <= 0) {
        return kStreamNoMemory;
    }
    const uint32_t sourceStride = StrideFor(static_cast<uint32_t>(source.cx), static_cast<uint32_t>(bitsPerPixel));
    if (sourceStride == 0 || sourceStride > 0xFFFF) {
        return kStreamNoMemory;
    }
    sourceStride_ = static_cast<uint16_t>(sourceStride);
    sourceWidth_ = static_cast<uint32_t>(source.cx);
    sourceHeight_ = static_cast<uint32_t>(source.cy);
    sourceX_ = sourceX;
    sourceY_ = sourceY;
    return ICreate(destination.cx, destination.cy, bitsPerPixel, buffer, whole);
}

uint8_t* palCImageStream::GetLine(int index)
{
    if (stream_.IsEmpty() || index < 0) {
        return nullptr;
    }
    const uint64_t at = static_cast<uint64_t>(index) * stride_;
    if (at >= stream_.Size()) {
        stream_.ISetPos(2, 0);
        return nullptr;
    }
    stream_.ISetPos(1, static_cast<int>(at + startX_));
    void* pointer = nullptr;
    unsigned int length = 0;
    if (stream_.IGetBuffer(&pointer, &length) != kStreamOk) {
        return nullptr;
    }
    cursor_ = index;
    return static_cast<uint8_t*>(pointer);
}

uint8_t* palCImageStream::GetLineFirst() { return GetLine(startLine_); }

uint8_t* palCImageStream::GetLineNext() { return GetLine(cursor_ + 1); }

uint8_t* palCImageStream::SetStartPos(int x, int line, int bytesPerPixel)
{
    startX_ = static_cast<uint16_t>(x * bytesPerPixel);
    startLine_ = static_cast<uint16_t>(line);
    return GetLineFirst();
}

tqResult palCImageStream::ISetStartPos(int x, int line, int bytesPerPixel, unsigned char** first)
{
    uint8_t* p = SetStartPos(x, line, bytesPerPixel);
    if (first != nullptr) {
        *first = p;
    }
    return kStreamOk;
}

tqResult palCImageStream::IGetLineFirst(unsigned char** line)
{
    if (line != nullptr) {
        *line = GetLineFirst();
    }
    return kStreamOk;
}

tqResult palCImageStream::IGetLineNext(unsigned char** line)
{
    if (line != nullptr) {
        *line = GetLineNext();
    }
    return kStreamOk;
}

tqResult palCImageStream::IGetLine(int index, unsigned char** line)
{
    if (line != nullptr) {
        *line = GetLine(index);
    }
    return kStreamOk;
}

tqResult palCImageStream::IGetInfo(PAL_IMAGESTREAM_INFO* info)
{
    if (info == nullptr) {
        return kStreamFailed;
    }
    *info = {width_, height_, stride_, startX_, startLine_, sourceWidth_, sourceHeight_, bitsPerPixel_};
    return kStreamOk;
}

tqResult palCImageStream::IGetRefreshState(unsigned char* state)
{
    if (state != nullptr) {
        *state = refresh_;
    }
    return kStreamOk;
}

tqResult palCImageStream::IsOneColor(unsigned int& color, unsigned char* answer)
{
    bool one = false;
    const uint32_t bytes = width_ != 0 ? stride_ / width_ : 0;
    if (bytes == 1 || bytes == 2 || bytes == 4) {
        one = true;
        uint8_t* line = GetLineFirst();
        uint32_t reference = 0;
        if (line != nullptr) {
            std::memcpy(&reference, line, bytes);
        }
        for (; line != nullptr && one; line = GetLineNext()) {
            for (uint32_t x = 0; x < width_ - startX_ / bytes && one; ++x) {
                uint32_t value = 0;
                std::memcpy(&value, line + x * bytes, bytes);
                one = value == reference;
            }
        }
        GetLineFirst();
        if (one) {
            color = reference;
        }
    }
    if (answer != nullptr) {
        *answer = one ? 1 : 0;
    }
    return kStreamOk;
}

void palCImageStream::ShiftRows(int from, int to, int count, int step)
{
    for (int i = 0; i < count; ++i) {
        uint8_t* source = GetLine(from + i * step);
        uint8_t* target = GetLine(to + i * step);
        if (source == nullptr || target == nullptr) {
            return;
        }
        std::memmove(target, source, stride_);
    }
}

void palCImageStream::ShiftPixels(int k, bool left)
{
    const int h = static_cast<int>(height_), w = static_cast<int>(width_);
    const int bytes = w != 0 ? stride_ / w : 0;
    if (k <= 0 || k >= w || bytes == 0) {
        return;
    }
    for (int line = 0; line < h; ++line) {
        uint8_t* p = GetLine(line);
        if (p == nullptr) {
            return;
        }
        const auto moved = static_cast<size_t>((w - k) * bytes);
        left ? std::memmove(p, p + k * bytes, moved) : std::memmove(p + k * bytes, p, moved);
    }
}

void palCImageStream::ShiftLeft(int k) { ShiftPixels(k, true); }

void palCImageStream::ShiftRight(int k) { ShiftPixels(k, false); }

void palCImageStream::ShiftUp(int k)
{
    const int h = static_cast<int>(height_);
    if (k > 0 && k < h) {
        ShiftRows(k, 0, h - k, 1);
    }
}

void palCImageStream::ShiftDown(int k)
{
    const int h = static_cast<int>(height_);
    if (k > 0 && k < h) {
        ShiftRows(h - 1 - k, h - 1, h - k, -1);
    }
}

void palCImageStream::ShiftImage(int a, int b, int c, int d)
{
    if (c < a) {
        ShiftLeft(a);
    } else if (a < c) {
        ShiftRight(c);
    } else if (b < d) {
        ShiftDown(d);
    } else if (d < b) {
        ShiftUp(b);
    }
}

tqResult palCImageStream::IShiftImage(int a, int b, int c, int d)
{
    ShiftImage(a, b, c, d);
    return kStreamOk;
}

void palCImageStream::FreeTables()
{
    common_IHeapInl_Free(xTable_);
    common_IHeapInl_Free(yTable_);
    xTable_ = yTable_ = nullptr;
}

bool palCImageStream::MakeIndexTable()
{
    FreeTables();
    xTable_ = static_cast<uint16_t*>(common_IHeapInl_Alloc(static_cast<int>(width_ * sizeof(uint16_t))));
    yTable_ = static_cast<uint16_t*>(common_IHeapInl_Alloc(static_cast<int>(height_ * sizeof(uint16_t))));
    if (xTable_ == nullptr || yTable_ == nullptr || width_ == 0 || height_ == 0) {
        FreeTables();
        return false;
    }
    xScale_ = static_cast<int32_t>(sourceWidth_ * 128 / width_);
    yScale_ = static_cast<int32_t>(sourceHeight_ * 128 / height_);
    const auto phase = [](int32_t origin, int32_t scale) -> int32_t {
        if (scale <= 128 || scale == 0) {
            return 0;
        }
        const int64_t a = int64_t{origin} * 16384 / scale;
        const int64_t b = int64_t{origin} * 128 / scale;
        if (a == 128 * b) {
            return 0;
        }
        for (int32_t k = 0; 128 * k < scale; ++k) {
            if (a < 128 * static_cast<int64_t>((static_cast<uint64_t>(origin) * 128 + 128 * k) / scale)) {
                return k;
            }
        }
        return 0;
    };
    xPhase_ = phase(sourceX_, xScale_);
    yPhase_ = phase(sourceY_, yScale_);
    for (uint32_t i = 0; i < width_; ++i) {
        xTable_[i] = static_cast<uint16_t>(xPhase_ + int64_t{i} * xScale_ / 128);
    }
    for (uint32_t i = 0; i < height_; ++i) {
        yTable_[i] = static_cast<uint16_t>(yPhase_ + int64_t{i} * yScale_ / 128);
    }
    return true;
}

void palCImageStream::WriteLine(int sourceLine, int byteCount, const uint8_t* bytes, bool orMode)
{
    if (bytes == nullptr || byteCount <= 0) {
        return;
    }
    const auto put = [orMode](uint8_t& target, uint8_t value) { target = orMode ? target | value : value; };
    if (sourceWidth_ == width_ && sourceHeight_ == height_) {
        uint8_t* line = GetLine(sourceLine);
        if (line != nullptr) {
            for (int i = 0; i < byteCount && i < stride_; ++i) {
                put(line[i], bytes[i]);
            }
        }
        return;
    }
    if (xTable_ == nullptr && !MakeIndexTable()) {
        return;
    }
    for (uint32_t i = 0; i < height_; ++i) {
        if (yTable_[i] != sourceLine) {
            continue;
        }
        uint8_t* line = GetLine(static_cast<int>(i));
        if (line == nullptr) {
            return;
        }
        for (uint32_t j = 0; j < width_; ++j) {
            const uint32_t x = xTable_[j];
            if (bitsPerPixel_ >= 8) {
                const uint32_t n = bitsPerPixel_ / 8u;
                if (n * x >= static_cast<uint32_t>(byteCount)) {
                    break;
                }
                for (uint32_t k = 0; k < n; ++k) {
                    put(line[n * j + k], bytes[n * x + k]);
                }
            } else if (bitsPerPixel_ == 4) {
                if (x / 2 >= static_cast<uint32_t>(byteCount)) {
                    break;
                }
                const uint8_t nibble = (x & 1) != 0 ? bytes[x / 2] & 0x0F : bytes[x / 2] >> 4;
                uint8_t& target = line[j / 2];
                const uint8_t value = (j & 1) != 0 ? nibble : static_cast<uint8_t>(nibble << 4);
                const uint8_t keep = (j & 1) != 0 ? target & 0xF0 : target & 0x0F;
                target = orMode ? target | value : static_cast<uint8_t>(keep | value);
            }
        }
    }
}

tqResult palCImageStream::IWriteLine(int sourceLine, int byteCount, unsigned char* bytes, unsigned char orMode)
{
    WriteLine(sourceLine, byteCount, bytes, orMode != 0);
    return kStreamOk;
}

tqResult palCImageStream::IWriteEnd()
{
    FreeTables();
    return kStreamOk;
}
