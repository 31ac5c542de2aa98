// Which calendar folders synchronise: the calendar service's folder sync mode and each sync
// folder's flag, in the account's calendar settings.
#include "yx/accounts/account_settings_mediator.h"
#include "yx/accounts/client_settings_mediator.h"
#include "yx/api/calendar_api.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"
#include "yx/sync/sync_map.h"

#include "calendar_api_access.h"

using namespace yx::calendar_api;

namespace {

constexpr uint16_t kCalendarSettingsOfService = 257;
constexpr uint32_t kCalendarFolderSyncMode = 6, kCalendarFolderSyncFlag = 5;
constexpr long kCalendarDefaultFolderOnly = 0, kCalendarAllFolders = 2;

YxSettingsMediator* calendarSettingsOf(YxClientService* service)
{
    YxClientAccountImpl* account = service ? service->getAccount() : nullptr;
    YxClientSettingsMediator* mediator = account ? account->getSettingsMediator() : nullptr;
    return mediator ? mediator->getSettingsMediator(kCalendarSettingsOfService) : nullptr;
}

YxObject latestCalendarSetting(YxSettingsMediator* settings, uint32_t context, uint32_t id)
{
    bool notPending = false, flag = false;
    return settings ? settings->getLatestValue(context, id, &notPending, &flag) : YxObject();
}

bool isCalendarDefaultFolder(YxClientService* service, YxSyncFolderIdentifier* folder)
{
    YxSyncFolderIdentifier* byDefault = YxCalendarGetDefaultFolderIdentifier(service);
    const bool same = byDefault && folder && byDefault->equals(folder);
    if (byDefault)
        byDefault->release();
    return same;
}

}  // namespace

long YxCalendarGetFolderSyncMode(YxClientService* service)
{
    YxSettingsMediator* settings = calendarSettingsOf(service);
    const YxObject mode = latestCalendarSetting(settings, 0, kCalendarFolderSyncMode);
    return mode.getType() == YX_TYPE_INTEGER ? YxInteger(mode).getValue() : kCalendarDefaultFolderOnly;
}

YxResult YxCalendarGetFolderSyncFlag(YxClientService* service, YxSyncFolderIdentifier* folder, bool& flag)
{
    YxSettingsMediator* settings = calendarSettingsOf(service);
    if (!settings)
        return yx::kFailed;
    const long mode = YxCalendarGetFolderSyncMode(service);
    if (mode == kCalendarAllFolders ||
        ((mode == kCalendarDefaultFolderOnly || mode == 1) && isCalendarDefaultFolder(service, folder))) {
        flag = true;
        return yx::kOk;
    }
    if (mode == kCalendarDefaultFolderOnly) {
        flag = false;
        return yx::kOk;
    }
    uint32_t syncId = 0;
    if (const YxResult found = syncFolderIdOf(service, folder, &syncId); yx::failed(found))
        return found;
    const YxObject stored = latestCalendarSetting(settings, syncId, kCalendarFolderSyncFlag);
    flag = stored.getType() == YX_TYPE_BOOLEAN && YxBoolean(stored).getValue();
    return yx::kOk;
}

YxResult YxCalendarSetFolderSyncFlag(YxClientService* service, YxSyncFolderIdentifier* folder, bool flag)
{
    uint32_t syncId = 0;
    if (const YxResult found = syncFolderIdOf(service, folder, &syncId); yx::failed(found))
        return found;
    YxSettingsMediator* settings = calendarSettingsOf(service);
    if (!settings)
        return yx::kFailed;
    return writeCommitted(settings, syncId, kCalendarFolderSyncFlag, YxBoolean(flag));
}
