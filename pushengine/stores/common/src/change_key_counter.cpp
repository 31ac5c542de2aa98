#include "yx/stores/change_key_counter.h"

#include <memory>

#include "yx/base/abstract_file.h"
#include "yx/base/file_results.h"
#include "yx/base/logger.h"
#include "yx/stores/replaced_file.h"

namespace {

YxLogger* counterLog() { return YxLogger::getLogger("sdapi.syncdb"); }

void putBigEndian(unsigned char* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

uint32_t bigEndianAt(const unsigned char* at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | at[i];
    return value;
}

}  // namespace

YxResult YxChangeKeyCounter::next(uint32_t* value)
{
    if (!path_.isNull()) {
        if (!loaded_) {
            const YxResult loaded = load();
            if (yx::failed(loaded))
                return loaded;
        }
        if (next_ == reservedEnd_) {
            const YxResult reserved = reserve(reservedEnd_ + kReservedValues);
            if (yx::failed(reserved))
                return reserved;
        }
    }
    *value = next_++;
    return yx::kOk;
}

YxResult YxChangeKeyCounter::load()
{
    YxResult result = yx::stores::settleReplacedFile(path_);
    if (yx::failed(result))
        return result;
    const yx::stores::FileHandle file = yx::stores::fileAt(path_);
    if (!file)
        return yx::kOutOfMemory;
    if (!file->exists()) {
        // A first start: the database counts from 1.
        loaded_ = true;
        return yx::kOk;
    }
    if (!file->open(0, YxAbstractFile::kRead))
        return yx::stores::fileFailure(*file);
    unsigned char record[kRecordBytes];
    const int32_t got = file->read(record, kRecordBytes);
    file->close();
    const uint32_t stored = bigEndianAt(record);
    if (got != kRecordBytes || bigEndianAt(record + 4) != ~stored || stored == 0) {
        // Counting from anywhere would risk a key the map still holds.
        if (YxLogger* log = counterLog())
            log->error("change key counter unreadable (%d bytes)", got);
        return yx::kFileError;
    }
    next_ = reservedEnd_ = stored;
    loaded_ = true;
    return yx::kOk;
}

YxResult YxChangeKeyCounter::reserve(uint32_t end)
{
    unsigned char record[kRecordBytes];
    putBigEndian(record, end);
    putBigEndian(record + 4, ~end);
    const YxResult written = yx::stores::replaceFile(path_, [&](YxAbstractFile& file) {
        return file.write(record, kRecordBytes) == kRecordBytes ? yx::kOk : yx::stores::fileFailure(file);
    });
    if (yx::failed(written)) {
        if (YxLogger* log = counterLog())
            log->error("change key counter not stored (0x%x)", written);
        return written;
    }
    reservedEnd_ = end;
    return yx::kOk;
}
