#include "yx/stores/client_sync_database.h"

#include "yx/base/abstract_file.h"
#include "yx/stores/data_store_notification_handler.h"

using IdList = YxClientSyncDatabase::IdList;

YxClientSyncDatabase::~YxClientSyncDatabase()
{
    for (int32_t i = handlers_.size() - 1; i >= 0; --i)
        if (YxDataStoreNotificationHandler* handler = handlers_.get(i)) {
            handler->onDatabaseGone(this);
            handler->unregisterWithDatabase(this);
        }
}

YxResult YxClientSyncDatabase::initialize(const YxString&) { return yx::kOk; }

// ---- lists and queries ----

IdList YxClientSyncDatabase::getItemList(Folder*) { return IdList(); }
IdList YxClientSyncDatabase::getItemList(Folder*, uint32_t, const YxString&) { return IdList(); }

IdList YxClientSyncDatabase::getItemList(Folder* folder, uint32_t sortKey, bool ascending, const YxCondition* chain,
                                         int32_t start, int32_t limit)
{
    return applySearchConditions(getItemList(folder), folder, sortKey, ascending, chain, start, limit);
}

YxResult YxClientSyncDatabase::getItemListInfo(Folder*, YxObjectList* values, IdList* ids, YxKeyPath&, YxKeyPath*,
                                               YxNewCondition*, bool, int32_t, int32_t, int32_t* count, int32_t)
{
    if (values && !values->isNull())
        values->clear();
    if (ids)
        ids->clearItemIdList();
    if (count)
        *count = 0;
    return yx::kFailed;
}

YxResult YxClientSyncDatabase::getItemListInfo(uint32_t, YxObjectList* values, IdList* ids, YxKeyPath& path,
                                               YxKeyPath* sortPath, YxNewCondition* condition, bool ascending,
                                               int32_t start, int32_t limit, int32_t* count, int32_t flags)
{
    return YxClientSyncDatabase::getItemListInfo(static_cast<Folder*>(nullptr), values, ids, path, sortPath, condition,
                                                 ascending, start, limit, count, flags);
}

namespace {

// The identifiers in their new order; each is held by the caller's list meanwhile.
YxResult ordered(YxClientSyncDatabase& database, const IdList& list, YxSyncFolderIdentifier* folder, uint32_t sortKey,
                 bool ascending, const YxCondition* chain, YxDynamicArray<YxSyncItemIdentifier>& order)
{
    YxObjectList sortValues;
    if (sortValues.isNull())
        return yx::kOutOfMemory;
    for (int32_t i = 0; i < list.size(); ++i) {
        YxSyncItemIdentifier* id = list.get(i);
        YxSyncItemData data;
        if (data.isNull())
            return yx::kOutOfMemory;
        if (yx::failed(database.getItem(folder, id, data, YxSyncItemData::wholeItem())))
            continue;  // an item that cannot be read is left out
        if (chain && !YxCondition::matchesChain(chain, data))
            continue;
        const YxObject value = sortKey ? data.get(static_cast<int32_t>(sortKey)) : YxObject();
        const uint32_t at = sortValues.getSortedIndexFor(value, ascending);
        if (yx::failed(sortValues.insertAt(at, value)))
            return yx::kOutOfMemory;
        if (!order.add(static_cast<long>(at), id))
            return yx::kOutOfMemory;
    }
    return yx::kOk;
}

}  // namespace

IdList YxClientSyncDatabase::applySearchConditions(const IdList& list, Folder* folder, uint32_t sortKey, bool ascending,
                                                   const YxCondition* chain, int32_t start, int32_t limit)
{
    YxDynamicArray<YxSyncItemIdentifier> order;
    if ((chain || sortKey != 0) && list.size() > 0) {
        // Short of memory the query finds nothing rather than a part that looks whole.
        if (yx::failed(ordered(*this, list, folder, sortKey, ascending, chain, order)))
            return IdList();
    } else {
        for (int32_t i = 0; i < list.size(); ++i)
            if (!order.add(list.get(i)))
                return IdList();
    }
    IdList result;
    const int32_t first = start > 0 ? start : 0;
    int32_t end = order.size();
    if (limit > 0 && first < end && end - first > limit)
        end = first + limit;
    for (int32_t i = first; i < end; ++i)
        if (!result.add(order.get(i)))
            return IdList();
    return result;
}

IdList YxClientSyncDatabase::getItemList(Folder* folder, uint32_t sortKey, YxObjectList*, bool ascending,
                                         const YxCondition* chain, int32_t start, int32_t limit)
{
    return getItemList(folder, sortKey, ascending, chain, start, limit);
}

YxResult YxClientSyncDatabase::getItemList(IdList&, YxObjectList&, uint8_t, Folder*, uint32_t, YxObjectList*, bool,
                                           const YxCondition*, int32_t, int32_t)
{
    return yx::kUnsupported;
}

YxResult YxClientSyncDatabase::getItemList(IdList&, IdList&, YxObjectList&, const YxObjectList&, const IdList&,
                                           uint32_t, bool, YxObjectList*, const YxCondition*, int32_t, int32_t)
{
    return yx::kUnsupported;
}

YxResult YxClientSyncDatabase::getItemList(uint8_t account, const IdList& folders, const YxString& text,
                                           const YxKeyPathList& paths, IdList& ids, IdList& outFolders,
                                           YxObjectList& accounts, const YxKeyPath& sortPath, bool ascending,
                                           YxObjectTestCondition* condition)
{
    const bool withText = !text.isNull() && text.length() > 0;
    if (withText && paths.getCount() == 0)
        return yx::kInvalidParameter;
    auto* all = new YxObjectTestCondition(Yx_LOGICAL_AND, condition);
    if (!all || (condition && all->getExpressionCount() != 1)) {
        if (all)
            all->release();
        return yx::kOutOfMemory;
    }
    if (withText) {
        auto* any = new YxObjectTestCondition(Yx_LOGICAL_OR);
        YxResult built = any ? all->addExpression(any) : yx::kOutOfMemory;
        for (int32_t i = 0; yx::succeeded(built) && i < paths.getCount(); ++i) {
            auto* leaf = new YxObjectComparison(*paths.getAt(i), text, Yx_COMPARE_PREFIX);
            built = leaf && leaf->isComplete() ? any->addExpression(leaf) : yx::kOutOfMemory;
            if (leaf)
                leaf->release();
        }
        if (any)
            any->release();
        if (yx::failed(built)) {
            all->release();
            return yx::kOutOfMemory;
        }
    }
    const YxResult result = getItemList(account, folders, ids, outFolders, accounts, sortPath, ascending, all);
    all->release();
    return result;
}

YxResult YxClientSyncDatabase::getItemList(uint8_t, const IdList&, IdList&, IdList&, YxObjectList&, const YxKeyPath&,
                                           bool, YxObjectTestCondition*)
{
    return yx::kUnsupported;
}

YxResult YxClientSyncDatabase::getItemSummaries(const IdList&, const YxIntArrayMap&, YxObjectList&, IdList*, IdList*,
                                                const YxKeyPath&, bool, YxObjectTestCondition*)
{
    return yx::kUnsupported;
}

YxResult YxClientSyncDatabase::getCountBySender(int32_t&, int32_t&, const YxObjectList&, const IdList&, YxIntArrayMap)
{
    return yx::kUnsupported;
}

YxResult YxClientSyncDatabase::getSenderList(const YxObjectList&, const IdList&, YxObjectList&)
{
    return yx::kUnsupported;
}

IdList YxClientSyncDatabase::getFolderList(Folder*) { return IdList(); }

// ---- items ----

YxResult YxClientSyncDatabase::getItemSummary(Folder* folder, Item* item, YxSyncItemData& data,
                                              const YxSyncItemData& templateData)
{
    return getItem(folder, item, data, templateData);
}

YxResult YxClientSyncDatabase::prepareItem(Folder*, Item*, uint8_t) { return yx::kOk; }
YxResult YxClientSyncDatabase::findDuplicate(Folder*, const YxSyncItemData&, Item**) { return yx::kNothingToDo; }
YxResult YxClientSyncDatabase::mergeEntries(const YxSyncItemData&, const YxSyncItemData&, YxSyncItemData&)
{
    return yx::kUnsupported;
}
YxResult YxClientSyncDatabase::pruneOldItems() { return yx::kOk; }
YxResult YxClientSyncDatabase::pruneItem(Folder*, Item*) { return yx::kUnsupported; }

bool YxClientSyncDatabase::itemDataDeliveryNotification(Folder*, Item*, YxSyncItem&, YxResult result)
{
    return !yx::stores::isRetryableDeliveryFailure(result);
}

// ---- folders ----

YxResult YxClientSyncDatabase::getSpecialFolderIdentifier(int32_t, Folder**) { return yx::kUnsupported; }
YxResult YxClientSyncDatabase::getSyncSpecialFolderIdentifier(Folder*, int32_t*) { return yx::kUnsupported; }
YxResult YxClientSyncDatabase::addFolder(Folder*, const YxFolder&, Folder**, ChangeKey**) { return yx::kUnsupported; }
bool YxClientSyncDatabase::hasFolder(Folder*) { return false; }
YxResult YxClientSyncDatabase::getFolder(Folder*, YxFolder&, const YxFolder&) { return yx::kUnsupported; }
YxResult YxClientSyncDatabase::updateFolder(Folder*, const YxFolder&, Folder*, Folder**, ChangeKey**)
{
    return yx::kUnsupported;
}
YxResult YxClientSyncDatabase::deleteFolder(Folder*) { return yx::kUnsupported; }

// ---- deliveries ----

void YxClientSyncDatabase::dataDeliveryPending(YxSyncPackageType, void*) {}
void YxClientSyncDatabase::packageDataDeliveryNotification(YxSyncPackageType, void*, YxResult) {}
bool YxClientSyncDatabase::isItemUpToDateForChange(Folder*, Item*, ChangeKey*, const YxSyncItem&) { return true; }
YxResult YxClientSyncDatabase::prepareForProcessingReceivedItem(const YxSyncItem&) { return yx::kOk; }

// ---- attachments and bodies ----

YxResult YxClientSyncDatabase::getAttachmentInfo(Folder*, Item*, YxString, int32_t, int32_t, YxString&, int32_t&)
{
    return yx::kUnsupported;
}
YxResult YxClientSyncDatabase::getAttachmentData(Folder*, Item*, YxString, int32_t, int32_t, int32_t, int32_t, YxBlob&,
                                                 int32_t&)
{
    return yx::kUnsupported;
}
YxResult YxClientSyncDatabase::getAttachmentDataStream(Folder*, Item*, const YxSyncAttachment&, YxInputStream**)
{
    return yx::kUnsupported;
}

YxResult YxClientSyncDatabase::setAttachmentData(Folder*, Item*, YxString, int32_t, int32_t, YxAbstractFile* file,
                                                 YxString, YxObject)
{
    // The downloaded bytes have nowhere to go: the file must not stay behind.
    if (file) {
        file->markForDeletion();
        file->release();
    }
    return yx::kUnsupported;
}

YxResult YxClientSyncDatabase::attachmentDownloadCancelled(Folder*, Item*, YxString, int32_t, int32_t, YxObject)
{
    return yx::kUnsupported;
}
YxResult YxClientSyncDatabase::attachmentDownloadFailed(Folder*, Item*, YxString, int32_t, int32_t, YxObject, YxResult)
{
    return yx::kUnsupported;
}
YxResult YxClientSyncDatabase::getBodyData(Folder*, Item*, const YxString&, int32_t, int32_t, YxBlob&, int32_t&)
{
    return yx::kUnsupported;
}
YxResult YxClientSyncDatabase::getBodyInfo(Folder*, Item*, YxStringEncoding::Type&, int32_t&)
{
    return yx::kUnsupported;
}
YxResult YxClientSyncDatabase::setBody(Folder*, Item*, YxInputStream*, YxStringEncoding::Type, int32_t, YxObject)
{
    return yx::kUnsupported;
}
YxResult YxClientSyncDatabase::bodyDownloadCancelled(Folder*, Item*, YxObject) { return yx::kUnsupported; }
YxResult YxClientSyncDatabase::bodyDownloadFailed(Folder*, Item*, YxObject, YxResult) { return yx::kUnsupported; }
void YxClientSyncDatabase::allUploadsFinished(Folder*, Item*) {}
YxResult YxClientSyncDatabase::prepareForDownload(Item*, YxSyncAttachment, YxObject) { return yx::kOk; }
YxResult YxClientSyncDatabase::sendLogFilesEx(const YxString&, const YxString&, const YxString&)
{
    return yx::kUnsupported;
}

YxSyncItemIdentifier* YxClientSyncDatabase::createItemIdentifier(int64_t) { return nullptr; }

YxResult YxClientSyncDatabase::purgeAttachments() { return yx::kOk; }

YxResult YxClientSyncDatabase::processDeletedMessage(Item*) { return yx::kUnsupported; }

YxResult YxClientSyncDatabase::buildMessageConversation(Folder*, Item*) { return yx::kUnsupported; }

// ---- notification handlers ----

YxResult YxClientSyncDatabase::addNotificationHandler(YxDataStoreNotificationHandler* handler)
{
    for (int32_t i = 0; i < handlers_.size(); ++i)
        if (handlers_.get(i) == handler)
            return yx::kOk;
    return handlers_.add(handler) ? yx::kOk : yx::kOutOfMemory;
}

// A handler dropped here forgets this database too, so that neither keeps a pointer to the
// other once one of them is gone.
void YxClientSyncDatabase::removeNotificationHandler(YxDataStoreNotificationHandler* handler)
{
    for (int32_t i = 0; i < handlers_.size(); ++i)
        if (handlers_.get(i) == handler) {
            handlers_.remove(i);
            handler->forgetDatabase(this);
            return;
        }
}

void YxClientSyncDatabase::removeAllNotificationHandlers()
{
    for (int32_t i = handlers_.size() - 1; i >= 0; --i)
        handlers_.get(i)->forgetDatabase(this);
    handlers_.initialize();
}

YxResult YxClientSyncDatabase::notifyHandlers(YxClientSyncService* service, Item* item, Folder* folder, Folder* folder2,
                                              uint8_t op, ChangeKey* key, const YxSyncItemData* data)
{
    for (int32_t i = 0; i < handlers_.size(); ++i)
        if (const YxResult r = handlers_.get(i)->onDataStoreChanged(service, item, folder, folder2, op, key, data);
            r != yx::kOk)
            return r;
    return yx::kOk;
}

// ---- the handler's side ----

YxDataStoreNotificationHandler::~YxDataStoreNotificationHandler()
{
    for (int32_t i = databases_.size() - 1; i >= 0; --i)
        unregisterWithDatabase(databases_.get(i));
}

YxResult YxDataStoreNotificationHandler::registerWithDatabase(YxClientSyncDatabase* database)
{
    for (int32_t i = 0; i < databases_.size(); ++i)
        if (databases_.get(i) == database)
            return yx::kOk;
    if (!databases_.add(database))
        return yx::kOutOfMemory;
    if (const YxResult r = database->addNotificationHandler(this); yx::failed(r)) {
        databases_.remove(databases_.size() - 1);
        return r;
    }
    return yx::kOk;
}

void YxDataStoreNotificationHandler::unregisterWithDatabase(YxClientSyncDatabase* database)
{
    database->removeNotificationHandler(this);
    forgetDatabase(database);
}

void YxDataStoreNotificationHandler::forgetDatabase(YxClientSyncDatabase* database)
{
    for (int32_t i = 0; i < databases_.size(); ++i)
        if (databases_.get(i) == database) {
            databases_.remove(i);
            return;
        }
}
