// The engine's IPC servers on a kwdhost's real sockets, and one judging client process
// (judging_client.h) that every test of the program drives over its control port.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "core_fixture.h"
#include "judging_client.h"
#include "kwd/net/wifi_manager.h"
#include "kwdhost/host.h"
#include "yx/ipc/application_adapter.h"
#include "yx/ipc/calendar_adapter.h"
#include "yx/ipc/contacts_adapter.h"
#include "yx/ipc/device_adapter.h"
#include "yx/ipc/event_adapter.h"
#include "yx/ipc/instant_messaging_adapter.h"
#include "yx/ipc/ipc_server.h"
#include "yx/ipc/mail_adapter.h"
#include "yx/ipc/ping_adapter.h"
#include "yx/ipc/provision_adapter.h"
#include "yx/ipc/resource_adapter.h"
#include "yx/ipc/settings_adapter.h"
#include "yx/ipc/xml_async_device_server.h"
#include "yx/platform/qxv_protected_storage.h"
#include "yx/port/clock.h"
#include "yx/port/qxv_debug_config.h"
#include "yx/port/qxv_net_manager.h"

namespace yx::test {

using nlohmann::json;

// A device whose Wi-Fi is joined with the address 127.0.0.2: the phone's "current" address
// is then one this host can listen on.
inline const char* kIPCProfile =
    "[storage]\nHome=200000\n[accounts]\nSNS=1:1\nWIFI=3:3\n[wifi]\nssid=HomeAP\n[network]\naddress=127.0.0.2\n";

inline constexpr uint32_t kCurrentAddress = 0x7F000002;

class IPCContext : public TestContext {
public:
    // The base's destructor would reach only the base's tear-down.
    ~IPCContext() override { unInitPlatformIPCInterfaces(); }
    YxNetManager* getNetManager() override { return net; }
    // Where real accounts keep their connector's key.
    YxProtectedStorage* getProtectedStorage() override { return &protectedStorage; }
    void initPlatformIPCInterfaces() override
    {
        manager = new YxDeviceIPCServerManager(this);
        dispatcher = new YxDeviceIPCDispatcher(this, false);
        if (realProvision)
            dispatcher->addAdapter(provision = new YxDeviceIPCProvisionAdapter(this));
        else
            dispatcher->addAdapter(new TestAdapter(this, u"Provision"));
        dispatcher->addAdapter(mail = new YxDeviceIPCMailAdapter(this));
        dispatcher->addAdapter(calendar = new YxDeviceIPCCalendarAdapter(this));
        dispatcher->addAdapter(contacts = new YxDeviceIPCContactsAdapter(this));
        dispatcher->addAdapter(im = new YxDeviceIPCInstantMessagingAdapter(this));
        dispatcher->addAdapter(new YxDeviceIPCEventAdapter(this));
        dispatcher->addAdapter(new YxDeviceIPCSettingsAdapter(this));
        dispatcher->addAdapter(new YxDeviceIPCApplicationAdapter(this));
        dispatcher->addAdapter(new YxDeviceIPCDeviceAdapter(this));
        dispatcher->addAdapter(new YxDeviceIPCPingAdapter(this));
        dispatcher->addAdapter(new YxDeviceIPCResourceAdapter(this));
        dispatcher->addAdapter(new TestAdapter(this, u"Test"));
        // Port 0: the system picks a free one, which the tests read back.
        manager->addServer(binary = new YxDeviceIPCBinaryObjectServer(this, dispatcher, 0, YxString(u"current")));
        manager->addServer(xml = new YxDeviceIPCXMLObjectServer(this, dispatcher, 0));
        manager->addServer(observer = new YxDeviceIPCPacketObserverServer(this, dispatcher, 0));
        setIPCInterfaces(manager, dispatcher);
    }
    // The XML API server the phone's context makes none of, on a port the system picks; it
    // listens once a test starts it.
    YxXMLAsyncDeviceServerInterface* createPlatformAsyncServer() override
    {
        return xmlApiServer = new YxXMLAsyncDeviceServer(this, 0);
    }
    void unInitPlatformIPCInterfaces() override
    {
        delete manager;
        delete dispatcher;
        manager = nullptr;
        dispatcher = nullptr;
        mail = nullptr;
        calendar = nullptr;
        contacts = nullptr;
        im = nullptr;
        provision = nullptr;
        setIPCInterfaces(nullptr, nullptr);
    }
    // What the platform context does for its adapters of sync services.
    void registerIPCSyncServiceAdapter(YxClientSyncService* service) override
    {
        if (mail)
            mail->registerIPCSyncServiceAdapter(service);
        if (calendar)
            calendar->registerIPCSyncServiceAdapter(service);
    }
    void unregisterIPCSyncServiceAdapter(YxClientSyncService* service) override
    {
        if (mail)
            mail->unregisterIPCSyncServiceAdapter(service);
        if (calendar)
            calendar->unregisterIPCSyncServiceAdapter(service);
    }

    bool isServiceExclusive(uint16_t contentId) override { return exclusive.count(contentId) > 0; }
    YxResult validateAccount(const YxString& name) override { return nameCheck ? nameCheck(name) : yx::kOk; }
    // The engine's own log packing over /Home/logs.
    IPCContext()
    {
        logFilePaths = [](YxResult& result) { return YxQXVLogFiles::getLogFilePaths(&result); };
        logDirectories = [] { return YxQXVLogFiles::getLogDirectories(); };
    }
    // How often a task waits for its link before it fails.
    int32_t getTaskMaxDelayCount(YxClientTask*) override { return maxTaskDelays; }

    YxNetManager* net = nullptr;
    YxQXVProtectedStorage protectedStorage;
    // The adapter "Provision" itself, instead of the test adapter of that name.
    bool realProvision = false;
    YxDeviceIPCProvisionAdapter* provision = nullptr;
    std::set<uint16_t> exclusive;
    int32_t maxTaskDelays = 8;
    // What the platform says of an account's display name.
    std::function<YxResult(const YxString&)> nameCheck;
    YxDeviceIPCServerManager* manager = nullptr;
    YxDeviceIPCDispatcher* dispatcher = nullptr;
    YxDeviceIPCMailAdapter* mail = nullptr;
    YxDeviceIPCCalendarAdapter* calendar = nullptr;
    YxDeviceIPCContactsAdapter* contacts = nullptr;
    YxDeviceIPCInstantMessagingAdapter* im = nullptr;
    YxDeviceIPCServer* binary = nullptr;
    YxDeviceIPCServer* xml = nullptr;
    YxDeviceIPCServer* observer = nullptr;
    YxXMLAsyncDeviceServer* xmlApiServer = nullptr;
};

class IPCTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { client_ = new JudgingClient; }
    static void TearDownTestSuite()
    {
        delete client_;
        client_ = nullptr;
    }

    explicit IPCTest(const std::string& profile = kIPCProfile, bool realProvision = false) : host(profile, "yxipc")
    {
        yxForgetClockReadings();
        violationsBefore = client().violations().size();
        ui([&] {
            net.reset(new YxQXVNetManager(&wifi));
            net->initialize(nullptr);
            context.reset(new IPCContext);
            context->realProvision = realProvision;
            context->net = net.get();
            ASSERT_EQ(context->initialize(), yx::kOk);
        });
    }
    ~IPCTest() override
    {
        ui([&] {
            context.reset();
            net.reset();
        });
        const json violations = client().violations();
        EXPECT_EQ(violations.size(), violationsBefore) << violations.dump(1);
    }

    JudgingClient& client() { return *client_; }
    void ui(const std::function<void()>& work) { host.Call(work); }

    // Starts every server as the engine's start task does: the XML and observer servers on
    // 127.0.0.1, the binary one on the current address (once the link is up).
    void startServers(bool withLink = true)
    {
        if (withLink) {
            YxResult r = yx::kFailed;
            ui([&] { r = net->establishNetworkLink(true); });
            ASSERT_EQ(r, yx::kOk);
            ASSERT_TRUE(host.WaitFor([&] { return net->getNetConnection() != nullptr; }));
        }
        ui([&] { context->manager->startServers(YxString(u"127.0.0.1"), 0, YxString()); });
    }
    uint16_t portOf(YxDeviceIPCServer* server)
    {
        uint16_t port = 0;
        ui([&] { port = server->getListeningPort(); });
        return port;
    }
    // The binary server listens on the current address, the others on 127.0.0.1.
    int connect(YxDeviceIPCServer* server, const std::string& framing, std::string address = "")
    {
        if (address.empty())
            address = server == context->binary ? "127.0.0.2" : "127.0.0.1";
        return client().connect(portOf(server), framing, address);
    }
    // The client's connect returns once the kernel has queued the connection, before the
    // engine's loop has accepted it; an event goes only to the connections the engine holds,
    // so a test that broadcasts first has each connection served once.
    int connectHeld(YxDeviceIPCServer* server, const std::string& framing)
    {
        const int conn = connect(server, framing);
        EXPECT_TRUE(ask(conn, "Event.GetFilter", list()).is_object());
        return conn;
    }
    json ask(int conn, const std::string& cmd, const json& data, const json& extra = json::object())
    {
        return client().ask(conn, cmd, data, extra);
    }
    json waitFor(int conn, const json& match, int since = 0, int timeoutMillis = 5000)
    {
        return client().waitFor(conn, match, since, timeoutMillis);
    }
    bool closedByEngine(int conn, int timeoutMillis = 5000) { return client().closedByEngine(conn, timeoutMillis); }
    void close(int conn) { client().close(conn); }
    size_t newViolations() { return client().violations().size() - violationsBefore; }

    kwdhost::Host host;
    Kwd::Net::Wifi::WifiManager wifi;
    std::unique_ptr<YxQXVNetManager> net;
    std::unique_ptr<IPCContext> context;
    size_t violationsBefore = 0;

private:
    static inline JudgingClient* client_ = nullptr;
};

}  // namespace yx::test
