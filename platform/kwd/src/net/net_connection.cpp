#include "kwd/net/net_connection.h"

#include <cstdlib>
#include <optional>

#include "kwd/base/collection/array_list.h"
#include "kwd/host/device.h"
#include "connection_up.h"
#include "radio.h"
#include "runtime/event_loop.h"

namespace Kwd::Net {

namespace {

struct Account {
    NetAccountId id;
    NetBearerType bearer;
};

std::optional<Account> ParseAccount(const std::string& text)
{
    char* end = nullptr;
    long id = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != ':') {
        return std::nullopt;
    }
    long bearer = std::strtol(end + 1, &end, 10);
    if (*end != '\0' || bearer < NET_BEARER_NONE || bearer > NET_BEARER_WIFI || id < 0) {
        return std::nullopt;
    }
    return Account{static_cast<NetAccountId>(id), static_cast<NetBearerType>(bearer)};
}

// Every account of the profile, in file order.
std::vector<std::pair<std::string, Account>> Accounts()
{
    std::vector<std::pair<std::string, Account>> accounts;
    for (const std::string& name : Host::Device::ProfileKeys("accounts")) {
        std::optional<Account> account = ParseAccount(Host::Device::Profile("accounts", name).value_or(""));
        if (account) {
            accounts.emplace_back(name, *account);
        }
    }
    return accounts;
}

NetAccountId Found(const Account* account)
{
    SetLastResult(account ? E_SUCCESS : Kwd::E_OBJ_NOT_FOUND);
    return account ? account->id : INVALID_HANDLE;
}

}  // namespace

result NetAccountManager::Construct()
{
    constructed_ = true;
    return E_SUCCESS;
}

NetAccountId NetAccountManager::GetNetAccountId(NetBearerType bearer) const
{
    for (const auto& [name, account] : Accounts()) {
        if (account.bearer == bearer) {
            return Found(&account);
        }
    }
    return Found(nullptr);
}

NetAccountId NetAccountManager::GetAppNetAccountId(const Base::String& name) const
{
    for (const auto& [accountName, account] : Accounts()) {
        if (accountName == name.ToUtf8()) {
            return Found(&account);
        }
    }
    return Found(nullptr);
}

Base::Collection::IList* NetAccountManager::GetNetAccountNamesN() const
{
    auto accounts = Accounts();
    SetLastResult(accounts.empty() ? Kwd::E_OBJ_NOT_FOUND : E_SUCCESS);
    if (accounts.empty()) {
        return nullptr;
    }
    auto* names = new Base::Collection::ArrayList();
    for (const auto& [name, account] : accounts) {
        names->Add(*new Base::String(name.c_str()));
    }
    return names;
}

NetConnection::NetConnection() = default;
NetConnection::~NetConnection() { StopFollowing(); }

result NetConnection::Construct(NetAccountId accountId)
{
    for (const auto& [name, account] : Accounts()) {
        if (account.id == accountId) {
            account_ = accountId;
            bearer_ = account.bearer;
            return E_SUCCESS;
        }
    }
    return Kwd::E_INVALID_ARG;
}

result NetConnection::AddNetConnectionListener(INetConnectionEventListener& listener)
{
    listener_ = &listener;
    return E_SUCCESS;
}

result NetConnection::RemoveNetConnectionListener(INetConnectionEventListener& listener)
{
    if (listener_ != &listener) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    listener_ = nullptr;
    return E_SUCCESS;
}

void NetConnection::Report(bool started, result r)
{
    Internal::EventLoop* loop = Internal::EventLoop::Current();
    if (loop == nullptr) {
        return;
    }
    std::weak_ptr<int> alive = alive_;
    loop->Post([this, alive, started, r] {
        if (alive.expired() || listener_ == nullptr) {
            return;
        }
        if (started) {
            listener_->OnNetConnectionStarted(*this, r);
        } else {
            listener_->OnNetConnectionStopped(*this, r);
        }
    });
}

// What the device does to a started connection reaches it on the loop that started it.
void NetConnection::FollowTheDevice()
{
    Internal::EventLoop* loop = Internal::EventLoop::Current();
    if (loop == nullptr) {
        return;
    }
    std::weak_ptr<int> alive = alive_;
    watch_ = Internal::Watch(loop->shared_from_this(), [this, alive](const Internal::RadioEvent& event) {
        if (alive.expired() || watch_ == 0) {
            return;
        }
        Internal::RadioChange change = event.change;
        bool wifi = bearer_ == NET_BEARER_WIFI;
        if ((change == Internal::RadioChange::WifiDisconnected && wifi) ||
            change == Internal::RadioChange::DataDropped) {
            StopFollowing();
            state_ = NET_CONNECTION_STATE_STOPPED;
            if (listener_ != nullptr) {
                listener_->OnNetConnectionStopped(*this, Kwd::E_NETWORK_UNAVAILABLE);
            }
        } else if (change == Internal::RadioChange::DataSuspended && !wifi &&
                   state_ != NET_CONNECTION_STATE_SUSPENDED) {
            state_ = NET_CONNECTION_STATE_SUSPENDED;
            if (listener_ != nullptr) {
                listener_->OnNetConnectionSuspended(*this);
            }
        } else if (change == Internal::RadioChange::DataResumed && state_ == NET_CONNECTION_STATE_SUSPENDED) {
            state_ = NET_CONNECTION_STATE_RESUMED;
            if (listener_ != nullptr) {
                listener_->OnNetConnectionResumed(*this);
            }
        }
    });
}

void NetConnection::StopFollowing()
{
    if (watch_ != 0) {
        Internal::Unwatch(watch_);
        watch_ = 0;
    }
}

result NetConnection::Start()
{
    if (account_ == INVALID_HANDLE || state_ == NET_CONNECTION_STATE_STARTING || Internal::IsUp(*this)) {
        return Kwd::E_INVALID_STATE;
    }
    if (bearer_ == NET_BEARER_WIFI && !Internal::CurrentWifi().connected) {
        return Kwd::E_NETWORK_UNAVAILABLE;
    }
    if (result failure = Internal::StartFailure(); IsFailed(failure)) {
        // The start is accepted; the network refuses it afterwards, as a real one does.
        state_ = NET_CONNECTION_STATE_STOPPED;
        Report(true, failure);
        return E_SUCCESS;
    }
    state_ = NET_CONNECTION_STATE_STARTED;
    info_.bearer_ = bearer_;
    info_.localAddress_ = Ip4Address(Base::String(Internal::DeviceAddress().c_str()));
    FollowTheDevice();
    Report(true, E_SUCCESS);
    return E_SUCCESS;
}

const NetConnectionInfo* NetConnection::GetNetConnectionInfo() const
{
    bool started = Internal::IsUp(*this);
    SetLastResult(started ? E_SUCCESS : Kwd::E_INVALID_STATE);
    return started ? &info_ : nullptr;
}

result NetConnection::Stop()
{
    if (!Internal::IsUp(*this)) {
        return Kwd::E_INVALID_STATE;
    }
    StopFollowing();
    state_ = NET_CONNECTION_STATE_STOPPED;
    Report(false, E_SUCCESS);
    return E_SUCCESS;
}

result NetConnection::Close()
{
    StopFollowing();
    state_ = NET_CONNECTION_STATE_STOPPED;
    return E_SUCCESS;
}

}  // namespace Kwd::Net
