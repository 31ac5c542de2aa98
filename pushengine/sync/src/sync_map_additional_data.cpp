#include "yx/sync/sync_map_additional_data.h"

#include <algorithm>
#include <cstring>

#include "yx/base/abstract_file.h"
#include "yx/base/allocator.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/error_string.h"
#include "yx/base/file_streams.h"
#include "yx/base/logger.h"

namespace {

constexpr int32_t kAdditionalDataReadBuffer = 4096;
constexpr uint32_t kFixedFields = 13;  // version, limit, capacity, used

YxLogger* dataLog() { return YxLogger::getLogger("sync.data"); }

const char16_t* additionalFileName(YxAbstractFile* file)
{
    const YxString name = file->getFullFileName();
    return name.c_str() ? name.c_str() : u"";
}

YxResult failureOf(YxAbstractFile* file)
{
    const YxResult error = file->getLastErrorCode();
    return yx::failed(error) ? error : yx::kFailed;
}

}  // namespace

YxSyncMapAdditionalDataManager::YxSyncMapAdditionalDataManager(const YxString& dataPath, const YxString& temporaryPath,
                                                               uint32_t firstId, uint32_t lastId,
                                                               uint32_t deletedCapacity, bool extraCreateFlag)
    : data_(YxAbstractFile::instantiate(dataPath)),
      temporary_(YxAbstractFile::instantiate(temporaryPath)),
      firstId_(firstId),
      lastId_(lastId),
      nextId_(firstId),
      limit_(firstId),
      capacity_(std::min(deletedCapacity, kMaxDeletedIds)),
      deletedIds_(yx::allocateArray<uint32_t>(capacity_)),
      createFlags_(extraCreateFlag ? 4 : 0),
      files_(data_, temporary_, verifyFile, this, createFlags_)
{
    if (deletedIds_)
        std::fill(deletedIds_, deletedIds_ + capacity_, 0u);
}

YxSyncMapAdditionalDataManager::~YxSyncMapAdditionalDataManager()
{
    if (data_)
        data_->release();
    if (temporary_)
        temporary_->release();
    yx_free(deletedIds_);
}

YxResult YxSyncMapAdditionalDataManager::initialize()
{
    if (!data_ || !temporary_ || !deletedIds_)
        return yx::kOutOfMemory;
    // The newest copy that reads whole, whichever name it has; two damaged copies stay, since
    // a new file would hand out ids again and forget the removals.
    const YxResult recovered = files_.recover();
    if (recovered == yx::kNotFound) {
        if (YxLogger* log = dataLog())
            log->info("No additional data file available. Creating new");
        return persistData();
    }
    if (recovered != yx::kOk)
        return recovered;
    if (YxLogger* log = dataLog())
        log->info("Reading additional data from existing data file");
    uint8_t version = 0;
    const YxResult read = readFile(data_, true, &version);
    if (read != yx::kOk)
        return read;
    nextId_ = limit_;
    if (version == 1) {
        if (YxLogger* log = dataLog())
            log->info("Old map loaded at version version: %d, upgraded and stored in format of new version: %d", 1,
                      kVersion);
        return persistData();
    }
    return yx::kOk;
}

YxResult YxSyncMapAdditionalDataManager::verifyFile(void* context, YxAbstractFile* file)
{
    uint8_t version = 0;
    return static_cast<YxSyncMapAdditionalDataManager*>(context)->readFile(file, false, &version);
}

// With keep, what the file holds becomes the manager's; without, it is only checked.
YxResult YxSyncMapAdditionalDataManager::readFile(YxAbstractFile* source, bool keep, uint8_t* version)
{
    if (!source->open(0, YxAbstractFile::kRead)) {
        const YxResult error = failureOf(source);
        if (YxLogger* log = dataLog())
            log->error("Failed to open additional data file '%lls': %s (%d)", additionalFileName(source),
                       getYxErrorString(error).c_str(), source->getPlatformLastErrorCode());
        return error;
    }
    const int32_t size = source->getSize();
    YxResult result = yx::kOk;
    {
        YxAbstractFileInputStream file(source, false);
        YxBufferedInputStream in(&file, false, kAdditionalDataReadBuffer);
        unsigned char stored = 0;
        result = in.readByte(&stored);
        *version = stored;
        if (result == yx::kOk && stored != 1 && stored != kVersion) {
            if (YxLogger* log = dataLog())
                log->error("Invalid file version.  Found: %d, current manager version: %d", stored, kVersion);
            result = yx::kPersistenceCorrupted;
        } else if (result == yx::kOk) {
            result = readFields(&in, stored, size < 0 ? 0 : static_cast<uint32_t>(size), keep);
        }
    }
    source->close();
    if (result != yx::kOk) {
        if (YxLogger* log = dataLog())
            log->error("Reading data from the additional data file '%lls' failed or the data was invalid: %s",
                       additionalFileName(source), getYxErrorString(result).c_str());
        // A read that failed, or memory that ran out, says nothing of the bytes: the copy may be
        // the only one, and is not to be taken for damaged.
        const bool damaged =
            result == yx::kPersistenceCorrupted || result == yx::kNotEnoughData || result == yx::kEndOfStream;
        return damaged ? yx::kPersistenceCorrupted : result;
    }
    return yx::kOk;
}

YxResult YxSyncMapAdditionalDataManager::readFields(YxInputStream* in, uint8_t version, uint32_t fileSize, bool keep)
{
    uint32_t limit = 0, capacity = 0, used = 0;
    YxResult result = in->readInt(&limit);
    if (result == yx::kOk)
        result = in->readInt(&capacity);
    if (result == yx::kOk)
        result = in->readInt(&used);
    if (result != yx::kOk)
        return result;
    // Neither stored count is trusted beyond what the file can hold: each slot is 4 bytes.
    const uint32_t slots = std::max(capacity, used);
    const uint64_t needed = kFixedFields + 4ull * slots + (version >= 2 ? 8 : 0);
    if (slots > kMaxDeletedIds || needed > fileSize)
        return yx::kPersistenceCorrupted;
    if (keep && slots > capacity_) {
        uint32_t* grown = yx::reallocateArray(deletedIds_, slots);
        if (!grown)
            return yx::kOutOfMemory;
        std::fill(grown + capacity_, grown + slots, 0u);
        deletedIds_ = grown;
        capacity_ = slots;
    }
    for (uint32_t i = 0; i < slots && result == yx::kOk; ++i) {
        uint32_t id = 0;
        result = in->readInt(&id);
        if (keep && i < used)
            deletedIds_[i] = id;
    }
    uint32_t changeCount = 0, transactionLimit = 0;
    if (result == yx::kOk && version >= 2) {
        result = in->readInt(&changeCount);
        if (result == yx::kOk)
            result = in->readInt(&transactionLimit);
    }
    if (result != yx::kOk || !keep)
        return result;
    limit_ = limit;
    used_ = used;
    dataStoreChangeCount_ = changeCount;
    transactionIdLimit_ = transactionLimit;
    transactionIdNext_ = transactionLimit;
    return yx::kOk;
}

YxResult YxSyncMapAdditionalDataManager::writeImage(YxOutputStream* out) const
{
    YxResult result = out->writeByte(kVersion);
    for (const uint32_t field : {limit_, capacity_, used_})
        if (result == yx::kOk)
            result = out->writeInt(field);
    for (uint32_t i = 0; i < capacity_ && result == yx::kOk; ++i)
        result = out->writeInt(i < used_ ? deletedIds_[i] : 0u);
    if (result == yx::kOk)
        result = out->writeInt(dataStoreChangeCount_);
    if (result == yx::kOk)
        result = out->writeInt(transactionIdLimit_);
    return result;
}

YxResult YxSyncMapAdditionalDataManager::persistData()
{
    YxDynamicBufferOutputStream image(kFixedFields + 4 * capacity_ + 8);
    YxResult result = writeImage(&image);
    if (result != yx::kOk) {
        if (YxLogger* log = dataLog())
            log->error("Failed to serialize additional data into memory: %s", getYxErrorString(result).c_str());
        return result;
    }
    result = files_.replace(image.getBuffer(), image.getLength());
    if (result != yx::kOk)
        logReplaceFailure(result);
    return result;
}

void YxSyncMapAdditionalDataManager::logReplaceFailure(YxResult result) const
{
    YxLogger* log = dataLog();
    if (!log)
        return;
    const auto text = getYxErrorString(result);
    YxAbstractFile* const file = files_.failedFile();
    const uint32_t error = files_.failedPlatformError();
    switch (files_.failedStep()) {
        case YxReplacedFile::Step::kCreate:
            log->error("Failed to create temporary additional data file '%lls': %s (%d)", additionalFileName(file),
                       text.c_str(), error);
            break;
        case YxReplacedFile::Step::kWrite:
            log->error("Failed to write additional data to temporary file '%lls': %s (%d)", additionalFileName(file),
                       text.c_str(), error);
            break;
        case YxReplacedFile::Step::kPutInPlace:
            log->error("Failed to rename additional data file from '%lls' to '%lls': %s (%d)",
                       additionalFileName(temporary_), additionalFileName(data_), text.c_str(), error);
            break;
    }
}

YxResult YxSyncMapAdditionalDataManager::getNextSyncId(uint32_t* syncId)
{
    for (uint32_t tries = 0;; ++tries) {
        // Past the last id the next one has left the space (in 32 bits it wraps to 0).
        const bool outside = nextId_ < firstId_ || nextId_ > lastId_;
        if (nextId_ == limit_ || outside) {
            const uint64_t raised = uint64_t{nextId_} + kIdBlock;
            uint32_t next = nextId_, limit = static_cast<uint32_t>(raised);
            if (outside || raised > uint64_t{lastId_} + 1) {
                if (YxLogger* log = dataLog())
                    log->warning("Sync id space wrapped past: %#x, starting back over at: %#x", lastId_, firstId_);
                next = firstId_;
                limit = firstId_ + kIdBlock;
            }
            const uint32_t keptNext = nextId_, keptLimit = limit_;
            nextId_ = next;
            limit_ = limit;
            const YxResult persisted = persistData();
            if (persisted != yx::kOk) {
                nextId_ = keptNext;
                limit_ = keptLimit;
                return persisted;
            }
        }
        const uint32_t id = nextId_++;
        // After the space came round, ids of items still mapped are not handed out again.
        if (!idInUse_ || !idInUse_(idInUseContext_, id) || tries > lastId_ - firstId_) {
            *syncId = id;
            return yx::kOk;
        }
    }
}

YxResult YxSyncMapAdditionalDataManager::itemDeleted(uint32_t syncId, uint32_t* dropped)
{
    *dropped = 0;
    if (capacity_ == 0)
        return yx::kOk;
    // An id already on the list (a removal filed again, as after a failed write) moves to the
    // front: a second place would push another item's tombstone out early.
    uint32_t* const end = deletedIds_ + used_;
    uint32_t* const filed = std::find(deletedIds_, end, syncId);
    if (filed != end) {
        std::rotate(deletedIds_, filed, filed + 1);
        const YxResult persisted = persistData();
        if (persisted != yx::kOk)
            std::rotate(deletedIds_, deletedIds_ + 1, filed + 1);
        return persisted;
    }
    const bool full = used_ == capacity_;
    const uint32_t last = deletedIds_[capacity_ - 1];
    if (!full)
        ++used_;
    std::memmove(deletedIds_ + 1, deletedIds_, (used_ - 1) * sizeof(uint32_t));
    deletedIds_[0] = syncId;
    const YxResult persisted = persistData();
    if (persisted != yx::kOk) {
        // The list stays as the file holds it, so the map keeps the tombstone it would drop.
        std::memmove(deletedIds_, deletedIds_ + 1, (used_ - 1) * sizeof(uint32_t));
        deletedIds_[used_ - 1] = last;
        if (!full)
            --used_;
        return persisted;
    }
    if (full)
        *dropped = last;
    return yx::kOk;
}

YxResult YxSyncMapAdditionalDataManager::setCurDataStoreChangeCount(uint32_t count)
{
    if (count == dataStoreChangeCount_)
        return yx::kOk;
    dataStoreChangeCount_ = count;
    if (YxLogger* log = dataLog())
        log->info("Set the data store change count to: %d", count);
    return persistData();
}

YxResult YxSyncMapAdditionalDataManager::updateDataStoreChangeCount()
{
    ++dataStoreChangeCount_;
    if (YxLogger* log = dataLog())
        log->info("Updated the data store change count to: %d", dataStoreChangeCount_);
    return persistData();
}

YxResult YxSyncMapAdditionalDataManager::clearData(bool persist)
{
    data_->deleteFile();
    temporary_->deleteFile();
    files_.forget();
    used_ = 0;
    nextId_ = limit_ = firstId_;
    return persist ? persistData() : yx::kOk;
}
