#include "yx/platform/calendar_service_stores.h"

#include <memory>
#include <new>

#include "yx/api/calendar_api.h"
#include "yx/api/settings_api.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_calendar_service.h"
#include "yx/client_accounts/client_sync_service_info.h"
#include "yx/platform/qxv_client_calendar_sync_data_store.h"
#include "yx/platform/qxv_client_calendar_sync_database.h"

#include "sync_service_store_links.h"

namespace {

constexpr uint16_t kCalendarContent = YxQXVClientCalendarSyncDatabase::kCalendarContent;
constexpr unsigned long kSyncRecurrenceExceptionsSetting = 4;
constexpr uint8_t kAccountStatusWithoutExceptions = 5;

class CalendarStoreLinks final : public YxSyncServiceStoreLinks,
                                 public YxCalendarSyncDatabaseServices,
                                 public YxCalendarSyncDataStoreServices {
public:
    CalendarStoreLinks(YxClientCalendarService* service, YxQXVCalendarBookManager* manager)
        : YxSyncServiceStoreLinks(service, kCalendarContent), service_(service), manager_(manager)
    {}

    // ---- the database ----
    bool supportsSeveralCalendars() override { return manager_ && manager_->supportsSeveralCalendars(account()); }
    bool syncRecurrenceExceptions() override
    {
        if (account()->getAccountStatus() == kAccountStatusWithoutExceptions || !context())
            return false;
        YxObject value;
        YxSettingsGetValue(context(), getAccountId(), kCalendarContent, kSyncRecurrenceExceptionsSetting, value);
        return value.getType() == YX_TYPE_BOOLEAN && YxBoolean(value).getValue();
    }
    YxString getAccountAddress() override { return account()->getEmail(); }
    YxString getIspName() override { return account()->record().getAccountBrandId(); }
    YxQXVClientCalendarSyncDataStore* getCalendarDataStore() override { return store_; }
    void setDataStore(YxQXVClientCalendarSyncDataStore* store) { store_ = store; }

    // ---- the data store ----
    int32_t getFolderSyncMode() override { return static_cast<int32_t>(YxCalendarGetFolderSyncMode(service_)); }
    bool getSyncFolderFlag(YxSyncFolderIdentifier* folder) override
    {
        bool flag = false;
        return yx::succeeded(YxCalendarGetFolderSyncFlag(service_, folder, flag)) && flag;
    }
    int32_t getMinTimeBetweenMultipleUpdatesMs(uint16_t contentId) override
    {
        return context() ? context()->getMinTimeBetweenMultipleUpdatesMs(contentId) : -1;
    }
    void sendMeetingInvitation(const YxAppointment& appointment) override
    {
        YxCalendarSendMeetingInvitation(service_, appointment, nullptr);
    }
    void sendMeetingUpdateNotice(const YxAppointment& appointment) override
    {
        YxCalendarSendMeetingUpdateNotice(service_, appointment, nullptr);
    }

private:
    YxClientCalendarService* service_;
    YxQXVCalendarBookManager* manager_;
    YxQXVClientCalendarSyncDataStore* store_ = nullptr;
};

}  // namespace

YxResult createCalendarServiceStores(YxClientCalendarService* service, YxQXVCalendarBookManager* manager,
                                     YxClientSyncDatabase** database, YxClientSyncDataStore** dataStore,
                                     YxSyncServiceInfo** info)
{
    *database = nullptr;
    *dataStore = nullptr;
    *info = nullptr;
    auto links = std::unique_ptr<CalendarStoreLinks>(new (std::nothrow) CalendarStoreLinks(service, manager));
    if (!links)
        return yx::kOutOfMemory;
    auto madeDatabase = std::unique_ptr<YxQXVClientCalendarSyncDatabase>(
        new (std::nothrow) YxQXVClientCalendarSyncDatabase(links.get(), links.get(), manager, links.get()));
    if (!madeDatabase)
        return yx::kOutOfMemory;
    auto madeStore =
        std::unique_ptr<YxQXVClientCalendarSyncDataStore>(new (std::nothrow) YxQXVClientCalendarSyncDataStore(
            madeDatabase.get(), links.get(), links.get(), manager, service->getAccount()));
    auto* context = dynamic_cast<YxClientContext*>(service->getContext());
    auto* madeInfo = madeStore ? new (std::nothrow)
                                     YxCommonClientSyncServiceInfo(madeStore.get(), kCalendarContent, context)
                               : nullptr;
    if (!madeInfo)
        return yx::kOutOfMemory;
    links->setDataStore(madeStore.get());
    service->adoptStoreLinks(std::move(links));
    *dataStore = madeStore.release();
    *database = madeDatabase.release();
    *info = madeInfo;
    return yx::kOk;
}
