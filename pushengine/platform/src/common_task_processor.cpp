#include "yx/platform/common_task_processor.h"

#include "yx/base/datetime.h"
#include "yx/base/logger.h"
#include "yx/core/client_context.h"

namespace {
constexpr uint8_t kLocalAccount = YxCommonClientContactsResetTaskData::kLocalAccount;
YxLogger* commonLog() { return YxLogger::getLogger("sdapi.common"); }
}  // namespace

YxCommonClientTaskProcessor::YxCommonClientTaskProcessor(YxClientContext* context,
                                                         YxContactsResetAddressBook* addressBook)
    : context_(context), addressBook_(addressBook)
{}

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
        default: break;
    }
}

bool YxCommonClientTaskProcessor::accountExists(uint8_t accountId) const
{
    return accountId == kLocalAccount || context_->getAccountById(accountId, false) != nullptr;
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
    if (accountId == kLocalAccount && data.isResetPendingForAccount(kLocalAccount))
        return yx::kOk;
    data.removeAccount(accountId);
    data.setState(accountId, Yx_CONTACTS_RESET_REQUESTED);
    data.setDeleteData(accountId, deleteData);
    data.setStartSyncWhenFinished(accountId, startSyncWhenFinished);
    if (!existing)
        addLocalAsyncTask(kContactsResetTask, data, kNextSliceDelayMillis, true);
    return yx::kOk;
}

void YxCommonClientTaskProcessor::processContactsDataResetTask(YxClientTask* task)
{
    YxCommonClientContactsResetTaskData data(task->requestData);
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
        if (account == kLocalAccount)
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
    YxObjectList ids = data.getContactIdList(kLocalAccount);
    YxArrayMap tags = data.getTagMap(kLocalAccount);
    for (int32_t n = 0; n < kIdsPerRun && !ids.isNull() && ids.getSize() > 0; ++n) {
        const uint32_t last = ids.getSize() - 1;
        const YxObject id = ids.getAt(last);
        addressBook_->touchContact(ids.getLongAt(last, 0));
        if (!tags.isNull())
            tags.remove(id);
        ids.removeAt(last);
        if (timeIsUp(began))
            return;
    }
}

void YxCommonClientTaskProcessor::touchTaggedContacts(YxCommonClientContactsResetTaskData& data, int64_t began)
{
    YxArrayMap tags = data.getTagMap(kLocalAccount);
    while (!tags.isNull() && tags.getCount() > 0) {
        const YxObject key = tags.getKeyAt(0);
        addressBook_->touchContact(key.getType() == YX_TYPE_LONG ? YxLong(key).getValue() : 0);
        tags.removeAt(0);
        if (timeIsUp(began))
            return;
    }
}

void YxCommonClientTaskProcessor::processLocalContactsDataResetTask(YxCommonClientContactsResetTaskData& data)
{
    const int64_t began = nowMillis();
    switch (data.getState(kLocalAccount)) {
        case Yx_CONTACTS_RESET_REQUESTED:
            addressBook_->dumpToLog();
            data.setContactIdList(kLocalAccount, YxObjectList());
            data.setTagMap(kLocalAccount, addressBook_->getTagMap().deepClone());
            data.setState(kLocalAccount, Yx_CONTACTS_RESET_IN_PROGRESS);
            break;
        case Yx_CONTACTS_RESET_IN_PROGRESS: {
            const YxObjectList ids = data.getContactIdList(kLocalAccount);
            if (!ids.isNull() && ids.getSize() > 0)
                touchIdsFromTheEnd(data, began);
            else
                touchTaggedContacts(data, began);
            const YxArrayMap tags = data.getTagMap(kLocalAccount);
            const YxObjectList left = data.getContactIdList(kLocalAccount);
            if ((tags.isNull() || tags.getCount() == 0) && (left.isNull() || left.getSize() == 0))
                data.setState(kLocalAccount, Yx_CONTACTS_RESET_FINISHED);
            break;
        }
        case Yx_CONTACTS_RESET_FINISHED:
            if (YxLogger* log = commonLog())
                log->info("contacts reset task for account %d complete", int{kLocalAccount});
            addressBook_->dumpToLog();
            data.removeAccount(kLocalAccount);
            break;
    }
}

void YxCommonClientTaskProcessor::processRemoteContactsDataResetTask(YxCommonClientContactsResetTaskData& data)
{
    const uint8_t account = data.getNextAccountPendingReset();
    if (YxLogger* log = commonLog())
        log->info("contacts reset task for account %d complete", int{account});
    data.removeAccount(account);
}
