#include <memory>

#include "kwd/telephony/network_manager.h"
#include "yx/base/allocator.h"
#include "yx/base/logger.h"
#include "yx/port/conversions.h"
#include "yx/port/qxv_async_socket.h"
#include "yx/port/qxv_host_resolver.h"
#include "yx/port/qxv_net_manager.h"
#include "qxv_log.h"

using namespace Kwd::Net;

namespace {

using yx::port::platLog;

// Status failures that mean the network has no data service: the connection failed, the
// network is unavailable, the service busy, the system failed.
bool meansNoDataService(Kwd::result r)
{
    return r == 0xA0000961 || r == 0xA000057E || r == 0xA0000B5A || r == 0xA0000B61;
}

}  // namespace

void* YxQXVNetManager::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxQXVNetManager::operator delete(void* block) noexcept { yx_free(block); }

YxQXVNetManager::~YxQXVNetManager() { releaseConnection(); }

YxResult YxQXVNetManager::initialize(YxNetworkLinkListener* linkListener)
{
    linkListener_ = linkListener;
    return yx::kOk;
}

YxResult YxQXVNetManager::resume()
{
    if (listener_)
        listener_->netManagerResumed(this, yx::kOk);
    return yx::kOk;
}

YxHostResolver* YxQXVNetManager::newResolver() { return new YxQXVHostResolver(this); }

YxAsyncSocket* YxQXVNetManager::newSocket(YxSocketType type) { return new YxQXVAsyncSocket(this, type); }

void YxQXVNetManager::releaseConnection()
{
    if (netConnection_) {
        netConnection_->RemoveNetConnectionListener(*this);
        netConnection_->Close();
        delete netConnection_;
        netConnection_ = nullptr;
    }
    delete accountManager_;
    accountManager_ = nullptr;
    hasConnection_ = false;
    stoppingConnection_ = false;  // a stop asked of the released connection is moot
}

YxResult YxQXVNetManager::resetNetConnection(bool wifiAllowed)
{
    YxLogger* log = platLog();
    releaseConnection();
    auto accounts = std::make_unique<NetAccountManager>();
    auto connection = std::make_unique<NetConnection>();
    Kwd::result r = accounts->Construct();
    if (IsFailed(r)) {
        if (log)
            log->error("Failed to reset net connection (result=%d).", r);
        return kwdResultToYxResult(r);
    }
    if (log)
        log->info("checking for wifi failover, previous bearer was %d", previousFailedConnectBearer_);
    bool wifi = false;
    NetAccountId account = INVALID_HANDLE;
    if (previousFailedConnectBearer_ == NET_BEARER_WIFI) {
        if (log)
            log->info("previous wifi connection failed, trying 3g...");
        previousFailedConnectBearer_ = NET_BEARER_NONE;
        if (log)
            log->info("failover to 3g, skipping wifi step");
    } else if (wifiAllowed) {
        account = accounts->GetNetAccountId(NET_BEARER_WIFI);
        if (account != INVALID_HANDLE && wifiManager_ && wifiManager_->IsActivated() && wifiManager_->IsConnected()) {
            r = connection->Construct(account);
            wifi = !IsFailed(r);
        }
    } else if (log) {
        log->info("wi-fi not allowed for this connection");
    }
    bool packetData = false;
    if (!wifi) {
        if (log)
            log->info("WiFi is not available (result=%d), trying 3G network...", r);
        account = accounts->GetAppNetAccountId(Kwd::Base::String(L"SNS"));
        if (account == INVALID_HANDLE)
            account = accounts->GetAppNetAccountId(Kwd::Base::String(L"EMail"));
        if (account != INVALID_HANDLE) {
            if (isDataServiceAvailable()) {
                if (log)
                    log->info("Calling pNetConnection->Construct()");
                r = connection->Construct(account);
                packetData = !IsFailed(r);
                if (!packetData && log)
                    log->error("pNetConnection->Construct() returns %d", r);
            } else if (log) {
                log->info("3g is available but there is no data service");
            }
        }
    }
    if (log)
        log->info("Account Id = %d, IsWifiAvailable(%d), Is3GAvailable(%d)", account, wifi, packetData);
    if (wifi || packetData) {
        r = connection->AddNetConnectionListener(*this);
        if (!IsFailed(r)) {
            accountManager_ = accounts.release();
            netConnection_ = connection.release();
            hasConnection_ = true;
            return yx::kOk;
        }
    } else if (!IsFailed(r)) {
        r = Kwd::E_FAILURE;  // neither Wi-Fi nor an application account
    }
    if (log)
        log->error("Failed to reset net connection (result=%d).", r);
    return kwdResultToYxResult(r);
}

YxResult YxQXVNetManager::establishNetworkLink(bool wifiAllowed)
{
    YxLogger* log = platLog();
    const YxResult reset = resetNetConnection(wifiAllowed);
    if (yx::failed(reset)) {
        if (listener_)
            listener_->netManagerResumed(this, reset);
        return reset;
    }
    const NetConnectionState state = netConnection_->GetConnectionState();
    if (state == NET_CONNECTION_STATE_STARTING || state == NET_CONNECTION_STATE_STARTED) {
        if (log)
            log->error("YxQXVNetManager multiple Start() calls");
        return yx::kInvalidState;
    }
    linkInProgress_ = true;
    const Kwd::result r = netConnection_->Start();
    if (log)
        log->info("YxQXVNetManager starting connection (result=%d)", r);
    if (IsFailed(r)) {
        linkInProgress_ = false;
        return kwdResultToYxResult(r);
    }
    return yx::kOk;
}

YxResult YxQXVNetManager::teardownNetworkLink()
{
    if (!hasConnection_)
        return yx::kInvalidState;
    linkInProgress_ = false;
    const Kwd::result r = netConnection_->Stop();
    if (YxLogger* log = platLog())
        log->info("teardownNetworkLink Stop() returns %d", r);
    if (IsFailed(r))
        return kwdResultToYxResult(r);
    stoppingConnection_ = true;
    return yx::kOk;
}

bool YxQXVNetManager::isDataServiceAvailable()
{
    YxLogger* log = platLog();
    Kwd::Telephony::NetworkManager network;
    Kwd::result r = network.Construct();
    if (IsFailed(r)) {
        if (log)
            log->error("failed to construct NetworkManager (%d, %s)", r, GetErrorMessage(r));
        return true;
    }
    Kwd::Telephony::NetworkStatus status;
    r = network.GetNetworkStatus(status);
    if (IsFailed(r)) {
        if (log)
            log->error("failed to get network status (%d, %s)", r, GetErrorMessage(r));
        return !meansNoDataService(r);
    }
    return status.IsDataServiceAvailable();
}

int YxQXVNetManager::getPreviousFailedConnectBearer()
{
    if (YxLogger* log = platLog())
        log->debug("getPreviousFailedConnectBearer() returns %d", previousFailedConnectBearer_);
    return previousFailedConnectBearer_;
}

void YxQXVNetManager::setPreviousFailedConnectBearer(int bearer)
{
    if (YxLogger* log = platLog())
        log->debug("setPreviousFailedConnectBearer(%d)", bearer);
    previousFailedConnectBearer_ = bearer;
}

void YxQXVNetManager::OnNetConnectionStarted(NetConnection&, Kwd::result r)
{
    if (YxLogger* log = platLog())
        log->info("YxQXVNetManager::OnNetConnectionStarted(%d)", r);
    // A teardown asked before this start was reported stays asked: its stopped event follows
    // and must release the connection silently, not read as the link's loss.
    if (linkInProgress_) {
        linkInProgress_ = false;
        if (linkListener_)
            linkListener_->onNetworkLinkEstablished(kwdResultToYxResult(r));
    }
}

void YxQXVNetManager::OnNetConnectionStopped(NetConnection&, Kwd::result r)
{
    if (YxLogger* log = platLog())
        log->info(
            "YxQXVNetManager::OnNetConnectionStopped(%d) LinkInProgress=%d m_bShuttingDownNetConnection=%d "
            "m_pNetworkLinkListener=%x",
            r, linkInProgress_, stoppingConnection_, linkListener_);
    if (stoppingConnection_) {
        stoppingConnection_ = false;
        linkInProgress_ = false;
        releaseConnection();
    } else if (linkInProgress_) {
        linkInProgress_ = false;
        if (linkListener_)
            linkListener_->onNetworkLinkEstablished(r == E_SUCCESS ? yx::kFailed : kwdResultToYxResult(r));
    } else {
        releaseConnection();
        if (linkListener_)
            linkListener_->onNetworkLinkLost();
    }
}

void YxQXVNetManager::OnNetConnectionSuspended(NetConnection& connection)
{
    if (YxLogger* log = platLog())
        log->info("YxQXVNetManager::OnNetConnectionSuspended(%d)", connection.GetConnectionState());
}

void YxQXVNetManager::OnNetConnectionResumed(NetConnection& connection)
{
    if (YxLogger* log = platLog())
        log->info("YxQXVNetManager::OnNetConnectionResumed(%d)", connection.GetConnectionState());
}

YxResult YxQXVNetManager::getCurrentAddress(YxHostAddress& out)
{
    YxLogger* log = platLog();
    if (log)
        log->debug("YxQXVNetManager::getCurrentAddress");
    const NetConnectionInfo* info = hasConnection_ ? netConnection_->GetNetConnectionInfo() : nullptr;
    if (!info)
        return yx::kFailed;
    if (info->GetBearerType() != NET_BEARER_WIFI) {
        if (log)
            log->info("current ip is only available for wifi");
        return yx::kFailed;
    }
    const Ip4Address* local = info->GetLocalAddress();
    if (!local || !local->IsValid()) {
        if (log)
            log->error("YxQXVNetManager::getCurrentAddress failed");
        return yx::kFailed;
    }
    out.setIPv4(static_cast<uint32_t>(local->GetAddress()));
    if (log)
        log->debug("YxQXVNetManager::getCurrentAddress successful");
    return yx::kOk;
}
