// What the network tests share: a device with data accounts, the engine's net manager on the
// UI thread, listeners that record what they hear, and Python peers on loopback.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kwd/host/network.h"
#include "kwdhost/host.h"
#include "kwdhost/server_process.h"
#include "yx/base/async_socket.h"
#include "yx/port/clock.h"
#include "yx/port/qxv_net_manager.h"

namespace yx::test {

constexpr uint32_t kLocalHost = 0x7F000001;  // local family, no data connection
constexpr uint32_t kOtherHost = 0x7F000002;  // IPv4 family, on the data connection

// Accounts for every bearer choice, Wi-Fi joined, and the device's own names.
inline const char* kNetworkProfile =
    "[accounts]\nSNS=1:1\nEMail=2:1\nWIFI=3:3\n"
    "[wifi]\nssid=HomeAP\n"
    "[network]\naddress=10.0.0.7\n"
    "[dns]\nrelay.test=127.0.0.2\nv6only.test=::1\n";

inline std::string hexResult(const char* what, YxResult r)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s:%08X", what, r);
    return text;
}

// A socket's events as "event:result"; received bytes are collected, not listed.
struct SocketEvents : YxAsyncSocketListener {
    void bindCompleted(YxAsyncSocket*, YxResult r) override { events.push_back(hexResult("bind", r)); }
    void connectCompleted(YxAsyncSocket*, YxResult r) override { events.push_back(hexResult("connect", r)); }
    void dataReceived(YxAsyncSocket*, YxResult r, const unsigned char* data, uint32_t length) override
    {
        if (yx::succeeded(r))
            received.append(reinterpret_cast<const char*>(data), length);
        else
            events.push_back(hexResult("received", r));
    }
    void dataSent(YxAsyncSocket*, YxResult r) override { events.push_back(hexResult("sent", r)); }
    void closeIssued(YxAsyncSocket*, YxResult r) override { events.push_back(hexResult("closeIssued", r)); }
    void closeCompleted(YxAsyncSocket*, YxResult r) override { events.push_back(hexResult("closeCompleted", r)); }
    void listenCompleted(YxAsyncSocket*, YxResult r) override { events.push_back(hexResult("listen", r)); }
    void acceptCompleted(YxAsyncSocket*, YxResult r, YxAsyncSocket* socket) override
    {
        events.push_back(hexResult("accept", r));
        if (yx::succeeded(r))
            accepted.reset(socket);
    }
    bool heard(const std::string& event) const
    {
        for (const std::string& e : events)
            if (e == event)
                return true;
        return false;
    }

    std::vector<std::string> events;
    std::string received;
    std::unique_ptr<YxAsyncSocket> accepted;
};

struct LinkEvents : YxNetworkLinkListener, YxNetManagerListener {
    void onNetworkLinkEstablished(YxResult r) override { events.push_back(hexResult("established", r)); }
    void onNetworkLinkLost() override { events.push_back("lost"); }
    void netManagerResumed(YxNetManager*, YxResult r) override { events.push_back(hexResult("resumed", r)); }
    std::vector<std::string> events;
};

class NetworkTest : public ::testing::Test {
public:
    explicit NetworkTest(const std::string& profile = kNetworkProfile) : host(profile, "yxnet")
    {
        yxForgetClockReadings();
        ui([&] {
            manager.reset(new YxQXVNetManager(&wifi));
            manager->initialize(&link);
            manager->setNetManagerListener(&link);
        });
    }
    ~NetworkTest() override
    {
        ui([&] {
            cleanup.clear();
            manager.reset();
        });
    }

    void ui(const std::function<void()>& work) { host.Call(work); }
    bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds cap = kwdhost::kDefaultCap)
    {
        return host.WaitFor(condition, cap);
    }

    // Brings the data connection up and waits for the platform to report it.
    YxResult establish(bool wifiAllowed)
    {
        YxResult r = yx::kFailed;
        const size_t before = link.events.size();
        ui([&] { r = manager->establishNetworkLink(wifiAllowed); });
        if (yx::succeeded(r)) {
            EXPECT_TRUE(waitFor([&] { return link.events.size() > before; }));
        }
        return r;
    }

    // A listener that outlives the test's sockets.
    SocketEvents& newEvents() { return listeners.emplace_back(); }

    // A new socket of the manager, deleted on the UI thread at the end.
    YxAsyncSocket* newSocket(SocketEvents& events, YxSocketType type = Yx_SOCKET_STREAM)
    {
        YxAsyncSocket* socket = nullptr;
        ui([&] {
            socket = manager->newSocket(type);
            socket->setAsyncSocketListener(&events);
        });
        cleanup.emplace_back(socket);
        return socket;
    }

    static kwdhost::ServerProcess peer(const std::string& mode, uint32_t address, size_t count = 0,
                                       const std::string& go = "")
    {
        const YxString text = YxSockAddrIN(address, 0).ntoa();
        std::string host;
        for (const char16_t* c = text.c_str(); *c; ++c)
            host += static_cast<char>(*c);
        return kwdhost::ServerProcess({"python3", YX_JUDGES_DIR "/socket_peer.py", mode, "--host", host, "--count",
                                       std::to_string(count), "--go", go});
    }

    // Byte i is i mod 251, as the peer expects and sends.
    static std::string pattern(size_t count)
    {
        std::string bytes(count, '\0');
        for (size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<char>(i % 251);
        return bytes;
    }

    kwdhost::Host host;
    Kwd::Net::Wifi::WifiManager wifi;
    LinkEvents link;
    std::deque<SocketEvents> listeners;
    std::unique_ptr<YxQXVNetManager> manager;
    std::vector<std::unique_ptr<YxAsyncSocket>> cleanup;
};

}  // namespace yx::test
