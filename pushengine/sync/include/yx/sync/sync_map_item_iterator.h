// A walk over every item of a sync map. In incremental mode it reads the map file from the
// first record up to the size the file had when the walk began, so an item changed during the
// walk (and moved to the end) is not met twice; an item the caches hold at a record's place
// comes from there. In full-rewrite mode it walks a referenced snapshot of the items. The
// manager defers compactions and the switch to full rewrites while any walk is open.
#pragma once

#include <cstdint>

#include "yx/base/containers.h"
#include "yx/base/result.h"

class YxAbstractFileInputStream;
class YxBufferedInputStream;
class YxSyncMapItem;
class YxSyncMapItemManager;

class YxSyncMapItemIterator : public YxIteratorBase {
public:
    // Made by YxSyncMapItemManager::iterateItems, which counts it as open.
    explicit YxSyncMapItemIterator(YxSyncMapItemManager* manager);
    ~YxSyncMapItemIterator() override;
    YxSyncMapItemIterator(const YxSyncMapItemIterator&) = delete;
    YxSyncMapItemIterator& operator=(const YxSyncMapItemIterator&) = delete;

    // The next item (a YxSyncMapItem) with one reference for the caller; false at the end or
    // when the file could not be read (lastError tells which).
    bool getNext(void** out) override;
    bool hasNext() override;
    // Items leave the map through the sync map, not through a walk.
    bool remove() override { return false; }
    void reset() override;
    bool getNext(const void** out) override;

    // 0 unless the walk stopped on a failure of the file or of memory.
    YxResult lastError() const { return error_; }

private:
    YxResult advance();
    YxResult advanceInSnapshot();
    YxResult advanceInFile();
    YxResult resynchronise();
    void dropStreams();

    YxSyncMapItemManager* manager_;
    YxAbstractFileInputStream* file_ = nullptr;
    YxBufferedInputStream* in_ = nullptr;
    YxSyncMapItem* current_ = nullptr;  // read ahead, one reference
    uint32_t currentSize_ = 0;
    uint32_t currentPosition_ = 0;
    uint32_t logicalPosition_;
    uint32_t filePosition_;
    uint32_t sizeAtStart_;
    uint32_t generation_;  // the manager's when the stream was last in step with the file
    YxDynamicArrayBase snapshot_;
    long snapshotIndex_ = 0;
    bool snapshotMode_;
    YxResult error_ = yx::kOk;
};
