#include "yx/platform/mail_service_stores.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <new>

#include "yx/accounts/account_settings_mediator.h"
#include "yx/accounts/client_settings_mediator.h"
#include "yx/base/mutex.h"
#include "yx/base/resource_manager.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_mail_service.h"
#include "yx/client_accounts/client_sync_service_info.h"
#include "yx/core/client_context.h"
#include "yx/core/client_observer.h"
#include "yx/platform/common_resources.h"
#include "yx/stores/common_client_mail_sync_data_store.h"
#include "yx/stores/common_client_mail_sync_database.h"
#include "yx/stores/common_client_sync_identifiers.h"
#include "yx/sync/sync_stores.h"

#include "service_store_links.h"

namespace {

constexpr uint16_t kMailContent = 256;
constexpr uint32_t kAccountWide = yx::stores::kAccountWideSetting;

// Everything the mail stores ask of the service, its account and the client context.
class MailStoreLinks final : public YxServiceStoreLinks,
                             public YxCommonSyncDatabaseService,
                             public YxMailSyncDatabaseServices,
                             public YxMailSyncDataStoreServices {
public:
    MailStoreLinks(YxClientMailService* service, const YxMailStoreTables& tables)
        : YxServiceStoreLinks(service), service_(service), account_(service->getAccount()), tables_(tables)
    {}
    void setDataStore(YxCommonClientMailSyncDataStore* store) { store_ = store; }

    // ---- the service, for the database and the data store ----
    uint8_t getAccountId() const override { return account_->getAccountId(); }
    uint16_t getServiceId() const override { return kMailContent; }
    YxSyncServiceInfo* getServiceInfo() const override { return service_->getServiceInfo(); }
    YxSyncMap* getSyncMap() const override { return service_->getSyncMap(); }

    // ---- the mail store and the mail service ----
    YxSimpleDb* getMessageDb() override { return tables_.messages; }
    YxSimpleDb* getFolderDb() override { return tables_.folders; }
    YxCommonClientKeywordIndex* getKeywordIndex() override { return tables_.keywords; }
    YxCommonClientMailConversationManager* getConversationManager() override { return tables_.conversations; }
    bool isFolderSynchronized(int64_t folderId) override
    {
        if (!store_)
            return false;
        YxSyncFolderIdentifier* folder = new YxCommonClientSyncFolderIdentifier(folderId);
        const bool synchronised = folder && store_->isFolderSynchronized(folder, nullptr);
        if (folder)
            folder->release();
        return synchronised;
    }
    uint32_t addLocalAsyncTask(uint32_t type, const YxObject& data, uint32_t delayMillis) override
    {
        YxClientContext* c = context();
        if (!c)
            return 0;
        const YxLock lock(c->getGlobalLock());
        const uint32_t id = c->addLocalAsyncTask(type, data, delayMillis, false);
        return id == YxClientTaskProcessor::kNoTask ? 0 : id;
    }
    // The mail's maximum age; without one nothing is old enough to prune.
    int32_t getDaysOfMailToKeep() override
    {
        const YxObject days =
            yx::stores::latestMailSetting(getMailSettingsMediator(), kAccountWide, Yx_MAIL_SETTING_MAX_AGE);
        if (days.getType() == YX_TYPE_INTEGER && YxInteger(days).getValue() > 0)
            return YxInteger(days).getValue();
        return std::numeric_limits<int32_t>::max();
    }
    YxClientSyncDataStore* getDataStore() override { return store_; }

    // ---- the data store ----
    YxResult uploadAttachment(YxSyncItemIdentifier* item, const YxSyncAttachment& attachment) override
    {
        return service_->uploadAttachment(item, attachment, YxObject());
    }
    YxResult uploadBody(YxSyncItemIdentifier* item, const YxString& type) override
    {
        return service_->uploadBody(item, type);
    }
    int32_t getMinTimeBetweenMultipleUpdatesMs(uint16_t contentId) override
    {
        return context() ? context()->getMinTimeBetweenMultipleUpdatesMs(contentId) : -1;
    }
    YxString getCommonString(const char16_t* name) override
    {
        auto* source = dynamic_cast<YxCommonClientResourceSource*>(context());
        YxResourceManager* resources = source ? source->getResourceManager() : nullptr;
        const char16_t* text = resources ? resources->getString(u"common_strings", name) : nullptr;
        return text ? YxString(text) : YxString(u"");
    }
    YxMailAddress getAccountAddress() override
    {
        return YxMailAddress(0, account_->getEmail(), account_->getAccountDisplayName(), 0);
    }
    YxSettingsMediator* getMailSettingsMediator() override
    {
        YxClientSettingsMediator* mediator = account_->getSettingsMediator();
        return mediator ? mediator->getSettingsMediator(kMailContent) : nullptr;
    }
    YxSyncMap* getMailSyncMap() override { return service_->getSyncMap(); }

private:
    YxClientMailService* service_;
    YxClientAccountImpl* account_;
    YxMailStoreTables tables_;
    YxCommonClientMailSyncDataStore* store_ = nullptr;
};

}  // namespace

YxResult createMailServiceStores(YxClientMailService* service, const YxMailStoreTables& tables,
                                 YxClientSyncDatabase** database, YxClientSyncDataStore** dataStore,
                                 YxSyncServiceInfo** info)
{
    *database = nullptr;
    *dataStore = nullptr;
    *info = nullptr;
    auto links = std::unique_ptr<MailStoreLinks>(new (std::nothrow) MailStoreLinks(service, tables));
    if (!links)
        return yx::kOutOfMemory;
    auto madeDatabase = std::unique_ptr<YxCommonClientMailSyncDatabase>(
        new (std::nothrow) YxCommonClientMailSyncDatabase(links.get(), links.get(), links.get()));
    if (!madeDatabase)
        return yx::kOutOfMemory;
    auto madeStore = std::unique_ptr<YxCommonClientMailSyncDataStore>(
        new (std::nothrow) YxCommonClientMailSyncDataStore(madeDatabase.get(), links.get(), links.get()));
    auto* context = dynamic_cast<YxClientContext*>(service->getContext());
    auto* madeInfo =
        madeStore ? new (std::nothrow) YxCommonClientSyncServiceInfo(madeStore.get(), kMailContent, context) : nullptr;
    if (!madeInfo)
        return yx::kOutOfMemory;
    links->setDataStore(madeStore.get());
    service->adoptStoreLinks(std::move(links));
    *dataStore = madeStore.release();
    *database = madeDatabase.release();
    *info = madeInfo;
    return yx::kOk;
}
