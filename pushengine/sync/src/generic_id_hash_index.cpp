#include <algorithm>
#include <cstring>

#include "yx/base/abstract_file.h"
#include "yx/base/allocator.h"
#include "yx/base/error_string.h"
#include "yx/base/file_streams.h"
#include "yx/base/logger.h"
#include "yx/sync/id_hash_index.h"

namespace yx::hash_index {

constexpr uint32_t kProbeChunk = 32;  // slots read from the file per call
constexpr int32_t kSlotReadBuffer = 4096;
constexpr uint32_t kDegeneratedProbe = 8;
// The largest index whose byte size still fits the file interface's 32-bit lengths.
constexpr uint32_t kMaxSlots = 1u << 28;

YxLogger* indexLog() { return YxLogger::getLogger("sync.index"); }

const char16_t* indexFileName(YxAbstractFile* file)
{
    const YxString name = file->getFullFileName();
    return name.c_str() ? name.c_str() : u"";
}

uint32_t readLittleEndian(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void writeLittleEndian(uint32_t value, unsigned char* bytes)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

bool isPowerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

uint32_t highestPowerOfTwoUpTo(uint32_t n)
{
    uint32_t p = n == 0 ? 0 : 1;
    while (p != 0 && p <= n / 2)
        p *= 2;
    return p;
}

}  // namespace yx::hash_index

using namespace yx::hash_index;

YxGenericIdHashIndex::YxGenericIdHashIndex(const YxString& indexPath, const YxString& markerPath, bool extraCreateFlag,
                                           uint32_t minimumSlots, uint16_t ringSize, uint32_t deletedSlotFactor)
    : index_(YxAbstractFile::instantiate(indexPath)),
      marker_(YxAbstractFile::instantiate(markerPath)),
      minimumSlots_(minimumSlots),
      deletedSlotFactor_(deletedSlotFactor),
      ringSize_(ringSize),
      ring_(yx::allocateArray<uint16_t>(ringSize)),
      cache_(yx::allocateArray<uint32_t>(2u * ringSize)),
      backPointers_(yx::allocateArray<uint16_t>(2u * ringSize)),
      createFlags_(extraCreateFlag ? 4 : 0)
{
    clearCache();
}

YxGenericIdHashIndex::~YxGenericIdHashIndex()
{
    if (index_)
        index_->release();
    if (marker_)
        marker_->release();
    yx_free(ring_);
    yx_free(cache_);
    yx_free(backPointers_);
    yx_free(rebuild_);
}

YxResult YxGenericIdHashIndex::lastFailure() const
{
    const YxResult error = index_->getLastErrorCode();
    return yx::failed(error) ? error : yx::kFailed;
}

YxResult YxGenericIdHashIndex::discardFiles()
{
    // The index goes first: a cut between the two leaves the marker, which still says "rebuild".
    index_->close();
    index_->deleteFile();
    marker_->deleteFile();
    return yx::kIndexRebuildRequired;
}

YxResult YxGenericIdHashIndex::initialize()
{
    if (!index_ || !marker_ || !ring_ || !cache_ || !backPointers_)
        return yx::kOutOfMemory;
    occupied_ = total_ = deleted_ = 0;
    if (!index_->exists() || marker_->exists())
        return discardFiles();
    if (!index_->open(0, YxAbstractFile::kRead)) {
        const YxResult error = lastFailure();
        if (YxLogger* log = indexLog())
            log->warning("Failed to open index file '%lls': %s (%d)", indexFileName(index_),
                         getYxErrorString(error).c_str(), index_->getPlatformLastErrorCode());
        return discardFiles();
    }
    const int32_t size = index_->getSize();
    // Probes wrap by masking with the slot count, so a count that is not a power of two
    // would send them past the slots they should meet.
    if (size <= 0 || size % 4 != 0 || !isPowerOfTwo(static_cast<uint32_t>(size) / 4)) {
        if (YxLogger* log = indexLog())
            log->warning("The index file '%lls' is corrupt: Invalid size: %d", indexFileName(index_), size);
        return discardFiles();
    }
    const YxResult loaded = loadCounts();
    index_->close();
    if (yx::failed(loaded)) {
        index_->deleteFile();
        occupied_ = total_ = deleted_ = 0;
        return loaded;
    }
    if (YxLogger* log = indexLog())
        log->info("Successfully read index from file '%lls'. Total slots: %d, occupied slots: %d, deleted slots: %d",
                  indexFileName(index_), total_, occupied_, deleted_);
    if (total_ < 2 * occupied_ || deletedBoundAdvice(yx::kOk) != yx::kOk)
        return yx::kIndexRebuildRequired;
    return yx::kOk;
}

YxResult YxGenericIdHashIndex::loadCounts()
{
    const uint32_t slots = static_cast<uint32_t>(index_->getSize()) / 4;
    YxAbstractFileInputStream file(index_, false);
    YxBufferedInputStream in(&file, false, kSlotReadBuffer);
    for (uint32_t i = 0; i < slots; ++i) {
        unsigned char bytes[4];
        uint32_t got = 0;
        YxResult result = in.read(bytes, 4, &got);
        if (yx::succeeded(result) && got != 4)
            result = yx::kEndOfStream;
        if (result != yx::kOk) {
            const YxResult failure = yx::failed(result) ? result : yx::kNotEnoughData;
            if (YxLogger* log = indexLog())
                log->error("Failed to read value from index file '%lls': %#x (%d)", indexFileName(index_), failure,
                           index_->getPlatformLastErrorCode());
            return failure;
        }
        const uint32_t slot = readLittleEndian(bytes);
        if (isDeleted(slot))
            ++deleted_;
        else if (!isEmpty(slot))
            ++occupied_;
    }
    total_ = slots;
    return yx::kOk;
}

// ---- the memory cache ----------------------------------------------------------------

void YxGenericIdHashIndex::clearCache()
{
    if (!ring_ || !cache_ || !backPointers_)
        return;
    std::fill(ring_, ring_ + ringSize_, kNone);
    std::fill(cache_, cache_ + cacheSlots(), 0u);
    std::fill(backPointers_, backPointers_ + cacheSlots(), kNone);
    cacheOccupied_ = cacheDeleted_ = 0;
    ringCursor_ = 0;
}

bool YxGenericIdHashIndex::findInCache(uint32_t hash, uint32_t position, uint32_t* slot) const
{
    const uint32_t slots = cacheSlots();
    for (uint32_t i = 0; i < slots; ++i) {
        const uint32_t at = (hash + i) % slots;
        if (isEmpty(cache_[at]))
            return false;
        if (!isDeleted(cache_[at]) && decode(cache_[at]) == position) {
            *slot = at;
            return true;
        }
    }
    return false;
}

void YxGenericIdHashIndex::freeCacheSlot(uint32_t slot)
{
    const uint32_t next = cache_[(slot + 1) % cacheSlots()];
    // Probes stop at an empty slot: one that others may have probed past must stay deleted.
    if (isEmpty(next)) {
        cache_[slot] = 0;
    } else {
        cache_[slot] = kDeletedSlot;
        ++cacheDeleted_;
    }
    --cacheOccupied_;
    if (backPointers_[slot] != kNone)
        ring_[backPointers_[slot]] = kNone;
    backPointers_[slot] = kNone;
}

void YxGenericIdHashIndex::clearCacheIfDegenerated()
{
    if (cacheDeleted_ >= deletedSlotFactor_ * 2 * cacheSlots() / 125) {
        if (YxLogger* log = indexLog())
            log->debug("Clearing in-memory index due to degenerated hash table");
        clearCache();
    }
}

void YxGenericIdHashIndex::addToCache(uint32_t hash, uint32_t position)
{
    uint32_t known = 0;
    if (ringSize_ == 0 || findInCache(hash, position, &known))
        return;
    ringCursor_ = ringCursor_ == 0 ? static_cast<uint16_t>(ringSize_ - 1) : static_cast<uint16_t>(ringCursor_ - 1);
    if (ring_[ringCursor_] != kNone) {
        freeCacheSlot(ring_[ringCursor_]);
        clearCacheIfDegenerated();
    }
    const uint32_t slots = cacheSlots();
    for (uint32_t i = 0; i < slots; ++i) {
        const uint32_t at = (hash + i) % slots;
        if (!isEmpty(cache_[at]) && !isDeleted(cache_[at]))
            continue;
        if (isDeleted(cache_[at]))
            --cacheDeleted_;
        cache_[at] = encode(position);
        ++cacheOccupied_;
        ring_[ringCursor_] = static_cast<uint16_t>(at);
        backPointers_[at] = ringCursor_;
        return;
    }
}

void YxGenericIdHashIndex::removeFromCache(uint32_t hash, uint32_t position)
{
    uint32_t slot = 0;
    if (!findInCache(hash, position, &slot))
        return;
    freeCacheSlot(slot);
    clearCacheIfDegenerated();
}

YxResult YxGenericIdHashIndex::lookInCache(uint32_t hash, YxItemDataComparator* comparator, const void* context,
                                           uint32_t* position, bool* found)
{
    *found = false;
    const uint32_t slots = cacheSlots();
    uint32_t looked = 0;
    for (uint32_t i = 0; i < slots; ++i) {
        const uint32_t slot = cache_[(hash + i) % slots];
        if (isEmpty(slot))
            return yx::kOk;
        if (!isDeleted(slot)) {
            bool match = false;
            const YxResult compared = comparator->compareItem(context, decode(slot), &match);
            if (yx::failed(compared))
                return compared;
            if (match) {
                *position = decode(slot);
                *found = true;
                return yx::kOk;
            }
        }
        if (++looked > kDegeneratedProbe) {
            if (YxLogger* log = indexLog())
                log->debug("More than 8 matches made in memory, clearing degenerated cache");
            clearCache();
            return yx::kOk;
        }
    }
    return yx::kOk;
}

// ---- the file --------------------------------------------------------------------------

YxResult YxGenericIdHashIndex::probeFile(uint32_t hash, Probe goal, YxItemDataComparator* comparator,
                                         const void* context, uint32_t wanted, uint32_t* slotIndex, uint32_t* slotValue)
{
    uint32_t visited = 0;
    uint32_t at = total_ == 0 ? 0 : (hash & (total_ - 1));
    unsigned char bytes[kProbeChunk * 4];
    while (visited < total_) {
        const uint32_t count = std::min({kProbeChunk, total_ - at, total_ - visited});
        const auto length = static_cast<int32_t>(count * 4);
        if (index_->seek(static_cast<int32_t>(at * 4), YxAbstractFile::kFromStart) != static_cast<int32_t>(at * 4) ||
            index_->read(bytes, length) != length)
            return yx::failed(index_->getLastErrorCode()) ? index_->getLastErrorCode() : yx::kPersistenceCorrupted;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t slot = readLittleEndian(bytes + 4 * i);
            const bool free = isEmpty(slot) || isDeleted(slot);
            if (goal == Probe::kFreeSlot && free) {
                *slotIndex = at + i;
                *slotValue = slot;
                return yx::kOk;
            }
            if (isEmpty(slot)) {
                if (YxLogger* log = indexLog())
                    log->fineTrace("Found empty slot - no match found");
                return yx::kNotFound;
            }
            if (free)
                continue;
            bool match = decode(slot) == wanted;
            if (goal == Probe::kMatch) {
                const YxResult compared = comparator->compareItem(context, decode(slot), &match);
                if (yx::failed(compared))
                    return compared;
                if (YxLogger* log = indexLog())
                    log->fineTrace("Found non-empty slot - matches: %d", match ? 1 : 0);
            }
            if (match) {
                *slotIndex = at + i;
                *slotValue = slot;
                return yx::kOk;
            }
        }
        visited += count;
        at = (at + count) % total_;
    }
    return yx::kNotFound;
}

YxResult YxGenericIdHashIndex::getItemDataPosition(uint32_t hash, YxItemDataComparator* comparator, const void* context,
                                                   uint32_t* position)
{
    if (!comparator || !position)
        return yx::kInvalidParameter;
    bool found = false;
    const YxResult cached = lookInCache(hash, comparator, context, position, &found);
    if (yx::failed(cached) || found)
        return cached;
    if (cacheOccupied_ == occupied_)
        return yx::kNotFound;
    if (YxLogger* log = indexLog())
        log->fineTrace("Item not found from cache (hash %u) - looking from disk", hash);
    if (!index_->open(0, YxAbstractFile::kRead)) {
        const YxResult error = lastFailure();
        if (YxLogger* log = indexLog())
            log->error("Failed to open the index file '%lls' for reading: %s (%d)", indexFileName(index_),
                       getYxErrorString(error).c_str(), index_->getPlatformLastErrorCode());
        return error;
    }
    uint32_t slotIndex = 0, slot = 0;
    const YxResult probed = probeFile(hash, Probe::kMatch, comparator, context, 0, &slotIndex, &slot);
    index_->close();
    if (probed != yx::kOk)
        return probed;
    *position = decode(slot);
    addToCache(hash, *position);
    return yx::kOk;
}

YxResult YxGenericIdHashIndex::writeSlot(uint32_t slotIndex, uint32_t value)
{
    unsigned char bytes[4];
    writeLittleEndian(value, bytes);
    const auto at = static_cast<int32_t>(slotIndex * 4);
    if (index_->seek(at, YxAbstractFile::kFromStart) == at && index_->write(bytes, 4) == 4)
        return yx::kOk;
    const YxResult error = lastFailure();
    if (YxLogger* log = indexLog())
        log->error("Failed to seek to correct position or write new index info to index file '%lls': %s (%d)",
                   indexFileName(index_), getYxErrorString(error).c_str(), index_->getPlatformLastErrorCode());
    return error;
}

YxResult YxGenericIdHashIndex::addToFile(uint32_t hash, uint32_t position)
{
    uint32_t slotIndex = 0, slot = 0;
    YxResult result = probeFile(hash, Probe::kFreeSlot, nullptr, nullptr, 0, &slotIndex, &slot);
    if (result == yx::kOk)
        result = writeSlot(slotIndex, encode(position));
    if (result != yx::kOk)
        return result;
    if (isDeleted(slot))
        --deleted_;
    ++occupied_;
    return yx::kOk;
}

YxResult YxGenericIdHashIndex::removeFromFile(uint32_t hash, uint32_t position)
{
    uint32_t slotIndex = 0, slot = 0;
    YxResult result = probeFile(hash, Probe::kPosition, nullptr, nullptr, position, &slotIndex, &slot);
    if (result == yx::kOk)
        result = writeSlot(slotIndex, kDeletedSlot);
    if (result != yx::kOk)
        return result;
    --occupied_;
    ++deleted_;
    return yx::kOk;
}

YxResult YxGenericIdHashIndex::openForUpdate(const char* failureMessage)
{
    if (index_->open(0, YxAbstractFile::kRead | YxAbstractFile::kWrite))
        return yx::kOk;
    const YxResult error = lastFailure();
    if (YxLogger* log = indexLog())
        log->error(failureMessage, indexFileName(index_), getYxErrorString(error).c_str(),
                   index_->getPlatformLastErrorCode());
    return error;
}

// Closes the file after one operation of a batch; the last one of a successful batch takes
// the marker away, but only once the slots it wrote are on storage.
YxResult YxGenericIdHashIndex::endBatchStep(YxResult result, bool last)
{
    const bool finishes = last && (result == yx::kOk || result == yx::kNotFound);
    if (finishes) {
        const YxResult flushed = index_->flush();
        if (yx::failed(flushed)) {
            index_->close();
            return flushed;
        }
    }
    index_->close();
    if (finishes)
        marker_->deleteFile();
    return result;
}

YxResult YxGenericIdHashIndex::deletedBoundAdvice(YxResult result) const
{
    if (result == yx::kOk && deletedSlotFactor_ != 0 &&
        static_cast<uint64_t>(deleted_) >= static_cast<uint64_t>(total_) * 100 / (2 * deletedSlotFactor_))
        return yx::kIndexRebuildRequired;
    return result;
}

YxResult YxGenericIdHashIndex::createMarker()
{
    if (marker_->create(1, YxAbstractFile::kRead | YxAbstractFile::kWrite, createFlags_)) {
        marker_->close();
        return yx::kOk;
    }
    const YxResult error = marker_->getLastErrorCode();
    const YxResult failure = yx::failed(error) ? error : yx::kFailed;
    if (YxLogger* log = indexLog())
        log->error("Failed to create index file modification marker '%lls': %s (%d)", indexFileName(marker_),
                   getYxErrorString(failure).c_str(), marker_->getPlatformLastErrorCode());
    return failure;
}

// ---- in-place updates ----------------------------------------------------------------

YxResult YxGenericIdHashIndex::prepareForSimpleUpdate()
{
    const YxResult created = createMarker();
    if (created == yx::kOk)
        simpleUpdateOpen_ = true;
    return created;
}

YxResult YxGenericIdHashIndex::addItem(uint32_t hash, uint32_t position, bool last)
{
    if (rebuilding()) {
        if (occupied_ == announced_) {
            if (YxLogger* log = indexLog())
                log->error("Too many items provided during index rebuild");
            return yx::kInvalidData;
        }
        for (uint32_t i = 0;; ++i) {
            uint32_t& slot = rebuild_[(hash + i) & (total_ - 1)];
            if (isEmpty(slot)) {
                slot = encode(position);
                ++occupied_;
                return yx::kOk;
            }
        }
    }
    if (!simpleUpdateOpen_)
        return yx::kInvalidState;
    addToCache(hash, position);
    if (last)
        simpleUpdateOpen_ = false;
    if (2 * static_cast<uint64_t>(occupied_) >= total_)
        return yx::kIndexRebuildRequired;
    YxResult result = openForUpdate("Failed to open the index file '%lls' for reading: %s (%d)");
    if (result != yx::kOk)
        return result;
    result = addToFile(hash, position);
    return endBatchStep(result, last);
}

YxResult YxGenericIdHashIndex::removeItem(uint32_t hash, uint32_t position, bool last)
{
    if (rebuilding() || !simpleUpdateOpen_) {
        if (YxLogger* log = indexLog())
            log->error(rebuilding() ? "removeItem called while rebuilding index"
                                    : "removeItem called without calling prepareForSimpleUpdate first");
        return yx::kInvalidState;
    }
    if (last)
        simpleUpdateOpen_ = false;
    removeFromCache(hash, position);
    YxResult result = openForUpdate("Failed to open the index file '%lls' for writing: %s (%d)");
    if (result != yx::kOk)
        return result;
    result = endBatchStep(removeFromFile(hash, position), last);
    return deletedBoundAdvice(result);
}

YxResult YxGenericIdHashIndex::updateItem(uint32_t oldHash, uint32_t oldPosition, uint32_t newHash,
                                          uint32_t newPosition, bool last)
{
    if (rebuilding() || !simpleUpdateOpen_) {
        if (YxLogger* log = indexLog())
            log->error(rebuilding() ? "updateItem called while rebuilding index"
                                    : "updateItem called without calling prepareForSimpleUpdate first");
        return yx::kInvalidState;
    }
    if (last)
        simpleUpdateOpen_ = false;
    if (oldHash == newHash && oldPosition == newPosition) {
        if (YxLogger* log = indexLog())
            log->fineTrace("No actual modification performed - skipping index update");
        if (last)
            marker_->deleteFile();
        return yx::kOk;
    }
    removeFromCache(oldHash, oldPosition);
    YxResult result = openForUpdate("Failed to open the index file '%lls' for writing: %s (%d)");
    if (result != yx::kOk)
        return result;
    result = removeFromFile(oldHash, oldPosition);
    if (yx::succeeded(result))
        result = addToFile(newHash, newPosition);
    result = deletedBoundAdvice(endBatchStep(result, last));
    if (result == yx::kOk && total_ < 2 * static_cast<uint64_t>(occupied_))
        return yx::kIndexRebuildRequired;
    return result;
}

YxResult YxGenericIdHashIndex::cancelSimpleUpdate()
{
    simpleUpdateOpen_ = false;
    if (!index_->exists() || !marker_->exists())
        return yx::kInvalidState;
    marker_->deleteFile();
    return yx::kOk;
}

// ---- rebuilds --------------------------------------------------------------------------

YxResult YxGenericIdHashIndex::prepareForIndexRebuild(uint32_t itemCount)
{
    discardFiles();
    clearCache();
    yx_free(rebuild_);
    rebuild_ = nullptr;
    occupied_ = deleted_ = 0;
    const uint32_t p = highestPowerOfTwoUpTo(itemCount);
    if (p > kMaxSlots / 4) {
        total_ = 0;
        return yx::kOutOfMemory;
    }
    total_ = std::max(minimumSlots_, 4 * p);
    rebuild_ = yx::allocateArray<uint32_t>(total_);
    if (!rebuild_) {
        total_ = 0;
        return yx::kOutOfMemory;
    }
    std::fill(rebuild_, rebuild_ + total_, 0u);
    announced_ = itemCount;
    return yx::kOk;
}

YxResult YxGenericIdHashIndex::finalizeIndexRebuild(bool keepMarker)
{
    if (!rebuilding())
        return yx::kInvalidState;
    YxResult result = createMarker();
    if (result == yx::kOk && !index_->create(1, YxAbstractFile::kRead | YxAbstractFile::kWrite, createFlags_)) {
        result = lastFailure();
        if (YxLogger* log = indexLog())
            log->error("Failed to create index file '%lls': %s (%d)", indexFileName(index_),
                       getYxErrorString(result).c_str(), index_->getPlatformLastErrorCode());
    } else if (result == yx::kOk) {
        const auto bytes = reinterpret_cast<unsigned char*>(rebuild_);
        for (uint32_t i = 0; i < total_; ++i) {
            const uint32_t slot = rebuild_[i];
            writeLittleEndian(slot, bytes + 4 * i);
        }
        const auto length = static_cast<int32_t>(total_ * 4);
        if (index_->write(bytes, length) != length) {
            result = lastFailure();
            if (YxLogger* log = indexLog())
                log->error("Failed to write the index (%d bytes) to file '%lls': %s (%d)", length,
                           indexFileName(index_), getYxErrorString(result).c_str(), index_->getPlatformLastErrorCode());
        } else {
            result = index_->flush();
        }
        index_->close();
        if (result != yx::kOk)
            index_->deleteFile();
    }
    // The marker goes only over a whole index on storage; after a failure it stays, so the
    // next start rebuilds whatever is left.
    if (result != yx::kOk)
        occupied_ = total_ = deleted_ = 0;
    else if (!keepMarker)
        marker_->deleteFile();
    yx_free(rebuild_);
    rebuild_ = nullptr;
    announced_ = 0xFFFFFFFFu;
    return result;
}

void YxGenericIdHashIndex::removeModificationMarker()
{
    if (marker_)
        marker_->deleteFile();
}

void YxGenericIdHashIndex::clearAllData()
{
    simpleUpdateOpen_ = false;
    if (index_) {
        index_->close();
        index_->deleteFile();
    }
    if (marker_) {
        marker_->close();
        marker_->deleteFile();
    }
    clearCache();
    yx_free(rebuild_);
    rebuild_ = nullptr;
    announced_ = 0xFFFFFFFFu;
    occupied_ = total_ = deleted_ = 0;
}
