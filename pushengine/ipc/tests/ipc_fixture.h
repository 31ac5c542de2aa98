// The engine's IPC servers on a kwdhost's real sockets, and one judging client process
// (tools/yxipc) that every test of the program drives over its control port.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core_fixture.h"
#include "kwd/net/wifi_manager.h"
#include "kwdhost/host.h"
#include "kwdhost/server_process.h"
#include "yx/ipc/event_adapter.h"
#include "yx/ipc/ipc_server.h"
#include "yx/port/clock.h"
#include "yx/port/qxv_net_manager.h"

namespace yx::test {

using nlohmann::json;

// A device whose Wi-Fi is joined with the address 127.0.0.2: the phone's "current" address
// is then one this host can listen on.
inline const char* kIPCProfile =
    "[storage]\nHome=200000\n[accounts]\nSNS=1:1\nWIFI=3:3\n[wifi]\nssid=HomeAP\n[network]\naddress=127.0.0.2\n";

inline constexpr uint32_t kCurrentAddress = 0x7F000002;

// Commands that show the dispatcher's and the pending answers' rows.
class TestAdapter : public YxDeviceIPCServerAdapter {
public:
    static constexpr YxIPCFunctionDesc kFunctions[] = {
        yx::ipc::describe(u"Pair", YxIPCParamDesc{YX_TYPE_SHORT, 0}, YxIPCParamDesc{YX_TYPE_STRING, 0}),
        yx::ipc::describe(u"Any", YxIPCParamDesc{Yx_IPC_TYPE_ANY, 0}),
        yx::ipc::describe(u"Queue", YxIPCParamDesc{YX_TYPE_INTEGER, 0}),
        yx::ipc::describe(u"Group", YxIPCParamDesc{YX_TYPE_INT_ARRAY_MAP, 0}),
        yx::ipc::describe(u"Ungroup", YxIPCParamDesc{YX_TYPE_INT_ARRAY_MAP, 0}),
        yx::ipc::describe(u"AddAccount", YxIPCParamDesc{Yx_IPC_TYPE_ANY, 0}),
    };
    TestAdapter(YxClientContext* context, const char16_t* name) : YxDeviceIPCServerAdapter(context, name)
    {
        setFunctionTable(kFunctions, sizeof kFunctions / sizeof kFunctions[0]);
    }

protected:
    YxError prvHandleRequest(const YxString& function, const YxObjectList& params, YxObject& result) override
    {
        const std::u16string name(function.c_str());
        if (name == u"Pair" || name == u"Any" || name == u"AddAccount") {
            result = params;
        } else if (name == u"Queue") {
            return createPendingTaskResponse(static_cast<uint32_t>(params.getIntAt(0, 0)), YxObject(), result);
        } else {
            YxObject map = YxIntArrayMap(params.getAt(0)).deepClone();
            applyGroupToKeys(map, 0x420, name == u"Ungroup", 1, 1023);
            result = map;
        }
        return YxError::ok();
    }
};

class IPCContext : public TestContext {
public:
    // The base's destructor would reach only the base's tear-down.
    ~IPCContext() override { unInitPlatformIPCInterfaces(); }
    YxNetManager* getNetManager() override { return net; }
    void initPlatformIPCInterfaces() override
    {
        manager = new YxDeviceIPCServerManager(this);
        dispatcher = new YxDeviceIPCDispatcher(this, false);
        dispatcher->addAdapter(new TestAdapter(this, u"Provision"));
        dispatcher->addAdapter(new YxDeviceIPCEventAdapter(this));
        dispatcher->addAdapter(new TestAdapter(this, u"Test"));
        // Port 0: the system picks a free one, which the tests read back.
        manager->addServer(binary = new YxDeviceIPCBinaryObjectServer(this, dispatcher, 0, YxString(u"current")));
        manager->addServer(xml = new YxDeviceIPCXMLObjectServer(this, dispatcher, 0));
        manager->addServer(observer = new YxDeviceIPCPacketObserverServer(this, dispatcher, 0));
        setIPCInterfaces(manager, dispatcher);
    }
    void unInitPlatformIPCInterfaces() override
    {
        delete manager;
        delete dispatcher;
        manager = nullptr;
        dispatcher = nullptr;
        setIPCInterfaces(nullptr, nullptr);
    }

    YxNetManager* net = nullptr;
    YxDeviceIPCServerManager* manager = nullptr;
    YxDeviceIPCDispatcher* dispatcher = nullptr;
    YxDeviceIPCServer* binary = nullptr;
    YxDeviceIPCServer* xml = nullptr;
    YxDeviceIPCServer* observer = nullptr;
};

// The judging client, one process for the whole program.
class JudgingClient {
public:
    JudgingClient()
        : process_({"/usr/bin/env", "PYTHONPATH=" YX_IPC_DIR, VORN_SYSTEM_PYTHON, "-m", "yxipc", "client", "--control",
                    "--lifetime", "900"})
    {
        control_ = json::parse(process_.FirstLine(), nullptr, false).value("control", 0);
    }
    json order(const json& request)
    {
        const std::string line = kwdhost::ExchangeLine(control_, request.dump());
        json answer = json::parse(line, nullptr, false);
        EXPECT_TRUE(answer.is_object() && answer.value("ok", false)) << request.dump() << " -> " << line;
        return answer;
    }

private:
    kwdhost::ServerProcess process_;
    int control_ = 0;
};

class IPCTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { client_ = new JudgingClient; }
    static void TearDownTestSuite()
    {
        delete client_;
        client_ = nullptr;
    }

    IPCTest() : host(kIPCProfile, "yxipc")
    {
        yxForgetClockReadings();
        violationsBefore = client().order({{"op", "violations"}})["violations"].size();
        ui([&] {
            net.reset(new YxQXVNetManager(&wifi));
            net->initialize(nullptr);
            context.reset(new IPCContext);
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
        const json violations = client().order({{"op", "violations"}})["violations"];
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
    int connect(YxDeviceIPCServer* server, const std::string& framing, std::string host = "")
    {
        if (host.empty())
            host = server == context->binary ? "127.0.0.2" : "127.0.0.1";
        return client()
            .order({{"op", "connect"}, {"port", portOf(server)}, {"framing", framing}, {"host", host}})
            .value("conn", 0);
    }
    // Sends a request and waits for its answer (or anything else that matches).
    json ask(int conn, const std::string& cmd, const json& data, json extra = json::object())
    {
        json request = {{"op", "send"}, {"conn", conn}, {"cmd", cmd}, {"data", data}, {"id", ++lastId}, {"token", 7}};
        request.update(extra);
        const int since = client().order(request)["sent"];
        return waitFor(conn, {{"id", lastId}}, since);
    }
    json waitFor(int conn, const json& match, int since = 0, int timeoutMillis = 5000)
    {
        return client().order(
            {{"op", "wait"}, {"conn", conn}, {"match", match}, {"since", since}, {"timeout", timeoutMillis}})["packet"];
    }
    bool closedByEngine(int conn, int timeoutMillis = 5000)
    {
        return client().order({{"op", "closed"}, {"conn", conn}, {"timeout", timeoutMillis}})["closed"];
    }
    void close(int conn) { client().order({{"op", "close"}, {"conn", conn}}); }
    size_t newViolations() { return client().order({{"op", "violations"}})["violations"].size() - violationsBefore; }

    static json list(const std::vector<json>& items = {}) { return {{"t", "list"}, {"v", items}}; }
    static json str(const std::string& text) { return {{"t", "string"}, {"v", text}}; }
    static json num(const std::string& type, long long v) { return {{"t", type}, {"v", v}}; }
    static json null() { return {{"t", "null"}}; }
    static json intMap(const std::vector<std::pair<long long, json>>& entries)
    {
        json items = json::array();
        for (const auto& [key, value] : entries)
            items.push_back({{"key", key}, {"v", value}});
        return {{"t", "int-map"}, {"v", items}};
    }
    static json strings(const std::vector<std::string>& texts)
    {
        std::vector<json> items;
        for (const std::string& text : texts)
            items.push_back(str(text));
        return list(items);
    }
    static json resultOf(const json& packet) { return packet.value("result", json::object()); }

    kwdhost::Host host;
    Kwd::Net::Wifi::WifiManager wifi;
    std::unique_ptr<YxQXVNetManager> net;
    std::unique_ptr<IPCContext> context;
    size_t violationsBefore = 0;
    int lastId = 0;

private:
    static inline JudgingClient* client_ = nullptr;
};

}  // namespace yx::test
