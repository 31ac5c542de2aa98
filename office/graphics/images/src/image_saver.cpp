#include "images/image_saver.h"

#include <algorithm>
#include <cstring>

#include "rt/mem_pool.h"

namespace {

constexpr int32_t kMinimumCapacity = 4096;
constexpr int64_t kDoublingLimit = 65535;
constexpr int64_t kGrowthStep = 65536;
constexpr int64_t kLargestBuffer = 0x7FFFFFFF;

// The capacity that holds `needed` bytes: doubling while at most 64 KiB, then 64 KiB steps.
int64_t GrownCapacity(int64_t capacity, int64_t needed)
{
    while (capacity < needed) {
        capacity = capacity <= kDoublingLimit ? 2 * capacity : capacity + kGrowthStep;
    }
    return capacity;
}

}  // namespace

// File sink.

int CFileSaver::InitSaver(TqFILE* file, int32_t offset)
{
    if (file == nullptr) {
        return 0;
    }
    file_ = file;
    if (offset != 0) {
        if (TqFileSeek(file_, offset, 0) != 0) {
            return 0;
        }
        startOffset = offset;
    } else {
        startOffset = TqFileTell(file_);
    }
    position = 0;
    size = 0;
    return 1;
}

int CFileSaver::seek(int offset, int origin)
{
    if (file_ == nullptr) {
        return -1;
    }
    int64_t target = origin == 0 ? static_cast<int64_t>(offset) + startOffset : offset;
    if (target < INT32_MIN || target > INT32_MAX || TqFileSeek(file_, static_cast<int>(target), origin) != 0) {
        return -1;
    }
    return getPos();
}

int CFileSaver::Write(const void* data, int count)
{
    if (file_ == nullptr || count <= 0) {
        return 0;
    }
    int written = TqFileWrite(file_, data, count);
    return std::max(written, 0);
}

int CFileSaver::getPos() { return file_ == nullptr ? 0 : TqFileTell(file_) - startOffset; }

// Memory sink.

CMemorySaver::~CMemorySaver() { TqFree(buffer_); }

int CMemorySaver::InitSaver(int32_t capacity, int32_t offset)
{
    if (buffer_ != nullptr || offset < 0) {
        return 0;
    }
    capacity = std::max(capacity, kMinimumCapacity);
    buffer_ = static_cast<uint8_t*>(TqMalloc(capacity));
    if (buffer_ == nullptr) {
        return 0;
    }
    capacity_ = capacity;
    startOffset = offset;
    position = offset;
    size = 0;
    return 1;
}

int CMemorySaver::seek(int offset, int origin)
{
    int64_t base = origin == 0 ? 0 : origin == 1 ? position : capacity_;
    if (origin < 0 || origin > 2) {
        return position;
    }
    position = static_cast<int32_t>(std::clamp<int64_t>(base + offset, 0, capacity_));
    return position;
}

int CMemorySaver::Write(const void* data, int count)
{
    if (buffer_ == nullptr || count <= 0) {
        return 0;
    }
    int64_t needed = static_cast<int64_t>(position) + count;
    if (needed > kLargestBuffer) {
        return 0;
    }
    if (needed > capacity_) {
        int64_t grown = std::min(GrownCapacity(capacity_, needed), kLargestBuffer);
        auto* bigger = static_cast<uint8_t*>(TqRealloc(buffer_, static_cast<int>(grown)));
        if (bigger == nullptr) {
            return 0;
        }
        buffer_ = bigger;
        capacity_ = static_cast<int32_t>(grown);
    }
    std::memcpy(buffer_ + position, data, static_cast<size_t>(count));
    position += count;
    size = std::max(size, position - startOffset);
    return count;
}

uint8_t* CMemorySaver::GetCompactMemory(int32_t* length)
{
    uint8_t* handed = buffer_;
    if (length != nullptr) {
        *length = handed == nullptr ? 0 : startOffset + size;
    }
    buffer_ = nullptr;
    capacity_ = 0;
    return handed;
}
