#include "yx/sync/sync_map_item_manager.h"

#include <memory>
#include <string>

#include "yx/base/abstract_file.h"
#include "yx/base/allocator.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/error_string.h"
#include "yx/base/file_streams.h"
#include "yx/base/logger.h"
#include "yx/base/streams.h"
#include "yx/sync/binary_file_journalizer.h"
#include "yx/sync/sync_item_identifier.h"
#include "yx/sync/sync_map_additional_data.h"
#include "yx/sync/sync_map_file_format.h"
#include "yx/sync/sync_map_item.h"
#include "yx/sync/sync_map_item_iterator.h"
#include "yx/sync/sync_service_info.h"
#include "prefixed_path.h"

namespace {

constexpr int32_t kMapReadBuffer = 4096;
constexpr uint32_t kRewriteBuffer = 2048;
constexpr uint32_t kMinimumSlots = 256;
constexpr uint16_t kIndexRing = 512;
constexpr uint32_t kDeletedSlotFactor = 12;
constexpr uint32_t kRecordStatusOffset = 4;

YxLogger* managerLog() { return YxLogger::getLogger("sync.itemmanager"); }

const char16_t* mapFileName(YxAbstractFile* file)
{
    const YxString name = file->getFullFileName();
    return name.c_str() ? name.c_str() : u"";
}

YxResult fileFailure(YxAbstractFile* file)
{
    const YxResult error = file->getLastErrorCode();
    return yx::failed(error) ? error : yx::kFailed;
}

bool isIndexAdvice(YxResult result) { return result == yx::kIndexRebuildRequired; }

// What a lookup through an index compares candidate records with.
struct LookupKey {
    uint32_t syncId;
    const YxSyncItemIdentifier* nativeId;  // null: by sync id
};

}  // namespace

YxSyncMapItemManager::YxSyncMapItemManager(const YxString& pathPrefix, YxBinaryFileJournalizer* journalizer,
                                           uint32_t journalId, YxSyncMapAdditionalDataManager* additionalData,
                                           YxSyncServiceInfo* serviceInfo, uint32_t wastedThresholdPercent,
                                           uint32_t lruCapacity, bool fullRewrite, bool extraCreateFlag)
    : lru_(lruCapacity),
      map_(YxAbstractFile::instantiate(yxPrefixedPath(pathPrefix, u"map.bin"))),
      compaction_(YxAbstractFile::instantiate(yxPrefixedPath(pathPrefix, u"map2.bin"))),
      rewrite_(YxAbstractFile::instantiate(yxPrefixedPath(pathPrefix, u"maptmp.bin"))),
      syncIndex_(yxPrefixedPath(pathPrefix, u"idix.bin"), yxPrefixedPath(pathPrefix, u"idix2.bin"), extraCreateFlag,
                 kMinimumSlots, kIndexRing, kDeletedSlotFactor),
      nativeIndex_(yxPrefixedPath(pathPrefix, u"nidix.bin"), yxPrefixedPath(pathPrefix, u"nidix2.bin"), extraCreateFlag,
                   kMinimumSlots, kIndexRing, kDeletedSlotFactor),
      journalizer_(journalizer),
      journalId_(journalId),
      additionalData_(additionalData),
      serviceInfo_(serviceInfo),
      wastedThreshold_(wastedThresholdPercent),
      fullRewriteOption_(fullRewrite),
      fullRewriteMode_(fullRewrite),
      createFlags_(extraCreateFlag ? 4 : 0),
      scratch_(static_cast<YxSyncMapRecord*>(yx_allocate(sizeof(YxSyncMapRecord)))),
      mapFiles_(map_, rewrite_, verifyMapFile, this, createFlags_)
{}

YxSyncMapItemManager::~YxSyncMapItemManager()
{
    emptyCaches();
    for (YxAbstractFile* file : {map_, compaction_, rewrite_})
        if (file) {
            file->close();
            file->release();
        }
    yx_free(scratch_);
}

void YxSyncMapItemManager::emptyCaches()
{
    explicitCache_.clear();
    lru_.clear();
}

ItemCache::Entry* YxSyncMapItemManager::cached(uint32_t syncId) const
{
    ItemCache::Entry* entry = explicitCache_.findBySyncId(syncId);
    return entry ? entry : lru_.findBySyncId(syncId);
}

ItemCache::Entry* YxSyncMapItemManager::cached(const YxSyncItemIdentifier& nativeId) const
{
    ItemCache::Entry* entry = explicitCache_.findByNativeId(nativeId);
    return entry ? entry : lru_.findByNativeId(nativeId);
}

YxResult YxSyncMapItemManager::openMapFile()
{
    if (map_->open(0, YxAbstractFile::kRead | YxAbstractFile::kWrite))
        return yx::kOk;
    const YxResult error = fileFailure(map_);
    if (YxLogger* log = managerLog())
        log->error("Failed to open map file '%lls': %s (%d)", mapFileName(map_), getYxErrorString(error).c_str(),
                   map_->getPlatformLastErrorCode());
    return error;
}

// ---- start-up ------------------------------------------------------------------------

YxResult YxSyncMapItemManager::finishInterruptedReplacement(YxAbstractFile* replacement)
{
    const YxResult renamed = replacement->rename(replacement->getFullFileName(), map_->getFullFileName());
    if (yx::failed(renamed))
        if (YxLogger* log = managerLog())
            log->error("Failed to rename sync map file: %s (%d)", getYxErrorString(renamed).c_str(),
                       replacement->getPlatformLastErrorCode());
    return renamed;
}

// Whether a map file reads whole: its header, then records that add up to the header's totals.
YxResult YxSyncMapItemManager::verifyMapFile(void* context, YxAbstractFile* file)
{
    YxSyncMapRecord* record = static_cast<YxSyncMapItemManager*>(context)->scratch_;
    if (!file->open(0, YxAbstractFile::kRead))
        return fileFailure(file);
    YxResult result = yx::kOk;
    {
        YxAbstractFileInputStream stream(file, false);
        YxBufferedInputStream in(&stream, false, kMapReadBuffer);
        YxSyncMapFileHeader header;
        result = header.read(&in);
        uint64_t position = YxSyncMapFileHeader::kSize, wasted = 0, count = 0;
        while (result == yx::kOk && (result = record->read(&in)) == yx::kOk) {
            position += record->recordSize;
            if (record->status == YxSyncMapRecord::kFreed)
                wasted += record->recordSize;
            else
                ++count;
        }
        if (result == yx::kEndOfStream)
            result = position == header.fileSize && position == static_cast<uint64_t>(file->getSize()) &&
                             wasted == header.wastedBytes && count == header.recordCount
                         ? yx::kOk
                         : yx::kPersistenceCorrupted;
    }
    file->close();
    return result == yx::kNotEnoughData ? yx::kPersistenceCorrupted : result;
}

YxResult YxSyncMapItemManager::initialize()
{
    if (!map_ || !compaction_ || !rewrite_ || !scratch_ || !journalizer_)
        return yx::kOutOfMemory;
    // The replaced map goes only once its replacement is whole on storage.
    if (compaction_->exists() && !map_->exists()) {
        const YxResult renamed = finishInterruptedReplacement(compaction_);
        if (yx::failed(renamed))
            return renamed;
    } else if (compaction_->exists()) {
        compaction_->deleteFile();
    }
    const YxResult associated = journalizer_->addAssociatedDataFile(map_, journalId_);
    if (yx::failed(associated) && associated != 0xC001000F)
        return associated;
    recordCount_ = fileSize_ = wastedBytes_ = 0;
    const bool rebuildSync = syncIndex_.initialize() != yx::kOk;
    const bool rebuildNative = nativeIndex_.initialize() != yx::kOk;
    // The newest whole copy of a full rewrite, whichever name it has, becomes the map; when
    // neither copy reads whole, both stay for inspection.
    const YxResult recovered = mapFiles_.recover();
    if (recovered == yx::kNotFound) {
        if (YxLogger* log = managerLog())
            log->info("No map file exists - creating new");
        fullRewriteMode_ = fullRewriteOption_;
        if (fullRewriteMode_) {
            syncIndex_.clearAllData();
            nativeIndex_.clearAllData();
        }
        return createEmptyMap();
    }
    if (yx::failed(recovered)) {
        if (YxLogger* log = recovered != yx::kPersistenceCorrupted ? managerLog() : nullptr)
            log->error("Failed to rename sync map file: %s (%d)", getYxErrorString(recovered).c_str(),
                       rewrite_->getPlatformLastErrorCode());
        return recovered;
    }
    YxResult result = openMapFile();
    if (result != yx::kOk)
        return result;
    const YxResult replayed = journalizer_->applyExistingJournal();
    if (yx::failed(replayed)) {
        if (YxLogger* log = managerLog())
            log->error("Applying existing journal failed: %#x", replayed);
        map_->close();
        return yx::kPersistenceCorrupted;
    }
    const int32_t size = map_->getSize();
    if (size <= static_cast<int32_t>(YxSyncMapFileHeader::kSize) - 1) {
        if (YxLogger* log = managerLog())
            log->error("The map file '%lls' is corrupt: Invalid size: %d", mapFileName(map_), size);
        map_->close();
        if (size != 0)
            return yx::kPersistenceCorrupted;
        map_->deleteFile();
        return createEmptyMap();
    }
    // A replayed batch moved records after the indexes last saw the file (its index batches were
    // cancelled when the apply failed): both are rebuilt from the map as it now is.
    const bool replayedBatch = replayed == yx::kOk;
    wholeRewriteAllowed_ = !replayedBatch;
    return readRecords(rebuildSync || replayedBatch, rebuildNative || replayedBatch);
}

YxResult YxSyncMapItemManager::readRecords(bool rebuildSync, bool rebuildNative)
{
    YxAbstractFileInputStream file(map_, false);
    YxBufferedInputStream in(&file, false, kMapReadBuffer);
    map_->seek(0, YxAbstractFile::kFromStart);
    YxSyncMapFileHeader header;
    YxResult result = header.read(&in);
    if (result != yx::kOk) {
        map_->close();
        return yx::kPersistenceCorrupted;
    }
    // Older versions are brought to this one by a compaction (below, once read).
    const bool upgrade = header.version < YxSyncMapFileHeader::kVersion;
    const auto fileSize = static_cast<uint32_t>(map_->getSize());
    // The header's count sizes the index rebuilds: no more records fit than the file's bytes allow.
    const uint32_t plausible = fileSize / YxSyncMapRecord::kMinSize;
    if (header.recordCount > plausible || header.fileSize != fileSize) {
        if (YxLogger* log = managerLog())
            log->error(
                "Actual file data did not match header information: File size: %d / %d, wasted bytes: %d / "
                "%d, record count: %d / %d",
                fileSize, header.fileSize, 0, header.wastedBytes, 0, header.recordCount);
        map_->close();
        return yx::kPersistenceCorrupted;
    }
    fullRewriteMode_ = !upgrade && fullRewriteOption_ && rebuildSync && rebuildNative && wholeRewriteAllowed_ &&
                       lru_.capacity() >= header.recordCount;
    bool feedSync = false, feedNative = false;
    if (!fullRewriteMode_) {
        feedSync = rebuildSync;
        feedNative = rebuildNative;
        if ((feedSync && syncIndex_.prepareForIndexRebuild(header.recordCount) != yx::kOk) ||
            (feedNative && nativeIndex_.prepareForIndexRebuild(header.recordCount) != yx::kOk)) {
            if (YxLogger* log = managerLog())
                log->error("Failed to prepare index for rebuild");
            map_->close();
            return yx::kOutOfMemory;
        }
    }
    uint32_t position = YxSyncMapFileHeader::kSize, count = 0, wasted = 0;
    for (;;) {
        result = scratch_->read(&in);
        if (result == yx::kEndOfStream) {
            result = yx::kOk;
            break;
        }
        if (result != yx::kOk)
            break;
        if (uint64_t{position} + scratch_->recordSize > header.fileSize) {
            if (YxLogger* log = managerLog())
                log->error(
                    "The map file contained too much data. Expected %d bytes worth of data, got at least one "
                    "byte more",
                    header.fileSize);
            result = yx::kPersistenceCorrupted;
            break;
        }
        if (scratch_->status == YxSyncMapRecord::kFreed) {
            wasted += scratch_->recordSize;
            if (wasted > header.wastedBytes) {
                if (YxLogger* log = managerLog())
                    log->error(
                        "The map file contained too many invalid records. Expected %d bytes worth of invalid "
                        "data, got at least one byte more",
                        header.wastedBytes);
                result = yx::kPersistenceCorrupted;
                break;
            }
        } else {
            if (++count > header.recordCount) {
                if (YxLogger* log = managerLog())
                    log->error("The map file contained too many valid records. Expected %d, got at least one more",
                               header.recordCount);
                result = yx::kPersistenceCorrupted;
                break;
            }
            YxSyncMapItem* item = nullptr;
            result = itemFromRecord(*scratch_, &item);
            if (result != yx::kOk)
                break;
            if (feedSync)
                syncIndex_.addItem(scratch_->syncId, position, false);
            if (feedNative && item->nativeId())
                nativeIndex_.addItem(*item->nativeId(), position, false);
            if (!lru_.isFull())
                result = lru_.moveItemToHead(item, position, scratch_->recordSize);
            item->release();
            if (result != yx::kOk)
                break;
        }
        position += scratch_->recordSize;
    }
    if (result == yx::kOk &&
        (position != header.fileSize || wasted != header.wastedBytes || count != header.recordCount)) {
        if (YxLogger* log = managerLog())
            log->error(
                "Actual file data did not match header information: File size: %d / %d, wasted bytes: %d / "
                "%d, record count: %d / %d",
                position, header.fileSize, wasted, header.wastedBytes, count, header.recordCount);
        result = yx::kPersistenceCorrupted;
    }
    if (result == yx::kOk && feedSync)
        result = syncIndex_.finalizeIndexRebuild();
    if (result == yx::kOk && feedNative)
        result = nativeIndex_.finalizeIndexRebuild();
    if (result != yx::kOk) {
        if (YxLogger* log = managerLog())
            log->error("Reading data from map file failed: %s", getYxErrorString(result).c_str());
        emptyCaches();
        map_->close();
        return yx::failed(result) ? result : yx::kPersistenceCorrupted;
    }
    recordCount_ = count;
    fileSize_ = position;
    wastedBytes_ = wasted;
    if (YxLogger* log = managerLog())
        log->info("Successfully read %d records from map file '%lls'", count, mapFileName(map_));
    if (fullRewriteMode_)
        map_->close();
    if (upgrade)
        return compact();
    return yx::kOk;
}

YxResult YxSyncMapItemManager::itemFromRecord(const YxSyncMapRecord& record, YxSyncMapItem** item)
{
    const auto type = static_cast<uint16_t>(record.itemType);
    YxSyncItemIdentifier* nativeId = nullptr;
    YxResult result = yx::kOk;
    if (record.nativeIdLength > 0) {
        // The identifier reads from its own bytes only, never into the change key.
        YxMemoryBufferInputStream idBytes(record.nativeId(), record.nativeIdLength);
        result = serviceInfo_ ? serviceInfo_->createPlatformIdFromStream(type, &idBytes, &nativeId) : yx::kUnsupported;
        if (result == yx::kOk && !nativeId)
            result = yx::kFailed;
    }
    YxSyncItemChangeKey* key = nullptr;
    if (result == yx::kOk) {
        result =
            serviceInfo_->createPlatformChangeKeyFromBuffer(type, record.changeKey(), record.changeKeyLength, &key);
        if (result == yx::kOk && !key)
            result = yx::kFailed;
        if (result != yx::kOk)
            if (YxLogger* log = managerLog())
                log->error("Creating sync item change key failed (%#p): %s", static_cast<const void*>(&record),
                           getYxErrorString(result).c_str());
    }
    if (result != yx::kOk) {
        if (nativeId)
            nativeId->release();
        return yx::failed(result) ? result : yx::kFailed;
    }
    *item = new YxSyncMapItem(static_cast<int32_t>(record.folderSyncId), static_cast<int32_t>(record.syncId), nativeId,
                              key, type);
    (*item)->setCounts(record.localChangeCount, record.remoteChangeCount);
    (*item)->setStateFlags(record.statusFlags);
    if (nativeId)
        nativeId->release();
    key->release();
    return yx::kOk;
}

YxResult YxSyncMapItemManager::createEmptyMap()
{
    recordCount_ = 0;
    fileSize_ = YxSyncMapFileHeader::kSize;
    wastedBytes_ = 0;
    emptyCaches();
    if (fullRewriteMode_)
        return fullRewrite(true);
    if (!map_->create(1, YxAbstractFile::kRead | YxAbstractFile::kWrite, createFlags_)) {
        const YxResult error = fileFailure(map_);
        if (YxLogger* log = managerLog())
            log->error("Failed to create map file '%lls': %s (%d)", mapFileName(map_), getYxErrorString(error).c_str(),
                       map_->getPlatformLastErrorCode());
        return error;
    }
    YxDynamicBufferOutputStream header(YxSyncMapFileHeader::kSize);
    YxResult result = YxSyncMapFileHeader{}.write(&header);
    if (result == yx::kOk)
        result = journalBytes(0, header.getBuffer(), header.getLength());
    if (result == yx::kOk)
        result = journalizer_->commit();
    if (result != yx::kOk) {
        if (YxLogger* log = managerLog())
            log->error("Failed to create map file '%lls': %s", mapFileName(map_), getYxErrorString(result).c_str());
        journalizer_->discardOperations(journalId_);
        map_->close();
        map_->deleteFile();
        return result;
    }
    result = syncIndex_.prepareForIndexRebuild(0);
    if (result == yx::kOk)
        result = syncIndex_.finalizeIndexRebuild();
    if (result == yx::kOk)
        result = nativeIndex_.prepareForIndexRebuild(0);
    if (result == yx::kOk)
        result = nativeIndex_.finalizeIndexRebuild();
    if (result != yx::kOk) {
        if (YxLogger* log = managerLog())
            log->error("Failed to create empty indexes");
        map_->close();
        map_->deleteFile();
    }
    return result;
}

// ---- writing records -----------------------------------------------------------------

YxResult YxSyncMapItemManager::serializeItem(YxSyncMapItem* item, bool padded, uint32_t recordSize,
                                             YxDynamicBufferOutputStream* out, uint32_t* size)
{
    YxDynamicBufferOutputStream native, key;
    YxResult result = item->nativeId() ? item->nativeId()->serialize(&native) : yx::kOk;
    if (result == yx::kOk)
        result = item->changeKey() ? item->changeKey()->serialize(&key) : yx::kInvalidParameter;
    if (result == yx::kOk && key.getLength() == 0)
        result = yx::kInvalidParameter;  // a record needs a change key of one byte or more
    const uint32_t needed = YxSyncMapRecord::sizeFor(native.getLength(), key.getLength(), padded);
    if (result == yx::kOk && needed == 0)
        result = yx::kInvalidParameter;
    if (result == yx::kOk) {
        *size = recordSize >= needed ? recordSize : needed;
        result = YxSyncMapRecord::write(out, *size, static_cast<uint32_t>(item->syncId()), item->dataType(),
                                        item->localChangeCount(), item->remoteChangeCount(), item->stateFlags(),
                                        static_cast<uint32_t>(item->parentSyncId()), native.getBuffer(),
                                        native.getLength(), key.getBuffer(), key.getLength(), padded);
    }
    if (result != yx::kOk)
        if (YxLogger* log = managerLog())
            log->error("Failed to write item data into a memory buffer: %s", getYxErrorString(result).c_str());
    return result;
}

YxResult YxSyncMapItemManager::journalBytes(uint32_t at, const unsigned char* bytes, uint32_t length)
{
    return journalizer_->addWriteOperation(journalId_, at, bytes, length);
}

YxResult YxSyncMapItemManager::journalHeader(uint32_t at)
{
    YxSyncMapFileHeader header;
    header.recordCount = recordCount_;
    header.fileSize = fileSize_;
    header.wastedBytes = wastedBytes_;
    YxDynamicBufferOutputStream bytes(12);
    YxResult result = header.writeCounts(&bytes);
    if (result == yx::kOk)
        result = journalBytes(at, bytes.getBuffer() + (at - 1), 13 - at);
    return result;
}

YxResult YxSyncMapItemManager::commitWithIndexes(bool syncBatch, bool nativeBatch)
{
    YxResult result = syncBatch ? syncIndex_.prepareForSimpleUpdate() : yx::kOk;
    if (result == yx::kOk && nativeBatch) {
        result = nativeIndex_.prepareForSimpleUpdate();
        if (result != yx::kOk && syncBatch)
            syncIndex_.cancelSimpleUpdate();
    }
    if (result != yx::kOk) {
        if (YxLogger* log = managerLog())
            log->error("Failed to prepare indexes for an update: %s", getYxErrorString(result).c_str());
        journalizer_->discardOperations(journalId_);
        return result;
    }
    result = journalizer_->commit();
    if (result != yx::kOk && journalizer_->awaitsReplay())
        result = replayAtOnce(result);
    if (result != yx::kOk) {
        if (syncBatch)
            syncIndex_.cancelSimpleUpdate();
        if (nativeBatch)
            nativeIndex_.cancelSimpleUpdate();
        journalizer_->discardOperations(journalId_);
    }
    return result;
}

// A batch on storage whose apply failed half way leaves the file holding part of it while the
// counts and caches hold none: the journal is applied again at once, so that the session goes
// on over the whole batch, as the next start would have it.
YxResult YxSyncMapItemManager::replayAtOnce(YxResult failure)
{
    if (YxLogger* log = managerLog())
        log->warning("Applying the map's journal failed (%s): applying it again", getYxErrorString(failure).c_str());
    const YxResult replayed = journalizer_->applyExistingJournal();
    if (replayed == yx::kOk)
        return yx::kOk;
    if (YxLogger* log = managerLog())
        log->error("Applying the map's journal again failed: %s", getYxErrorString(replayed).c_str());
    return failure;
}

// A batch on storage that its apply left half done is the map's only record of that change,
// and a compacted map that could not take the old one's name is the only map: until a start
// finishes either, the file under the manager is not the map it holds, and no change is made.
YxResult YxSyncMapItemManager::refuseUntilRestart() const
{
    if (!journalizer_->awaitsReplay() && !outOfStep_)
        return yx::kOk;
    if (YxLogger* log = managerLog())
        log->error("The map file awaits its journal's replay or its replacement: no change until the next start");
    return yx::kInvalidState;
}

// An index whose update failed half way is as untrustworthy as one that asks for a rebuild:
// both are refed from the map before the next lookup needs them.
void YxSyncMapItemManager::noteIndexAdvice(YxResult result, bool* refeed, YxResult* failure)
{
    if (!yx::failed(result))
        return;
    *refeed = true;
    if (!isIndexAdvice(result) && *failure == yx::kOk)
        *failure = result;
}

YxResult YxSyncMapItemManager::itemAdded(YxSyncMapItem* item)
{
    if (YxLogger* log = managerLog())
        log->trace("Adding new sync map item (%#x)", item->syncId());
    if (const YxResult refused = refuseUntilRestart(); refused != yx::kOk)
        return refused;
    ++generation_;
    return addRecord(item);
}

// Journaled changes go to the map file in place: it must hold what memory holds, under its
// own name, first. A full rewrite that failed left memory ahead of both copies (and its twin,
// when only its rename failed, under the other name).
YxResult YxSyncMapItemManager::leaveFullRewrites()
{
    YxResult result = imageStale_ ? fullRewrite(false) : yx::kOk;
    if (result == yx::kOk)
        result = mapFiles_.settle();
    return result == yx::kOk ? openMapFile() : result;
}

YxResult YxSyncMapItemManager::addRecord(YxSyncMapItem* item)
{
    if (fullRewriteMode_) {
        if (!lru_.isFull()) {
            const YxResult cachedResult = lru_.moveItemToHead(item, 0, 0);
            if (cachedResult != yx::kOk)
                return cachedResult;
            ++recordCount_;
            const YxResult rewritten = fullRewrite(false);
            if (rewritten != yx::kOk) {
                lru_.removeItem(item);
                --recordCount_;
            }
            return rewritten;
        }
        if (YxLogger* log = managerLog())
            log->info("Switching to incremental sync map updates");
        const YxResult opened = leaveFullRewrites();
        if (opened != yx::kOk)
            return opened;
        fullRewriteMode_ = false;
        refeedSync_ = refeedNative_ = true;
    }
    YxDynamicBufferOutputStream record(64);
    uint32_t size = 0;
    YxResult result = serializeItem(item, true, 0, &record, &size);
    if (result != yx::kOk)
        return result;
    const uint32_t at = fileSize_;
    ++recordCount_;
    fileSize_ += size;
    result = journalBytes(at, record.getBuffer(), size);
    if (result == yx::kOk)
        result = journalHeader(1);
    if (result != yx::kOk) {
        if (YxLogger* log = managerLog())
            log->error("Adding item failed - journalizer returned an error (1): %s", getYxErrorString(result).c_str());
        journalizer_->discardOperations(journalId_);
    }
    const bool nativeBatch = !refeedNative_ && item->nativeId();
    if (result == yx::kOk)
        result = commitWithIndexes(!refeedSync_, nativeBatch);
    if (result != yx::kOk) {
        --recordCount_;
        fileSize_ = at;
        return result;
    }
    YxResult failure = lru_.moveItemToHead(item, at, size);
    if (!refeedSync_)
        noteIndexAdvice(syncIndex_.addItem(static_cast<uint32_t>(item->syncId()), at, true), &refeedSync_, &failure);
    if (nativeBatch)
        noteIndexAdvice(nativeIndex_.addItem(*item->nativeId(), at, true), &refeedNative_, &failure);
    if (YxLogger* log = managerLog())
        log->trace("Total record count: %d, total file size: %d, total wasted bytes: %d", recordCount_, fileSize_,
                   wastedBytes_);
    const YxResult after = afterChange();
    return failure != yx::kOk ? failure : after;
}

YxResult YxSyncMapItemManager::locate(YxSyncMapItem* item, Located* found)
{
    found->entry = cached(static_cast<uint32_t>(item->syncId()));
    if (found->entry) {
        found->position = found->entry->position;
        found->size = found->entry->size;
        return yx::kOk;
    }
    YxSyncMapItem* stored = nullptr;
    const YxResult result = getItem(static_cast<uint32_t>(item->syncId()), &stored, &found->size, &found->position);
    if (stored)
        stored->release();
    found->entry = cached(static_cast<uint32_t>(item->syncId()));
    return result;
}

YxResult YxSyncMapItemManager::itemModified(YxSyncMapItem* item)
{
    if (YxLogger* log = managerLog())
        log->trace("Modifying sync map item (%#x)", item->syncId());
    if (const YxResult refused = refuseUntilRestart(); refused != yx::kOk)
        return refused;
    ++generation_;
    return storeItem(item, nullptr);
}

YxResult YxSyncMapItemManager::storeItem(YxSyncMapItem* item, Dropping* drop)
{
    const bool dropping = drop && drop->item;
    Located old;
    YxResult result = locate(item, &old);
    if (result != yx::kOk)
        return result;
    if (fullRewriteMode_) {
        // The cache holds the map: the item given replaces the one it held.
        if (old.entry && old.entry->item != item) {
            lru_.removeItem(old.entry->item);
            result = lru_.moveItemToHead(item, 0, 0);
        } else if (old.entry) {
            result = lru_.refileNativeId(old.entry);
        }
        return result == yx::kOk ? fullRewrite(false) : result;
    }
    YxSyncItemIdentifier* oldNative = old.entry ? old.entry->nativeId : nullptr;
    if (oldNative)
        oldNative->addRef();
    YxDynamicBufferOutputStream record(64);
    uint32_t size = 0;
    result = serializeItem(item, false, old.size, &record, &size);
    const bool moves = result == yx::kOk && size > old.size;
    uint32_t at = old.position;
    const uint32_t keptFile = fileSize_, keptWasted = wastedBytes_;
    if (result == yx::kOk && !moves) {
        size = old.size;
        result = journalBytes(old.position, record.getBuffer(), record.getLength());
        if (result == yx::kOk && dropping)
            result = journalHeader(1);
    } else if (result == yx::kOk) {
        static const unsigned char freed = YxSyncMapRecord::kFreed;
        at = fileSize_;
        fileSize_ += size;
        wastedBytes_ += old.size;
        result = journalBytes(old.position + kRecordStatusOffset, &freed, 1);
        if (result == yx::kOk)
            result = journalBytes(at, record.getBuffer(), size);
        if (result == yx::kOk)
            result = journalHeader(dropping ? 1 : 5);
    }
    const bool nativeChanged =
        (oldNative == nullptr) != (item->nativeId() == nullptr) || (oldNative && !oldNative->equals(item->nativeId()));
    if (result == yx::kOk)
        result = commitWithIndexes((moves || dropping) && !refeedSync_,
                                   (moves || nativeChanged || (dropping && drop->item->nativeId())) && !refeedNative_);
    else
        journalizer_->discardOperations(journalId_);
    if (result != yx::kOk) {
        fileSize_ = keptFile;
        wastedBytes_ = keptWasted;
        if (oldNative)
            oldNative->release();
        return result;
    }
    YxResult failure = yx::kOk;
    if (dropping)
        finishDrop(drop, !moves, !((moves || nativeChanged) && (oldNative || item->nativeId())), &failure);
    if (moves && !refeedSync_)
        noteIndexAdvice(syncIndex_.updateItem(static_cast<uint32_t>(item->syncId()), old.position,
                                              static_cast<uint32_t>(item->syncId()), at, true),
                        &refeedSync_, &failure);
    if ((moves || nativeChanged) && !refeedNative_) {
        YxResult indexed = yx::kOk;
        if (oldNative && item->nativeId())
            indexed = nativeIndex_.updateItem(*oldNative, old.position, *item->nativeId(), at, true);
        else if (oldNative)
            indexed = nativeIndex_.removeItem(*oldNative, old.position, true);
        else if (item->nativeId())
            indexed = nativeIndex_.addItem(*item->nativeId(), at, true);
        else
            nativeIndex_.cancelSimpleUpdate();
        noteIndexAdvice(indexed, &refeedNative_, &failure);
    }
    if (oldNative)
        oldNative->release();
    if (nativeChanged)
        if (YxLogger* log = managerLog())
            log->debug("Native identifier of sync item %#x changed. Remapping", item->syncId());
    // Both caches follow the record and the identifier, which are stored even when an index
    // could not follow: a cache left at the old place would free that record a second time.
    for (ItemCache* cache : {static_cast<ItemCache*>(&explicitCache_), static_cast<ItemCache*>(&lru_)}) {
        ItemCache::Entry* entry = cache->findBySyncId(static_cast<uint32_t>(item->syncId()));
        if (!entry)
            continue;
        if (entry->item != item) {
            item->addRef();
            entry->item->release();
            entry->item = item;
        }
        YxResult filed = cache->moveEntry(entry, at, size);
        if (filed == yx::kOk && nativeChanged)
            filed = cache->refileNativeId(entry);
        if (failure == yx::kOk)
            failure = filed;
    }
    if (!cached(static_cast<uint32_t>(item->syncId())) && failure == yx::kOk)
        failure = lru_.moveItemToHead(item, at, size);
    const YxResult after = afterChange();
    return failure != yx::kOk ? failure : after;
}

YxResult YxSyncMapItemManager::itemRemoved(YxSyncMapItem* item)
{
    if (YxLogger* log = managerLog())
        log->trace("Removing sync map item (%#x)", item->syncId());
    if (const YxResult refused = refuseUntilRestart(); refused != yx::kOk)
        return refused;
    ++generation_;
    return removeRecord(item);
}

YxResult YxSyncMapItemManager::removeRecord(YxSyncMapItem* item)
{
    uint32_t dropped = 0;
    YxResult result = additionalData_->itemDeleted(static_cast<uint32_t>(item->syncId()), &dropped);
    if (result != yx::kOk)
        return result;
    if (dropped == 0)
        return itemModified(item);
    if (YxLogger* log = managerLog())
        log->trace("Item %#x dropped from deleted items LRU", dropped);
    // Only a map whose every record is in memory may be rewritten from memory.
    // A walk reads the file as it is: the switch waits for the next removal after it.
    const bool allCached = lru_.count() == recordCount_;
    if (fullRewriteOption_ && !fullRewriteMode_ && allCached && openIterators_ == 0 &&
        recordCount_ - 1 <= lru_.capacity() / 2) {
        if (YxLogger* log = managerLog())
            log->info("Switching to full sync map rewrite updates mode");
        ItemCache::Entry* entry = lru_.findBySyncId(dropped);
        if (entry && entry->item->isRemoved()) {
            explicitCache_.removeItem(entry->item);
            lru_.removeItem(entry->item);
            --recordCount_;
        }
        fullRewriteMode_ = true;
        if (ItemCache::Entry* removed = lru_.findBySyncId(static_cast<uint32_t>(item->syncId()));
            removed && removed->item != item) {
            lru_.removeItem(removed->item);
            lru_.moveItemToHead(item, 0, 0);
        }
        return fullRewrite(true);
    }
    if (fullRewriteMode_) {
        ItemCache::Entry* entry = lru_.findBySyncId(dropped);
        if (!entry) {
            if (YxLogger* log = managerLog())
                log->warning("Failed to retrieve dropped item (%#x) from sync map: %s", dropped,
                             getYxErrorString(yx::kNotFound).c_str());
        } else if (entry->item->isRemoved()) {
            explicitCache_.removeItem(entry->item);
            lru_.removeItem(entry->item);
            --recordCount_;
        }
        if (dropped != static_cast<uint32_t>(item->syncId()))
            return itemModified(item);
        return fullRewrite(false);
    }
    if (dropped == static_cast<uint32_t>(item->syncId()))
        return dropRecord(dropped);
    // One batch drops the old record and stores the removed item: a cut between two would
    // leave the map neither before nor after the removal.
    Dropping drop;
    result = journalDrop(dropped, &drop);
    if (result == yx::kOk)
        result = storeItem(item, &drop);
    if (result != yx::kOk) {
        journalizer_->discardOperations(journalId_);
        undoDrop(&drop);
        if (YxLogger* log = managerLog())
            log->error("Failed to drop item %#x from the map: %s", dropped, getYxErrorString(result).c_str());
    }
    return result;
}

// Only a removed item leaves the map: one that was deleted or pruned and then lost the change
// to a cut is still named by the deleted items list (written first) and must stay.
YxResult YxSyncMapItemManager::journalDrop(uint32_t syncId, Dropping* drop)
{
    YxSyncMapItem* stored = nullptr;
    const YxResult result = getItem(syncId, &stored, &drop->size, &drop->position);
    if (result == yx::kNotFound)
        return yx::kOk;  // nothing to drop
    if (result != yx::kOk)
        return result;
    if (!stored->isRemoved()) {
        if (YxLogger* log = managerLog())
            log->warning("Item %#x left the deleted items LRU but is not removed: kept", syncId);
        stored->release();
        return yx::kOk;
    }
    static const unsigned char freed = YxSyncMapRecord::kFreed;
    drop->item = stored;
    // Out of the cache at once, as out of the count: a cache holding as many items as the map
    // counts is taken for the whole map, and the item being removed, which reading this one
    // back may have evicted, would not be looked for in the file.
    lru_.removeItem(stored);
    --recordCount_;
    wastedBytes_ += drop->size;
    return journalBytes(drop->position + kRecordStatusOffset, &freed, 1);
}

void YxSyncMapItemManager::undoDrop(Dropping* drop)
{
    if (!drop->item)
        return;
    ++recordCount_;
    wastedBytes_ -= drop->size;
    drop->item->release();
    drop->item = nullptr;
}

// After the batch that freed the record: out of the indexes (each batch ends with it unless
// more of the same change follows) and both caches.
void YxSyncMapItemManager::finishDrop(Dropping* drop, bool syncLast, bool nativeLast, YxResult* failure)
{
    YxSyncMapItem* stored = drop->item;
    if (!refeedSync_)
        noteIndexAdvice(syncIndex_.removeItem(static_cast<uint32_t>(stored->syncId()), drop->position, syncLast),
                        &refeedSync_, failure);
    if (!refeedNative_ && stored->nativeId())
        noteIndexAdvice(nativeIndex_.removeItem(*stored->nativeId(), drop->position, nativeLast), &refeedNative_,
                        failure);
    explicitCache_.removeItem(stored);
    lru_.removeItem(stored);
    stored->release();
    drop->item = nullptr;
}

YxResult YxSyncMapItemManager::dropRecord(uint32_t syncId)
{
    Dropping drop;
    YxResult result = journalDrop(syncId, &drop);
    if (result == yx::kOk && !drop.item)
        return yx::kOk;
    if (result == yx::kOk)
        result = journalHeader(1);
    if (result == yx::kOk)
        result = commitWithIndexes(!refeedSync_, !refeedNative_ && drop.item->nativeId());
    else
        journalizer_->discardOperations(journalId_);
    if (result != yx::kOk) {
        undoDrop(&drop);
        return result;
    }
    YxResult failure = yx::kOk;
    finishDrop(&drop, true, true, &failure);
    const YxResult after = afterChange();
    return failure != yx::kOk ? failure : after;
}

// ---- lookups -------------------------------------------------------------------------

// 0 when the item may be in the file only; "Not found" when the caches hold every item.
YxResult YxSyncMapItemManager::cacheMiss()
{
    if (lru_.count() >= recordCount_)
        return yx::kNotFound;
    if (YxLogger* log = managerLog())
        log->trace("Cache miss while looking for sync map item");
    if (fullRewriteMode_) {
        if (YxLogger* log = managerLog())
            log->error("Unexpected cache miss while all entries should be in memory");
        return yx::kFailed;
    }
    // An index that a failed change left to be refed would not know the records it missed.
    return refeedIndexes();
}

YxResult YxSyncMapItemManager::handOut(ItemCache::Entry* entry, YxSyncMapItem** item, uint32_t* recordSize,
                                       uint32_t* position)
{
    entry->item->addRef();
    *item = entry->item;
    if (recordSize)
        *recordSize = entry->size;
    if (position)
        *position = entry->position;
    return yx::kOk;
}

YxResult YxSyncMapItemManager::getItem(uint32_t syncId, YxSyncMapItem** item, uint32_t* recordSize, uint32_t* position)
{
    if (YxLogger* log = managerLog())
        log->fineTrace("Searching for sync item (%#x)", syncId);
    *item = nullptr;
    ItemCache::Entry* entry = cached(syncId);
    if (!entry) {
        const YxResult missed = cacheMiss();
        if (missed != yx::kOk)
            return missed;
        uint32_t at = 0;
        const LookupKey key{syncId, nullptr};
        const YxResult found = syncIndex_.getItemDataPosition(syncId, this, &key, &at);
        if (found != yx::kOk)
            return found;
        entry = cached(syncId);
        if (!entry)
            return yx::kFailed;
    }
    return handOut(entry, item, recordSize, position);
}

YxResult YxSyncMapItemManager::getItem(const YxSyncItemIdentifier& nativeId, YxSyncMapItem** item, uint32_t* recordSize,
                                       uint32_t* position)
{
    *item = nullptr;
    ItemCache::Entry* entry = cached(nativeId);
    if (!entry) {
        const YxResult missed = cacheMiss();
        if (missed != yx::kOk)
            return missed;
        const LookupKey key{0, &nativeId};
        uint32_t at = 0;
        const YxResult found = nativeIndex_.getItemDataPosition(nativeId, this, &key, &at);
        if (found != yx::kOk)
            return found;
        entry = cached(nativeId);
        if (!entry)
            return yx::kFailed;
    }
    return handOut(entry, item, recordSize, position);
}

YxResult YxSyncMapItemManager::readRecordAt(uint32_t position, YxSyncMapRecord* record)
{
    const int32_t reached = map_->seek(static_cast<int32_t>(position), YxAbstractFile::kFromStart);
    if (reached != static_cast<int32_t>(position)) {
        const YxResult error = map_->getLastErrorCode();
        const YxResult failure = yx::failed(error) ? error : 0xC0080001;
        if (YxLogger* log = managerLog())
            log->error("Failed to read item data: Seek to %d failed: %s (%d, %d, %d)", position,
                       getYxErrorString(failure).c_str(), map_->getPlatformLastErrorCode(), reached, map_->getSize());
        return failure;
    }
    YxAbstractFileInputStream file(map_, false);
    YxBufferedInputStream in(&file, false, 512);
    const YxResult read = record->read(&in);
    if (read == yx::kEndOfStream || (read == yx::kOk && record->status != YxSyncMapRecord::kValid)) {
        if (YxLogger* log = managerLog())
            log->error(read == yx::kEndOfStream
                           ? "Invalid item location %u - the location was pointing to the end of the map file"
                           : "Invalid item location %u - the location was pointing to an invalid record",
                       position);
        return yx::kNotFound;
    }
    return read;
}

YxResult YxSyncMapItemManager::compareItem(const void* context, uint32_t position, bool* match)
{
    const auto* key = static_cast<const LookupKey*>(context);
    *match = false;
    if (YxLogger* log = managerLog())
        log->fineTrace("Comparing to item at position %u", position);
    if (ItemCache::Entry* entry = explicitCache_.findByPosition(position)) {
        *match = key->nativeId ? entry->item->nativeId() && key->nativeId->equals(entry->item->nativeId())
                               : static_cast<uint32_t>(entry->item->syncId()) == key->syncId;
        return yx::kOk;
    }
    YxResult result = readRecordAt(position, scratch_);
    if (result != yx::kOk)
        return result == yx::kNotFound ? yx::kOk : result;
    if (!key->nativeId && scratch_->syncId != key->syncId)
        return yx::kOk;
    YxSyncMapItem* item = nullptr;
    result = itemFromRecord(*scratch_, &item);
    if (result != yx::kOk)
        return result;
    *match = !key->nativeId || (item->nativeId() && key->nativeId->equals(item->nativeId()));
    if (*match)
        result = lru_.moveItemToHead(item, position, scratch_->recordSize);
    item->release();
    if (YxLogger* log = managerLog())
        log->fineTrace("Item found from disk - matches: %d", *match ? 1 : 0);
    return result;
}

// ---- whole-file work -----------------------------------------------------------------

YxResult YxSyncMapItemManager::fullRewrite(bool eraseOldState)
{
    if (eraseOldState) {
        compaction_->deleteFile();
        journalizer_->discardOperations(journalId_);
        syncIndex_.clearAllData();
        nativeIndex_.clearAllData();
        map_->close();
    }
    wastedBytes_ = 0;
    YxDynamicBufferOutputStream image(kRewriteBuffer);
    YxSyncMapFileHeader header;
    header.recordCount = recordCount_;
    YxResult result = header.write(&image);
    uint32_t at = YxSyncMapFileHeader::kSize;
    for (ItemCache::Entry* entry = lru_.first(); entry && result == yx::kOk; entry = entry->next) {
        uint32_t size = 0;
        result = serializeItem(entry->item, true, 0, &image, &size);
        if (result == yx::kOk)
            result = lru_.moveEntry(entry, at, size);
        at += size;
    }
    if (result != yx::kOk) {
        if (YxLogger* log = managerLog())
            log->error("Failed to write item data while rewriting full map file: %s", getYxErrorString(result).c_str());
        return result;
    }
    // The size field, now that the image is whole.
    unsigned char* bytes = image.getBuffer();
    const uint32_t length = image.getLength();
    for (int i = 0; i < 4; ++i)
        bytes[5 + i] = static_cast<unsigned char>(length >> (24 - 8 * i));
    if (YxLogger* log = managerLog())
        log->trace("Rewriting full sync map, data size %d bytes", length);
    map_->close();
    result = mapFiles_.replace(bytes, length);
    imageStale_ = result != yx::kOk;
    if (imageStale_) {
        if (YxLogger* log = managerLog()) {
            static constexpr const char* kMessages[] = {"Failed to create temp full rewrite sync map file: %s (%d)",
                                                        "Failed to write to temp full rewrite sync map file: %s (%d)",
                                                        "Failed to rename sync map file: %s (%d)"};
            log->error(kMessages[static_cast<int>(mapFiles_.failedStep())], getYxErrorString(result).c_str(),
                       mapFiles_.failedPlatformError());
        }
        return result;
    }
    fileSize_ = length;
    return yx::kOk;
}

// A cache entry's new place, in file order: cache, entry, position.
YxResult YxSyncMapItemManager::noteMove(YxDynamicArrayBase* moves, ItemCache* cache, ItemCache::Entry* entry,
                                        uint32_t position)
{
    const bool noted =
        moves->add(cache) && moves->add(entry) && moves->add(reinterpret_cast<void*>(static_cast<uintptr_t>(position)));
    return noted ? yx::kOk : yx::kOutOfMemory;
}

// In file order, so that no entry is filed at a place another still holds.
YxResult YxSyncMapItemManager::applyMoves(const YxDynamicArrayBase& moves)
{
    YxResult result = yx::kOk;
    for (long i = 0; i + 2 < moves.size(); i += 3) {
        void *cache = nullptr, *entry = nullptr, *position = nullptr;
        moves.get(i, &cache);
        moves.get(i + 1, &entry);
        moves.get(i + 2, &position);
        auto* moved = static_cast<ItemCache::Entry*>(entry);
        const YxResult filed = static_cast<ItemCache*>(cache)->moveEntry(
            moved, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(position)), moved->size);
        if (result == yx::kOk)
            result = filed;
    }
    return result;
}

bool YxSyncMapItemManager::compactionNeeded() const
{
    // A compaction moves records under an open walk: it waits until the last walk is released.
    return !fullRewriteMode_ && openIterators_ == 0 &&
           uint64_t{wastedBytes_} * 100 > uint64_t{wastedThreshold_} * fileSize_;
}

YxResult YxSyncMapItemManager::compact()
{
    if (YxLogger* log = managerLog())
        log->info("Rebuilding map file '%lls'. Record count: %d, file size: %d, wasted bytes: %d", mapFileName(map_),
                  recordCount_, fileSize_, wastedBytes_);
    rewrite_->deleteFile();
    const uint32_t newSize = fileSize_ - wastedBytes_;
    YxResult result = yx::kOk;
    if (!compaction_->create(1, YxAbstractFile::kRead | YxAbstractFile::kWrite, createFlags_)) {
        result = fileFailure(compaction_);
        if (YxLogger* log = managerLog())
            log->error("Failed to create temporary map file '%lls': %s (%d)", mapFileName(compaction_),
                       getYxErrorString(result).c_str(), compaction_->getPlatformLastErrorCode());
        return result;
    }
    YxDynamicBufferOutputStream out(kMapReadBuffer);
    YxSyncMapFileHeader header;
    header.recordCount = recordCount_;
    header.fileSize = newSize;
    result = header.write(&out);
    if (result == yx::kOk)
        result = syncIndex_.prepareForIndexRebuild(recordCount_);
    if (result == yx::kOk)
        result = nativeIndex_.prepareForIndexRebuild(recordCount_);
    map_->seek(YxSyncMapFileHeader::kSize, YxAbstractFile::kFromStart);
    YxAbstractFileInputStream file(map_, false);
    YxBufferedInputStream in(&file, false, kMapReadBuffer);
    uint32_t at = YxSyncMapFileHeader::kSize;
    uint32_t from = YxSyncMapFileHeader::kSize;
    // The caches take the new places only once the new map has replaced the old: a failed
    // compaction leaves them pointing into the map that stays.
    YxDynamicArrayBase moves;
    while (result == yx::kOk) {
        result = scratch_->read(&in);
        if (result == yx::kEndOfStream) {
            result = yx::kOk;
            break;
        }
        if (result == yx::kOk && scratch_->status == YxSyncMapRecord::kValid) {
            result = out.write(scratch_->raw, scratch_->recordSize);
            if (result == yx::kOk)
                result = syncIndex_.addItem(scratch_->syncId, at, false);
            YxSyncMapItem* item = nullptr;
            if (result == yx::kOk && scratch_->nativeIdLength > 0) {
                result = itemFromRecord(*scratch_, &item);
                if (result == yx::kOk)
                    result = nativeIndex_.addItem(*item->nativeId(), at, false);
                if (item)
                    item->release();
            }
            for (ItemCache* cache : {static_cast<ItemCache*>(&explicitCache_), static_cast<ItemCache*>(&lru_)})
                if (ItemCache::Entry* entry = cache->findByPosition(from); entry && result == yx::kOk)
                    result = noteMove(&moves, cache, entry, at);
            at += scratch_->recordSize;
        }
        from += scratch_->recordSize;
    }
    if (result == yx::kOk && compaction_->write(out.getBuffer(), static_cast<int32_t>(out.getLength())) !=
                                 static_cast<int32_t>(out.getLength()))
        result = fileFailure(compaction_);
    if (result == yx::kOk)
        result = compaction_->flush();
    compaction_->close();
    // The new indexes stay marked until the new map has replaced the old: a start in
    // between rebuilds them from whichever map it finds.
    if (result == yx::kOk)
        result = syncIndex_.finalizeIndexRebuild(true);
    if (result == yx::kOk)
        result = nativeIndex_.finalizeIndexRebuild(true);
    if (result != yx::kOk) {
        if (YxLogger* log = managerLog())
            log->error("Failed to rebuild map file: %s", getYxErrorString(result).c_str());
        compaction_->deleteFile();
        refeedSync_ = refeedNative_ = true;
        return result;
    }
    map_->close();
    map_->deleteFile();
    result = compaction_->rename(compaction_->getFullFileName(), map_->getFullFileName());
    if (yx::failed(result)) {
        if (YxLogger* log = managerLog())
            log->error("Failed to rename the temporary map file '%lls': %s (%d)", mapFileName(compaction_),
                       getYxErrorString(result).c_str(), compaction_->getPlatformLastErrorCode());
        outOfStep_ = true;
        return result;
    }
    syncIndex_.removeModificationMarker();
    nativeIndex_.removeModificationMarker();
    refeedSync_ = refeedNative_ = false;
    result = applyMoves(moves);
    outOfStep_ = result != yx::kOk;  // a cache left at an old place would write there
    fileSize_ = newSize;
    wastedBytes_ = 0;
    if (!map_->open(0, YxAbstractFile::kRead | YxAbstractFile::kWrite)) {
        result = fileFailure(map_);
        if (YxLogger* log = managerLog())
            log->error("Failed to open map file '%lls' after rebuilding it: %s (%d)", mapFileName(map_),
                       getYxErrorString(result).c_str(), map_->getPlatformLastErrorCode());
    }
    return result;
}

YxResult YxSyncMapItemManager::refeedIndexes()
{
    if (!refeedSync_ && !refeedNative_)
        return yx::kOk;
    if (YxLogger* log = managerLog())
        log->info("Refeeding data of map '%lls' to indexes (%d, %d)", mapFileName(map_), refeedSync_ ? 1 : 0,
                  refeedNative_ ? 1 : 0);
    YxResult result = refeedSync_ ? syncIndex_.prepareForIndexRebuild(recordCount_) : yx::kOk;
    if (result == yx::kOk && refeedNative_)
        result = nativeIndex_.prepareForIndexRebuild(recordCount_);
    map_->seek(YxSyncMapFileHeader::kSize, YxAbstractFile::kFromStart);
    YxAbstractFileInputStream file(map_, false);
    YxBufferedInputStream in(&file, false, kMapReadBuffer);
    for (uint32_t at = YxSyncMapFileHeader::kSize; result == yx::kOk; at += scratch_->recordSize) {
        result = scratch_->read(&in);
        if (result == yx::kEndOfStream) {
            result = yx::kOk;
            break;
        }
        if (result != yx::kOk || scratch_->status != YxSyncMapRecord::kValid)
            continue;
        if (refeedSync_)
            result = syncIndex_.addItem(scratch_->syncId, at, false);
        if (result == yx::kOk && refeedNative_ && scratch_->nativeIdLength > 0) {
            YxSyncMapItem* item = nullptr;
            result = itemFromRecord(*scratch_, &item);
            if (result == yx::kOk) {
                result = nativeIndex_.addItem(*item->nativeId(), at, false);
                item->release();
            }
        }
    }
    if (result == yx::kOk && refeedSync_)
        result = syncIndex_.finalizeIndexRebuild();
    if (result == yx::kOk && refeedNative_)
        result = nativeIndex_.finalizeIndexRebuild();
    if (result == yx::kOk)
        refeedSync_ = refeedNative_ = false;
    return result;
}

YxResult YxSyncMapItemManager::afterChange() { return compactionNeeded() ? compact() : refeedIndexes(); }

YxResult YxSyncMapItemManager::getItemData(YxSyncMapItem* item, YxSyncItemIdentifier** nativeId, uint32_t* recordSize,
                                           uint32_t* position)
{
    *nativeId = nullptr;
    Located found;
    const YxResult located = locate(item, &found);
    if (located != yx::kOk)
        return located;
    if (!found.entry)
        return yx::kFailed;
    *nativeId = found.entry->nativeId;
    if (*nativeId)
        (*nativeId)->addRef();
    *recordSize = found.size;
    *position = found.position;
    return yx::kOk;
}

// ---- walks ---------------------------------------------------------------------------

YxSyncMapItemIterator* YxSyncMapItemManager::iterateItems()
{
    ++openIterators_;
    auto* iterator = new YxSyncMapItemIterator(this);
    if (!iterator)
        --openIterators_;
    return iterator;
}

YxResult YxSyncMapItemManager::iteratorReleased()
{
    if (openIterators_ == 0) {
        if (YxLogger* log = managerLog())
            log->error("iteratorReleased called while no iterators were allocated");
        return yx::kFailed;
    }
    if (--openIterators_ > 0)
        return yx::kOk;
    return compactionNeeded() ? compact() : yx::kOk;
}

// ---- memory references and erasing -----------------------------------------------------

YxResult YxSyncMapItemManager::inMemoryReferencesEstablished(YxSyncMapItem* item)
{
    if (explicitCache_.findBySyncId(static_cast<uint32_t>(item->syncId())))
        return yx::kOk;
    Located found;
    const YxResult located = locate(item, &found);
    if (located != yx::kOk)
        return located;
    return explicitCache_.addItem(item, found.position, found.size);
}

YxResult YxSyncMapItemManager::inMemoryReferencesRemoved(YxSyncMapItem* item, bool persist)
{
    if (!explicitCache_.findBySyncId(static_cast<uint32_t>(item->syncId()))) {
        if (YxLogger* log = managerLog())
            log->warning("Item whose in-memory references were removed was not in the explicit cache");
        return yx::kNotFound;
    }
    item->addRef();
    explicitCache_.removeItem(item);
    YxResult result = yx::kOk;
    if (persist)
        result = item->isDeleted() ? itemRemoved(item) : itemModified(item);
    item->release();
    return result;
}

YxResult YxSyncMapItemManager::clearData(bool recreate)
{
    if (YxLogger* log = managerLog())
        log->info("Erasing existing sync map and indexes");
    ++generation_;
    for (YxAbstractFile* file : {map_, compaction_, rewrite_}) {
        file->close();
        file->deleteFile();
    }
    mapFiles_.forget();
    imageStale_ = false;
    emptyCaches();
    syncIndex_.clearAllData();
    nativeIndex_.clearAllData();
    recordCount_ = fileSize_ = wastedBytes_ = 0;
    refeedSync_ = refeedNative_ = outOfStep_ = false;
    if (!recreate)
        return yx::kOk;
    fullRewriteMode_ = fullRewriteOption_;
    const YxResult created = createEmptyMap();
    if (created == yx::kOk && !fullRewriteMode_)
        return openMapFile();
    return created;
}

YxResult YxSyncMapItemManager::dumpCaches(YxOutputStream* writer, const char* lineEnd) const
{
    const auto text = [&](const char* line) {
        uint32_t n = 0;
        while (line[n])
            ++n;
        YxResult result = writer->write(reinterpret_cast<const unsigned char*>(line), n);
        return result == yx::kOk ? writer->write(reinterpret_cast<const unsigned char*>(lineEnd),
                                                 [&] {
                                                     uint32_t m = 0;
                                                     while (lineEnd[m])
                                                         ++m;
                                                     return m;
                                                 }())
                                 : result;
    };
    YxResult result = text("LRU cache:");
    if (result == yx::kOk)
        result = lru_.dumpItems(writer, lineEnd);
    if (result == yx::kOk)
        result = text("cache:");
    if (result == yx::kOk)
        result = explicitCache_.dumpItems(writer, lineEnd);
    return result;
}
