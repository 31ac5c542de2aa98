// What the account asks of its synchronising services together: a refresh of all their data
// (the device's reloads), the contacts' hold on the server's updates, and the reset of their
// synchronisation that a full data recovery starts with.
#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_calendar_service.h"
#include "yx/client_accounts/client_contacts_service.h"
#include "yx/client_accounts/client_mail_service.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/sync/sync_stores.h"

namespace {

YxLogger* refreshLog() { return YxLogger::getLogger("sdapi"); }

constexpr uint16_t kVoicemailContent = 0x119;
constexpr uint32_t kHoldServerUpdates = 4;  // the contacts' setting
constexpr YxResult kBusy = 0xC0030006;
// The full-data-recovery request's keys.
constexpr int32_t kRecoveryRecordKey = 0;
constexpr int32_t kRecoveryIndexKey = 1;
constexpr int32_t kRecoveryContentKey = 76;

void logInfo(const char* text)
{
    if (YxLogger* log = refreshLog())
        log->info("%s", text);
}

}  // namespace

YxClientSyncService* YxClientAccountImpl::getSyncService(uint16_t serviceId) const
{
    return dynamic_cast<YxClientSyncService*>(getActiveServiceById(serviceId));
}

YxResult YxClientAccountImpl::setContactsHoldServerUpdates(bool hold)
{
    if (!settingsMediator_)
        return yx::kInvalidState;
    YxSettingsMediator* contacts = settingsMediator_->getSettingsMediator(YxClientContactsService::kServiceId);
    const YxResult set = contacts->setValue(0, kHoldServerUpdates, YxBoolean(hold), false, false, false);
    if (yx::failed(set)) {
        contacts->rollBack();
        return set;
    }
    return contacts->commit();
}

void YxClientAccountImpl::releaseContactsHoldAfterRestart(YxClientService* service)
{
    if (service->getServiceId() != YxClientContactsService::kServiceId)
        return;
    if (getAccountId() == YxClientConfig::kLocalAccount) {
        logInfo("YxClientAccount::loadServices: ignoring settings change for local service account");
        return;
    }
    if (!settingsMediator_)
        return;
    const YxObject held = settingsMediator_->getSettingsMediator(YxClientContactsService::kServiceId)
                              ->getLatestValue(0, kHoldServerUpdates, nullptr, nullptr);
    if (held.getType() != YX_TYPE_BOOLEAN || !YxBoolean(held).getValue())
        return;
    logInfo("YxClientAccount::loadServices: changing HOLD_SERVER_UPDATES flag -> false");
    const YxResult released = setContactsHoldServerUpdates(false);
    if (yx::failed(released))
        if (YxLogger* log = refreshLog())
            log->error("YxClientAccount::loadServices: unable to reset HOLD_SERVER_UPDATES: 0x%x",
                       static_cast<unsigned>(released));
}

YxResult YxClientAccountImpl::refreshAllData()
{
    logInfo("refreshAllData called, cancelling all uploads");
    cancelAllUploads();
    logInfo("refreshAllData called, cancelling all downloads");
    cancelAllDownloads();
    logInfo("starting to refresh the services");
    if (YxClientSyncService* mail = getSyncService(YxClientMailService::kServiceId)) {
        if (mail->isRefreshDataPending()) {
            logInfo("Skip reloading mail since previous reload is pending");
        } else {
            logInfo("Reloading Mail");
            YxMailReload(mail);
        }
    }
    if (YxClientSyncService* voicemail = getSyncService(kVoicemailContent)) {
        if (voicemail->isRefreshDataPending()) {
            logInfo("Skip reloading voicemail since previous reload is pending");
        } else {
            logInfo("Reloading Voicemail");
            YxVoicemailReload(voicemail);
        }
    }
    if (YxClientSyncService* calendar = getSyncService(YxClientCalendarService::kServiceId);
        calendar && !calendar->isRefreshDataPending()) {
        logInfo("Reloading Calendar");
        YxCalendarReload(calendar);
    }
    YxClientSyncService* contacts = getSyncService(YxClientContactsService::kServiceId);
    if (!contacts)
        return yx::kOk;
    if (contacts->isRefreshDataPending()) {
        logInfo("Skip reloading contacts since previous reload is pending");
        return yx::kOk;
    }
    if (contacts->getTaskByType(YxClientSyncService::kProcessPackagesTaskType, Yx_TASK_STATE_PENDING))
        return kBusy;
    if (!settingsMediator_)
        return yx::kOk;
    // The server's changes wait until the reload has brought the device's contacts back.
    const YxResult held = setContactsHoldServerUpdates(true);
    if (yx::failed(held))
        return held;
    logInfo("Reloading Contacts");
    YxContactsReload(contacts);
    return yx::kOk;
}

bool YxClientAccountImpl::resetServicesForFullDataRecovery(YxClientTask* task)
{
    const YxIntArrayMap request(task->requestData.getType() == YX_TYPE_INT_ARRAY_MAP ? task->requestData : YxObject());
    // The content id stands in the request, or in the connector's record the request holds.
    YxObject content = request.isNull() ? YxObject() : request.get(kRecoveryContentKey);
    if (content.isNull() && !request.isNull() && request.get(kRecoveryRecordKey).getType() == YX_TYPE_INT_ARRAY_MAP)
        content = YxIntArrayMap(request.get(kRecoveryRecordKey)).get(kRecoveryContentKey);
    if (!content.isNull()) {
        // An id that is no short names no service: it must not reset every one.
        const bool named = content.getType() == YX_TYPE_SHORT;
        const auto contentId = named ? static_cast<uint16_t>(YxShort(content).getValue()) : uint16_t{0};
        if (YxLogger* log = refreshLog())
            log->info("Received full data recovery for contentId 0x%x", unsigned{contentId});
        YxClientSyncService* service = named ? getSyncService(contentId) : nullptr;
        if (!service) {
            if (YxLogger* log = refreshLog())
                log->error("Received full data recovery for invalid sync contentId 0x%x", unsigned{contentId});
            finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), YxError(YxClientTask::kErrorInternal, yx::kNotFound));
            return false;
        }
        if (YxSyncContentHandler* handler = service->getSyncContentHandler())
            handler->reset();
        return true;
    }
    // One service per run, so that a long list leaves the loop to others in between.
    const int32_t index = request.isNull() ? 0 : request.getInt(kRecoveryIndexKey, 0);
    if (index < 0 || index >= services_.size())
        return true;
    if (auto* sync = dynamic_cast<YxClientSyncService*>(services_.get(index)))
        if (YxSyncContentHandler* handler = sync->getSyncContentHandler())
            handler->reset();
    YxIntArrayMap next;
    next.put(kRecoveryRecordKey, YxObject());
    next.putInt(kRecoveryIndexKey, index + 1);
    task->requestData = next;
    const YxResult scheduled = context_->scheduleCallback(task, 0);
    if (yx::failed(scheduled))
        finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), YxError(YxClientTask::kErrorInternal, scheduled));
    return false;
}
