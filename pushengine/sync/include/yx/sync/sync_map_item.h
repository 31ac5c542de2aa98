// One entry of a sync map: a server-side sync id tied to the data store's native identifier,
// with its parent, data type, change counters, latest change key and state. In the server
// role an item carries a chain of changes the peer has not yet acknowledged; what the item
// reports as its state is that of the chain's last entry.
#pragma once

#include <cstdint>

#include "yx/base/object.h"
#include "yx/base/result.h"

class YxSyncItemIdentifier;
class YxSyncItemChangeKey;

class YxSyncMapItem : public YxRefObject {
public:
    static constexpr uint16_t kAdded = 0x01;
    static constexpr uint16_t kChanged = 0x02;
    static constexpr uint16_t kDeleted = 0x04;
    static constexpr uint16_t kPruned = 0x10;
    static constexpr uint16_t kQueued = 0x20;
    static constexpr uint16_t kFolderType = 1;

    // Takes a reference of its own to each identifier given.
    YxSyncMapItem(int32_t parentSyncId, int32_t syncId, YxSyncItemIdentifier* nativeId, YxSyncItemChangeKey* changeKey,
                  uint16_t dataType);
    ~YxSyncMapItem() override;
    YxSyncMapItem(const YxSyncMapItem&) = delete;
    YxSyncMapItem& operator=(const YxSyncMapItem&) = delete;

    int32_t parentSyncId() const { return parent_; }
    int32_t syncId() const { return syncId_; }
    YxSyncItemIdentifier* nativeId() const { return nativeId_; }
    YxSyncItemChangeKey* changeKey() const { return changeKey_; }
    uint16_t dataType() const { return dataType_; }
    uint16_t localChangeCount() const { return localChangeCount_; }
    uint16_t remoteChangeCount() const { return remoteChangeCount_; }
    uint16_t stateFlags() const { return stateFlags_; }
    YxSyncMapItem* nextPendingChange() const { return next_; }
    bool hasPendingChanges() const { return next_ != nullptr; }

    void setParentSyncId(int32_t parent) { parent_ = parent; }
    void setSyncId(int32_t syncId) { syncId_ = syncId; }
    void setNativeId(YxSyncItemIdentifier* nativeId);
    void setChangeKey(YxSyncItemChangeKey* changeKey);
    void setCounts(uint16_t local, uint16_t remote)
    {
        localChangeCount_ = local;
        remoteChangeCount_ = remote;
    }
    void setStateFlags(uint16_t flags) { stateFlags_ = flags; }

    // The chain's last entry, or the item itself without a chain.
    const YxSyncMapItem* getLatest() const;
    bool isAdded() const { return (getLatest()->stateFlags_ & kAdded) != 0; }
    bool isQueued() const { return (getLatest()->stateFlags_ & kQueued) != 0; }
    bool isDeleted() const { return (getLatest()->stateFlags_ & kDeleted) != 0; }
    bool isPruned() const { return (getLatest()->stateFlags_ & kPruned) != 0; }
    bool isRemoved() const { return isDeleted() || isPruned(); }
    YxSyncItemChangeKey* getLatestChangeKey() const { return getLatest()->changeKey_; }

    // Takes over the caller's reference to the entry.
    void appendPendingChange(YxSyncMapItem* entry);
    // Releases the entries after the given one of this item's chain (the item itself for all).
    void dropPendingChangesAfter(YxSyncMapItem* entry);
    YxSyncMapItem* lastEntry();
    // The peer acknowledged the changes up to these counts: the newest of them is applied to
    // the item (or, with removeOnly, only dropped) and the older ones go. "Not found" when there
    // is nothing to complete (or, with removeOnly, nothing left after it).
    YxResult processChangeCompletion(uint16_t localCount, uint16_t remoteCount, bool removeOnly);
    // "Nothing to do" without a chain.
    YxResult removePendingChanges();

private:
    static void releaseChain(YxSyncMapItem* first);

    int32_t parent_;
    int32_t syncId_;
    YxSyncItemIdentifier* nativeId_;
    uint16_t dataType_;
    uint16_t localChangeCount_ = 0;
    uint16_t remoteChangeCount_ = 0;
    YxSyncItemChangeKey* changeKey_;
    uint16_t stateFlags_ = 0;
    YxSyncMapItem* next_ = nullptr;
};
