// What an account builds besides its settings once it knows its connector: the XML
// adapter's hooks for the account, the data-transfer providers (content 254 of the account,
// transfer files in the account's folder, availability following the connector), what it
// cancels when a service goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connection_fixture.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_service.h"
#include "yx/client_transport/client_transport_manager.h"
#include "yx/transport/automated_data_transfer_service.h"
#include "yx/transport/endpoint_info.h"
#include "yx/transport/multiplexer.h"
#include "yx/transport/simple_data_transfer_service.h"

namespace yx::test {
namespace {

constexpr uint16_t kTransferContentId = 254;
constexpr uint16_t kSearchService = 0x105;
constexpr uint16_t kIMService = 283;
constexpr uint16_t kResourceService = 6;
constexpr uint32_t kProvidersConnectorHost = 0x40000010;
constexpr uint32_t kProvidersRelayNoc = 0x1A2B3C;

// Records what the global adapter is asked, in order.
struct RecordingAdapter : YxClientXMLAdapterInterface {
    void registerGlobalAsyncHandlers() override {}
    void unregisterGlobalAsyncHandlers() override {}
    void registerAccountAsyncHandlers(YxClientAccount* a) override
    {
        calls.push_back("register " + std::to_string(a->getAccountId()));
    }
    void unregisterAccountAsyncHandlers(YxClientAccount* a) override
    {
        calls.push_back("unregister " + std::to_string(a->getAccountId()));
    }
    void registerServiceHandlers(YxClientService* s) override { calls.push_back("register " + nameOf(s)); }
    void unregisterServiceHandlers(YxClientService* s) override { calls.push_back("unregister " + nameOf(s)); }
    static std::string nameOf(YxClientService* s)
    {
        return std::to_string(s->getAccount()->getAccountId()) + "/" + std::to_string(s->getServiceId());
    }
    std::vector<std::string> calls;
};

class CoreServices : public ConnectionManagerTest {
protected:
    CoreServices() : ConnectionManagerTest("[storage]\nHome=200000\n", true)
    {
        ui([&] {
            ctx().dataFolder = u"/Home/";
            id = context->getConfig()->createAccount(YxString(u"acme"), 3, YxString(u"user"),
                                                     YxString(u"user@acme.test"), 7);
        });
    }
    ~CoreServices() override
    {
        ui([&] { drop(); });
    }
    // The account as the context makes it, given its connector when asked.
    void start(bool withConnector)
    {
        ui([&] {
            account = new YxClientAccountImpl(context.get(), id);
            ctx().adoptAccount(account);
            if (withConnector) {
                const YxTransportAddress address(kProvidersRelayNoc, kProvidersConnectorHost, 1);
                account->setEndpointAddress(address);
                const YxEndpointInfo info = connectorEndpointInfo();
                account->setEndpointInfo(address, &info);
            }
        });
    }
    void drop()
    {
        if (account)
            ctx().dropAccount(account);
        account = nullptr;
    }
    YxTransportMultiplexer* mux() { return ctx().transport()->getMultiplexer(); }
    // The handler the transport holds for the account's content, left in place.
    YxTransportContentHandler* handlerOf(uint16_t content)
    {
        YxTransportContentHandler* held = mux()->setContentHandler(id, content, nullptr);
        mux()->setContentHandler(id, content, held);
        return held;
    }
    // A service the server confirmed, started.
    void activate(uint16_t serviceId)
    {
        ui([&] { EXPECT_EQ(account->setServiceState(serviceId, 1), yx::kOk); });
        settle();
        settle();
    }

    uint8_t id = 0;
    YxClientAccountImpl* account = nullptr;
};

TEST_F(CoreServices, TheGlobalAdapterHearsOfTheAccountFromItsStartToItsEnd)
{
    RecordingAdapter adapter;
    ui([&] { ASSERT_EQ(context->addExternalAdapter(YxClientContext::kGlobalAdapterContent, &adapter), yx::kOk); });
    start(true);
    ui([&] {
        ASSERT_FALSE(adapter.calls.empty());
        for (const std::string& call : adapter.calls)
            EXPECT_EQ(call, "register " + std::to_string(id)) << "registering again is harmless; nothing else";
        adapter.calls.clear();
        drop();
        EXPECT_EQ(adapter.calls, (std::vector<std::string>{"unregister " + std::to_string(id)}));
        YxClientXMLAdapterInterface* removed = nullptr;
        context->removeExternalAdapter(YxClientContext::kGlobalAdapterContent, &removed);
    });
    // Without an adapter nothing is asked, and nothing breaks.
    start(true);
    ui([&] { drop(); });
}

TEST_F(CoreServices, TheProvidersComeWithTheConnectorAndLeaveNothingOnTheTransport)
{
    start(false);
    ui([&] {
        EXPECT_EQ(account->getSimpleDataTransferProvider(), nullptr) << "no connector yet";
        EXPECT_EQ(account->getAutomatedDataTransferProvider(), nullptr);
        EXPECT_EQ(handlerOf(kTransferContentId), nullptr);
        const YxTransportAddress address(kProvidersRelayNoc, kProvidersConnectorHost, 1);
        account->setEndpointAddress(address);
        EXPECT_EQ(account->getSimpleDataTransferProvider(), nullptr) << "the address alone is not enough";
        const YxEndpointInfo info = connectorEndpointInfo();
        account->setEndpointInfo(address, &info);

        YxSimpleDataTransferServiceProvider* simple = account->getSimpleDataTransferProvider();
        ASSERT_NE(simple, nullptr);
        EXPECT_EQ(handlerOf(kTransferContentId), simple);
        YxAutomatedDataTransferServiceProvider* automated = account->getAutomatedDataTransferProvider();
        ASSERT_NE(automated, nullptr);
        EXPECT_TRUE(automated->isConnectionAvailable());
        EXPECT_FALSE(automated->isEndpointAvailable()) << "until the connector answers";

        // A renewal of the key keeps the providers the account has.
        account->setEndpointInfo(address, &info);
        EXPECT_EQ(account->getSimpleDataTransferProvider(), simple);
        EXPECT_EQ(account->getAutomatedDataTransferProvider(), automated);

        // The connector's reachability reaches the providers and the settings' sending.
        const struct {
            bool up;
        } rows[] = {{true}, {false}, {true}};
        for (const auto& row : rows) {
            account->setAccountConnectionUp(row.up, false, 240);
            EXPECT_EQ(automated->isConnectionAvailable(), row.up);
            EXPECT_EQ(automated->isEndpointAvailable(), row.up);
        }

        // Gone with the account: a later packet for content 254 finds no freed provider.
        drop();
        EXPECT_EQ(handlerOf(kTransferContentId), nullptr);
    });
}

TEST_F(CoreServices, TransferFilesLiveInTheAccountsFolder)
{
    ui([&] {
        std::unique_ptr<YxAutomatedDataTransferServiceTemporaryFileCreator> creator(
            context->getAutomatedDataTransferTemporaryFileCreator(id));
        ASSERT_NE(creator, nullptr);
        EXPECT_TRUE(creator->getTransferDirectory().equals(context->getDataFilePath(id, YxString(u""))));
        EXPECT_TRUE(creator->getTransferDirectory().equals(YxString(u"/Home/")));
    });
}

// The contact search and IM services register themselves (their account and service id) with
// the adapter of their content while they run, and only then; without an adapter nothing is
// asked.
TEST_F(CoreServices, RequestServicesHaveTheirAdapterFromTheirStartToTheirEnd)
{
    start(true);
    for (const uint16_t serviceId : {kSearchService, kIMService}) {
        RecordingAdapter adapter;
        ui([&] { ASSERT_EQ(context->addExternalAdapter(serviceId, &adapter), yx::kOk); });
        activate(serviceId);
        const std::string service = std::to_string(id) + "/" + std::to_string(serviceId);
        ui([&] {
            EXPECT_EQ(adapter.calls, std::vector<std::string>{"register " + service});
            adapter.calls.clear();
            EXPECT_EQ(account->execDeactivateService(serviceId, true), yx::kOk);
            EXPECT_EQ(adapter.calls, std::vector<std::string>{"unregister " + service});
            YxClientXMLAdapterInterface* removed = nullptr;
            context->removeExternalAdapter(serviceId, &removed);
            adapter.calls.clear();
        });
        activate(serviceId);
        ui([&] {
            EXPECT_EQ(account->execDeactivateService(serviceId, true), yx::kOk);
            EXPECT_TRUE(adapter.calls.empty()) << service;
        });
    }
}

// A service that goes takes its transfers with it; the account's pending data counts them.
TEST_F(CoreServices, ADeactivatedServiceLeavesNoTransferBehind)
{
    start(true);
    activate(kSearchService);
    activate(kResourceService);
    ui([&] {
        ASSERT_EQ(account->getNumActiveServices(), 2);
        EXPECT_FALSE(account->hasPendingData(false));
        YxAutomatedDataTransferServiceImpl* search = account->getAutomatedDataTransferService(kSearchService);
        YxAutomatedDataTransferServiceImpl* resource = account->getAutomatedDataTransferService(kResourceService);
        ASSERT_NE(search, nullptr);
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(search->startDownload(YxString(u"photo-1"), YxObject()), yx::kOk);
        EXPECT_EQ(resource->startDownload(YxString(u"photo-2"), YxObject()), yx::kOk);
        ASSERT_TRUE(search->hasPendingDownloads());
        EXPECT_TRUE(account->hasPendingData(false));
        EXPECT_TRUE(account->hasPendingData(true)) << "a transfer counts whatever the priority";

        EXPECT_EQ(account->execDeactivateService(kSearchService, true), yx::kOk);
        EXPECT_FALSE(search->hasPendingDownloads());
        EXPECT_TRUE(resource->hasPendingDownloads()) << "another service's transfer stays";

        account->cancelAllDownloads();
        EXPECT_FALSE(resource->hasPendingDownloads());
        EXPECT_FALSE(account->hasPendingData(false));
    });
}

}  // namespace
}  // namespace yx::test
