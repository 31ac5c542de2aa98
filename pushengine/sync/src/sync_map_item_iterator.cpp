#include "yx/sync/sync_map_item_iterator.h"

#include "yx/base/abstract_file.h"
#include "yx/base/allocator.h"
#include "yx/base/file_streams.h"
#include "yx/base/streams.h"
#include "yx/sync/sync_map_file_format.h"
#include "yx/sync/sync_map_item.h"
#include "yx/sync/sync_map_item_manager.h"

namespace {

constexpr int32_t kWalkBuffer = 4096;
constexpr YxResult kFileError = 0xC0080001;

}  // namespace

YxSyncMapItemIterator::YxSyncMapItemIterator(YxSyncMapItemManager* manager)
    : manager_(manager),
      logicalPosition_(YxSyncMapFileHeader::kSize),
      filePosition_(YxSyncMapFileHeader::kSize),
      sizeAtStart_(manager->fileSize_),
      generation_(manager->generation_),
      snapshotMode_(manager->fullRewriteMode_)
{
    if (!snapshotMode_)
        return;
    if (!snapshot_.ensureCapacity(manager->lru_.count())) {
        error_ = yx::kOutOfMemory;
        return;
    }
    for (ItemCache::Entry* entry = manager->lru_.first(); entry; entry = entry->next) {
        entry->item->addRef();
        snapshot_.add(entry->item);
    }
}

YxSyncMapItemIterator::~YxSyncMapItemIterator()
{
    dropStreams();
    if (current_)
        current_->release();
    for (int32_t i = 0; i < snapshot_.size(); ++i) {
        void* item = nullptr;
        snapshot_.get(i, &item);
        static_cast<YxSyncMapItem*>(item)->release();
    }
    manager_->iteratorReleased();
}

void YxSyncMapItemIterator::dropStreams()
{
    delete in_;
    delete file_;
    in_ = nullptr;
    file_ = nullptr;
}

bool YxSyncMapItemIterator::hasNext()
{
    if (!current_ && error_ == yx::kOk)
        error_ = advance();
    return current_ != nullptr;
}

bool YxSyncMapItemIterator::getNext(void** out)
{
    *out = nullptr;
    if (!hasNext())
        return false;
    *out = current_;
    current_ = nullptr;
    return true;
}

bool YxSyncMapItemIterator::getNext(const void** out)
{
    void* item = nullptr;
    const bool got = getNext(&item);
    *out = item;
    return got;
}

void YxSyncMapItemIterator::reset()
{
    if (current_)
        current_->release();
    current_ = nullptr;
    snapshotIndex_ = 0;
    logicalPosition_ = filePosition_ = YxSyncMapFileHeader::kSize;
    dropStreams();
    if (error_ != yx::kOutOfMemory)
        error_ = yx::kOk;
}

YxResult YxSyncMapItemIterator::advance() { return snapshotMode_ ? advanceInSnapshot() : advanceInFile(); }

YxResult YxSyncMapItemIterator::advanceInSnapshot()
{
    void* item = nullptr;
    if (!snapshot_.get(snapshotIndex_, &item))
        return yx::kOk;
    ++snapshotIndex_;
    current_ = static_cast<YxSyncMapItem*>(item);
    current_->addRef();
    return yx::kOk;
}

// The stream reads ahead; a change since then may have rewritten what it holds, so it starts
// again where the walk stands.
YxResult YxSyncMapItemIterator::resynchronise()
{
    if (in_ && generation_ == manager_->generation_) {
        const int32_t reached = manager_->map_->seek(static_cast<int32_t>(filePosition_), YxAbstractFile::kFromStart);
        return reached == static_cast<int32_t>(filePosition_) ? yx::kOk : kFileError;
    }
    dropStreams();
    generation_ = manager_->generation_;
    filePosition_ = logicalPosition_;
    const int32_t reached = manager_->map_->seek(static_cast<int32_t>(filePosition_), YxAbstractFile::kFromStart);
    if (reached != static_cast<int32_t>(filePosition_))
        return kFileError;
    file_ = new YxAbstractFileInputStream(manager_->map_, false);
    in_ = file_ ? new YxBufferedInputStream(file_, false, kWalkBuffer) : nullptr;
    return in_ ? yx::kOk : yx::kOutOfMemory;
}

YxResult YxSyncMapItemIterator::advanceInFile()
{
    // A map erased or rewritten whole under the walk holds none of the records it began with.
    if (manager_->fullRewriteMode_)
        return yx::kOk;
    // A file holding part of a batch until its replay would show records of neither map.
    if (const YxResult refused = manager_->refuseUntilRestart(); refused != yx::kOk)
        return refused;
    YxSyncMapRecord* record = manager_->scratch_;
    while (logicalPosition_ < sizeAtStart_ && logicalPosition_ < manager_->fileSize_) {
        YxResult result = resynchronise();
        if (result != yx::kOk)
            return result;
        const uint32_t at = logicalPosition_;
        ItemCache::Entry* entry = manager_->explicitCache_.findByPosition(at);
        if (!entry)
            entry = manager_->lru_.findByPosition(at);
        if (entry) {
            result = in_->skipAll(entry->size);
            if (result != yx::kOk)
                return result;
            entry->item->addRef();
            current_ = entry->item;
            currentSize_ = entry->size;
        } else {
            result = record->read(in_);
            if (result == yx::kEndOfStream)
                return yx::kOk;
            if (result != yx::kOk)
                return result;
            if (record->status == YxSyncMapRecord::kValid) {
                result = manager_->itemFromRecord(*record, &current_);
                if (result != yx::kOk)
                    return result;
            }
            currentSize_ = record->recordSize;
        }
        currentPosition_ = at;
        logicalPosition_ += currentSize_;
        filePosition_ = static_cast<uint32_t>(manager_->map_->seek(0, YxAbstractFile::kFromCurrent));
        if (current_)
            return yx::kOk;
    }
    return yx::kOk;
}
