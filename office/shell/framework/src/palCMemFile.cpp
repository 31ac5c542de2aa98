#include <algorithm>
#include <cstring>

#include "common/component_heap.h"
#include "common/tq_string.h"
#include "framework/palCFile.h"

void* palCMemFile::operator new(size_t size) noexcept
{
    return size > 0x7FFFFFFF ? nullptr : common_IHeapInl_Alloc(static_cast<int>(size));
}

void palCMemFile::operator delete(void* block) noexcept { common_IHeapInl_Free(block); }

palCMemFile* palCMemFile::Create(const char* path)
{
    palCFileManager* manager = palCFileManager::Instance();
    if (manager == nullptr) {
        return nullptr;
    }
    auto* file = new palCMemFile;
    if (file == nullptr) {
        return nullptr;
    }
    file->path_ = StringDump(path);
    if (file->path_ == nullptr) {
        delete file;
        return nullptr;
    }
    manager->AddMemFile(file);
    return file;
}

palCMemFile::~palCMemFile()
{
    if (palCFileManager* manager = palCFileManager::Instance()) {
        manager->RemoveMemFile(this);
    }
    common_IHeapInl_Free(data_);
    common_IHeapInl_Free(path_);
}

void palCMemFile::Close()
{
    if (--refs_ <= 0) {
        delete this;
    }
}

tqResult palCMemFile::Read(void* buffer, uint32_t count, uint32_t* read)
{
    if (buffer == nullptr || read == nullptr || data_ == nullptr) {
        return palfile::kFailed;
    }
    const uint32_t taken = position_ >= size_ ? 0 : std::min(count, size_ - position_);
    if (taken > 0) {
        std::memcpy(buffer, data_ + position_, taken);
    }
    position_ += taken;
    *read = taken;
    return palfile::kOk;
}

tqResult palCMemFile::Write(const void* data, uint32_t count, uint32_t* written)
{
    if (data == nullptr || written == nullptr) {
        return palfile::kFailed;
    }
    const uint64_t end = uint64_t{position_} + count;
    if (end > 0x7FFFFFFF) {
        return palfile::kFailed;
    }
    if (end > capacity_ || data_ == nullptr) {
        // A block of its own size at each growth made a file written in small pieces quadratic.
        const uint64_t capacity = std::min<uint64_t>(std::max<uint64_t>(end, capacity_ + capacity_ / 2), 0x7FFFFFFF);
        auto* grown = static_cast<uint8_t*>(common_IHeapInl_Alloc(static_cast<int>(capacity)));
        if (grown == nullptr && capacity > 0) {
            return palfile::kFailed;
        }
        if (position_ > 0 && data_ != nullptr) {
            std::memcpy(grown, data_, position_);
        }
        common_IHeapInl_Free(data_);
        data_ = grown;
        capacity_ = static_cast<uint32_t>(capacity);
    }
    // Anything after the old position is written over or dropped.
    size_ = std::max(size_, static_cast<uint32_t>(end));
    if (count > 0) {
        std::memcpy(data_ + position_, data, count);
    }
    position_ = static_cast<uint32_t>(end);
    *written = count;
    return palfile::kOk;
}

tqResult palCMemFile::Seek(EPAL_FileSeekType origin, int32_t offset)
{
    int64_t at = position_;
    if (origin == kSeekStart) {
        at = offset;
    } else if (origin == kSeekCurrent) {
        at += offset;
    } else if (origin == kSeekEnd) {
        at = int64_t{size_} - offset;
    }
    position_ = static_cast<uint32_t>(std::clamp<int64_t>(at, 0, size_));
    return palfile::kOk;
}

tqResult palCMemFile::Tell(uint32_t* position) const
{
    if (position == nullptr) {
        return palfile::kFailed;
    }
    *position = position_;
    return palfile::kOk;
}
