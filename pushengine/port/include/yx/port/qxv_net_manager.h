// The phone's data connection for the engine: Wi-Fi when it is allowed, switched on and
// joined, else the application's packet-data account ("SNS", then "EMail"). A Wi-Fi attempt
// that failed (a socket or lookup tagged its bearer) makes the next reset skip Wi-Fi once.
#pragma once

#include "kwd/net/net_connection.h"
#include "kwd/net/wifi_manager.h"
#include "yx/base/async_socket.h"

class YxQXVNetManager : public YxNetManager, public Kwd::Net::INetConnectionEventListener {
public:
    // The Wi-Fi manager is the caller's; null means no Wi-Fi.
    explicit YxQXVNetManager(Kwd::Net::Wifi::WifiManager* wifiManager) : wifiManager_(wifiManager) {}
    ~YxQXVNetManager() override;
    YxQXVNetManager(const YxQXVNetManager&) = delete;
    YxQXVNetManager& operator=(const YxQXVNetManager&) = delete;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    YxResult initialize(YxNetworkLinkListener* linkListener);

    YxResult resume() override;
    void cancelResume() override {}
    YxHostResolver* newResolver() override;
    YxAsyncSocket* newSocket(YxSocketType type) override;
    YxResult getCurrentAddress(YxHostAddress& out) override;

    YxResult establishNetworkLink(bool wifiAllowed);
    YxResult teardownNetworkLink();
    bool isDataServiceAvailable();
    int getPreviousFailedConnectBearer();
    void setPreviousFailedConnectBearer(int bearer);
    // The connection sockets and lookups run on; null while there is none.
    Kwd::Net::NetConnection* getNetConnection() const { return hasConnection_ ? netConnection_ : nullptr; }

    void OnNetConnectionStarted(Kwd::Net::NetConnection& connection, Kwd::result r) override;
    void OnNetConnectionStopped(Kwd::Net::NetConnection& connection, Kwd::result r) override;
    void OnNetConnectionSuspended(Kwd::Net::NetConnection& connection) override;
    void OnNetConnectionResumed(Kwd::Net::NetConnection& connection) override;

private:
    YxResult resetNetConnection(bool wifiAllowed);
    void releaseConnection();

    Kwd::Net::NetAccountManager* accountManager_ = nullptr;  // owned
    Kwd::Net::NetConnection* netConnection_ = nullptr;       // owned
    bool hasConnection_ = false;
    bool linkInProgress_ = false;
    YxNetworkLinkListener* linkListener_ = nullptr;  // not owned
    bool stoppingConnection_ = false;
    Kwd::Net::Wifi::WifiManager* wifiManager_;  // not owned
    int previousFailedConnectBearer_ = Kwd::Net::NET_BEARER_NONE;
};
