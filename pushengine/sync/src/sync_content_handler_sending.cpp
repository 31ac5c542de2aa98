// Building packages and handing them to the transport. One package is current at a time;
// a builder of another type first sends the current one on. Packages that expect an outcome
// (requests and tracked data) stay in the set in delivery until it comes.
#include <new>

#include "sync_handler_codes.h"
#include "yx/base/logger.h"
#include "yx/sync/sync_attachment.h"
#include "yx/sync/sync_map_item.h"
#include "yx/sync/sync_package.h"
#include "yx/sync/sync_service_content_info.h"
#include "yx/sync/sync_stores.h"

namespace {

constexpr uint32_t kDropWhenEmpty = 1;
constexpr uint32_t kSendWhenNotFull = 2;
constexpr uint32_t kOnlyOtherType = 4;
constexpr uint32_t kFlushOtherType = kSendWhenNotFull | kOnlyOtherType;

bool isUntracked(uint8_t callType) { return callType == YX_SYNC_CALL_RESPONSE || callType == YX_SYNC_CALL_UNTRACKED; }

bool containsAdd(const YxSyncPackage& package)
{
    const YxObjectList& items = package.getItemList();
    for (uint32_t i = 0; i < items.getSize(); ++i)
        if (YxSyncItem(items.getAt(i)).getUpdateType() == YX_SYNC_UPDATE_ADD)
            return true;
    return false;
}

}  // namespace

YxResult YxSyncContentHandler::sendData(bool immediately, uint8_t)
{
    if (serviceInfo_)
        serviceInfo_->scheduleSend(immediately);
    return yx::kOk;
}

YxResult YxSyncContentHandler::startPackage(uint8_t type, uint8_t callType)
{
    YxResult flushed = sendAllCurPackageData(kFlushOtherType, type);
    if (yx::failed(flushed))
        return flushed;
    if (curPackage_)
        return yx::kOk;
    YxSyncMap* map = getSyncMap();
    curPackage_ = new (std::nothrow) YxSyncPackage(this, type, callType, map ? map->getDataStoreChangeCount() : 0);
    return curPackage_ ? yx::kOk : yx::kOutOfMemory;
}

void YxSyncContentHandler::track(YxSyncPackage* package)
{
    inDelivery_.insert(package);
    if (YxSyncDataStore* store = getDataStore())
        store->dataDeliveryPending(static_cast<YxSyncPackageType>(package->getType()), package);
}

bool YxSyncContentHandler::untrack(YxSyncPackage* package)
{
    if (!inDelivery_.erase(package))
        return false;
    stopWaitingForResults(package);
    return true;
}

void YxSyncContentHandler::deletePackage(YxSyncPackage* package)
{
    stopWaitingForResults(package);
    delete package;
}

YxResult YxSyncContentHandler::handOver(YxSyncPackage* package, bool trigger)
{
    YxTransport* transport = serviceInfo_ ? serviceInfo_->getTransport() : nullptr;
    if (!transport)
        return yx::kInvalidState;
    const uint8_t instance = serviceInfo_->getLocalInstanceId();
    const YxTransportAddress* peer = serviceInfo_->getDestinationAddress();
    const YxSyncServiceContentInfo* content = getContentInfo();
    const uint16_t contentId = content ? content->getContentId() : 0;
    const uint16_t command = package->getType();
    switch (package->getCallType()) {
        case YX_SYNC_CALL_REQUEST:
            return transport->sendRequest(instance, peer, contentId, command, package, getTransportDeliveryObserver(),
                                          package, false, 0, trigger, nullptr);
        case YX_SYNC_CALL_RESPONSE:
            return transport->sendResponse(instance, peer, contentId, command, package, package->getRequestToken(),
                                           false, 0, trigger, nullptr);
        case YX_SYNC_CALL_UNTRACKED:
            return transport->sendData(instance, peer, contentId, command, package, nullptr, nullptr, false, false, 0,
                                       trigger, false, nullptr);
        default:
            return transport->sendData(instance, peer, contentId, command, package, getTransportDeliveryObserver(),
                                       package, false, false, 0, trigger, false, nullptr);
    }
}

bool YxSyncContentHandler::sendCurPackage(YxResult& result, uint32_t sendFlags, uint8_t type)
{
    result = yx::kOk;
    YxSyncPackage* package = curPackage_;
    if (!package || ((sendFlags & kOnlyOtherType) && package->getType() == type))
        return false;
    bool moreData = false;
    const YxResult prepared = package->prepareForSend(moreData);
    const bool untracked = isUntracked(package->getCallType());
    if (yx::failed(prepared)) {
        yx::sync::handlerLogger()->error("Error preparing changes for sending");
        curPackage_ = nullptr;
        result = prepared;
        if (untracked) {
            deletePackage(package);
        } else {
            track(package);
            failedBeforeLeaving(package, prepared);
        }
        return false;
    }
    const bool empty = package->getItemList().getSize() == 0;
    if ((sendFlags & kDropWhenEmpty) && (sendFlags & kSendWhenNotFull) && empty) {
        curPackage_ = nullptr;
        deletePackage(package);
        return false;
    }
    if (!(sendFlags & kSendWhenNotFull) && !package->isFull())
        return moreData;
    curPackage_ = nullptr;
    bool trigger = false;
    if (package->getType() == YX_SYNC_PACKAGE_UPDATES) {
        const bool adds = containsAdd(*package);
        trigger = serviceInfo_ ? serviceInfo_->shouldEnableTrigger(package, adds) : adds;
    }
    if (YxLogger::getRootLogger() && YxLogger::getRootLogger()->isInfoEnabled())
        package->dumpToLog(getContentInfo(), true, serviceInfo_ ? serviceInfo_->getDestinationAddress() : nullptr,
                           trigger);
    if (!untracked)
        track(package);
    const YxResult handed = handOver(package, trigger);
    if (yx::failed(handed)) {
        result = handed;
        if (!untracked)
            failedBeforeLeaving(package, handed);
    }
    if (untracked)
        deletePackage(package);
    return moreData;
}

// A package that never left the device has no verdict of the server or the transport: a local
// failure (a write while filling it, a refused hand-over) must not make its changes final,
// so they go back to pending and a resend is asked for.
void YxSyncContentHandler::failedBeforeLeaving(YxSyncPackage* package, YxResult result)
{
    if (package->getType() != YX_SYNC_PACKAGE_UPDATES) {
        deliveryFailed(package, result);
        return;
    }
    untrack(package);
    if (YxSyncTxLog* log = getTransactionLog()) {
        const YxObjectList& items = package->getItemList();
        for (uint32_t i = 0; i < items.getSize(); ++i)
            log->setState(yx::sync::kOutgoingLog, YxSyncItem(items.getAt(i)), YX_SYNC_ITEM_STATE_PENDING);
    }
    notifyDelivery(package, result);
    deletePackage(package);
    if (serviceInfo_)
        serviceInfo_->scheduleResend(result);
}

YxResult YxSyncContentHandler::sendAllCurPackageData(uint32_t sendFlags, uint8_t type)
{
    YxResult result = yx::kOk;
    while (sendCurPackage(result, sendFlags, type) && yx::succeeded(result)) {
    }
    return result;
}

bool YxSyncContentHandler::sendPendingChanges(bool force)
{
    if (yx::failed(startPackage(YX_SYNC_PACKAGE_UPDATES, YX_SYNC_CALL_REQUEST)))
        return false;
    if (!serviceInfo_ || serviceInfo_->transportRpcIntegrationEnabled())
        curPackage_->setFlags(curPackage_->getFlags() | YX_SYNC_PACKAGE_FLAG_WAIT_FOR_RESULTS);
    const bool noTransaction = openTransactions_ == 0;
    uint32_t flags = 0;
    if (!(sendRequested_ && noTransaction))
        flags |= kDropWhenEmpty;
    if (force || noTransaction)
        flags |= kSendWhenNotFull;
    YxResult result = yx::kOk;
    const bool moreData = sendCurPackage(result, flags, YX_SYNC_PACKAGE_UPDATES);
    return yx::succeeded(result) && moreData;
}

YxResult YxSyncContentHandler::checkForUpdates()
{
    YxResult result = startPackage(YX_SYNC_PACKAGE_CHECK_FOR_UPDATES, YX_SYNC_CALL_DATA);
    if (yx::succeeded(result))
        sendCurPackage(result, kSendWhenNotFull, YX_SYNC_PACKAGE_CHECK_FOR_UPDATES);
    return result;
}

YxResult YxSyncContentHandler::requestFullItemRefresh()
{
    YxResult result = sendAllCurPackageData(kFlushOtherType, YX_SYNC_PACKAGE_START_FULL_ITEM_REFRESH);
    if (yx::failed(result))
        return result;
    reset();
    result = startPackage(YX_SYNC_PACKAGE_START_FULL_ITEM_REFRESH, YX_SYNC_CALL_DATA);
    if (yx::succeeded(result))
        sendCurPackage(result, kSendWhenNotFull, YX_SYNC_PACKAGE_START_FULL_ITEM_REFRESH);
    return result;
}

YxResult YxSyncContentHandler::sendPurgeFolderContents(YxSyncFolderIdentifier* folder)
{
    YxSyncMap* map = getSyncMap();
    int32_t syncId = 0;
    YxResult result = map ? map->getSyncFolderIdFromNativeFolderId(folder, &syncId) : yx::kInvalidState;
    if (yx::failed(result))
        return result;
    result = startPackage(YX_SYNC_PACKAGE_PURGE_FOLDER, YX_SYNC_CALL_REQUEST);
    if (yx::failed(result))
        return result;
    curPackage_->setFlags(curPackage_->getFlags() | YX_SYNC_PACKAGE_FLAG_WAIT_FOR_RESULTS);
    result = curPackage_->addItem(YxSyncItem(0, syncId, 0, 0, yx::sync::kFolderDataType));
    if (yx::succeeded(result))
        sendCurPackage(result, kSendWhenNotFull, YX_SYNC_PACKAGE_PURGE_FOLDER);
    return result;
}

YxResult YxSyncContentHandler::getRemoteItemData(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item,
                                                 const YxSyncItemData& requestData)
{
    YxSyncMap* map = getSyncMap();
    int32_t parent = 0;
    int32_t syncId = 0;
    if (!map || yx::failed(map->getSyncFolderIdFromNativeFolderId(folder, &parent)) ||
        yx::failed(map->getSyncIdFromNativeId(item, &syncId)))
        return yx::kUtilityError;
    YxSyncMapItem* entry = map->getItem(syncId);
    if (!entry)
        return yx::kUtilityError;
    YxSyncItem request(parent, syncId, entry->getLatest()->localChangeCount(), entry->getLatest()->remoteChangeCount(),
                       entry->dataType());
    entry->release();
    request.setUpdateType(YX_SYNC_UPDATE_REQUEST);
    if (!requestData.isNull())
        request.setItemData(requestData);
    YxResult result = startPackage(YX_SYNC_PACKAGE_GET_ITEM_DATA, YX_SYNC_CALL_REQUEST);
    if (yx::succeeded(result))
        result = curPackage_->addItem(request);
    if (yx::succeeded(result))
        sendCurPackage(result, kSendWhenNotFull, YX_SYNC_PACKAGE_GET_ITEM_DATA);
    return result;
}

YxResult YxSyncContentHandler::getRemoteAttachment(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item,
                                                   int32_t requestId, const YxString& fileName, uint32_t startPos,
                                                   uint32_t requestedSize, uint32_t fullSize, uint32_t estSize)
{
    YxPartialSyncDataInfo info;
    info.setStartPos(startPos);
    info.setRequestedSize(static_cast<int32_t>(requestedSize));
    if (fullSize)
        info.setFullSize(fullSize);
    if (estSize)
        info.setEstSize(estSize);
    YxSyncAttachment attachment;
    attachment.setFilename(fileName);
    attachment.setDataInfo(info);
    YxSyncItemData request;
    request.setRequestId(static_cast<uint32_t>(requestId));
    request.addAttachment(attachment);
    return getRemoteItemData(folder, item, request);
}

YxResult YxSyncContentHandler::sendSyncItemResults(void* token, const YxObjectList& results)
{
    if (results.isNull())
        return yx::kOk;
    YxResult result = startPackage(YX_SYNC_PACKAGE_RESULTS, token ? YX_SYNC_CALL_RESPONSE : YX_SYNC_CALL_UNTRACKED);
    if (yx::failed(result))
        return result;
    curPackage_->setRequestToken(token);
    for (uint32_t i = 0; i < results.getSize() && yx::succeeded(result); ++i)
        result = curPackage_->addItem(YxSyncItem(results.getAt(i)));
    if (yx::succeeded(result))
        sendCurPackage(result, kSendWhenNotFull, YX_SYNC_PACKAGE_RESULTS);
    return result;
}

YxResult YxSyncContentHandler::sendAllSyncItemResultsIfNeeded(void* token, uint8_t callType, YxObjectList& results)
{
    if (callType != YX_SYNC_CALL_REQUEST || results.isNull() || results.getSize() == 0)
        return yx::kOk;
    const YxResult result = sendSyncItemResults(token, results);
    results.clear();
    return result;
}
