#include "yx/sync/sync_package.h"

#include <cstdio>

#include "yx/base/error_string.h"
#include "yx/base/logger.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/sync/folder.h"
#include "yx/sync/sync_map_item.h"
#include "yx/sync/sync_map_item_iterator.h"
#include "yx/sync/sync_stores.h"
#include "yx/sync/sync_tx_log.h"

namespace {

constexpr uint16_t kOutgoingLog = 0;
constexpr uint16_t kFolderDataType = 1;

const char* const kTypeNames[] = {
    "get updates", "updates",           "start full item refresh", "full item refresh",  "results",     "get item data",
    "item data",   "check for updates", "get inconsistent items",  "inconsistent items", "purge folder"};

// An identifier reference released when it goes out of scope.
template <typename Identifier>
struct Held {
    Identifier* id = nullptr;
    ~Held()
    {
        if (id)
            id->release();
    }
};

bool requireHeader(const YxIntArrayMap& map, int32_t key, YxObjectType type, const char* name)
{
    if (map.get(key).getType() == type)
        return true;
    yx::sync::handlerLogger()->error("The object '%s' is NULL or invalid type", name);
    return false;
}

uint32_t serializedSize(const YxObject& value)
{
    YxCountingOutputStream counter;
    value.serializeAll(&counter);
    return counter.getCount();
}

// Whether any entry, live or removed, bears an id outside the device's own range: the map then
// holds what the server sent, which a replaced server store makes stale.
bool holdsServerItems(YxSyncMap* map)
{
    YxSyncMapItemIterator* walk = map->getMapIterator();
    if (!walk)
        return false;
    bool found = false;
    void* next = nullptr;
    while (!found && walk->getNext(&next)) {
        auto* entry = static_cast<YxSyncMapItem*>(next);
        const auto id = static_cast<uint32_t>(entry->syncId());
        found = id < YxSyncMap::kClientFirstId;
        entry->release();
    }
    delete walk;
    return found;
}

}  // namespace

namespace yx::sync {

YxLogger* handlerLogger() { return YxLogger::getLogger("Sync.Handler"); }

const char* packageTypeName(uint32_t type, char* buffer, uint32_t size)
{
    if (type >= 1 && type <= 11)
        return kTypeNames[type - 1];
    std::snprintf(buffer, size, "unknown (%d)", static_cast<int>(type));
    return buffer;
}

bool packageTypeCarriesItems(uint32_t type)
{
    switch (type) {
        case 2:
        case 4:
        case 5:
        case 6:
        case 7:
        case 9:
        case 10:
        case 11: return true;
        default: return false;
    }
}

bool isTemporaryFailure(YxResult result)
{
    return (result & 0xFFFF0000u) == 0xC0050000u || result == kTemporaryFailure || result == kNotReady;
}

}  // namespace yx::sync

YxResult YxCountingOutputStream::write(const unsigned char*, uint32_t count)
{
    count_ += count;
    return yx::kOk;
}

YxSyncPackage::YxSyncPackage(YxSyncContentHandler* handler, uint8_t type, uint8_t callType,
                             uint32_t dataStoreChangeCount)
    : type_(type),
      dataStoreChangeCount_(dataStoreChangeCount),
      handler_(handler),
      callType_(handler ? handler->getEnabledCallType(callType) : callType)
{}

YxResult YxSyncPackage::addItem(const YxSyncItem& item)
{
    if (item.isNull())
        return yx::kUtilityError;
    return items_.add(item);
}

YxResult YxSyncPackage::setPackageParameter(int32_t key, const YxObject& value)
{
    if (parameters_.isNull())
        return yx::kOutOfMemory;
    parameters_.put(key, value);
    return parameters_.get(key).equals(value) ? yx::kOk : yx::kOutOfMemory;
}

YxObject YxSyncPackage::getPackageParameter(int32_t key) const
{
    return parameters_.isNull() ? YxObject() : parameters_.get(key);
}

bool YxSyncPackage::hasPackageParameter(int32_t key) const
{
    return !parameters_.isNull() && parameters_.containsKey(key);
}

// The keys go in ascending order, the order of the wire's map.
YxResult YxSyncPackage::serializeHeader(YxIntArrayMap& map, bool withItems) const
{
    YxResult result = yx::sync::putShort(map, Yx_KEY_SYNC_PACKAGE_TYPE, type_);
    if (yx::succeeded(result))
        result = yx::sync::putShort(map, Yx_KEY_SYNC_PACKAGE_FLAGS, static_cast<int16_t>(flags_));
    if (yx::succeeded(result))
        result = yx::sync::putShort(map, Yx_KEY_SYNC_SESSION_ID, static_cast<int16_t>(sessionId_));
    if (yx::succeeded(result))
        result = yx::sync::putInt(map, Yx_KEY_SYNC_TRANSACTION_ID, static_cast<int32_t>(transactionId_));
    if (yx::succeeded(result) && withItems) {
        map.put(Yx_KEY_SYNC_ITEM_LIST, items_);
        if (!map.containsKey(Yx_KEY_SYNC_ITEM_LIST))
            result = yx::kOutOfMemory;
    }
    if (yx::succeeded(result))
        result = yx::sync::putShort(map, Yx_KEY_SYNC_VERSION, static_cast<int16_t>(version_));
    if (yx::succeeded(result))
        result = yx::sync::putInt(map, Yx_KEY_SYNC_REMAINING_ITEM_COUNT, static_cast<int32_t>(remainingItemCount_));
    if (yx::succeeded(result))
        result =
            yx::sync::putInt(map, Yx_KEY_SYNC_DATA_STORE_CHANGE_COUNT, static_cast<int32_t>(dataStoreChangeCount_));
    return result;
}

YxResult YxSyncPackage::serialize(YxOutputStream* out) const
{
    yx::sync::handlerLogger()->debug("YxSyncPackage::serialize type=%d", type_);
    YxIntArrayMap map(8);
    if (map.isNull())
        return yx::kOutOfMemory;
    const YxResult result = serializeHeader(map, yx::sync::packageTypeCarriesItems(type_));
    return yx::succeeded(result) ? map.serializeAll(out) : result;
}

YxResult YxSyncPackage::deserialize(YxInputStream* in)
{
    YxResult result = yx::kOk;
    const YxObject value = YxObject::createFromStream(in, &result);
    received_ = YxIntArrayMap(value);
    return result;
}

// ---- sending ----

YxResult YxSyncPackage::prepareForSend(bool& moreData)
{
    version_ = 1;
    moreData = false;
    if (type_ < 1 || type_ > 11)
        return yx::kFailed;
    if (type_ != YX_SYNC_PACKAGE_UPDATES)
        return yx::kOk;
    return addPendingChanges(moreData);
}

YxResult YxSyncPackage::addPendingChanges(bool& moreData)
{
    YxSyncTxLog* log = handler_ ? handler_->getTransactionLog() : nullptr;
    if (!log)
        return yx::kInvalidState;
    if (countedSize_ == 0)
        countedSize_ = [this] {
            YxIntArrayMap empty(8);
            serializeHeader(empty, true);
            return serializedSize(empty);
        }();
    YxResult result = yx::kOk;
    bool stopped = false;
    while (!stopped) {
        uint32_t from = 0;
        const YxSyncItem change = log->getFirstChange(kOutgoingLog, YX_SYNC_ITEM_STATE_PENDING, &from);
        if (change.isNull())
            break;
        stopped = addPendingChange(change, result, moreData) == Fill::kStop;
    }
    if (!stopped)
        moreData = log->hasChanges(kOutgoingLog, YX_SYNC_ITEM_STATE_PENDING);
    setRemainingItemCount(moreData);
    return result;
}

YxSyncPackage::Fill YxSyncPackage::addPendingChange(const YxSyncItem& change, YxResult& result, bool& moreData)
{
    YxSyncItem ready(YxObject{});
    bool drop = false;
    result = withItemData(change, ready, drop);
    if (drop) {
        dropChange(change);
        result = yx::kOk;
        return Fill::kSkipped;
    }
    if (yx::failed(result))
        return Fill::kStop;
    const uint32_t size = serializedSize(ready);
    if (size > yx::sync::kMaxSerializedItemBytes) {
        yx::sync::handlerLogger()->error(
            "Error: Single serialized sync item in package would be %ld bytes which is larger than "
            "destination limit of: %ld bytes",
            static_cast<long>(size), static_cast<long>(yx::sync::kMaxSerializedItemBytes));
        dropChange(change);
        result = yx::sync::kSyncItemTooLarge;
        moreData = true;
        return Fill::kStop;
    }
    YxSyncTxLog* log = handler_->getTransactionLog();
    result = items_.add(ready);
    if (yx::succeeded(result))
        result = log->setState(kOutgoingLog, change, YX_SYNC_ITEM_STATE_SENT);
    if (yx::failed(result)) {
        // The change stays pending in the log; it must not also travel in this package.
        if (items_.getSize() && items_.getAt(items_.getSize() - 1).getData() == ready.getData())
            items_.removeAt(items_.getSize() - 1);
        return Fill::kStop;
    }
    countedSize_ += size;
    handler_->decreaseCurChangeBatchSizeEst(1);
    if (countedSize_ > yx::sync::kMaxPackageBytes || items_.getSize() >= yx::sync::kMaxPackageItems) {
        full_ = true;
        moreData = true;
        return Fill::kStop;
    }
    return Fill::kAdded;
}

// The change itself when it carries usable data, else a copy with the data store's data.
// drop is set for a change that no longer stands for anything.
YxResult YxSyncPackage::withItemData(const YxSyncItem& change, YxSyncItem& ready, bool& drop)
{
    const uint32_t type = change.getUpdateType();
    const bool needsData = type == YX_SYNC_UPDATE_ADD || type == YX_SYNC_UPDATE_CHANGE;
    YxSyncMap* map = handler_->getSyncMap();
    if (needsData) {
        YxSyncMapItem* entry = map ? map->getItem(change.getId()) : nullptr;
        const bool gone = !entry || entry->isDeleted();
        if (entry)
            entry->release();
        if (gone) {
            yx::sync::handlerLogger()->info(
                "Item that was reported as changed / new has already been deleted. Ignoring.");
            drop = true;
            return yx::kOk;
        }
    }
    const YxSyncItemData data = change.getItemData();
    const bool usable = !needsData || (!data.isNull() && (type == YX_SYNC_UPDATE_CHANGE || data.isCompleteObject()));
    if (usable) {
        ready = change;
        return yx::kOk;
    }
    YxSyncDataStore* store = handler_->getDataStore();
    Held<YxSyncItemIdentifier> nativeId;
    if (!store || map->getNativeIdFromSyncId(change.getId(), &nativeId.id) != yx::kOk) {
        yx::sync::handlerLogger()->error("Missing local id map for item add, removing from change log");
        drop = true;
        return yx::kOk;
    }
    YxResult fetched = yx::kOk;
    YxSyncItemData fetchedData;
    if (change.getDataType() == kFolderDataType) {
        YxFolder folder;
        fetched = store->getFolder(static_cast<YxSyncFolderIdentifier*>(nativeId.id), folder, YxFolder());
        fetchedData = folder;
    } else {
        Held<YxSyncFolderIdentifier> parent;
        map->getNativeFolderIdFromSyncFolderId(change.getParentFolderId(), &parent.id);
        fetched = store->prepareItem(parent.id, nativeId.id, static_cast<uint8_t>(type));
        if (yx::succeeded(fetched))
            // A null template: the whole item goes (an empty one asks for no key at all).
            fetched = store->getItem(parent.id, nativeId.id, fetchedData, YxSyncItemData::wholeItem());
    }
    if (fetched == yx::kNotFound) {
        yx::sync::handlerLogger()->info("Item that was reported as changed / new was no longer present. Ignoring.");
        drop = true;
        return yx::kOk;
    }
    if (yx::failed(fetched)) {
        yx::sync::handlerLogger()->error("Failed to retrieve item data: %s", getYxErrorString(fetched).c_str());
        return fetched;
    }
    // Stores fill the map they are given: one left empty is no data.
    if (fetchedData.isNull() || fetchedData.getCount() == 0) {
        yx::sync::handlerLogger()->error("Missing data for item add, removing from change log");
        drop = true;
        return yx::kOk;
    }
    ready = change.clone();
    if (ready.isNull())
        return yx::kOutOfMemory;
    return ready.setItemData(fetchedData);
}

void YxSyncPackage::dropChange(const YxSyncItem& change)
{
    handler_->getTransactionLog()->removeChange(kOutgoingLog, change);
    if (YxSyncMap* map = handler_->getSyncMap())
        map->removePendingChange(change.getId(), change.getLocalChangeCount(), change.getRemoteChangeCount());
}

void YxSyncPackage::setRemainingItemCount(bool moreData)
{
    if (!moreData && !handler_->hasOpenSyncTransactions()) {
        flags_ |= YX_SYNC_PACKAGE_FLAG_END_OF_DATA;
        remainingItemCount_ = 0;
        return;
    }
    const uint32_t pending = handler_->getTransactionLog()->getChangeCount(kOutgoingLog, YX_SYNC_ITEM_STATE_PENDING);
    const int32_t estimate = handler_->getCurChangeBatchSizeEst();
    remainingItemCount_ =
        estimate > 0 && static_cast<uint32_t>(estimate) > pending ? static_cast<uint32_t>(estimate) : pending;
    if (remainingItemCount_ == 0)
        remainingItemCount_ = 1;
}

// ---- receiving ----

bool YxSyncPackage::isSyncPackageValid(const YxIntArrayMap& received) const
{
    if (received.getType() != YX_TYPE_INT_ARRAY_MAP) {
        yx::sync::handlerLogger()->error("The object '%s' is NULL or invalid type", "syncPackage");
        return false;
    }
    struct Header {
        int32_t key;
        YxObjectType type;
        const char* name;
    };
    static const Header kHeaders[] = {
        {Yx_KEY_SYNC_VERSION, YX_TYPE_SHORT, "syncPackage.get(Yx_KEY_SYNC_VERSION)"},
        {Yx_KEY_SYNC_PACKAGE_TYPE, YX_TYPE_SHORT, "syncPackage.get(Yx_KEY_SYNC_PACKAGE_TYPE)"},
        {Yx_KEY_SYNC_PACKAGE_FLAGS, YX_TYPE_SHORT, "syncPackage.get(Yx_KEY_SYNC_PACKAGE_FLAGS)"},
        {Yx_KEY_SYNC_SESSION_ID, YX_TYPE_SHORT, "syncPackage.get(Yx_KEY_SYNC_SESSION_ID)"},
        {Yx_KEY_SYNC_TRANSACTION_ID, YX_TYPE_INTEGER, "syncPackage.get(Yx_KEY_SYNC_TRANSACTION_ID)"},
        {Yx_KEY_SYNC_DATA_STORE_CHANGE_COUNT, YX_TYPE_INTEGER, "syncPackage.get(Yx_KEY_SYNC_DATA_STORE_CHANGE_COUNT)"},
        {Yx_KEY_SYNC_REMAINING_ITEM_COUNT, YX_TYPE_INTEGER, "syncPackage.get(Yx_KEY_SYNC_REMAINING_ITEM_COUNT)"},
    };
    for (const Header& header : kHeaders)
        if (!requireHeader(received, header.key, header.type, header.name))
            return false;
    const bool results = received.getShort(Yx_KEY_SYNC_PACKAGE_TYPE, 0) == YX_SYNC_PACKAGE_RESULTS;
    const YxObject list = received.get(Yx_KEY_SYNC_ITEM_LIST);
    if (results && list.getType() != YX_TYPE_LIST) {
        yx::sync::handlerLogger()->error("The object '%s' is NULL or invalid type", "itemResultList");
        return false;
    }
    if (list.isNull())
        return true;
    if (list.getType() != YX_TYPE_LIST) {
        yx::sync::handlerLogger()->error("The object '%s' is invalid type", "itemList");
        return false;
    }
    const YxSyncServiceContentInfo* info = handler_ ? handler_->getContentInfo() : nullptr;
    const YxObjectList elements(list);
    for (uint32_t i = 0; i < elements.getSize(); ++i) {
        const YxObject element = elements.getAt(i);
        if (element.getType() != YX_TYPE_INT_ARRAY_MAP)
            return false;
        const bool valid =
            results ? YxSyncItemResult(element).isValidObject(info) : YxSyncItem(element).isValidObject(info);
        if (!valid)
            return false;
    }
    return true;
}

bool YxSyncPackage::processReceivedData(YxSyncContentHandler* handler, YxResult& result, YxObjectList& resultsOut,
                                        bool allowAbort)
{
    yx::sync::handlerLogger()->debug("YxSyncPackage::processReceivedData");
    if (!handler_ && handler) {
        handler_ = handler;
        callType_ = handler_->getEnabledCallType(callType_);
    } else if (!handler_) {
        yx::sync::handlerLogger()->error("Error, trying to process received sync data with a null content handler");
        return false;
    } else if (handler && handler != handler_) {
        yx::sync::handlerLogger()->warning(
            "Warning, trying to change sync content handler during the processing of a single sync "
            "package");
    }
    result = yx::kOk;
    if (received_.isNull())
        return false;
    if (!started_) {
        if (!isSyncPackageValid(received_)) {
            yx::sync::handlerLogger()->error("The received sync package contains invalid entries.");
            YxLogger* root = YxLogger::getRootLogger();
            if (root && root->isFineTraceEnabled() && YxLogger::loggerExists("confidential"))
                root->fineTrace("Sync package data: %ws", received_.toString().c_str());
            received_ = YxIntArrayMap(YxObject());
            return false;
        }
        startReceived(handler_);
    }
    const bool more =
        type_ >= 1 && type_ <= 11 && dispatchByType(result) && processItemStep(result, resultsOut, allowAbort);
    if (type_ < 1 || type_ > 11)
        result = yx::kUnsupported;
    // Done: a further call finds nothing to do rather than handing the package on again.
    if (!more)
        received_ = YxIntArrayMap(YxObject());
    return more;
}

uint32_t YxSyncPackage::getReceivedItemCount() const
{
    if (itemsTaken_ || received_.isNull())
        return items_.isNull() ? 0 : items_.getSize();
    const YxObjectList list = received_.getList(Yx_KEY_SYNC_ITEM_LIST);
    return list.isNull() ? 0 : list.getSize();
}

void YxSyncPackage::startReceived(YxSyncContentHandler*)
{
    version_ = static_cast<uint16_t>(received_.getShort(Yx_KEY_SYNC_VERSION, 0));
    type_ = static_cast<uint8_t>(received_.getShort(Yx_KEY_SYNC_PACKAGE_TYPE, 0));
    flags_ = static_cast<uint16_t>(received_.getShort(Yx_KEY_SYNC_PACKAGE_FLAGS, 0));
    sessionId_ = static_cast<uint16_t>(received_.getShort(Yx_KEY_SYNC_SESSION_ID, 0));
    transactionId_ = static_cast<uint32_t>(received_.getInt(Yx_KEY_SYNC_TRANSACTION_ID, 0));
    dataStoreChangeCount_ = static_cast<uint32_t>(received_.getInt(Yx_KEY_SYNC_DATA_STORE_CHANGE_COUNT, 0));
    remainingItemCount_ = static_cast<uint32_t>(received_.getInt(Yx_KEY_SYNC_REMAINING_ITEM_COUNT, 0));
    items_ = YxObjectList();
    results_ = YxObjectList();
    YxLogger* root = YxLogger::getRootLogger();
    if (root && root->isInfoEnabled())
        dumpToLog(nullptr, false, nullptr, false);
    if (handler_->getHandlerType() == kYxSyncClientHandler)
        checkDataStoreChangeCount();
    if (!outdated_)
        handler_->syncPackageReceived(this);
    started_ = true;
}

// A count above the map's (or 0) means the server's store was replaced: the device starts
// afresh. A lower non-zero one marks a package from before that replacement. A map at 0 that
// holds nothing the server sent has nothing the replacement made stale: it adopts the count
// and keeps what the user made meanwhile. One that does (a server counting from 0) resets.
void YxSyncPackage::checkDataStoreChangeCount()
{
    YxSyncMap* map = handler_->getSyncMap();
    if (!map)
        return;
    const uint32_t stored = map->getDataStoreChangeCount();
    if (stored == dataStoreChangeCount_)
        return;
    if (stored == 0 && !holdsServerItems(map)) {
        map->setDataStoreChangeCount(dataStoreChangeCount_);
        return;
    }
    if (stored >= dataStoreChangeCount_ && dataStoreChangeCount_ != 0) {
        outdated_ = true;
        return;
    }
    yx::sync::handlerLogger()->info(
        "Server data store version changed from: %d to %d, need to reset client data stores and maps "
        "in preparation for new server data",
        static_cast<int>(stored), static_cast<int>(dataStoreChangeCount_));
    map->setDataStoreChangeCount(dataStoreChangeCount_);
    map->resetAll(true);
    if (YxSyncDataStore* store = handler_->getDataStore())
        store->resetData();
}

// The header-only and list-handing types end here (false); the item-carrying ones go on.
bool YxSyncPackage::dispatchByType(YxResult& result)
{
    switch (type_) {
        case YX_SYNC_PACKAGE_GET_UPDATES:
        case YX_SYNC_PACKAGE_START_FULL_ITEM_REFRESH: result = handler_->sendFullItemRefreshResponse(); return false;
        case YX_SYNC_PACKAGE_RESULTS:
            results_ = received_.getList(Yx_KEY_SYNC_ITEM_LIST);
            currentItemIndex_ = 0;
            result = handler_->processReceivedItemResults(requestToken_, this);
            return false;
        case YX_SYNC_PACKAGE_CHECK_FOR_UPDATES: result = handler_->sendCheckForUpdatesResponse(); return false;
        case YX_SYNC_PACKAGE_GET_INCONSISTENT_ITEMS:
        case YX_SYNC_PACKAGE_INCONSISTENT_ITEMS: return false;
        case YX_SYNC_PACKAGE_PURGE_FOLDER:
            items_ = received_.getList(Yx_KEY_SYNC_ITEM_LIST);
            result = callType_ == YX_SYNC_CALL_REQUEST
                         ? handler_->processPurgeFolderContentsRequest(requestToken_, this)
                         : handler_->processPurgeFolderContentsResponse(requestToken_, this);
            return false;
        default: return true;
    }
}

bool YxSyncPackage::processItemStep(YxResult& result, YxObjectList& resultsOut, bool allowAbort)
{
    if (!itemsTaken_) {
        itemsTaken_ = true;
        items_ = received_.getList(Yx_KEY_SYNC_ITEM_LIST);
        if (!items_.isNull()) {
            currentItemIndex_ = 0;
            handler_->beginSyncTransaction(-1);
            results_ = YxObjectList(items_.getSize());
        }
    }
    const uint32_t size = items_.isNull() ? 0 : items_.getSize();
    if (currentItemIndex_ < size) {
        const YxSyncItem item(items_.getAt(currentItemIndex_));
        if (!item.isNull()) {
            YxObject answer;
            if (outdated_) {
                yx::sync::handlerLogger()->info("Received outdated package, ignoring changes for item %#x",
                                                item.getId());
                answer = YxSyncItemResult(yx::kOk);
            } else {
                answer = handler_->processReceivedItem(requestToken_, item);
            }
            if (answer.isNull()) {
                yx::sync::handlerLogger()->error("processReceivedItem did not return result for item %#x",
                                                 item.getId());
            } else {
                YxSyncItemResult itemResult(answer);
                const YxResult code = itemResult.getResult();
                if (allowAbort && yx::sync::isTemporaryFailure(code)) {
                    yx::sync::handlerLogger()->info(
                        "Temporary error processing sync package item %#x, aborting processing for now", item.getId());
                    result = yx::sync::kTemporaryFailure;
                    return true;
                }
                itemResult.copyItemPropertiesForResult(item);
                results_.add(itemResult);
                if (code == yx::sync::kOldSyncUpdate || code == yx::sync::kSyncConflictDetected ||
                    code == yx::sync::kSyncConflictResolved)
                    yx::sync::handlerLogger()->info("processReceivedItem result for item %#x: %s", item.getId(),
                                                    getYxErrorString(code).c_str());
                else if (yx::failed(code))
                    yx::sync::handlerLogger()->error("processReceivedItem call failed for item %#x, result: %s",
                                                     item.getId(), getYxErrorString(code).c_str());
            }
        }
        ++currentItemIndex_;
        if (currentItemIndex_ < size)
            return true;
    }
    finishItems(resultsOut);
    return false;
}

void YxSyncPackage::finishItems(YxObjectList& resultsOut)
{
    const uint32_t size = items_.isNull() ? 0 : items_.getSize();
    if (currentItemIndex_ != size)
        yx::sync::handlerLogger()->error("Error, m_nCurItemIndex=%d, and m_itemList.getSize()=%d",
                                         static_cast<int>(currentItemIndex_), static_cast<int>(size));
    if (results_.isNull())
        results_ = YxObjectList();
    resultsOut = results_;
    results_ = YxObjectList();
    if (!items_.isNull())
        handler_->endSyncTransaction(false);
}
