#include "yx/sync/sync_map_item.h"

#include "yx/base/logger.h"
#include "yx/sync/sync_item_identifier.h"

namespace {

YxLogger* mapItemLog() { return YxLogger::getLogger("Sync"); }

template <typename T>
void replaceReference(T*& held, T* given)
{
    if (given)
        given->addRef();
    if (held)
        held->release();
    held = given;
}

}  // namespace

YxSyncMapItem::YxSyncMapItem(int32_t parentSyncId, int32_t syncId, YxSyncItemIdentifier* nativeId,
                             YxSyncItemChangeKey* changeKey, uint16_t dataType)
    : parent_(parentSyncId), syncId_(syncId), nativeId_(nullptr), dataType_(dataType), changeKey_(nullptr)
{
    replaceReference(nativeId_, nativeId);
    replaceReference(changeKey_, changeKey);
}

YxSyncMapItem::~YxSyncMapItem()
{
    releaseChain(next_);
    replaceReference(nativeId_, static_cast<YxSyncItemIdentifier*>(nullptr));
    replaceReference(changeKey_, static_cast<YxSyncItemChangeKey*>(nullptr));
}

// Entry by entry, not by recursion through each destructor: a long chain would exhaust the stack.
void YxSyncMapItem::releaseChain(YxSyncMapItem* first)
{
    while (first) {
        YxSyncMapItem* next = nullptr;
        if (first->getRefCount() == 1) {
            next = first->next_;
            first->next_ = nullptr;
        }
        first->release();
        first = next;
    }
}

void YxSyncMapItem::setNativeId(YxSyncItemIdentifier* nativeId) { replaceReference(nativeId_, nativeId); }

void YxSyncMapItem::setChangeKey(YxSyncItemChangeKey* changeKey) { replaceReference(changeKey_, changeKey); }

const YxSyncMapItem* YxSyncMapItem::getLatest() const
{
    const YxSyncMapItem* latest = this;
    while (latest->next_)
        latest = latest->next_;
    return latest;
}

YxSyncMapItem* YxSyncMapItem::lastEntry()
{
    YxSyncMapItem* last = this;
    while (last->next_)
        last = last->next_;
    return last;
}

void YxSyncMapItem::appendPendingChange(YxSyncMapItem* entry) { lastEntry()->next_ = entry; }

void YxSyncMapItem::dropPendingChangesAfter(YxSyncMapItem* entry)
{
    releaseChain(entry->next_);
    entry->next_ = nullptr;
}

YxResult YxSyncMapItem::processChangeCompletion(uint16_t localCount, uint16_t remoteCount, bool removeOnly)
{
    YxLogger* log = mapItemLog();
    if (!next_) {
        if (log)
            log->trace("pendingChangeComplete - no pending items to flag as complete, ignoring completion request");
        return yx::kNotFound;
    }
    if (localCount < next_->localChangeCount_ || remoteCount < next_->remoteChangeCount_) {
        if (log)
            log->warning(
                "Warning, pendingChangeComplete - (lcc: %ld, rcc: %ld) is older than first list entry (lcc: "
                "%ld, rcc: %ld) so nothing to complete, ignoring completion request",
                static_cast<long>(localCount), static_cast<long>(remoteCount),
                static_cast<long>(next_->localChangeCount_), static_cast<long>(next_->remoteChangeCount_));
        return yx::kNotFound;
    }
    YxSyncMapItem* target = next_;
    while (target->next_ && target->next_->localChangeCount_ <= localCount)
        target = target->next_;
    // Detach the acknowledged run (first entry up to the target) from what follows it.
    YxSyncMapItem* acknowledged = next_;
    next_ = target->next_;
    target->next_ = nullptr;
    if (!removeOnly) {
        setNativeId(target->nativeId_);
        setChangeKey(target->changeKey_);
        parent_ = target->parent_;
        stateFlags_ |= target->stateFlags_;
    }
    releaseChain(acknowledged);
    return removeOnly && !next_ ? yx::kNotFound : yx::kOk;
}

YxResult YxSyncMapItem::removePendingChanges()
{
    if (!next_)
        return yx::kNothingToDo;
    releaseChain(next_);
    next_ = nullptr;
    return yx::kOk;
}
