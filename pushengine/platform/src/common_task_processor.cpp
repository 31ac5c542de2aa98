#include "yx/platform/common_task_processor.h"

#include "yx/api/settings_api.h"
#include "yx/base/datetime.h"
#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/core/client_context.h"
#include "yx/core/account_services.h"
#include "yx/sync/sync_stores.h"

namespace {
constexpr uint8_t kLocalContacts = YxCommonClientContactsResetTaskData::kLocalAccount;
YxLogger* commonLog() { return YxLogger::getLogger("sdapi.common"); }
}  // namespace

YxCommonClientTaskProcessor::YxCommonClientTaskProcessor(YxClientContext* context) : context_(context) {}

YxCommonClientTaskProcessor::~YxCommonClientTaskProcessor() { releaseAllTasks(); }

uint32_t YxCommonClientTaskProcessor::getNextTaskId()
{
    if (++taskIdCounter_ == 0)
        taskIdCounter_ = 100;
    return taskIdCounter_;
}

YxAccountsContext* YxCommonClientTaskProcessor::getContext() { return context_; }
const YxAccountsContext* YxCommonClientTaskProcessor::getContext() const { return context_; }

int64_t YxCommonClientTaskProcessor::nowMillis() { return YxDateTime::getTicks(); }

void YxCommonClientTaskProcessor::processTask(YxClientTask* task)
{
    switch (task->type) {
        case kContactsResetTask: processContactsDataResetTask(task); break;
        case kDeletedMessageTask: processDeletedMessageTask(task); break;
        case kBuildConversationTask: processBuildMessageConversationTask(task); break;
        default: break;
    }
}

bool YxCommonClientTaskProcessor::accountExists(uint8_t accountId) const
{
    return accountId == kLocalContacts || context_->getAccountById(accountId, false) != nullptr;
}

YxDeviceAddressBook* YxCommonClientTaskProcessor::addressBook() { return context_->getAddressBook(nullptr); }

bool YxCommonClientTaskProcessor::getServiceSyncStores(uint8_t accountId, uint16_t service, YxServiceSyncStores& stores)
{
    stores = YxServiceSyncStores();
    YxClientAccount* account = context_->getAccountById(accountId, false);
    auto* sync = account ? dynamic_cast<YxClientSyncService*>(account->getActiveService(service)) : nullptr;
    if (!sync)
        return false;
    stores.database = sync->getSyncDatabase();
    stores.dataStore = sync->getDataStore();
    stores.contentHandler = sync->getSyncContentHandler();
    stores.syncMap = sync->getSyncMap();
    return true;
}

YxResult YxCommonClientTaskProcessor::holdServerUpdates(uint8_t accountId, bool hold)
{
    return YxSettingsSetValue(context_, accountId, kContactsService, kHoldServerUpdatesSetting, YxBoolean(hold), true);
}

bool YxCommonClientTaskProcessor::settingIsOn(uint32_t key)
{
    // Client-wide settings: the defaults' global table has them.
    YxObject value;
    YxSettingsGetValue(context_, 0, 0, key, value);
    return value.getType() == YX_TYPE_BOOLEAN && YxBoolean(value).getValue();
}

YxResult YxCommonClientTaskProcessor::startContactsResetTask(uint8_t accountId, bool deleteData,
                                                             bool startSyncWhenFinished)
{
    if (YxLogger* log = commonLog())
        log->info("startContactsResetTask. accountId=%d, deleteData=%s, startSyncWhenFinished=%s", int{accountId},
                  deleteData ? "true" : "false", startSyncWhenFinished ? "true" : "false");
    YxClientTask* existing = getTaskByType(kContactsResetTask, Yx_TASK_STATE_NONE);
    YxCommonClientContactsResetTaskData data = existing ? YxCommonClientContactsResetTaskData(existing->requestData)
                                                        : YxCommonClientContactsResetTaskData(YxIntArrayMap());
    if (accountId == kLocalContacts && data.isResetPendingForAccount(kLocalContacts))
        return yx::kOk;
    data.removeAccount(accountId);
    // A request held only in part would run with defaults nobody asked for.
    if (!data.setState(accountId, Yx_CONTACTS_RESET_REQUESTED) || !data.setDeleteData(accountId, deleteData) ||
        !data.setStartSyncWhenFinished(accountId, startSyncWhenFinished)) {
        data.removeAccount(accountId);
        return yx::kOutOfMemory;
    }
    if (!existing && addLocalAsyncTask(kContactsResetTask, data, kNextSliceDelayMillis, true) == kNoTask)
        return yx::kOutOfMemory;
    return yx::kOk;
}

void YxCommonClientTaskProcessor::processContactsDataResetTask(YxClientTask* task)
{
    YxCommonClientContactsResetTaskData data(task->requestData);
    if (!data.isNull() && context_->getNumAccounts(true) == 0)
        data.clear();
    if (!data.hasAccountPendingReset()) {
        taskFinished(task, false);
        return;
    }
    const uint8_t account = data.getNextAccountPendingReset();
    uint32_t nextDelay = kNextSliceDelayMillis;
    if (!accountExists(account)) {
        data.removeAccount(account);
        nextDelay = 0;
    } else {
        if (YxLogger* log = commonLog())
            log->info("processContactsResetTask: account=%d, state=%d", int{account}, int{data.getState(account)});
        if (account == kLocalContacts)
            processLocalContactsDataResetTask(data);
        else
            processRemoteContactsDataResetTask(data);
    }
    taskFinished(task, false);
    if (data.hasAccountPendingReset())
        addLocalAsyncTask(kContactsResetTask, data, nextDelay, true);
}

void YxCommonClientTaskProcessor::touchIdsFromTheEnd(YxCommonClientContactsResetTaskData& data, int64_t began)
{
    YxObjectList ids = data.getContactIdList(kLocalContacts);
    YxArrayMap tags = data.getTagMap(kLocalContacts);
    for (int32_t n = 0; n < kIdsPerRun && !ids.isNull() && ids.getSize() > 0; ++n) {
        const uint32_t last = ids.getSize() - 1;
        const YxObject id = ids.getAt(last);
        addressBook()->touchContact(ids.getLongAt(last, 0));
        if (!tags.isNull())
            tags.remove(id);
        ids.removeAt(last);
        if (timeIsUp(began))
            return;
    }
}

void YxCommonClientTaskProcessor::touchTaggedContacts(YxCommonClientContactsResetTaskData& data, int64_t began)
{
    YxArrayMap tags = data.getTagMap(kLocalContacts);
    while (!tags.isNull() && tags.getCount() > 0) {
        const YxObject key = tags.getKeyAt(0);
        addressBook()->touchContact(key.getType() == YX_TYPE_LONG ? YxLong(key).getValue() : 0);
        tags.removeAt(0);
        if (timeIsUp(began))
            return;
    }
}

void YxCommonClientTaskProcessor::processLocalContactsDataResetTask(YxCommonClientContactsResetTaskData& data)
{
    const int64_t began = nowMillis();
    switch (data.getState(kLocalContacts)) {
        case Yx_CONTACTS_RESET_REQUESTED:
            addressBook()->dumpToLog();
            data.setContactIdList(kLocalContacts, YxObjectList());
            data.setTagMap(kLocalContacts, addressBook()->getTagMap().deepClone());
            data.setState(kLocalContacts, Yx_CONTACTS_RESET_IN_PROGRESS);
            break;
        case Yx_CONTACTS_RESET_IN_PROGRESS: {
            const YxObjectList ids = data.getContactIdList(kLocalContacts);
            if (!ids.isNull() && ids.getSize() > 0)
                touchIdsFromTheEnd(data, began);
            else
                touchTaggedContacts(data, began);
            const YxArrayMap tags = data.getTagMap(kLocalContacts);
            const YxObjectList left = data.getContactIdList(kLocalContacts);
            if ((tags.isNull() || tags.getCount() == 0) && (left.isNull() || left.getSize() == 0))
                data.setState(kLocalContacts, Yx_CONTACTS_RESET_FINISHED);
            break;
        }
        case Yx_CONTACTS_RESET_FINISHED:
            if (YxLogger* log = commonLog())
                log->info("contacts reset task for account %d complete", int{kLocalContacts});
            addressBook()->dumpToLog();
            data.removeAccount(kLocalContacts);
            break;
    }
}

void YxCommonClientTaskProcessor::processRemoteContactsDataResetTask(YxCommonClientContactsResetTaskData& data)
{
    const int64_t began = nowMillis();
    const uint8_t account = data.getNextAccountPendingReset();
    YxServiceSyncStores sync;
    getServiceSyncStores(account, kContactsService, sync);
    switch (data.getState(account)) {
        case Yx_CONTACTS_RESET_REQUESTED: startRemoteReset(data, account, sync); break;
        case Yx_CONTACTS_RESET_IN_PROGRESS: resetRemoteContacts(data, account, sync, began); break;
        case Yx_CONTACTS_RESET_FINISHED: finishRemoteReset(data, account, sync); break;
    }
}

void YxCommonClientTaskProcessor::startRemoteReset(YxCommonClientContactsResetTaskData& data, uint8_t account,
                                                   const YxServiceSyncStores& sync)
{
    YxDeviceAddressBook* book = addressBook();
    book->dumpToLog();
    const bool startSync = data.getStartSyncWhenFinished(account);
    YxObjectList ids;
    if (!data.getDeleteData(account) && startSync && settingIsOn(kSendPhoneAdditionsSetting)) {
        const YxResult listed = book->getContactsList(ids);
        if (yx::failed(listed)) {
            if (YxLogger* log = commonLog())
                log->error("failed to get contact list for contacts upload. Err=0x%8x", listed);
            ids = YxObjectList();
        }
    } else {
        ids = book->getContactsForAccount(account);
    }
    if (ids.isNull())
        ids = YxObjectList();
    data.setContactIdList(account, YxObjectList(ids.clone()));
    if (YxLogger* log = commonLog())
        log->info("starting processing of %d contacts", static_cast<int>(ids.getSize()));
    if (startSync && sync.contentHandler)
        sync.contentHandler->beginSyncTransaction(-1);
    data.setState(account, Yx_CONTACTS_RESET_IN_PROGRESS);
}

void YxCommonClientTaskProcessor::offerContactToServer(int64_t id, uint8_t account, const YxServiceSyncStores& sync)
{
    YxLogger* log = commonLog();
    if (!sync.database && log)
        log->error("pDatabase is NULL!");
    if (!sync.contentHandler && log)
        log->error("pSyncContentHandler is NULL!");
    if (!sync.database || !sync.contentHandler)
        return;
    YxSyncItemIdentifier* item = sync.database->createItemIdentifier(id);
    if (item) {
        YxSyncItemChangeKey* key = sync.database->createItemChangeKey();
        const uint32_t flags = settingIsOn(kMergeOnServerSetting) ? kMergeOnServerFlag : 0;
        // An add without data: the content handler reads the contact from the store.
        sync.contentHandler->itemChanged(nullptr, item, key, nullptr, YxSyncItemData(), flags);
        if (key)
            key->release();
        item->release();
    } else if (log) {
        log->error("no item identifier for contact %lld", static_cast<long long>(id));
    }
    YxIntArrayMap tags = addressBook()->getAccountTagMap(id);
    if (tags.isNull())
        tags = YxIntArrayMap();
    if (!tags.containsKey(account)) {
        tags.putBoolean(account, true);
        addressBook()->setAccountTagMap(id, tags);
    }
}

void YxCommonClientTaskProcessor::dropAccountFromContact(int64_t id, uint8_t account, bool deleteData)
{
    YxDeviceAddressBook* book = addressBook();
    const YxIntArrayMap stored = book->getAccountTagMap(id);
    YxIntArrayMap tags = stored.isNull() ? YxIntArrayMap() : stored.deepClone();
    tags.remove(account);
    // Other accounts still tag the contact: it stays as it is for them.
    if (tags.getCount() > 0)
        return;
    if (deleteData) {
        book->removeContact(id);
        book->removeContactMetaData(id);
    } else {
        tags.putBoolean(kLocalContacts, true);
        book->setAccountTagMap(id, tags);
    }
}

void YxCommonClientTaskProcessor::resetRemoteContacts(YxCommonClientContactsResetTaskData& data, uint8_t account,
                                                      const YxServiceSyncStores& sync, int64_t began)
{
    const bool startSync = data.getStartSyncWhenFinished(account);
    const bool deleteData = data.getDeleteData(account);
    YxObjectList ids = data.getContactIdList(account);
    while (!ids.isNull() && ids.getSize() > 0) {
        const int64_t id = ids.getLongAt(0, 0);
        if (startSync)
            offerContactToServer(id, account, sync);
        else
            dropAccountFromContact(id, account, deleteData);
        ids.removeAt(0);
        if (timeIsUp(began))
            return;
    }
    if (startSync && sync.contentHandler)
        sync.contentHandler->endSyncTransaction(false);
    data.setState(account, Yx_CONTACTS_RESET_FINISHED);
}

void YxCommonClientTaskProcessor::finishRemoteReset(YxCommonClientContactsResetTaskData& data, uint8_t account,
                                                    const YxServiceSyncStores& sync)
{
    if (data.getStartSyncWhenFinished(account)) {
        // The server has not taken every change yet: the next run looks again.
        if (sync.contentHandler && (sync.contentHandler->hasChanges(0, 1) || sync.contentHandler->hasChanges(0, 2)))
            return;
        if (accountExists(account))
            holdServerUpdates(account, false);
    }
    if (YxLogger* log = commonLog())
        log->info("contacts reset task for account %d complete", int{account});
    data.removeAccount(account);
    addressBook()->dumpToLog();
}

// ---- the mail tasks ----

YxSyncItemIdentifier* YxCommonClientTaskProcessor::identifierFromText(YxClientSyncDataStore* store,
                                                                      const YxString& text)
{
    if (!store || text.isNull())
        return nullptr;
    YxSyncItemIdentifier* item = store->createItemIdentifier();
    if (item && yx::failed(item->deserializeFromString(text))) {
        item->release();
        return nullptr;
    }
    return item;
}

void YxCommonClientTaskProcessor::processDeletedMessageTask(YxClientTask* task)
{
    const YxCommonClientMessageSoftDeleteTaskData data(task->requestData);
    YxServiceSyncStores mail;
    if (!data.isNull() && data.getCount() > 0 && getServiceSyncStores(data.getAccountId(), kMailService, mail) &&
        mail.dataStore) {
        if (YxSyncItemIdentifier* item = identifierFromText(mail.dataStore, data.getItemId())) {
            if (mail.database)
                mail.database->processDeletedMessage(item);
            item->release();
        }
    }
    taskFinished(task, false);
}

void YxCommonClientTaskProcessor::processBuildMessageConversationTask(YxClientTask* task)
{
    YxCommonClientBuildMessageConversationTaskData data(task->requestData);
    if (buildMessageConversations(data) == YxClientContext::kNotFinished)
        context_->scheduleCallback(task, kNextConversationDelayMillis);
    else
        taskFinished(task, false);
}

YxResult YxCommonClientTaskProcessor::buildMessageConversations(YxCommonClientBuildMessageConversationTaskData& data)
{
    YxObjectList ids = data.isNull() ? YxObjectList(YxObject()) : data.getItemIds();
    YxServiceSyncStores mail;
    if (ids.isNull() || ids.getSize() == 0 || !getServiceSyncStores(data.getAccountId(), kMailService, mail) ||
        !mail.database)
        return yx::kOk;
    const YxObject text = ids.removeAt(0);
    YxSyncItemIdentifier* item =
        text.getType() == YX_TYPE_STRING ? identifierFromText(mail.dataStore, YxString(text)) : nullptr;
    if (item && mail.syncMap) {
        if (YxSyncFolderIdentifier* folder = mail.syncMap->getContainingFolder(item)) {
            mail.database->buildMessageConversation(folder, item);
            folder->release();
        }
    }
    if (item)
        item->release();
    // The run after the last message finds the list empty and ends the task.
    return YxClientContext::kNotFinished;
}
