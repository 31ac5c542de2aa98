// The mail folders of the mail sync database and the lists of messages and folders.
#include <set>
#include <vector>

#include "mail_sync_database_helpers.h"
#include "yx/platform/common_client_mail_conversation_manager.h"
#include "yx/stores/common_client_mail_sync_database.h"
#include "yx/stores/simple_db.h"

using namespace yx::stores::mail;

namespace {

YxCondition equalTo(int32_t key, int64_t value, uint8_t next)
{
    return {YxKeyPath(static_cast<uint32_t>(key)), YxComparisonOperator(Yx_COMPARE_EQUAL), YxLong(value), next};
}

}  // namespace

YxResult YxCommonClientMailSyncDatabase::getSpecialFolderIdentifier(int32_t type, Folder** outFolder)
{
    *outFolder = createFolderIdentifier(type);
    return *outFolder ? yx::kOk : yx::kOutOfMemory;
}

YxResult YxCommonClientMailSyncDatabase::getSyncSpecialFolderIdentifier(Folder* folder, int32_t* type)
{
    *type = static_cast<int32_t>(static_cast<uint32_t>(recordIdOf(folder)));
    return yx::kOk;
}

YxResult YxCommonClientMailSyncDatabase::addFolder(Folder* parent, const YxFolder& folder, Folder** outFolder,
                                                   ChangeKey** outKey)
{
    if (!folders_)
        return yx::kInvalidState;
    YxFolder data(folder);
    data.putLong(Yx_KEY_MAIL_PARENT_FOLDER_ID, recordIdOf(parent));
    data.putInt(Yx_KEY_MAIL_ACCOUNT_ID, accountId_);
    int64_t id = 0;
    if (!folders_->addRecord(id, data))
        return yx::kFailed;
    Folder* made = createFolderIdentifier(id);
    ChangeKey* key = createItemChangeKey();
    notifyHandlers(nullptr, nullptr, parent, made, Yx_SYNC_OP_ADDED, key, &data);
    handOut(made, outFolder);
    handOut(key, outKey);
    return yx::kOk;
}

bool YxCommonClientMailSyncDatabase::hasFolder(Folder* folder)
{
    return folders_ && folders_->hasRecord(recordIdOf(folder));
}

YxResult YxCommonClientMailSyncDatabase::getFolder(Folder* folder, YxFolder& data, const YxFolder&)
{
    if (!folders_)
        return yx::kInvalidState;
    data = YxFolder(folders_->getRecord(recordIdOf(folder), YxObject()));
    return data.isNull() ? yx::kFailed : yx::kOk;
}

YxResult YxCommonClientMailSyncDatabase::updateFolder(Folder* folder, const YxFolder& data, Folder* newParent,
                                                      Folder** outFolder, ChangeKey** outKey)
{
    if (data.isNull())
        return yx::kOk;
    if (!folders_)
        return yx::kInvalidState;
    const int64_t id = recordIdOf(folder);
    // Under itself or one of its own folders, the moved tree would hang from nothing and no
    // list from the root would show it or its mail again.
    if (newParent && isAtOrBelow(recordIdOf(newParent), id)) {
        logOn(kMailLogger, "Refused moving folder %lld under itself or a folder of its own",
              static_cast<long long>(id));
        return yx::kInvalidParameter;
    }
    YxFolder change(data);
    if (newParent)
        change.putLong(Yx_KEY_MAIL_PARENT_FOLDER_ID, recordIdOf(newParent));
    const YxFolder stored(folders_->getRecord(id, YxObject()));
    YxFolder merged(stored.deepClone());
    if (merged.isNull())
        return yx::kFailed;
    merged.applyUpdates(change);
    if (!folders_->updateRecord(id, merged))
        return yx::kFailed;
    ChangeKey* key = createItemChangeKey();
    Folder* same = createFolderIdentifier(id);
    notifyHandlers(nullptr, nullptr, newParent, same, Yx_SYNC_OP_CHANGED, key, &change);
    handOut(same, outFolder);
    handOut(key, outKey);
    return yx::kOk;
}

// A store written before moves were checked may already hold a cycle of parents: the walk
// stops at a folder seen before.
bool YxCommonClientMailSyncDatabase::isAtOrBelow(int64_t candidate, int64_t folderId)
{
    std::set<int64_t> seen;
    for (int64_t at = candidate; seen.insert(at).second;) {
        if (at == folderId)
            return true;
        const YxFolder stored(folders_->getRecord(at, YxObject()));
        if (stored.isNull())
            return false;
        at = stored.getLong(Yx_KEY_MAIL_PARENT_FOLDER_ID, 0);
    }
    return false;
}

// Parents come from the server and may form a cycle: the tree is walked with a visited set,
// and every folder of it is removed even when one of them fails.
YxResult YxCommonClientMailSyncDatabase::deleteFolder(Folder* folder)
{
    if (!folders_ || !messages_)
        return yx::kInvalidState;
    std::vector<int64_t> pending{recordIdOf(folder)};
    std::set<int64_t> visited{recordIdOf(folder)};
    std::vector<int64_t> order;
    while (!pending.empty()) {
        const int64_t id = pending.back();
        pending.pop_back();
        order.push_back(id);
        const YxCondition children[] = {equalTo(Yx_KEY_MAIL_PARENT_FOLDER_ID, id, Yx_LOGICAL_AND),
                                        equalTo(Yx_KEY_MAIL_ACCOUNT_ID, accountId_, Yx_LOGICAL_NONE)};
        YxObjectList ids;
        if (yx::failed(idsWhere(folders_, children, 0, true, ids)))
            return yx::kFailed;
        for (uint32_t i = 0; i < ids.getSize(); ++i)
            if (visited.insert(ids.getLongAt(i, 0)).second)
                pending.push_back(ids.getLongAt(i, 0));
    }
    YxResult result = yx::kOk;
    // The deepest first, the folder asked for last.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const YxResult removed = removeOneFolder(*it);
        if (yx::failed(removed) && yx::succeeded(result))
            result = removed;
    }
    return result;
}

YxResult YxCommonClientMailSyncDatabase::removeOneFolder(int64_t folderId)
{
    // The messages before their folder: a failure between the two then leaves an empty folder
    // that a retry removes, never messages in a folder that is gone, which no list shows.
    const YxResult messages = removeMessagesOfFolder(folderId);
    if (yx::failed(messages))
        return messages;
    if (conversations_)
        conversations_->delConversationMessage(-1, accountId_, folderId);
    return folders_->removeRecord(folderId) ? yx::kOk : yx::kFailed;
}

YxResult YxCommonClientMailSyncDatabase::removeMessagesOfFolder(int64_t folderId)
{
    const YxCondition chain[] = {equalTo(Yx_KEY_MAIL_PARENT_FOLDER_ID, folderId, Yx_LOGICAL_AND),
                                 equalTo(Yx_KEY_MAIL_ACCOUNT_ID, accountId_, Yx_LOGICAL_NONE)};
    YxObjectList ids;
    if (yx::failed(idsWhere(messages_, chain, 0, true, ids)))
        return yx::kFailed;
    return ids.getSize() == 0 || messages_->removeRecords(ids) ? yx::kOk : yx::kFailed;
}

// ---- lists ----

YxClientSyncDatabase::IdList YxCommonClientMailSyncDatabase::identifiersOf(const YxObjectList& ids, bool folders)
{
    IdList list;
    for (uint32_t i = 0; i < ids.getSize(); ++i) {
        const int64_t id = ids.getLongAt(i, 0);
        if (!appendMade(list, folders ? static_cast<Item*>(createFolderIdentifier(id)) : createItemIdentifier(id)))
            return IdList();
    }
    return list;
}

YxClientSyncDatabase::IdList YxCommonClientMailSyncDatabase::getItemList(Folder* folder)
{
    if (!messages_)
        return IdList();
    const YxCondition chain[] = {equalTo(Yx_KEY_MAIL_PARENT_FOLDER_ID, recordIdOf(folder), Yx_LOGICAL_AND),
                                 equalTo(Yx_KEY_MAIL_ACCOUNT_ID, accountId_, Yx_LOGICAL_NONE)};
    YxObjectList ids;
    if (yx::failed(idsWhere(messages_, chain, Yx_KEY_MAIL_DELIVERY_TIME, true, ids)))
        return IdList();
    return identifiersOf(ids, false);
}

YxClientSyncDatabase::IdList YxCommonClientMailSyncDatabase::getAllItems()
{
    if (!messages_)
        return IdList();
    const YxCondition chain[] = {equalTo(Yx_KEY_MAIL_ACCOUNT_ID, accountId_, Yx_LOGICAL_NONE)};
    YxObjectList ids;
    if (yx::failed(idsWhere(messages_, chain, 0, true, ids)))
        return IdList();
    return identifiersOf(ids, false);
}

YxClientSyncDatabase::IdList YxCommonClientMailSyncDatabase::getFolderList(Folder* parent)
{
    if (!folders_)
        return IdList();
    const YxCondition chain[] = {equalTo(Yx_KEY_MAIL_PARENT_FOLDER_ID, recordIdOf(parent), Yx_LOGICAL_AND),
                                 equalTo(Yx_KEY_MAIL_ACCOUNT_ID, accountId_, Yx_LOGICAL_NONE)};
    YxObjectList ids;
    if (yx::failed(idsWhere(folders_, chain, 0, true, ids)))
        return IdList();
    return identifiersOf(ids, true);
}
