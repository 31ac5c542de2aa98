// The context's accounts: loading them at the start, creating them, and removing them
// through tasks that wait for their services and for a connection to send the logout.
#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/core/client_context.h"
#include "yx/transport/automated_data_transfer_service.h"
#include "yx/transport/endpoint_info.h"
#include "yx/transport/transport.h"

namespace {

YxLogger* accountsLog() { return YxLogger::getLogger("sdapi"); }

constexpr uint8_t kStatusRegistered = 2;
constexpr uint32_t kDeferredRemoveMillis = 2000;
constexpr int32_t kNotifyAccountRemoved = 14;
constexpr YxConnectionReason kReasonAccountRemoval = 18;
constexpr YxConnectionReason kReasonNoAccountLeft = 1;
constexpr const char* kAccountInfoRule =
    "**********************************************************************************";

int16_t accountIdRequest(const YxClientTask* task)
{
    return task->requestData.getType() == YX_TYPE_SHORT ? YxShort(task->requestData).getValue() : int16_t{-1};
}

}  // namespace

YxResult YxClientAccount::deleteStoredAccount()
{
    auto* context = dynamic_cast<YxClientContext*>(getContext());
    YxClientConfig* config = context ? context->getConfig() : nullptr;
    return config ? config->deleteAccount(getAccountId()) : yx::kInvalidState;
}

// ---- loading ----

// A service the configuration holds active counts even when its object failed to start
// again: only an account the server never gave a service is unfinished, and removing the
// others would drop their keys and login over a service that may start next time.
bool YxClientContext::hasServices(const YxClientAccount* account) const
{
    if (account->getNumActiveServices() > 0)
        return true;
    const YxObjectList configured =
        config_ ? config_->getActiveServices(account->getAccountId()) : YxObjectList(YxObject());
    return configured.getType() == YX_TYPE_LIST && configured.getSize() > 0;
}

bool YxClientContext::needRemoveAccountOnStartup(YxClientAccount* account, bool flag)
{
    if (!account)
        return false;
    YxTransportSettings* settings = transportManager_ ? transportManager_->getTransportSettings() : nullptr;
    YxResult r = yx::kOk;
    YxEndpointInfo* relay = settings ? settings->getEndpointInfo(0, nullptr, &r) : nullptr;
    const bool relayKey = relay && relay->getKey().getSize() > 0;
    if (relay)
        relay->release();
    if (!relayKey || account->getAccountStatus() <= kStatusRegistered || (!flag && !hasServices(account))) {
        if (YxLogger* log = accountsLog())
            log->info("marking account for removal. id=%d", int{account->getAccountId()});
        return true;
    }
    return false;
}

void YxClientContext::loadAccountInfo()
{
    if (accountsLoaded_ || !config_)
        return;
    const YxArrayMap accounts = config_->getAccounts();
    for (int32_t i = 0; !accounts.isNull() && i < accounts.getCount(); ++i) {
        const YxObject key = accounts.getKeyAt(i);
        if (key.getType() != YX_TYPE_INTEGER)
            continue;
        const int32_t id = YxInteger(key).getValue();
        if (id <= 0 || id > 255)
            continue;
        YxClientAccount* account = constructAccount(static_cast<uint8_t>(id));
        if (!account)
            continue;
        if (account->getAccountId() != YxClientConfig::kLocalAccount && needRemoveAccountOnStartup(account, false))
            account->setAccountStatus(YxClientAccount::kStatusBeingRemoved, 0);
        if (!accounts_.add(account))
            account->release();
    }
    accountsLoaded_ = true;
    logAccountInfo();
}

void YxClientContext::logAccountInfo()
{
    YxLogger* log = accountsLog();
    if (!log)
        return;
    if (accounts_.size() == 0) {
        log->info("No provisioned accounts");
        return;
    }
    log->info("*********************************** ACCOUNT INFO *********************************");
    for (int32_t i = 0; i < accounts_.size(); ++i) {
        const YxClientAccount* account = accounts_.get(i);
        if (!account || account->getAccountId() == YxClientConfig::kLocalAccount)
            continue;
        const YxString name = account->getAccountDisplayName();
        if (name.isNull())
            log->info("Account details - Id:%d", int{account->getAccountId()});
        else
            log->info("Account details - Id:%d, Display name:'%ws'", int{account->getAccountId()}, name.c_str());
    }
    log->info(kAccountInfoRule);
}

// ---- creating ----

YxClientAccount* YxClientContext::createAccount(const YxString& name, uint16_t serviceId, const YxString& user,
                                                const YxString& password, uint32_t)
{
    YxLogger* log = accountsLog();
    if (accounts_.size() >= kMaxAccounts) {
        if (log)
            log->error("Error creating account, max account limit reached");
        return nullptr;
    }
    prepareForAccountCreation();
    const uint8_t id = config_ ? config_->createAccount(name, serviceId, user, YxString(YxObject()), -1) : 0;
    if (id == 0) {
        if (log)
            log->error("Error creating account in config store");
        return nullptr;
    }
    YxClientAccount* account = constructAccount(id);
    if (!account || !accounts_.add(account)) {
        if (account)
            account->release();
        return nullptr;
    }
    account->setInMemoryPassword(password);
    return account;
}

// ---- removing ----

int32_t YxClientContext::indexOfAccount(const YxClientAccount* account) const
{
    for (int32_t i = accounts_.size() - 1; i >= 0; --i)
        if (accounts_.get(i) == account)
            return i;
    return -1;
}

uint32_t YxClientContext::removeAccount(YxClientAccount* account)
{
    if (!account || account->isBeingRemoved() || account->getAccountId() == YxClientConfig::kLocalAccount)
        return kNoTask;
    account->setAccountStatus(YxClientAccount::kStatusBeingRemoved, 0);
    return addLocalAsyncTask(Yx_TASK_ACCOUNT_REMOVE, YxShort(account->getAccountId()), 0, true);
}

uint32_t YxClientContext::removeAllAccounts(YxClientAccount* except)
{
    for (int32_t i = 0; i < accounts_.size(); ++i) {
        YxClientAccount* account = accounts_.get(i);
        if (account && account != except && !account->isBeingRemoved() &&
            account->getAccountId() != YxClientConfig::kLocalAccount)
            account->setAccountStatus(YxClientAccount::kStatusBeingRemoved, 0);
    }
    return addLocalAsyncTask(Yx_TASK_ACCOUNT_REMOVE_ALL, YxObject(), 0, true);
}

YxResult YxClientContext::execRemoveAccount(YxClientAccount* account)
{
    const int32_t index = indexOfAccount(account);
    if (index < 0 || !account->isBeingRemoved())
        return yx::kNotFound;
    return doRemoveAccount(account, index);
}

YxResult YxClientContext::execRemoveAllAccounts()
{
    for (int32_t i = accounts_.size() - 1; i >= 0; --i) {
        YxClientAccount* account = accounts_.get(i);
        if (!account || !account->isBeingRemoved())
            continue;
        const YxResult removed = doRemoveAccount(account, i);
        if (removed == kNotFinished)
            return kNotFinished;
    }
    return yx::kOk;
}

YxResult YxClientContext::doRemoveAccount(YxClientAccount* account, int32_t index)
{
    const uint8_t id = account->getAccountId();
    if (YxLogger* log = accountsLog())
        log->debug("removing account id %d", int{id});
    const YxResult data = removeAccountData(account);
    if (data == kNotFinished)
        return kNotFinished;
    if (connectionManager_ && !connectionManager_->isConnected()) {
        connectionManager_->establishConnection(kReasonAccountRemoval);
    } else {
        finalizeAccountRemoval(account, index);
        if (connectionManager_) {
            if (isNeedTerminateConnection())
                connectionManager_->terminateConnection(kReasonNoAccountLeft);
            else
                connectionManager_->scheduleNextConnectionTransition();
        }
    }
    notifyObservers(kNotifyAccountRemoved, YxShort(id));
    return yx::kOk;
}

void YxClientContext::finalizeAccountRemoval(YxClientAccount* account, int32_t index)
{
    const uint8_t id = account->getAccountId();
    YxLogger* log = accountsLog();
    if (log)
        log->info("Finalizing the removal of account %d", int{id});
    YxClientProvisioningContentHandler* provisioning =
        transportManager_ ? transportManager_->getProvisioningHandler() : nullptr;
    const YxResult logout =
        provisioning ? provisioning->sendAccountLogout(id, account->getEndpointAddress()) : yx::kInvalidState;
    if (yx::failed(logout) && log)
        log->warning("Error 0x%x encountered when sending logout for account %d", static_cast<unsigned>(logout),
                     int{id});
    if (account->isPolicyConnector())
        clearForceFlags();
    const YxResult deleted = completeRemoveAccountData(account);
    if (yx::failed(deleted) && log)
        log->error("Error 0x%x deleting the configuration of account %d", static_cast<unsigned>(deleted), int{id});
    YxClientAccount* removed = nullptr;
    if (accounts_.remove(index, &removed) && removed)
        removed->release();
}

void YxClientContext::startAccountRemove(YxClientTask* task)
{
    if (YxLogger* log = accountsLog())
        log->debug("Yx_TASK_ACCOUNT_REMOVE, task id: %d", static_cast<int>(task->id));
    const int16_t id = accountIdRequest(task);
    YxClientAccount* account = id > 0 ? getAccountById(static_cast<uint8_t>(id), true) : nullptr;
    if (account && account->isMarkedForDeferredRemoval()) {
        sysTaskFinished(task, yx::kOk, true);
        const uint32_t next = addLocalAsyncTask(Yx_TASK_ACCOUNT_REMOVE, YxShort(id), kDeferredRemoveMillis, true);
        if (YxLogger* log = accountsLog())
            log->info(
                "Deferring the removal of account (mem: %p, account id: %d) because it has incomplete tasks. "
                "New task id: %d",
                static_cast<void*>(account), int{id}, static_cast<int>(next));
        return;
    }
    const YxResult removed = account ? execRemoveAccount(account) : yx::kNotFound;
    if (removed == kNotFinished)
        runAgain(task, kRemoveAllRetryMillis, true);
    else
        sysTaskFinished(task, removed, true);
}

void YxClientContext::startDeferredAccountRemove(YxClientTask* task)
{
    if (YxLogger* log = accountsLog())
        log->debug("Yx_TASK_DEFERRED_ACCOUNT_REMOVE, task id: %d", static_cast<int>(task->id));
    const int16_t id = accountIdRequest(task);
    YxClientAccount* account = id > 0 ? getAccountById(static_cast<uint8_t>(id), true) : nullptr;
    sysTaskFinished(task, yx::kOk, true);
    if (!account)
        return;
    if (account->isMarkedForDeferredRemoval()) {
        addLocalAsyncTask(Yx_TASK_DEFERRED_ACCOUNT_REMOVE, YxShort(id), kDeferredRemoveMillis, false);
        return;
    }
    if (YxLogger* log = accountsLog())
        log->info("Starting the process of removing account (mem: %p, id: %d)", static_cast<void*>(account), int{id});
    notifyObservers(Yx_NOTIFY_ACCOUNT_REMOVAL_STARTED, YxInteger(id));
    removeAccount(account);
}

void YxClientContext::removeAllInvalidAccounts()
{
    if (YxLogger* log = accountsLog())
        log->info("Removing all accounts that are in an invalid state");
    for (int32_t i = 0; i < accounts_.size(); ++i) {
        YxClientAccount* account = accounts_.get(i);
        if (!account || account->isBeingRemoved() || account->getAccountId() == YxClientConfig::kLocalAccount)
            continue;
        if (account->getAccountStatus() < YxClientAccount::kStatusActive) {
            if (YxLogger* log = accountsLog())
                log->info("Account id %d is in status %d - INVALID! Removing account", int{account->getAccountId()},
                          int{account->getAccountStatus()});
            removeAccount(account);
        }
    }
}

void YxClientContext::sendAnyServicesPendingSyncData()
{
    if (YxLogger* log = accountsLog())
        log->info("Client has been idle. Sending pending data, if any");
    for (int32_t i = 0; YxClientAccount* account = getAccountByIndex(i, false, true); ++i)
        for (int32_t j = 0; YxClientAccountService* service = account->getActiveServiceAt(j); ++j)
            if (service->hasCompletedDataInitialization())
                service->sendPendingData();
}

YxAutomatedDataTransferServiceTemporaryFileCreator* YxClientContext::getAutomatedDataTransferTemporaryFileCreator(
    uint8_t account)
{
    return new YxAutomatedDataTransferServiceTemporaryFileCreator(getDataFilePath(account, YxString(u"")));
}
