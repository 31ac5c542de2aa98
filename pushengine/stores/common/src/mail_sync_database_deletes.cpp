// Deleting, pruning and resetting the messages of the mail sync database.
#include "mail_sync_database_helpers.h"
#include "yx/base/datetime.h"
#include "yx/platform/common_client_mail_conversation_manager.h"
#include "yx/records/message_task_data.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/stores/common_client_mail_sync_database.h"
#include "yx/stores/simple_db.h"

using namespace yx::stores::mail;

namespace {

constexpr int64_t kMillisPerDay = 24LL * 60 * 60 * 1000;

struct Released {
    void operator()(YxRefObject* object) const
    {
        if (object)
            object->release();
    }
};
template <typename T>
using Held = std::unique_ptr<T, Released>;

}  // namespace

YxResult YxCommonClientMailSyncDatabase::moveUnheard(Folder* from, Item* item, Folder* to)
{
    YxClientSyncDataStore* store = mail_->getDataStore();
    if (!store)
        return updateItem(from, item, YxMail(), to, nullptr, nullptr);
    StReflectionGaurd guard(store);
    return updateItem(from, item, YxMail(), to, nullptr, nullptr);
}

YxResult YxCommonClientMailSyncDatabase::deleteItem(Folder* folder, Item* item)
{
    if (!hasItem(folder, item))
        return yx::kNotFound;
    const int64_t folderId = recordIdOf(folder);
    if (softDelete_ && folderId != kTrashFolder && mail_->isFolderSynchronized(folderId) &&
        !mail_->isFolderSynchronized(kTrashFolder)) {
        const Held<Folder> trash(createFolderIdentifier(kTrashFolder));
        if (trash && yx::succeeded(moveUnheard(folder, item, trash.get()))) {
            setDeferredDeletionTimer(item);
            return yx::kOk;
        }
    }
    return hardDelete(folder, item);
}

// A record that will not go is the answer, and nobody hears of a delete that did not happen.
YxResult YxCommonClientMailSyncDatabase::hardDelete(Folder* folder, Item* item)
{
    return removeMessage(folder, item, Yx_SYNC_OP_DELETED) ? yx::kOk : yx::kFailed;
}

// The message's cached files, record, conversation row and keywords, then the handlers hear
// of it; false, with nothing heard, when the record would not go.
bool YxCommonClientMailSyncDatabase::removeMessage(Folder* folder, Item* item, uint8_t op)
{
    const int64_t id = recordIdOf(item);
    purgeCachedItemData(folder, item);
    if (!messages_->removeRecord(id))
        return false;
    if (conversations_ && yx::failed(conversations_->delConversationMessage(id, 0, -1)))
        logOn(kMailLogger, "Failed to remove message from conversation.");
    removeKeywordsByMessage(id);
    notifyHandlers(nullptr, item, nullptr, folder, op, nullptr, nullptr);
    return true;
}

YxResult YxCommonClientMailSyncDatabase::setDeferredDeletionTimer(Item* item)
{
    YxString text = item ? item->serializeToString() : YxString(YxObject());
    const YxCommonClientMessageSoftDeleteTaskData data(accountId_, text);
    return mail_->addLocalAsyncTask(kSoftDeleteTask, data, kSoftDeleteDelayMillis) != 0 ? yx::kOk : yx::kFailed;
}

YxResult YxCommonClientMailSyncDatabase::processDeletedMessage(Item* item)
{
    Folder* parent = nullptr;
    Folder* previous = nullptr;
    YxResult result = getParentFolderIdentifiers(item, &parent, &previous);
    const Held<Folder> heldParent(parent), heldPrevious(previous);
    if (yx::succeeded(result) && parent && previous && recordIdOf(parent) == kTrashFolder) {
        result = moveUnheard(parent, item, previous);
        if (yx::succeeded(result)) {
            const SoftDeleteScope hard(*this, false);
            result = deleteItem(previous, item);
        }
    }
    if (yx::failed(result))
        logOn(kMailLogger, "failed to process a deleted message. Err=%d", static_cast<int>(result));
    return result;
}

YxResult YxCommonClientMailSyncDatabase::processOrphanedDeletes()
{
    if (mail_->isFolderSynchronized(kTrashFolder))
        return yx::kOk;
    const Held<Folder> trash(createFolderIdentifier(kTrashFolder));
    const IdList inTrash = getItemList(trash.get());
    for (int32_t i = 0; i < inTrash.size(); ++i)
        setDeferredDeletionTimer(inTrash.get(i));
    return yx::kOk;
}

// A record that will not go still answers success, as the store has always told its callers.
YxResult YxCommonClientMailSyncDatabase::pruneItem(Folder* folder, Item* item)
{
    if (!hasItem(folder, item))
        return yx::kNotFound;
    removeMessage(folder, item, Yx_SYNC_OP_PRUNED);
    return yx::kOk;
}

YxResult YxCommonClientMailSyncDatabase::pruneOldItems()
{
    if (!messages_)
        return yx::kInvalidState;
    processOrphanedDeletes();
    const YxDateTime now = YxDateTime::now(false);
    if (now.isNull())
        return yx::kOutOfMemory;
    const int64_t cutOff = now.getMillisValue() - mail_->getDaysOfMailToKeep() * kMillisPerDay;
    const YxCondition chain[] = {
        {YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_PARENT_FOLDER_ID)), YxComparisonOperator(Yx_COMPARE_EQUAL),
         YxLong(kInboxFolder), Yx_LOGICAL_AND},
        {YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_ACCOUNT_ID)), YxComparisonOperator(Yx_COMPARE_EQUAL),
         YxLong(accountId_), Yx_LOGICAL_AND},
        {YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_DELIVERY_TIME)), YxComparisonOperator(Yx_COMPARE_LESS),
         YxDateTime(cutOff), Yx_LOGICAL_NONE},
    };
    YxObjectList ids;
    const YxResult listed = idsWhere(messages_, chain, Yx_KEY_MAIL_DELIVERY_TIME, false, ids);
    if (yx::failed(listed))
        return listed;
    const Held<Folder> inbox(createFolderIdentifier(kInboxFolder));
    int32_t pruned = 0;
    for (uint32_t i = 0; i < ids.getSize() && i < static_cast<uint32_t>(kPruneBatch); ++i) {
        const Held<Item> item(createItemIdentifier(ids.getLongAt(i, 0)));
        if (yx::succeeded(pruneItem(inbox.get(), item.get()))) {
            removeKeywordsByMessage(ids.getLongAt(i, 0));
            ++pruned;
        }
    }
    return pruned > 0 ? kNotFinished : yx::kOk;
}

YxResult YxCommonClientMailSyncDatabase::removeRecordsOfOwnAccount(YxSimpleDb* store)
{
    const YxCondition chain[] = {{YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_ACCOUNT_ID)),
                                  YxComparisonOperator(Yx_COMPARE_EQUAL), YxLong(accountId_), Yx_LOGICAL_NONE}};
    YxObjectList ids;
    YxResult result = idsWhere(store, chain, 0, true, ids);
    if (yx::succeeded(result) && ids.getSize() > 0 && !store->removeRecords(ids))
        result = yx::kFailed;
    removeKeywordsByAccount();
    return result;
}

YxResult YxCommonClientMailSyncDatabase::resetData()
{
    if (!messages_ || !folders_)
        return yx::kInvalidState;
    purgeAttachments();
    purgeBodies();
    removeRecordsOfOwnAccount(messages_);
    removeRecordsOfOwnAccount(folders_);
    if (conversations_)
        conversations_->delConversationMessage(-1, accountId_, -1);
    notifyHandlers(nullptr, yx::stores::allItemsItem(), nullptr, yx::stores::allItemsFolder(), Yx_SYNC_OP_DELETED,
                   nullptr, nullptr);
    return yx::kOk;
}

YxResult YxCommonClientMailSyncDatabase::idsWhere(YxSimpleDb* store, const YxCondition* chain, uint32_t orderKey,
                                                  bool ascending, YxObjectList& ids)
{
    return store->query(ids, orderKey, ascending, chain);
}
