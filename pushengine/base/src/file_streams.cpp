#include "yx/base/file_streams.h"

#include <algorithm>
#include <cstdint>

#include "yx/base/abstract_file.h"

namespace {

// Files hold 32-bit positions: larger requests go in pieces the file can take.
constexpr uint32_t kLargestFileCall = INT32_MAX;

}  // namespace

YxAbstractFileInputStream::~YxAbstractFileInputStream()
{
    if (ownsFile_ && file_)
        file_->release();
}

YxResult YxAbstractFileInputStream::read(unsigned char* buffer, uint32_t count, uint32_t* got)
{
    if (got)
        *got = 0;
    const int32_t n = file_->read(buffer, static_cast<int32_t>(std::min(count, kLargestFileCall)));
    if (n < 0)
        return yx::kUtilityError;
    if (got)
        *got = static_cast<uint32_t>(n);
    return n == 0 && count > 0 ? yx::kEndOfStream : yx::kOk;
}

// Stops at the end of the file: a seek past it would succeed and count bytes that are not
// there, so that skipAll could pass the end unnoticed.
YxResult YxAbstractFileInputStream::skip(uint32_t count, uint32_t* skipped)
{
    if (skipped)
        *skipped = 0;
    const int32_t before = file_->seek(0, YxAbstractFile::kFromCurrent);
    const int32_t end = file_->seek(0, YxAbstractFile::kFromEnd);
    if (before < 0 || end < 0)
        return yx::kUtilityError;
    const int64_t target =
        std::min<int64_t>(int64_t{before} + std::min(count, kLargestFileCall), std::max(end, before));
    const int32_t after = file_->seek(static_cast<int32_t>(target), YxAbstractFile::kFromStart);
    if (after < 0)
        return yx::kUtilityError;
    if (skipped)
        *skipped = static_cast<uint32_t>(after - before);
    return after == before && count > 0 ? yx::kEndOfStream : yx::kOk;
}

uint32_t YxAbstractFileInputStream::getAvailableBytes()
{
    const int32_t position = file_->seek(0, YxAbstractFile::kFromCurrent);
    const int32_t end = file_->seek(0, YxAbstractFile::kFromEnd);
    if (position < 0 || end < 0)
        return 0;
    file_->seek(position, YxAbstractFile::kFromStart);
    return end > position ? static_cast<uint32_t>(end - position) : 0;
}

bool YxAbstractFileInputStream::mark(int32_t)
{
    markPosition_ = file_->seek(0, YxAbstractFile::kFromCurrent);
    return markPosition_ >= 0;
}

bool YxAbstractFileInputStream::resetToMark()
{
    return markPosition_ >= 0 && file_->seek(markPosition_, YxAbstractFile::kFromStart) == markPosition_;
}

YxAbstractFileOutputStream::~YxAbstractFileOutputStream()
{
    if (ownsFile_ && file_)
        file_->release();
}

YxResult YxAbstractFileOutputStream::write(const unsigned char* bytes, uint32_t count)
{
    if (!file_)
        return yx::kFailed;
    while (count > 0) {
        const int32_t piece = static_cast<int32_t>(std::min(count, kLargestFileCall));
        if (file_->write(bytes, piece) != piece) {
            const YxResult error = file_->getLastErrorCode();
            return yx::failed(error) ? error : yx::kFailed;
        }
        bytes += piece;
        count -= static_cast<uint32_t>(piece);
    }
    return yx::kOk;
}

YxResult YxAbstractFileOutputStream::flush() { return file_ ? file_->flush() : yx::kFailed; }
