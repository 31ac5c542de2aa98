#include "yx/api/account_api.h"

#include "api_access.h"
#include "yx/api/client_info_api.h"
#include "yx/api/device_api.h"
#include "yx/api/wide_text.h"
#include "yx/base/logger.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_service.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/core/client_context.h"
#include "yx/core/connection_profile.h"

using yx::api::concrete;
using yx::api::contextOf;
using yx::api::fromWide;

namespace {

constexpr uint32_t kLocalActivateTask = 501;
constexpr int32_t kPushRoamingSetting = 2;
constexpr YxCfgAccountKey kHomeProfile = Yx_CFG_ACCOUNT_CONN_PROF;
constexpr YxCfgAccountKey kRoamingProfile = Yx_CFG_ACCOUNT_CONN_PROF_ROAMING;
constexpr auto kSecondHomeProfile = static_cast<YxCfgAccountKey>(18);

YxLogger* deviceLog() { return YxLogger::getLogger("sdapi.device"); }

bool isFinished(uint8_t state)
{
    return state == Yx_TASK_STATE_COMPLETED || state == Yx_TASK_STATE_CANCELLED || state == Yx_TASK_STATE_TIMED_OUT ||
           state == Yx_TASK_STATE_FAILED;
}

// The first task of the type in the processor or, failing that, in its parents.
const YxClientTask* taskOfTypeUpFrom(YxClientTaskProcessor* processor, uint32_t type)
{
    for (; processor; processor = processor->getParentProcessor())
        if (const YxClientTask* found = processor->getTaskByType(type, YxObject()))
            return found;
    return nullptr;
}

}  // namespace

// ---- accounts ----

unsigned short YxAccountGetCount(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    return static_cast<unsigned short>(context->getNumAccounts(false));
}

YxClientAccountImpl* YxAccountGetByIndex(YxClientContext* context, unsigned short index, bool includeRemoved)
{
    YxLock lock(context->getGlobalLock());
    return concrete(context->getAccountByIndex(index, includeRemoved, false));
}

YxClientAccountImpl* YxAccountGetById(YxClientContext* context, unsigned char id, bool includeRemoved)
{
    YxLock lock(context->getGlobalLock());
    return concrete(context->getAccountById(id, includeRemoved));
}

YxClientAccountImpl* YxAccountGetByDisplayName(YxClientContext* context, const wchar_t* name)
{
    YxLock lock(context->getGlobalLock());
    return concrete(context->getAccountByDisplayName(fromWide(name)));
}

YxClientAccountImpl* YxAccountCreate(YxClientContext* context, const wchar_t* connectionId, unsigned short scp,
                                     const wchar_t* user, const wchar_t* email, int serverId)
{
    YxLock lock(context->getGlobalLock());
    // The context takes a password, not an address, in that place and keeps no server id: both
    // go to the new account's record here, and no address becomes its password.
    YxClientAccountImpl* account = concrete(context->createAccount(
        fromWide(connectionId), scp, fromWide(user), YxString(YxObject()), static_cast<uint32_t>(serverId)));
    if (account) {
        if (email)
            account->record().setEmail(fromWide(email));
        account->record().setServerId(serverId);
    }
    return account;
}

uint32_t YxAccountRegister(YxClientAccountImpl* account, const wchar_t* password)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    return account->registerAccount(fromWide(password));
}

uint32_t YxAccountLogin(YxClientAccountImpl* account, bool force)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    return account->loginAccount(force);
}

uint32_t YxAccountRemove(YxClientAccountImpl* account)
{
    YxClientContext* context = contextOf(account);
    YxLock lock(context->getGlobalLock());
    return context->removeAccount(account);
}

uint32_t YxAccountRemoveAll(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    return context->removeAllAccounts(nullptr);
}

uint32_t YxAccountRemoveAllExcept(YxClientAccountImpl* account)
{
    YxClientContext* context = contextOf(account);
    YxLock lock(context->getGlobalLock());
    return context->removeAllAccounts(account);
}

YxResult YxObliterate(YxClientContext* context)
{
    YxAccountRemoveAll(context);
    return yx::kOk;
}

YxResult YxAccountRemoveAllInvalid(YxClientContext* context)
{
    YxLock lock(context->getGlobalLock());
    context->removeAllInvalidAccounts();
    return yx::kOk;
}

void YxAccountSetPassword(YxClientAccountImpl* account, const YxString& password, bool save)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    account->record().setPassword(password, save);
}

YxString YxAccountGetPassword(YxClientAccountImpl* account)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    return account->getPassword();
}

bool YxAccountIsPasswordLocallyStored(YxClientAccountImpl* account)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    return account->record().isPasswordLocallyStored();
}

// Online while the link is held for the account: in its push window, for a task that needs
// the link, or until the link falls silent after the window. Outside the window and paused
// are the offline states.
bool YxAccountIsOnline(YxClientAccountImpl* account)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    switch (account->getOnlineState()) {
        case Yx_ONLINE_STATE_AWAITING_SILENCE:
        case Yx_ONLINE_STATE_TASK_PENDING:
        case Yx_ONLINE_STATE_IN_PUSH_WINDOW: return true;
        default: return false;
    }
}

bool YxAccountIsPaused(YxClientAccountImpl* account)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    return account->isPaused();
}

void YxAccountPause(YxClientAccountImpl* account)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    account->pause();
}

void YxAccountResume(YxClientAccountImpl* account)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    account->resume();
}

// ---- connectors ----

uint32_t YxConnectorGetAvailableList(YxClientContext* context, bool flag, const YxObjectList& list)
{
    YxLock lock(context->getGlobalLock());
    return context->getAvailableConnectors(flag, list);
}

uint32_t YxConnectorLookup(YxClientContext* context, unsigned short serviceId, const wchar_t* address)
{
    YxLock lock(context->getGlobalLock());
    return context->lookupConnector(static_cast<int16_t>(serviceId), fromWide(address));
}

uint32_t YxConnectorValidateURL(YxClientContext* context, unsigned short serviceId, const wchar_t* url)
{
    YxLock lock(context->getGlobalLock());
    return context->validateURL(static_cast<int16_t>(serviceId), fromWide(url));
}

// ---- services ----

YxServiceStateType YxServiceGetState(YxClientAccountImpl* account, unsigned short serviceId)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    return account->getServiceState(serviceId);
}

bool YxServiceIsDisabled(YxClientAccountImpl* account, unsigned short serviceId)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    return account->record().isServiceDisabled(serviceId);
}

bool YxServiceIsInPossibleEnabledState(YxClientAccountImpl* account, unsigned short serviceId)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    return account->isServiceInPossibleEnabledState(serviceId);
}

void YxServiceActivate(YxClientAccountImpl* account, unsigned short serviceId)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    account->activateService(serviceId);
}

void YxServiceActivateLocal(YxClientAccountImpl* account, unsigned short serviceId)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    if (account->execActivateService(serviceId) == yx::kNothingToDo)
        return;
    if (YxClientService* service = account->getActiveServiceById(serviceId))
        service->startLocalBlockingTask(kLocalActivateTask, YxShort(static_cast<int16_t>(serviceId)));
}

void YxServiceDeactivate(YxClientAccountImpl* account, unsigned short serviceId, bool flag)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    account->deactivateService(serviceId, flag);
}

void YxServiceDeactivateAll(YxClientAccountImpl* account)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    account->deactivateAllServices();
}

unsigned short YxServiceGetActiveCount(YxClientAccountImpl* account)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    return static_cast<unsigned short>(account->getNumActiveServices());
}

YxClientService* YxServiceGetActiveByIndex(YxClientAccountImpl* account, unsigned short index)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    return index < account->getNumActiveServices() ? account->getActiveServiceByIndex(index) : nullptr;
}

YxClientService* YxServiceGetActiveById(YxClientAccountImpl* account, unsigned short serviceId)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    return account->getActiveServiceById(serviceId);
}

YxClientService* YxServiceGetActiveById(YxClientContext* context, unsigned char accountId, unsigned short serviceId)
{
    YxLock lock(context->getGlobalLock());
    YxClientAccountImpl* account = YxAccountGetById(context, accountId, false);
    return account ? account->getActiveServiceById(serviceId) : nullptr;
}

bool YxServiceIsAvailableById(YxClientAccountImpl* account, unsigned short serviceId)
{
    YxClientContext* context = contextOf(account);
    YxLock lock(context->getGlobalLock());
    YxClientConfig* config = context->getConfig();
    return config && config->isServiceAvailable(account->getAccountId(), serviceId);
}

bool YxServiceRequiresPasswordById(YxClientAccountImpl* account, unsigned short serviceId)
{
    YxClientContext* context = contextOf(account);
    YxLock lock(context->getGlobalLock());
    YxClientConfig* config = context->getConfig();
    return config && config->isPwdRequiredByService(account->getAccountId(), serviceId);
}

void YxServicePause(YxClientAccountImpl* account, unsigned short serviceId)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    account->pauseService(serviceId);
}

bool YxIsServicePaused(YxClientAccountImpl* account, unsigned short serviceId)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    return account->record().isServicePaused(serviceId);
}

YxDateTime YxServiceGetLastEndOfSyncTime(YxClientSyncService* service)
{
    YxLock lock(contextOf(service->getAccount())->getGlobalLock());
    return service->getLastEndOfSyncTime();
}

// ---- connection profiles ----

YxResult YxAccountGetGlobalConnectionProfile(YxClientContext* context, YxConnectionProfile& profile, bool roaming)
{
    YxLock lock(context->getGlobalLock());
    YxClientConfig* config = context->getConfig();
    const YxObject stored =
        config ? config->getValue(roaming ? Yx_CFG_GLB_CONN_PROF_ROAMING : Yx_CFG_GLB_CONN_PROF) : YxObject();
    profile = YxConnectionProfile(stored);
    return yx::kOk;
}

YxResult YxAccountGetConnectionProfile(YxClientAccountImpl* account, YxCfgAccountKey type, YxConnectionProfile& profile)
{
    YxLock lock(contextOf(account)->getGlobalLock());
    profile = account->getConnectionProfile(type);
    return yx::kOk;
}

YxResult YxAccountSetConnectionProfile(YxClientAccountImpl* account, YxCfgAccountKey type,
                                       const YxConnectionProfile& profile, bool flag, bool reschedule)
{
    YxClientContext* context = contextOf(account);
    YxLock lock(context->getGlobalLock());
    return YxFinishConnectionProfileStore(context, account->setConnectionProfile(type, profile, flag), reschedule);
}

// ---- the push switch ----

namespace {

YxConnectionMode pushMode(bool enabled)
{
    return enabled ? Yx_CONNECTION_MODE_ALWAYS_ON : Yx_CONNECTION_MODE_ON_DEMAND;
}

void setAccountMode(YxClientAccountImpl* account, YxCfgAccountKey type, YxConnectionMode mode)
{
    YxConnectionProfile profile;
    YxAccountGetConnectionProfile(account, type, profile);
    if (profile.isNull())
        profile = YxConnectionProfile(YxIntArrayMap());
    profile.setMode(true, false, mode, false);
    YxAccountSetConnectionProfile(account, type, profile, true, true);
}

void setGlobalMode(YxClientContext* context, bool roaming, YxConnectionMode mode)
{
    YxConnectionProfile profile;
    YxAccountGetGlobalConnectionProfile(context, profile, roaming);
    // A copy: the stored map changes only through the store below.
    YxConnectionProfile copy(profile.isNull() ? YxIntArrayMap() : YxIntArrayMap(YxIntArrayMap(profile).clone()));
    copy.setMode(true, false, mode, false);
    YxAccountSetGlobalConnectionProfile(context, copy, roaming, true, true);
}

}  // namespace

YxResult YxSetPushSyncEnabled(YxClientContext* context, unsigned char accountId, bool enabled)
{
    if (YxLogger* log = deviceLog())
        log->info("YxSetPushSyncEnabled. accountId=%d, enabled=%d", int{accountId}, int{enabled});
    YxClientAccountImpl* account = accountId != 0 ? YxAccountGetById(context, accountId, false) : nullptr;
    if (accountId != 0 && !account)
        return yx::kOk;
    if (account) {
        setAccountMode(account, kHomeProfile, pushMode(enabled));
        setAccountMode(account, kSecondHomeProfile, pushMode(enabled));
    } else {
        setGlobalMode(context, false, pushMode(enabled));
    }
    const YxObject noRoamingPush = YxSettingsGetClientInfo(context, YxInteger(kPushRoamingSetting));
    if (noRoamingPush.getType() == YX_TYPE_BOOLEAN && YxBoolean(noRoamingPush).getValue())
        enabled = false;
    if (account)
        setAccountMode(account, kRoamingProfile, pushMode(enabled));
    else
        setGlobalMode(context, true, pushMode(enabled));
    return yx::kOk;
}

YxResult YxGetPushSyncEnabled(YxClientContext* context, unsigned char accountId, bool& enabled)
{
    YxConnectionProfile home;
    if (accountId == 0) {
        YxAccountGetGlobalConnectionProfile(context, home, false);
    } else if (YxClientAccountImpl* account = YxAccountGetById(context, accountId, false)) {
        YxAccountGetConnectionProfile(account, kHomeProfile, home);
    }
    enabled = home.getMode(true, false, nullptr) == Yx_CONNECTION_MODE_ALWAYS_ON;
    if (YxLogger* log = deviceLog())
        log->info("YxGetPushSyncEnabled. accountId=%d, enabled=%d", int{accountId}, int{enabled});
    return yx::kOk;
}

// ---- service tasks ----

uint32_t YxTaskStartAsyncServiceTaskIfNoPrevMatchingTasks(YxClientContext* context, unsigned char accountId,
                                                          unsigned short serviceId, unsigned long taskType,
                                                          YxClientTaskState state, const YxObject& data,
                                                          unsigned long delay, bool flag)
{
    YxLock lock(context->getGlobalLock());
    YxClientAccountImpl* account = concrete(context->getAccountById(accountId, false));
    YxClientService* service = account ? account->getActiveServiceById(serviceId) : nullptr;
    if (!service)
        return 2;
    const auto type = static_cast<uint32_t>(taskType);
    if (const YxClientTask* found = taskOfTypeUpFrom(service, type)) {
        if (state != Yx_TASK_STATE_NONE ? found->state == state : !isFinished(found->state))
            return 3;
    }
    return service->addLocalAsyncTask(type, data, delay > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(delay), flag);
}
