#pragma once

#include <memory>

#include "kwd/base/string.h"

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

private:
    bool constructed_ = false;
};

enum NetConnectionState {
    NET_CONNECTION_STATE_NONE = 0,
    NET_CONNECTION_STATE_STARTING = 1,
    NET_CONNECTION_STATE_STARTED = 2,
    NET_CONNECTION_STATE_STOPPING = 3,
    NET_CONNECTION_STATE_STOPPED = 4,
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

// A data connection on one account. The host's network is always there, so a start succeeds
// and its event follows on the loop of the thread that started it; IPv4 sockets need a
// started connection.
class NetConnection : public Base::Object {
public:
    NetConnection();
    ~NetConnection() override;

    // E_INVALID_ARG for an account the device has not.
    result Construct(NetAccountId accountId);
    result AddNetConnectionListener(INetConnectionEventListener& listener);
    result RemoveNetConnectionListener(INetConnectionEventListener& listener);
    // E_INVALID_STATE while starting or started.
    result Start();
    result Stop();
    result Close();
    NetConnectionState GetConnectionState() const { return state_; }
    NetAccountId GetNetAccountId() const { return account_; }
    NetBearerType GetBearerType() const { return bearer_; }

private:
    void Report(bool started, result r);

    NetAccountId account_ = INVALID_HANDLE;
    NetBearerType bearer_ = NET_BEARER_NONE;
    NetConnectionState state_ = NET_CONNECTION_STATE_NONE;
    INetConnectionEventListener* listener_ = nullptr;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Kwd::Net
