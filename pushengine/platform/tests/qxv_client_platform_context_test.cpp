// This platform's context started on kwdhost's device with the engine's own connection and
// transport managers: the relay endpoint and keep-alive times it takes from the resources, the
// SIM and locale as the device reports them, the local servers' task that starts the agent
// app, and the platform tasks and notifications through its own task processor and observer.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "judging_client.h"
#include "platform_context_fixture.h"
#include "yx/api/client_info_api.h"
#include "yx/api/connection_api.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/client_transport/client_connection_manager.h"
#include "yx/ipc/ipc_server.h"
#include "yx/platform/common_mail_store.h"
#include "yx/platform/common_task_processor.h"
#include "yx/platform/qxv_client_platform_context.h"
#include "yx/port/qxv_net_manager.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/stores/client_sync_database.h"

using namespace yx::test;

namespace {

// Sends one zero-ended document to 127.0.0.1:port and reads back the first one answered.
std::string exchangeZeroEnded(uint16_t port, const std::string& document)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return "";
    const timeval wait{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    const std::string frame = document + '\0';
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size())) {
        char byte = 0;
        while (::recv(fd, &byte, 1, 0) == 1 && byte != 0)
            answer += byte;
    }
    ::close(fd);
    return answer;
}

// What only the device profile's and the info file's own classes will do: the profile the test
// names is stored when none is, and each flag of the SIM and locale check is written down.
class TestedContext : public YxQXVClientPlatformContext {
public:
    TestedContext() : YxQXVClientPlatformContext(nullptr) {}
    ~TestedContext() override
    {
        uninitialize();
        releaseAllTasks();
    }
    YxString getRootDataFilePath() override { return YxString(u"/Home/yx/"); }
    YxResult createDefaultDeviceProfile(bool changed) override
    {
        changes.push_back(changed);
        return YxGetDeviceProfileInfo(this).isNull() ? YxSetDeviceProfileInfo(this, profile) : yx::kOk;
    }
    YxResult createInfoFile(YxClientTask*) override { return yx::kOk; }
    // The platform's adapters, and one whose commands show requests answered in both framings.
    void initPlatformIPCInterfaces() override
    {
        YxQXVClientPlatformContext::initPlatformIPCInterfaces();
        auto* dispatcher = static_cast<YxDeviceIPCDispatcher*>(getIPCDispatcher());
        dispatcher->addAdapter(new TestAdapter(this, u"Test"));
        dispatcher->addAdapter(contentAdapter = new ContentAdapter(this));
    }
    // Serves the content of the local account's first sync service.
    struct ContentAdapter : TestAdapter {
        explicit ContentAdapter(YxClientContext* context) : TestAdapter(context, u"Content") {}
        bool isAdapterForContentId(uint16_t content) override { return content == served; }
        uint16_t served = 0;
    };
    ContentAdapter* contentAdapter = nullptr;
    YxDeviceAddressBook* createAddressBook() override { return new AnsweringBook(this, bookCapabilities); }
    // Null, as when the heap refused it, with `deviceInformationRefused`.
    YxDeviceInformation* createDeviceInformation() override
    {
        return deviceInformationRefused ? nullptr : YxQXVClientPlatformContext::createDeviceInformation();
    }
    // With `refusedInRelayInfo` set, the allocation of that number within the relay endpoint's
    // step is refused, alone; `relayInfoRefused` says whether the step made that many.
    YxResult initRelayInfo() override
    {
        if (refusedInRelayInfo < 0)
            return YxQXVClientPlatformContext::initRelayInfo();
        yx::testing::resetAllocationCount();
        yx::testing::failOneAllocation(refusedInRelayInfo);
        const YxResult result = YxQXVClientPlatformContext::initRelayInfo();
        relayInfoRefused = yx::testing::allocationCount() > refusedInRelayInfo;
        yx::testing::allowAllocations();
        return result;
    }

    YxTransportProfile profile;
    std::vector<bool> changes;
    bool deviceInformationRefused = false;
    int64_t refusedInRelayInfo = -1;
    bool relayInfoRefused = false;
    // What the phone's book says it stores; a map without data stands for the base's answer.
    YxContactCapabilities bookCapabilities{YxObject()};

private:
    struct AnsweringBook : YxDeviceAddressBook {
        AnsweringBook(YxClientContext* context, const YxContactCapabilities& given)
            : YxDeviceAddressBook(context), answer(given)
        {}
        YxResult removeAllData(uint8_t) override { return yx::kOk; }
        YxContactCapabilities getContactsCapabilities() override
        {
            return answer.isNull() ? YxDeviceAddressBook::getContactsCapabilities() : answer;
        }
        YxContactCapabilities answer;
    };
};

// The engine's local IPC servers listen on ports the host picks, never on the host's own
// 4005, 4006 and 4050.
constexpr char kLocalServers[] = "[loopback]\n4005=0\n4006=0\n4050=0\n";

class QxvContext : public ContextOnDevice<TestedContext> {
protected:
    explicit QxvContext(const std::string& more = "")
        : ContextOnDevice(
              "[storage]\nHome=400000\n[device]\nlocale=en_US\n[sim]\nmcc=262\nmnc=1\nimsi=262011234567\n"
              "[settings]\nDataRoamingEnabled=true\n" +
              std::string(kLocalServers) + more)
    {
        putHostBytes("/Home/strings-en_US.lan", "[common_strings]\ngeneral.relay_host=relay.res.test\n");
        make();
    }
    YxClientConnectionManagerImpl& manager()
    {
        return *static_cast<YxClientConnectionManagerImpl*>(context->getConnectionManager());
    }
    // The relay the engine connects to and the local contacts' reset, both asked by the start.
    void expectItsOwnSetUp(const std::string& why) override
    {
        EXPECT_EQ(narrow(YxConnectionGetRelayHost(context.get())), "relay.res.test") << why;
        EXPECT_EQ(YxConnectionGetRelayPort(context.get()), 7735) << why;
        YxCommonClientTaskProcessor* processor = context->getCommonTaskProcessor();
        ASSERT_NE(processor, nullptr) << why;
        YxClientTask* reset = processor->getTaskByType(200, Yx_TASK_STATE_NONE);
        EXPECT_TRUE(reset &&
                    YxCommonClientContactsResetTaskData(reset->getTaskRequestData()).isResetPendingForAccount(254))
            << "the local contacts' reset" << why;
    }
};

class QxvContextWithAgent : public QxvContext {
protected:
    QxvContextWithAgent()
        : QxvContext("[appcontrol-standins]\nkwd.appcontrol.DRUVAN.AGENT/kwd.appcontrol.operation.MAIN=Succeeded\n")
    {}
};

// No stored host: the resources' host and the default port; a stored host keeps its port
// at the next start. The keep-alive times reach the connection manager in milliseconds.
TEST_F(QxvContext, TheRelayAndKeepAlivesReachTheConnectionManager)
{
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        EXPECT_EQ(narrow(YxConnectionGetRelayHost(context.get())), "relay.res.test");
        EXPECT_EQ(YxConnectionGetRelayPort(context.get()), 7735);
        EXPECT_EQ(manager().getConfiguredKeepalive(), 300000u);
        EXPECT_EQ(manager().getKeepaliveFloor(), 60000u);
        EXPECT_EQ(manager().getKeepaliveCeiling(), 900000u);
        EXPECT_EQ(manager().getKeepaliveStep(), 120000u);
        ASSERT_EQ(YxConnectionSetRelayInfo(context.get(), "relay.kept.test", 5228), yx::kOk);
    });
    make();
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        EXPECT_EQ(narrow(YxConnectionGetRelayHost(context.get())), "relay.kept.test");
        EXPECT_EQ(YxConnectionGetRelayPort(context.get()), 5228);
    });
}

// The profile recorded at the first start against what the device reports at the next: the
// IMSI from its SIM, the locale from the resource manager (the device's system locale).
TEST_F(QxvContext, TheSimAndLocaleAreJudgedAgainstTheRecordedProfile)
{
    struct Case {
        const char* why;
        const char16_t* recordedImsi;
        const char16_t* recordedLocale;
        bool changed;
    } const cases[] = {
        {"the same SIM and locale", u"262011234567", u"en_US", false},
        {"the locale in other letters", u"262011234567", u"EN_us", false},
        {"another locale", u"262011234567", u"de_DE", true},
        {"another SIM", u"262019999999", u"en_US", true},
        {"nothing recorded", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(hostPath("/Home/yx"));
        make();
        host.Call([&] {
            YxTransportProfile recorded;
            if (c.recordedImsi)
                recorded.put(112, YxString(c.recordedImsi));
            if (c.recordedLocale)
                recorded.put(106, YxString(c.recordedLocale));
            recorded.putInt(3, 1);
            context->profile = recorded;
        });
        ASSERT_EQ(start(), yx::kOk) << c.why;
        make();
        ASSERT_EQ(start(), yx::kOk) << c.why;
        host.Call([&] { EXPECT_EQ(context->changes, std::vector<bool>{c.changed}) << c.why; });
    }
}

// The network manager's start queues the local servers' task; its end starts the agent app.
TEST_F(QxvContextWithAgent, TheLocalServersTaskStartsTheAgent)
{
    ASSERT_EQ(start(), yx::kOk);
    EXPECT_EQ(agentStarts(host.DeviceLog("appcontrol")), 0u);
    ASSERT_TRUE(host.Advance(200));
    EXPECT_EQ(agentStarts(host.DeviceLog("appcontrol")), 1u);
}

// The same task starts the device IPC servers of the platform's set-up: a client on this device
// reaches the XML server and is answered; the binary server waits for a current address.
TEST_F(QxvContext, TheLocalServersTaskStartsTheIPCServers)
{
    ASSERT_EQ(start(), yx::kOk);
    ASSERT_TRUE(host.Advance(200));
    uint16_t xmlPort = 0;
    host.Call([&] {
        auto* manager = dynamic_cast<YxDeviceIPCServerManager*>(context->getIPCServerManager());
        ASSERT_NE(manager, nullptr);
        const auto& servers = manager->servers();
        ASSERT_EQ(servers.size(), 3u);
        EXPECT_FALSE(servers[0]->isRunning()) << "no Wi-Fi, so no current address";
        for (YxDeviceIPCServer* server : {servers[1], servers[2]}) {
            EXPECT_TRUE(server->isRunning()) << server->getPort();
            EXPECT_NE(server->getListeningPort(), server->getPort()) << "the host's own port was taken";
        }
        xmlPort = servers[1]->getListeningPort();
    });
    ASSERT_NE(xmlPort, 0);
    const std::string answer = exchangeZeroEnded(
        xmlPort,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><yx-int-map><yx-entry key=\"1077258\"><yx-string>"
        "Event.GetFilter</yx-string></yx-entry><yx-entry key=\"1077260\"><yx-int>41</yx-int></yx-entry>"
        "<yx-entry key=\"1077262\"><yx-list/></yx-entry></yx-int-map>");
    EXPECT_NE(answer.find("Event.GetFilter"), std::string::npos) << answer;
    EXPECT_NE(answer.find(">41<"), std::string::npos) << answer;
    EXPECT_NE(answer.find("yx-err"), std::string::npos) << answer;
}

class QxvContextOnWifi : public QxvContext {
protected:
    QxvContextOnWifi()
        : QxvContext("[accounts]\nSNS=1:1\nWIFI=3:3\n[wifi]\nssid=HomeAP\n[network]\naddress=127.0.0.2\n")
    {}
};

// A lost link and a resumed network manager each restart the binary server on the phone's
// current address; the XML server, on its fixed host, keeps listening as it was.
TEST_F(QxvContextOnWifi, ANetworkChangeRestartsTheServerOnTheCurrentAddress)
{
    ASSERT_EQ(start(), yx::kOk);
    ASSERT_TRUE(host.Advance(200));
    YxDeviceIPCServerManager* servers = nullptr;
    YxQXVNetManager* net = nullptr;
    host.Call([&] {
        servers = dynamic_cast<YxDeviceIPCServerManager*>(context->getIPCServerManager());
        net = dynamic_cast<YxQXVNetManager*>(context->getNetManager());
        ASSERT_TRUE(servers && net);
        EXPECT_FALSE(servers->servers()[0]->isRunning()) << "no link yet";
        EXPECT_EQ(net->establishNetworkLink(true), yx::kOk);
    });
    ASSERT_TRUE(servers && net);
    ASSERT_TRUE(host.WaitFor([&] { return net->getNetConnection() != nullptr; }));
    const std::function<void()> triggers[] = {[&] { context->onNetworkLinkLost(); },
                                              [&] { manager().netManagerResumed(net, yx::kOk); }};
    for (const auto& trigger : triggers) {
        host.Call([&] {
            YxDeviceIPCServer* binary = servers->servers()[0];
            YxDeviceIPCServer* xml = servers->servers()[1];
            binary->stop();
            const uint16_t xmlPort = xml->getListeningPort();
            trigger();
            EXPECT_TRUE(binary->isRunning());
            EXPECT_NE(binary->getListeningPort(), 4005);
            EXPECT_EQ(xml->getListeningPort(), xmlPort);
        });
    }
}

// Applications on the phone reach the engine in its platform context: both framings' servers
// on the ports the device maps, requests and filters answered, a connection event let through
// a filter, and the observer shown each packet once, with none of them judged a violation.
class QxvContextServingApplications : public QxvContextOnWifi {
protected:
    static void SetUpTestSuite() { client = new JudgingClient; }
    static void TearDownTestSuite()
    {
        delete client;
        client = nullptr;
    }
    static inline JudgingClient* client = nullptr;
};

TEST_F(QxvContextServingApplications, RequestsAnswersEventsAndObservationsInBothFramings)
{
    const size_t violationsBefore = client->violations().size();
    ASSERT_EQ(start(), yx::kOk);
    YxQXVNetManager* net = nullptr;
    host.Call([&] {
        net = dynamic_cast<YxQXVNetManager*>(context->getNetManager());
        ASSERT_NE(net, nullptr);
        EXPECT_EQ(net->establishNetworkLink(true), yx::kOk);
    });
    ASSERT_TRUE(net && host.WaitFor([&] { return net->getNetConnection() != nullptr; }));
    ASSERT_TRUE(host.Advance(200));
    uint16_t ports[3] = {};
    host.Call([&] {
        const auto& servers = dynamic_cast<YxDeviceIPCServerManager&>(*context->getIPCServerManager()).servers();
        ASSERT_EQ(servers.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(servers[i]->isRunning()) << servers[i]->getPort();
            ports[i] = servers[i]->getListeningPort();
            EXPECT_NE(ports[i], servers[i]->getPort()) << "the host's own port was taken";
        }
    });
    ASSERT_TRUE(ports[0] && ports[1] && ports[2]);
    const int observer = client->connect(ports[2], "binary", "127.0.0.1");
    const int binary = client->connect(ports[0], "binary", "127.0.0.2");
    const int xml = client->connect(ports[1], "xml", "127.0.0.1");
    for (int conn : {binary, xml}) {
        SCOPED_TRACE(conn);
        EXPECT_EQ(resultOf(client->ask(conn, "Event.SetFilter", list({list({str("Event.Connect/3/add")})}))),
                  json({{"code", 0}, {"result", 0}}));
        EXPECT_EQ(client->ask(conn, "Event.GetFilter", list())["data"], list({str("Event.Connect/3")}));
        EXPECT_EQ(client->ask(conn, "Test.Pair", list({num("short", 5), str("x")}))["data"],
                  list({num("short", 5), str("x")}));
    }
    host.Call([&] {
        context->getObserverManager()->handleConnectionEvent(static_cast<YxClientConnectionState>(3),
                                                             static_cast<YxConnectionReason>(0));
        context->getObserverManager()->handleConnectionEvent(static_cast<YxClientConnectionState>(2),
                                                             static_cast<YxConnectionReason>(1));
    });
    for (int conn : {binary, xml}) {
        const json event = client->waitFor(conn, {{"cmd", "Event.Connect"}});
        ASSERT_TRUE(event.is_object()) << conn;
        EXPECT_EQ(event["data"], intMap({{0x107014, num("int", 2)}, {0x107015, num("int", 1)}}));
    }
    // Each command observed coming in (direction 1) and its answer going out (0) on both
    // connections; the event once for each connection it was sent on.
    std::map<std::pair<int, std::string>, int> seen;
    for (const json& packet : client->packets(observer)) {
        const json& data = packet["data"]["v"];
        ++seen[{data[0]["v"]["v"].get<int>(), data[1]["v"]["v"][0]["v"]["v"].get<std::string>()}];
    }
    for (const char* cmd : {"Event.SetFilter", "Event.GetFilter", "Test.Pair"}) {
        EXPECT_EQ((seen[{1, cmd}]), 2) << cmd << " received";
        EXPECT_EQ((seen[{0, cmd}]), 2) << cmd << " answered";
    }
    EXPECT_EQ((seen[{0, "Event.Connect"}]), 2);
    for (int conn : {binary, xml, observer})
        client->close(conn);
    const json violations = client->violations();
    EXPECT_EQ(violations.size(), violationsBefore) << violations.dump(1);
}

// A sync service that starts is handed to the adapters of its content only: its database's
// changes reach every connection as "DataChange" events, the marker of all items as "-1";
// one that stops is handed back.
TEST_F(QxvContextServingApplications, ASyncServiceReachesTheAdaptersOfItsContent)
{
    const size_t violationsBefore = client->violations().size();
    YxClientSyncService* service = nullptr;
    int32_t handlers = 0;
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        context->loadAccountInfo();
        auto* account = dynamic_cast<YxClientAccountImpl*>(context->getAccountById(254, false));
        ASSERT_NE(account, nullptr);
        for (int32_t i = 0; !service && i < account->getNumActiveServices(); ++i) {
            service = dynamic_cast<YxClientSyncService*>(account->getActiveServiceAt(i));
            if (service && !(service->getDataStore() && service->getDataStore()->getSyncDatabase()))
                service = nullptr;
        }
        ASSERT_NE(service, nullptr);
        YxClientSyncDatabase* database = service->getDataStore()->getSyncDatabase();
        handlers = database->getNotificationHandlerCount();
        ASSERT_NE(context->contentAdapter, nullptr);
        context->contentAdapter->served = service->getServiceId();
        service->registerAsyncHandlers();
        EXPECT_EQ(database->getNotificationHandlerCount(), handlers + 1) << "only the adapter of its content";
    });
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(host.Advance(200));
    uint16_t xmlPort = 0;
    host.Call([&] {
        xmlPort =
            dynamic_cast<YxDeviceIPCServerManager&>(*context->getIPCServerManager()).servers()[1]->getListeningPort();
    });
    const int conn = client->connect(xmlPort, "xml", "127.0.0.1");
    ASSERT_TRUE(client->ask(conn, "Event.GetFilter", list()).is_object());
    host.Call([&] {
        YxClientSyncDatabase* database = service->getDataStore()->getSyncDatabase();
        database->notifyHandlers(service, yx::stores::allItemsItem(), nullptr, nullptr, 3, nullptr, nullptr);
    });
    const json change = client->waitFor(conn, {{"cmd", "Event.DataChange"}});
    ASSERT_TRUE(change.is_object());
    EXPECT_EQ(change["data"], intMap({{0x107018, num("short", 254)},
                                      {0x107019, num("short", service->getServiceId())},
                                      {0x10701D, num("int", 3)},
                                      {0x10701C, str("-1")}}))
        << "an item id only: no folder, no data";
    host.Call([&] {
        YxClientSyncDatabase* database = service->getDataStore()->getSyncDatabase();
        service->unregisterAsyncHandlers();
        EXPECT_EQ(database->getNotificationHandlerCount(), handlers);
    });
    client->close(conn);
    EXPECT_EQ(client->violations().size(), violationsBefore);
}

// The first sync service of an account that has a sync database, or null.
YxClientSyncService* firstSyncService(YxClientContext* context, uint8_t accountId)
{
    auto* account = dynamic_cast<YxClientAccountImpl*>(context->getAccountById(accountId, false));
    for (int32_t i = 0; account && i < account->getNumActiveServices(); ++i) {
        auto* service = dynamic_cast<YxClientSyncService*>(account->getActiveServiceAt(i));
        if (service && service->getDataStore() && service->getDataStore()->getSyncDatabase())
            return service;
    }
    return nullptr;
}

// Ids travel as texts: an item's identifier and back, a list stopped at its first bad text or
// kept whole with an empty entry, a sync id the map does not know as an empty text; null
// texts, unknown kinds and texts that do not parse give none.
TEST_F(QxvContext, IdsTravelBetweenTextsAndTheEnginesIdentifiers)
{
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        context->loadAccountInfo();
        YxClientSyncService* service = firstSyncService(context.get(), 254);
        ASSERT_NE(service, nullptr);
        TestAdapter adapter(nullptr, u"Ids");
        using Adapter = YxDeviceIPCServerAdapter;
        YxSyncItemIdentifier* made = service->getDataStore()->createItemIdentifier();
        ASSERT_NE(made, nullptr);
        const YxString text = Adapter::syncIdToString(made);
        ASSERT_FALSE(text.isNull());
        YxSyncItemIdentifier* back = adapter.stringToSyncId(service, text, Adapter::kItemIdKind);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->equals(made));
        back->release();
        EXPECT_TRUE(Adapter::syncIdToString(nullptr).isNull());
        for (const auto& [what, given, kind] :
             {std::tuple{"null text", YxString(YxObject()), Adapter::kItemIdKind},
              std::tuple{"not hexadecimal", YxString(u"zz"), Adapter::kItemIdKind},
              std::tuple{"odd length", YxString(u"ABC"), Adapter::kItemIdKind}, std::tuple{"unknown kind", text, 7}})
            EXPECT_EQ(adapter.stringToSyncId(service, given, kind), nullptr) << what;

        YxObjectList texts;
        texts.add(text);
        texts.add(YxString(u"zz"));
        texts.add(text);
        YxSyncItemIdentifierList stopped;
        EXPECT_EQ(adapter.stringListToSyncIdList(service, texts, Adapter::kItemIdKind, &stopped),
                  yx::kInvalidParameter);
        EXPECT_EQ(stopped.size(), 1) << "the elements before the bad one stay";
        const YxSyncItemIdentifierList whole = adapter.stringListToSyncIdList(service, texts, Adapter::kItemIdKind);
        ASSERT_EQ(whole.size(), 3);
        EXPECT_EQ(whole.get(1), nullptr);
        const YxObjectList round = Adapter::syncIdListToStringList(stopped);
        ASSERT_EQ(round.getSize(), 1u);
        EXPECT_TRUE(YxString(round.getAt(0)).equals(text));

        EXPECT_EQ(Adapter::syncIdToString(service, Adapter::kItemIdKind, 123456).length(), 0u);
        EXPECT_EQ(Adapter::syncIdToString(service, Adapter::kFolderIdKind, 123456).length(), 0u);
        int32_t syncId = -1;
        EXPECT_EQ(adapter.stringToSyncId(service, YxString(u"zz"), Adapter::kItemIdKind, &syncId), 0xC0010001);
        EXPECT_TRUE(yx::failed(adapter.stringToSyncId(service, text, Adapter::kFolderIdKind, &syncId)))
            << "an item the map does not hold";
        made->release();
    });
}

// The start opens the mail store with its keyword index and conversation tables, and the stop
// closes it.
TEST_F(QxvContext, TheStartOpensTheMailStoreWithAllItsDatabases)
{
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        const YxCommonClientMailStore* store = context->getMailStore();
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->getMessageDb() && store->getFolderDb() && store->getKeywordIndex() &&
                    store->getConversationManager());
    });
    stop();
    host.Call([&] { EXPECT_EQ(context->getMailStore(), nullptr); });
    for (const char* file : {"maildb", "folderdb", "keyworddb"})
        EXPECT_TRUE(std::filesystem::exists(hostPath(std::string("/Home/yx/a0/s256/") + file))) << file;
}

// The phone's book decides when it names some fields; without a book, or with one that names
// none (no restriction, the base's answer), the engine's own table stands.
TEST_F(QxvContext, TheContactCapabilitiesAreTheBooksWhenItNamesSome)
{
    const auto fieldsNow = [&] {
        YxObjectList fields;
        host.Call([&] { fields = context->getContactCapabilities().getSupportedFields(); });
        return fields.getSize() == 0 ? -1 : fields.getIntAt(0, -1) * 100 + static_cast<int32_t>(fields.getSize());
    };
    const int32_t engineTable = 0 * 100 + 18;
    EXPECT_EQ(fieldsNow(), engineTable) << "before the start there is no book";
    ASSERT_EQ(start(), yx::kOk);
    EXPECT_EQ(fieldsNow(), engineTable) << "the base book names nothing";

    YxContactCapabilities own;
    own.addSupportedField(VCARD_VALUE_EMAIL, YxString(u""), -1, {});
    for (const YxContactCapabilities& answer : {YxContactCapabilities(), own}) {
        make();
        host.Call([&] { context->bookCapabilities = answer; });
        ASSERT_EQ(start(), yx::kOk);
        EXPECT_EQ(fieldsNow(), answer.getCount() == 0 ? engineTable : VCARD_VALUE_EMAIL * 100 + 1);
    }
}

// The start-up's reset of the local contacts runs in the platform's own task processor, and a
// reset the server asks for reaches it through the platform's observer.
TEST_F(QxvContext, ContactsResetsRunInThePlatformsTaskProcessor)
{
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        context->loadAccountInfo();
        ASSERT_NE(context->getAccountById(254, false), nullptr) << "the local account";
        YxCommonClientTaskProcessor* processor = context->getCommonTaskProcessor();
        ASSERT_NE(processor, nullptr);
        const YxClientTask* reset = processor->getTaskByType(200, Yx_TASK_STATE_NONE);
        ASSERT_NE(reset, nullptr);
        const YxCommonClientContactsResetTaskData data(reset->getTaskRequestData());
        EXPECT_TRUE(data.isResetPendingForAccount(254));
        EXPECT_FALSE(data.getStartSyncWhenFinished(254));
    });
    for (int run = 0; run < 3; ++run)
        ASSERT_TRUE(host.Advance(2000));
    YxCommonClientContactsResetTaskData asked;  // shares the task's data
    host.Call([&] {
        const YxClientTask* reset = context->getCommonTaskProcessor()->getTaskByType(200, Yx_TASK_STATE_NONE);
        EXPECT_TRUE(reset == nullptr || reset->isDone()) << "the empty book's reset ended";
        YxIntArrayMap request;
        request.putInt(0, 254);
        request.putShort(1, 258);
        context->notifyObservers(12, request);
        const YxClientTask* task = context->getCommonTaskProcessor()->getTaskByType(200, Yx_TASK_STATE_NONE);
        ASSERT_NE(task, nullptr);
        asked = YxCommonClientContactsResetTaskData(task->getTaskRequestData());
        EXPECT_TRUE(asked.getStartSyncWhenFinished(254));
    });
    ASSERT_TRUE(host.Advance(1999));
    host.Call([&] { EXPECT_EQ(asked.getState(254), Yx_CONTACTS_RESET_REQUESTED) << "not before 2,000 ms"; });
    ASSERT_TRUE(host.Advance(1));
    host.Call([&] {
        EXPECT_EQ(asked.getState(254), Yx_CONTACTS_RESET_IN_PROGRESS);
        asked = YxCommonClientContactsResetTaskData();
    });
}

// A connection manager without its device information is half made: the start fails, where
// it went on to work out the push schedule through the missing information.
TEST_F(QxvContext, AConnectionManagerWithoutDeviceInformationFailsTheStart)
{
    context->deviceInformationRefused = true;
    EXPECT_EQ(start(), yx::kOutOfMemory);
    stop();
    make();
    EXPECT_EQ(start(), yx::kOk) << "the next start";
}

// The relay host has no built-in default: a start whose read of it ran short of memory fails,
// at each allocation of that step, or runs with the configured host; never with an empty one.
TEST_F(QxvContext, ARelayEndpointReadShortOfMemoryFailsTheStart)
{
    for (int64_t step = 0;; ++step) {
        const std::string why = " (allocation " + std::to_string(step) + " of the relay endpoint's step refused)";
        std::filesystem::remove_all(hostPath("/Home/yx"));
        make();
        context->refusedInRelayInfo = step;
        const YxResult started = start();
        const bool refused = context->relayInfoRefused;
        if (yx::succeeded(started))
            host.Call([&] { expectItsOwnSetUp(why); });
        stop();
        if (!refused)
            break;
    }
}

// The same sweep as the shared context's, over this port's own connection and transport
// managers and the engine's records: a resource read refused alone fails the start too, so
// none runs with a built-in default (an empty relay host) in place of the configured value.
TEST_F(QxvContext, ARefusedAllocationAtAnyStepFailsTheStartOrLeavesOneThatWorks) { sweepStartRefusingMemory(); }

}  // namespace

// The logs a client asks to have mailed are the port's: the rolled logs of /Home/logs, packed
// into one archive there, never the live log.
TEST_F(QxvContext, TheLogsToMailAreThePortsRolledLogsPacked)
{
    std::filesystem::create_directories(hostPath("/Home/logs"));
    putHostBytes("/Home/logs/yx-2026-12-31.log", "yesterday\n");
    host.Call([&] {
        const YxObjectList folders = context->getLogDirectories();
        ASSERT_EQ(folders.getSize(), 1u);
        EXPECT_EQ(narrow(YxString(folders.getAt(0))), "/Home/logs");
        YxResult packed = yx::kFailed;
        const YxObjectList packages = context->getLogFilePaths(packed);
        EXPECT_EQ(packed, yx::kOk);
        ASSERT_EQ(packages.getSize(), 1u);
        const std::string package = narrow(YxString(packages.getAt(0)));
        EXPECT_EQ(package.rfind("/Home/logs/", 0), 0u) << package;
        EXPECT_EQ(package.substr(package.size() - 4), ".zip") << package;
        EXPECT_TRUE(std::filesystem::exists(hostPath(package))) << package;
    });
}

// The context as the phone has it: its data in the phone's own folders.
class OnPhoneFolders : public TestedContext {
public:
    YxString getRootDataFilePath() override { return YxQXVClientPlatformContext::getRootDataFilePath(); }
};

// The engine's data lives in "data" under the phone's message folder, made when missing; a
// folder that cannot be made (a file in its way) falls back to /Home/data. A context keeps
// the folder it chose even when the phone's folders change under it.
TEST_F(QxvContext, TheDataFolderIsThePhonesOwn)
{
    struct Row {
        const char* why;
        std::vector<const char*> folders, files;
        const char* root;
    };
    const Row rows[] = {
        {"no message folder", {}, {}, "/Home/data"},
        {"the user's message folder", {"/User/Msg"}, {}, "/User/Msg/Yx/data"},
        {"the mass storage's mail folder", {"/User/Msg", "/User/Mass/Msg/Email"}, {}, "/User/Mass/Msg/Yx/data"},
        {"a file where the folder goes", {"/User/Msg"}, {"/User/Msg/Yx"}, "/Home/data"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        std::filesystem::remove_all(hostPath("/User"));
        std::filesystem::remove_all(hostPath("/Home/data"));
        for (const char* folder : row.folders)
            std::filesystem::create_directories(hostPath(folder));
        for (const char* file : row.files)
            putHostBytes(file, "in the way");
        host.Call([&] {
            OnPhoneFolders phone;
            EXPECT_EQ(narrow(phone.getRootDataFilePath()), row.root);
            if (std::string(row.root) != "/Home/data")
                EXPECT_TRUE(std::filesystem::is_directory(hostPath(row.root))) << "made when missing";
            std::filesystem::remove_all(hostPath("/User"));
            EXPECT_EQ(narrow(phone.getRootDataFilePath()), row.root) << "chosen once";
            EXPECT_EQ(narrow(phone.getDataFilePath(0, YxString(u"cfg.bin"))), std::string(row.root) + "/a0/cfg.bin");
        });
    }
}
