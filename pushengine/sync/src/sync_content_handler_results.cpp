// What became of a sent package: the transport's delivery outcome and the server's results
// complete, retry or drop each change it carried. A package the transport confirmed waits for
// its results only so long; then its changes go back to pending and are sent again.
#include <vector>

#include "sync_handler_codes.h"
#include "yx/base/logger.h"
#include "yx/sync/sync_map_item.h"
#include "yx/sync/sync_package.h"
#include "yx/sync/sync_stores.h"

namespace {

constexpr uint8_t kHostNotConnected = 16;

unsigned tokenText(const void* token) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(token)); }

}  // namespace

// The timer's entries carry the waiting package; the handler decides what expiry means.
class YxSyncContentHandler::ResultsWait : public YxTimerListener {
public:
    explicit ResultsWait(YxSyncContentHandler& handler) : handler_(handler) {}
    void onTimer(void* data) override { handler_.resultsWaitExpired(static_cast<YxSyncPackage*>(data)); }

private:
    YxSyncContentHandler& handler_;
};

void YxSyncContentHandler::setTimer(YxTimer* timer)
{
    if (timer_)
        for (YxSyncPackage* package : inDelivery_)
            timer_->remove(package);
    if (ownsTimer_ && timer_ != timer)
        timer_->release();
    ownsTimer_ = false;
    timer_ = timer;
    if (!timer_) {
        delete resultsWait_;
        resultsWait_ = nullptr;
    }
}

void YxSyncContentHandler::waitForResults(YxSyncPackage* package)
{
    // Without a timer given, the engine loop's own bounds the wait (there is none off the loop).
    if (!timer_ && (timer_ = YxTimer::newTimer()) != nullptr)
        ownsTimer_ = true;
    if (!timer_)
        return;
    if (!resultsWait_)
        resultsWait_ = new (std::nothrow) ResultsWait(*this);
    if (resultsWait_)
        timer_->add(kResultsWaitMillis, resultsWait_, package, YxString(u"sync results wait"));
}

void YxSyncContentHandler::stopWaitingForResults(YxSyncPackage* package)
{
    if (timer_)
        timer_->remove(package);
}

void YxSyncContentHandler::resultsWaitExpired(YxSyncPackage* package)
{
    if (!inDelivery_.count(package))
        return;
    yx::sync::handlerLogger()->warning("No results for data (0x%x) within %u ms, sending its changes again",
                                       tokenText(package), static_cast<unsigned>(kResultsWaitMillis));
    deliveryFailed(package, yx::sync::kPacketTimedOut);
}

void YxSyncContentHandler::sendSucceeded(const YxTransportAddress*, void* token)
{
    yx::sync::handlerLogger()->fineTrace("Delivering data (0x%x) succeeded at packet level", tokenText(token));
    processReceivedItemResults(token, nullptr);
}

void YxSyncContentHandler::sendFailed(const YxTransportAddress*, void* token, uint8_t reasonCode)
{
    deliveryFailed(token, yx::sync::kTransportNack | reasonCode);
}

void YxSyncContentHandler::sendTimedOut(const YxTransportAddress*, void* token)
{
    deliveryFailed(token, yx::sync::kPacketTimedOut);
}

bool YxSyncContentHandler::itemDataDeliveryNotification(YxSyncItem& item, YxResult result)
{
    YxSyncMap* map = getSyncMap();
    YxSyncDataStore* store = getDataStore();
    if (!map || !store)
        return true;
    YxSyncItemIdentifier* native = nullptr;
    YxSyncFolderIdentifier* folder = nullptr;
    bool final = true;
    if (yx::succeeded(map->getNativeIdFromSyncId(item.getId(), &native)) && native &&
        yx::succeeded(map->getNativeFolderIdFromSyncFolderId(item.getParentFolderId(), &folder)))
        final = store->issueItemDataDeliveryNotifications(folder, native, item, result);
    if (native)
        native->release();
    if (folder)
        folder->release();
    return final;
}

void YxSyncContentHandler::deliveryFailed(void* token, YxResult result)
{
    YxLogger* log = yx::sync::handlerLogger();
    if ((result & 0xFFFFFF00) == yx::sync::kTransportNack) {
        if ((result & 0xFF) == kHostNotConnected)
            log->info("Delivering data (0x%x) failed because destination host is not connected", tokenText(token));
        else
            log->warning("Delivering data (0x%x) failed on transport level with reason code %#02x", tokenText(token),
                         static_cast<unsigned>(result & 0xFF));
    } else if (result == yx::sync::kPacketTimedOut) {
        log->warning("Delivering data (0x%x) failed due to timeout", tokenText(token));
    } else {
        log->warning("Delivering data (0x%x) failed with error code 0x%x", tokenText(token), result);
    }
    auto* package = static_cast<YxSyncPackage*>(token);
    if (!untrack(package))
        return;
    YxSyncMap* map = getSyncMap();
    YxSyncDataStore* store = getDataStore();
    YxSyncTxLog* txLog = getTransactionLog();
    const YxObjectList& items = package->getItemList();
    if (package->getType() == YX_SYNC_PACKAGE_PURGE_FOLDER) {
        for (uint32_t i = 0; i < items.getSize() && map && store; ++i) {
            YxSyncFolderIdentifier* folder = nullptr;
            if (yx::succeeded(map->getNativeFolderIdFromSyncFolderId(YxSyncItem(items.getAt(i)).getId(), &folder)))
                store->remotePurgeFolderContentsCompleted(folder, result);
            if (folder)
                folder->release();
        }
        deletePackage(package);
        return;
    }
    const bool updates = package->getType() == YX_SYNC_PACKAGE_UPDATES;
    bool resendDue = false;
    for (uint32_t i = 0; i < items.getSize(); ++i) {
        YxSyncItem item(items.getAt(i));
        const bool final = itemDataDeliveryNotification(item, result);
        if (!updates || !txLog)
            continue;
        if (final || !retryFailedDeliveries_) {
            txLog->removeChange(yx::sync::kOutgoingLog, item);
            if (map)
                map->removePendingChanges(item.getId());
        } else {
            txLog->setState(yx::sync::kOutgoingLog, item, YX_SYNC_ITEM_STATE_PENDING);
            resendDue = true;
        }
    }
    notifyDelivery(package, result);
    deletePackage(package);
    if (resendDue && serviceInfo_)
        serviceInfo_->scheduleResend(result);
}

bool YxSyncContentHandler::answersChange(const YxSyncItem& sent, const YxSyncItemResult& result) const
{
    return sent.getId() == result.getId() && sent.getParentFolderId() == result.getParentFolderId() &&
           sent.getLocalChangeCount() == result.getLocalChangeCount() &&
           sent.getRemoteChangeCount() == result.getRemoteChangeCount();
}

// The peer's code as this side counts it; a conflict the server saw with a newer count of its
// own asks for the change to go again with that count.
YxResult YxSyncContentHandler::peerCode(const YxSyncItemResult& result, const YxSyncItem& sent, bool& resend,
                                        bool& skip)
{
    YxLogger* log = yx::sync::handlerLogger();
    const YxResult code = result.getResult();
    skip = false;
    switch (code) {
        case yx::sync::kSyncConflictResolved:
            log->info("Remote endpoint resolved conflict for item (0x%x).", sent.getId());
            return yx::kOk;
        case yx::sync::kOldSyncUpdate:
            log->info("Remote endpoint received old update for item (0x%x).", sent.getId());
            return yx::kOk;
        case yx::sync::kInvalidSyncUpdate:
            log->info(
                "Remote endpoint received an invalid update for item (0x%x).  We should really do something "
                "more such as force a full refresh.",
                sent.getId());
            return yx::kOk;
        case yx::sync::kSyncConflictDetected: break;
        default: return code;
    }
    const YxSyncItem remote = result.getRemoteItem();
    YxSyncMap* map = getSyncMap();
    YxSyncMapItem* entry = map && !remote.isNull() ? map->getItem(sent.getId()) : nullptr;
    if (!entry)
        return yx::kOk;
    const uint16_t peerCount = remote.getLocalChangeCount();
    if (entry->remoteChangeCount() < peerCount) {
        map->itemRemotelyChanged(entry->parentSyncId(), entry->syncId(), entry->nativeId(), entry->getLatestChangeKey(),
                                 peerCount);
        if (YxSyncTxLog* txLog = getTransactionLog())
            txLog->resetForResendToRemote(yx::sync::kOutgoingLog, sent.getId(), peerCount);
        resend = true;
        skip = true;
    }
    entry->release();
    return yx::kOk;
}

void YxSyncContentHandler::completeChange(const YxSyncItem& sent, YxResult result, bool updates)
{
    YxSyncMap* map = getSyncMap();
    YxSyncTxLog* txLog = getTransactionLog();
    if (updates && txLog)
        txLog->removeChange(yx::sync::kOutgoingLog, sent);
    if (!map)
        return;
    map->pendingChangeComplete(sent.getId(), sent.getLocalChangeCount(), sent.getRemoteChangeCount());
    if (result == yx::sync::kConsumedResult)
        map->itemRemotelyPruned(sent.getId(), static_cast<uint16_t>(sent.getRemoteChangeCount() + 1));
}

YxResult YxSyncContentHandler::processReceivedItemResults(void* token, YxSyncPackage* resultsPackage)
{
    YxLogger* log = yx::sync::handlerLogger();
    auto* sentPackage = static_cast<YxSyncPackage*>(token);
    const bool known = inDelivery_.count(sentPackage) != 0;
    if (known && !resultsPackage && (sentPackage->getFlags() & YX_SYNC_PACKAGE_FLAG_WAIT_FOR_RESULTS)) {
        log->fineTrace("Waiting for app level ack message before processes as successful for packet data (0x%x)",
                       tokenText(token));
        stopWaitingForResults(sentPackage);
        waitForResults(sentPackage);
        return yx::kOk;
    }
    if (!known) {
        if (resultsPackage)
            processUntrackedResults(resultsPackage);
        return yx::kOk;
    }
    untrack(sentPackage);
    const bool updates = sentPackage->getType() == YX_SYNC_PACKAGE_UPDATES;
    const YxObjectList& sentItems = sentPackage->getItemList();
    const YxObjectList& walked = resultsPackage ? resultsPackage->getResultsList() : sentItems;
    YxSyncTxLog* txLog = getTransactionLog();
    YxSyncMap* map = getSyncMap();
    const int32_t maxRetries = serviceInfo_ ? serviceInfo_->getMaximumRetryCountForTemporaryFailures() : 10;
    YxResult overall = yx::kOk;
    bool resendDue = false;
    std::vector<bool> answered(sentItems.getSize(), false);
    for (uint32_t i = 0; !walked.isNull() && i < walked.getSize(); ++i) {
        const YxSyncItemResult answer =
            resultsPackage ? YxSyncItemResult(walked.getAt(i)) : YxSyncItemResult(yx::kOk, YxSyncItem(walked.getAt(i)));
        YxSyncItem sent{YxObject()};
        for (uint32_t s = 0; s < sentItems.getSize() && sent.isNull(); ++s) {
            const YxSyncItem candidate(sentItems.getAt(s));
            if (!answered[s] && answersChange(candidate, answer)) {
                sent = candidate;
                answered[s] = true;
            }
        }
        if (sent.isNull()) {
            log->warning("Received result for item (0x%x) for a change we no longer have", answer.getId());
            continue;
        }
        bool skip = false;
        YxResult code = peerCode(answer, sent, resendDue, skip);
        if (skip)
            continue;
        const auto counted = retries_.find(sent.getId());
        const int32_t failures = counted == retries_.end() ? 0 : counted->second;
        if (counted != retries_.end())
            retries_.erase(counted);
        if (yx::failed(code) && failures >= maxRetries) {
            log->warning(
                "Change for item (0x%x) failed %d times with a temporary error, considering it permanently "
                "failed.",
                sent.getId(), failures);
            code = yx::sync::kTooManyAttempts;
        }
        if (itemDataDeliveryNotification(sent, code)) {
            completeChange(sent, code, updates);
        } else if (yx::succeeded(code)) {
            log->info(
                "Remote endpoint processed item (0x%x) successfully but hasn't completed final processing of "
                "the item yet, deferring change removal until fully consumed",
                sent.getId());
        } else if (updates) {
            if (retryFailedDeliveries_ && txLog) {
                txLog->setState(yx::sync::kOutgoingLog, sent, YX_SYNC_ITEM_STATE_PENDING);
            } else {
                if (txLog)
                    txLog->removeChange(yx::sync::kOutgoingLog, sent);
                if (map)
                    map->removePendingChange(sent.getId(), sent.getLocalChangeCount(), sent.getRemoteChangeCount());
            }
            retries_[sent.getId()] = failures + 1;
            overall = yx::sync::kPartialSuccess;
        }
    }
    const bool unansweredLeft = updates && retryFailedDeliveries_ && returnUnanswered(sentItems, answered);
    notifyDelivery(sentPackage, overall);
    if (!retryFailedDeliveries_ && !resendDue && txLog)
        txLog->obliterate();
    deletePackage(sentPackage);
    if (resendDue) {
        log->info("Resending data to resolve received conflict notice");
        sendData(true, YX_SYNC_UPDATE_CHANGE);
    } else if (unansweredLeft) {
        sendData(false, YX_SYNC_UPDATE_CHANGE);
    }
    return yx::kOk;
}

// A change the server's results left out has no verdict; left "sent" with its package gone it
// would never go again (until a restart), so it is pending once more.
bool YxSyncContentHandler::returnUnanswered(const YxObjectList& sentItems, const std::vector<bool>& answered)
{
    YxSyncTxLog* txLog = getTransactionLog();
    bool any = false;
    for (uint32_t s = 0; txLog && s < sentItems.getSize(); ++s) {
        if (answered[s])
            continue;
        const YxSyncItem item(sentItems.getAt(s));
        yx::sync::handlerLogger()->info("No result for item (0x%x) in the results, sending its change again",
                                        item.getId());
        txLog->setState(yx::sync::kOutgoingLog, item, YX_SYNC_ITEM_STATE_PENDING);
        any = true;
    }
    return any;
}

// Results of changes sent untracked or by an earlier run, matched by the map's count alone.
// A result copies the counts of the change it answers (as tracked results are matched), so
// the device's count is the result's local count.
void YxSyncContentHandler::processUntrackedResults(YxSyncPackage* resultsPackage)
{
    YxSyncMap* map = getSyncMap();
    const YxObjectList& results = resultsPackage->getResultsList();
    for (uint32_t i = 0; map && !results.isNull() && i < results.getSize(); ++i) {
        YxSyncItemResult answer(results.getAt(i));
        YxSyncMapItem* entry = map->getItem(answer.getId());
        if (!entry)
            continue;
        const bool current = entry->getLatest()->localChangeCount() == answer.getLocalChangeCount();
        entry->release();
        if (!current)
            continue;
        const YxResult code = answer.getResult();
        if (!itemDataDeliveryNotification(answer, code) && yx::failed(code))
            continue;
        completeChange(answer, code, true);
    }
}
