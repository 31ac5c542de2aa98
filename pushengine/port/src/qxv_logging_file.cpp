#include <algorithm>
#include <cstring>

#include "yx/base/allocator.h"
#include "yx/port/qxv_logging.h"

YxQXVLoggingFile::YxQXVLoggingFile(const YxString& path, uint32_t bufferSize) : YxQXVFile(path)
{
    setBufferSize(bufferSize);
}

YxQXVLoggingFile::~YxQXVLoggingFile()
{
    writePending();
    yx_free(buffer_);
}

bool YxQXVLoggingFile::writePending()
{
    if (used_ == 0)
        return true;
    if (YxQXVFile::write(buffer_, static_cast<int32_t>(used_)) < 0)
        return false;
    used_ = 0;
    return true;
}

int32_t YxQXVLoggingFile::setBufferSize(uint32_t bytes)
{
    writePending();
    yx_free(buffer_);
    buffer_ = nullptr;
    capacity_ = used_ = 0;
    if (bytes) {
        buffer_ = yx::allocateArray<uint8_t>(bytes);  // none: the file writes unbuffered
        capacity_ = buffer_ ? bytes : 0;
    }
    return buffer_ != nullptr;
}

int32_t YxQXVLoggingFile::write(const void* data, int32_t length)
{
    if (length < 0)
        return -1;
    const auto n = static_cast<uint32_t>(length);
    if (used_ > 0 && used_ + n >= capacity_ && !writePending())
        return -1;
    if (!buffer_ || n >= capacity_)
        return YxQXVFile::write(data, length);
    std::memcpy(buffer_ + used_, data, n);
    used_ += n;
    return length;
}

YxResult YxQXVLoggingFile::flush()
{
    if (!writePending())
        return getLastErrorCode();
    return YxQXVFile::flush();
}

void YxQXVLoggingFile::close()
{
    if (isOpen())
        flush();
    YxQXVFile::close();
}
