// The platform context's store factory for the contacts services: an account's contacts and
// the phone's own address book get the contacts database and data store, the recent contacts
// their own database; each over the service it was made for.
#include <gtest/gtest.h>

#include <memory>

#include "platform_context_fixture.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/platform/qxv_client_contacts_sync_database.h"
#include "yx/stores/common_client_contacts_sync_data_store.h"
#include "yx/stores/common_client_recent_contacts_sync_database.h"
#include "yx/sync/sync_service_info.h"

using namespace yx::test;

namespace {

TEST_F(PlatformContext, TheContactsServicesGetTheContactsStores)
{
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        const uint8_t id = context->getConfig()->createAccount(YxString(u"acme"), 3, YxString(u"user"),
                                                               YxString(u"user@acme.test"), 7);
        auto* account = new YxClientAccountImpl(context.get(), id);
        context->adoptAccount(account);
        for (const uint16_t serviceId : {258, 278, 279}) {
            SCOPED_TRACE(serviceId);
            YxClientSyncService service(account, serviceId);
            YxClientSyncDatabase* database = nullptr;
            YxClientSyncDataStore* store = nullptr;
            YxSyncServiceInfo* info = nullptr;
            ASSERT_EQ(context->createServiceStores(&service, account, serviceId, &database, &store, &info), yx::kOk);
            const std::unique_ptr<YxClientSyncDatabase> ownedDatabase(database);
            const std::unique_ptr<YxClientSyncDataStore> ownedStore(store);
            const std::unique_ptr<YxSyncServiceInfo> ownedInfo(info);
            ASSERT_NE(info, nullptr);
            ASSERT_NE(store, nullptr);
            EXPECT_EQ(store->getSyncDatabase(), database);
            if (serviceId == 279) {
                EXPECT_NE(dynamic_cast<YxCommonClientRecentContactsSyncDatabase*>(database), nullptr);
                continue;
            }
            auto* contacts = dynamic_cast<YxQXVClientContactsSyncDatabase*>(database);
            ASSERT_NE(contacts, nullptr);
            EXPECT_NE(dynamic_cast<YxCommonClientContactsSyncDataStore*>(store), nullptr);
            // The stores reach the context's book for the service's account.
            EXPECT_EQ(contacts->getContactsServices()->getAddressBook(), context->getAddressBook(account));
        }
    });
}

}  // namespace
