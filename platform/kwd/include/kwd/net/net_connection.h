#pragma once

#include <cstdint>
#include <memory>

#include "kwd/base/collection/interfaces.h"
#include "kwd/base/string.h"
#include "kwd/net/end_point.h"

namespace Kwd::Net {

using NetAccountId = int;
inline constexpr NetAccountId INVALID_HANDLE = -1;

enum NetBearerType { NET_BEARER_NONE = 0, NET_BEARER_PS = 1, NET_BEARER_CS = 2, NET_BEARER_WIFI = 3 };

// The device's network accounts, from the profile's [accounts] section: "NAME=ID:BEARER",
// for example "SNS=1:1" (a packet-data account) or "WIFI=3:3".
class NetAccountManager : public Base::Object {
public:
    result Construct();
    // The first account of a bearer, or INVALID_HANDLE (last result E_OBJ_NOT_FOUND).
    NetAccountId GetNetAccountId(NetBearerType bearer) const;
    // The account of the application named so, or INVALID_HANDLE.
    NetAccountId GetAppNetAccountId(const Base::String& name) const;
    // The names of the device's accounts in profile order (new Strings in a new list, the
    // caller's); null with last result E_OBJ_NOT_FOUND when it has none.
    Base::Collection::IList* GetNetAccountNamesN() const;

private:
    bool constructed_ = false;
};

enum NetConnectionState {
    NET_CONNECTION_STATE_NONE = 0,
    NET_CONNECTION_STATE_STARTING = 1,
    NET_CONNECTION_STATE_STARTED = 2,
    NET_CONNECTION_STATE_STOPPING = 3,
    NET_CONNECTION_STATE_STOPPED = 4,
    // Started, and back from a suspension.
    NET_CONNECTION_STATE_RESUMED = 6,
    // Started, but carrying nothing for now (packet data during a voice call).
    NET_CONNECTION_STATE_SUSPENDED = 7,
};

// What a started connection is: its bearer and the device's address on it.
class NetConnectionInfo : public Base::Object {
public:
    NetBearerType GetBearerType() const { return bearer_; }
    const Ip4Address* GetLocalAddress() const { return &localAddress_; }

private:
    friend class NetConnection;
    NetBearerType bearer_ = NET_BEARER_NONE;
    Ip4Address localAddress_;
};

class NetConnection;

class INetConnectionEventListener {
public:
    virtual ~INetConnectionEventListener() = default;
    virtual void OnNetConnectionStarted(NetConnection& connection, result r) = 0;
    virtual void OnNetConnectionStopped(NetConnection& connection, result r) = 0;
    virtual void OnNetConnectionSuspended(NetConnection& connection) {}
    virtual void OnNetConnectionResumed(NetConnection& connection) {}
};

// A data connection on one account. A packet-data account is always there, so its start
// succeeds; a Wi-Fi account needs the device's Wi-Fi joined to an access point. The start's
// event follows on the loop of the thread that started it, and so do the events the device
// brings: a stop when Wi-Fi leaves its access point under a Wi-Fi connection, a suspension
// and a resumption of packet data (Kwd::Host, network.h). IPv4 sockets, DNS and HTTP
// sessions need a started connection (suspended or resumed counts).
class NetConnection : public Base::Object {
public:
    NetConnection();
    ~NetConnection() override;

    // E_INVALID_ARG for an account the device has not.
    result Construct(NetAccountId accountId);
    result AddNetConnectionListener(INetConnectionEventListener& listener);
    result RemoveNetConnectionListener(INetConnectionEventListener& listener);
    // E_INVALID_STATE while starting or started; E_NETWORK_UNAVAILABLE for a Wi-Fi account
    // while Wi-Fi has no access point.
    result Start();
    result Stop();
    result Close();
    NetConnectionState GetConnectionState() const { return state_; }
    NetAccountId GetNetAccountId() const { return account_; }
    NetBearerType GetBearerType() const { return bearer_; }
    // The started connection's information, kept by the connection; null (E_INVALID_STATE)
    // while it is not started.
    const NetConnectionInfo* GetNetConnectionInfo() const;

private:
    void Report(bool started, result r);
    void FollowTheDevice();
    void StopFollowing();

    NetAccountId account_ = INVALID_HANDLE;
    NetBearerType bearer_ = NET_BEARER_NONE;
    NetConnectionState state_ = NET_CONNECTION_STATE_NONE;
    INetConnectionEventListener* listener_ = nullptr;
    NetConnectionInfo info_;
    std::uint64_t watch_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Kwd::Net
