// What the server asks of the handler beyond changes: an item's data, a full refresh, the
// purge of folders and the answer to a purge the device asked for, and a whole package read
// from a stream.
#include <memory>
#include <new>

#include "sync_handler_codes.h"
#include "sync_map_contents.h"
#include "yx/base/error_string.h"
#include "yx/base/logger.h"
#include "yx/sync/sync_map_item.h"
#include "yx/sync/sync_package.h"
#include "yx/sync/sync_service_content_info.h"
#include "yx/sync/sync_stores.h"

namespace {

// One reference on an identifier, released at the end of the scope.
template <typename Identifier>
struct HeldId {
    Identifier* id = nullptr;
    HeldId() = default;
    HeldId(const HeldId&) = delete;
    HeldId& operator=(const HeldId&) = delete;
    ~HeldId()
    {
        if (id)
            id->release();
    }
};

}  // namespace

YxSyncItemResult YxSyncContentHandler::processReceivedItemRequest(void* token, const YxSyncItem& item)
{
    YxSyncMap* map = getSyncMap();
    YxSyncDataStore* store = getDataStore();
    if (!map || !store)
        return YxSyncItemResult(yx::kInvalidState);
    YxSyncMapItem* entry = map->getItem(item.getId());
    if (!entry)
        return YxSyncItemResult(yx::kOk);  // nothing to answer with
    const int32_t syncId = entry->syncId();
    const uint16_t localCount = entry->getLatest()->localChangeCount();
    const uint16_t remoteCount = entry->getLatest()->remoteChangeCount();
    const uint16_t dataType = entry->dataType();
    YxSyncItemIdentifier* native = entry->nativeId();
    if (native)
        native->addRef();
    entry->release();
    HeldId<YxSyncItemIdentifier> held;
    held.id = native;
    if (!native)
        return YxSyncItemResult(yx::kNotFound);
    HeldId<YxSyncFolderIdentifier> folder;
    YxResult result = map->getNativeFolderIdFromSyncFolderId(item.getParentFolderId(), &folder.id);
    if (yx::failed(result))
        return YxSyncItemResult(result);
    YxSyncItemData data;
    result = store->getItem(folder.id, native, data, item.getItemData());
    if (yx::failed(result))
        return YxSyncItemResult(result);
    YxSyncItem answer(item.getParentFolderId(), syncId, localCount, remoteCount, dataType);
    answer.setUpdateType(YX_SYNC_UPDATE_RESPONSE);
    answer.setItemData(data);
    YxResult sent = startPackage(YX_SYNC_PACKAGE_ITEM_DATA, YX_SYNC_CALL_RESPONSE);
    if (yx::succeeded(sent)) {
        curPackage_->setRequestToken(token);
        sent = curPackage_->addItem(answer);
    }
    if (yx::succeeded(sent))
        sendCurPackage(sent, 2, YX_SYNC_PACKAGE_ITEM_DATA);
    if (yx::failed(sent))
        yx::sync::handlerLogger()->warning("Failed to send the data of item %#x, result: %#x", syncId, sent);
    return YxSyncItemResult(result);
}

YxResult YxSyncContentHandler::sendFullItemRefreshResponse()
{
    YxSyncMap* map = getSyncMap();
    const YxResult reset = map ? map->resetAll(true) : yx::kOk;
    if (YxSyncTxLog* log = getTransactionLog())
        log->obliterate();
    openTransactions_ = 0;
    endChangeBatch();
    delete curPackage_;
    curPackage_ = nullptr;
    if (YxSyncDataStore* store = getDataStore())
        store->refreshAllRequested();
    return reset;
}

YxResult YxSyncContentHandler::processPurgeFolderContentsRequest(void* token, YxSyncPackage* package)
{
    YxLogger* log = yx::sync::handlerLogger();
    YxSyncMap* map = getSyncMap();
    YxSyncDataStore* store = getDataStore();
    const YxObjectList& items = package->getItemList();
    const uint32_t count = items.isNull() ? 0 : items.getSize();
    log->info("Received purge request containing %d items", static_cast<int>(count));
    std::unique_ptr<YxSyncPackage> response(new (std::nothrow) YxSyncPackage(
        this, YX_SYNC_PACKAGE_PURGE_FOLDER, YX_SYNC_CALL_RESPONSE, map ? map->getDataStoreChangeCount() : 0));
    if (!response)
        return yx::kOutOfMemory;
    response->setRequestToken(token);
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t folderId = YxSyncItem(items.getAt(i)).getId();
        log->info("Processing purge request for folder %#x", folderId);
        HeldId<YxSyncFolderIdentifier> folder;
        YxResult outcome =
            map && store ? map->getNativeFolderIdFromSyncFolderId(folderId, &folder.id) : yx::kInvalidState;
        if (yx::failed(outcome)) {
            log->error("Failed to purge folder %#x, retrieving native id failed: %s", folderId,
                       getYxErrorString(outcome).c_str());
        } else if (yx::failed(outcome = store->purgeFolderContents(folder.id))) {
            log->error("Failed to purge folder %#x, data store returned an error: %s", folderId,
                       getYxErrorString(outcome).c_str());
        } else {
            log->info("Folder %#x was successfully purged, removing items from sync map", folderId);
            for (int32_t child : yx::sync::contentsOf(map, folderId, false, false))
                map->itemDeleted(child);
        }
        YxSyncItemResult result(outcome);
        result.setId(folderId);
        result.setDataType(yx::sync::kFolderDataType);
        response->addItem(result);
    }
    bool moreData = false;
    response->prepareForSend(moreData);
    return handOver(response.get(), false);
}

YxResult YxSyncContentHandler::processPurgeFolderContentsResponse(void* token, YxSyncPackage* package)
{
    YxLogger* log = yx::sync::handlerLogger();
    auto* request = static_cast<YxSyncPackage*>(token);
    if (untrack(request))
        deletePackage(request);
    YxSyncMap* map = getSyncMap();
    YxSyncDataStore* store = getDataStore();
    const YxObjectList& results = package->getItemList();
    const uint32_t count = results.isNull() ? 0 : results.getSize();
    log->info("Received purge response containing %d items", static_cast<int>(count));
    for (uint32_t i = 0; i < count; ++i) {
        const YxSyncItemResult result(results.getAt(i));
        const int32_t folderId = result.getId();
        const YxResult outcome = result.getResult();
        log->info("Received response to purge request for folder %#x, result: %s", folderId,
                  getYxErrorString(outcome).c_str());
        HeldId<YxSyncFolderIdentifier> folder;
        const YxResult found = map ? map->getNativeFolderIdFromSyncFolderId(folderId, &folder.id) : yx::kInvalidState;
        if (yx::failed(found)) {
            log->error(
                "Failed to process response for purge folder request for folder %#x, retrieving native id "
                "failed: %s",
                folderId, getYxErrorString(found).c_str());
            continue;
        }
        if (yx::succeeded(outcome))
            for (int32_t child : yx::sync::contentsOf(map, folderId, false, false))
                map->itemDeleted(child);
        if (store)
            store->remotePurgeFolderContentsCompleted(folder.id, outcome);
    }
    return yx::kOk;
}

YxResult YxSyncContentHandler::processData(void* token, YxInputStream* stream, uint8_t callType)
{
    yx::sync::handlerLogger()->trace("%ld bytes data received", static_cast<long>(stream->getAvailableBytes()));
    YxSyncMap* map = getSyncMap();
    std::unique_ptr<YxSyncPackage> package(new (std::nothrow) YxSyncPackage(this, 0, getEnabledCallType(callType),
                                                                            map ? map->getDataStoreChangeCount() : 0));
    if (!package)
        return yx::kOutOfMemory;
    package->setRequestToken(token);
    YxResult result = package->deserialize(stream);
    if (yx::failed(result))
        return result;
    YxObjectList results;
    YxResult step = yx::kOk;
    while (package->processReceivedData(this, step, results, false))
        if (yx::failed(step))
            result = step;
    if (yx::failed(step))
        result = step;
    sendAllSyncItemResultsIfNeeded(token, package->getCallType(), results);
    return result;
}
