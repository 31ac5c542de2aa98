#include "yx/client_transport/client_transport_manager.h"

#include "connection_log.h"
#include "yx/base/allocator.h"
#include "yx/base/scalars.h"
#include "yx/base/security_utils.h"
#include "yx/base/socket_synchronizer.h"
#include "yx/client_transport/client_provisioning_handler.h"
#include "yx/client_transport/client_transport_settings.h"
#include "yx/core/client_context.h"
#include "yx/core/connection_settings.h"
#include "yx/transport/automated_data_transfer_service.h"
#include "yx/transport/simple_data_transfer_service.h"
#include "yx/transport/multiplexer.h"

namespace {

// Refusals after which the connector still has the data: the account waits with it.
bool keepsPendingData(uint8_t reason)
{
    return reason == Yx_TRANSPORT_NACK_DESTINATION_NOT_CONNECTED || reason == Yx_TRANSPORT_NACK_UNSUPPORTED_CODEC ||
           reason == Yx_TRANSPORT_NACK_CODEC_PROCESSING_ERROR || reason == Yx_TRANSPORT_NACK_INVALID_CODEC_DESCRIPTOR;
}

// Refusals after which nothing pending for the account will be delivered.
bool losesPendingData(uint8_t reason)
{
    return reason == Yx_TRANSPORT_NACK_ROUTING_ACK_NOT_ALLOWED || reason == Yx_TRANSPORT_NACK_INVALID_DESTINATION ||
           reason == Yx_TRANSPORT_NACK_NO_ROUTE || reason == Yx_TRANSPORT_NACK_DESTINATION_UNAVAILABLE ||
           reason == Yx_TRANSPORT_NACK_ENDPOINT_UPGRADE_REQUIRED;
}

constexpr uint16_t kDataTransferContent = 254;
constexpr uint16_t kResourceContent = 6;
const YxTransportAddress kResourcePeer(15, 7, 0);
// No account: the engine's own data files.
constexpr uint8_t kNoAccount = 0xFF;
// Until the platform context names the engine's data folder.
constexpr const char16_t* kDefaultTransferDirectory = u"/Home/yxtransfer";

// The relay's request for a login that tells the user nothing.
constexpr uint8_t kNackSilentReloginRequired = 71;
constexpr uint8_t kReloginReason = 240;

}  // namespace

void* YxClientTransportManagerImpl::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxClientTransportManagerImpl::operator delete(void* block) noexcept { yx_free(block); }
void* YxClientTransportDeliveryObserver::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxClientTransportDeliveryObserver::operator delete(void* block) noexcept { yx_free(block); }

YxClientTransportManagerImpl::YxClientTransportManagerImpl(YxClientContext* context) : context_(context) {}

YxClientTransportManagerImpl::~YxClientTransportManagerImpl()
{
    delete statisticsContentHandler_;
    delete diagnosticDataProvider_;
    delete upgradeHandler_;
    delete automatedDataTransferProvider_;
    if (multiplexer_ && simpleDataTransferProvider_)
        multiplexer_->setContentHandler(0, kDataTransferContent, nullptr);
    delete simpleDataTransferProvider_;
    delete transferFileCreator_;
    delete provisioningHandler_;
    // The multiplexer reports to the observers and the handler until it goes.
    if (multiplexer_) {
        multiplexer_->setTrafficObserver(nullptr);
        multiplexer_->setDefaultContentHandler(nullptr);
        for (YxTransportDeliveryObserver* observer :
             {static_cast<YxTransportDeliveryObserver*>(deliveryObserver_),
              static_cast<YxTransportDeliveryObserver*>(taskDeliveryObserver_),
              static_cast<YxTransportDeliveryObserver*>(secondDeliveryObserver_)})
            if (observer)
                multiplexer_->abandonDeliveries(observer);
    }
    delete deliveryObserver_;
    delete taskDeliveryObserver_;
    delete contentHandler_;
    delete secondDeliveryObserver_;
    delete securityUtils_;
    delete transportSettings_;
    delete multiplexer_;
}

YxResult YxClientTransportManagerImpl::initialize()
{
    deliveryObserver_ = new YxClientTransportDeliveryObserver(this);
    taskDeliveryObserver_ = new YxClientTaskTransportDeliveryObserver(this);
    contentHandler_ = new YxClientTransportContentHandler(this);
    secondDeliveryObserver_ = new YxClientTransportDeliveryObserver(this);
    securityUtils_ = new YxSecurityUtils;
    transportSettings_ = securityUtils_ ? new YxClientTransportSettings(context_, securityUtils_) : nullptr;
    YxClientConnectionManager* connection = context_->getConnectionManager();
    YxAsyncSocketSynchronizer* streams = connection ? connection->getSynchronizer() : nullptr;
    // Without its parts the engine runs with no relay link: every caller checks for one.
    if (!deliveryObserver_ || !taskDeliveryObserver_ || !contentHandler_ || !secondDeliveryObserver_ ||
        !transportSettings_ || !streams) {
        if (yx::connection::logger())
            yx::connection::logger()->error("The relay link could not be built");
        return yx::kOk;
    }
    multiplexer_ = new YxTransportMultiplexer(streams, streams, transportSettings_);
    if (multiplexer_) {
        multiplexer_->setDefaultContentHandler(contentHandler_);
        multiplexer_->setTrafficObserver(this);
        multiplexer_->setStatusProvider(this);
        multiplexer_->setDeliveryTimeout(kDeliveryTimeoutMillis);
        multiplexer_->setPartialAckInterval(kPartialAckIntervalMillis);
        multiplexer_->setReceiveRetention(kReceiveRetentionMillis);
        updateLinkKeepAliveTimeout();
        provisioningHandler_ = new YxClientProvisioningHandler(multiplexer_, transportSettings_, this);
        if (!provisioningHandler_ && yx::connection::logger())
            yx::connection::logger()->error("The relay registration's handler could not be built");
        createDataTransferProviders();
    }
    upgradeHandler_ = context_->createPlatformUpgradeHandler();
    diagnosticDataProvider_ = context_->createDiagnosticDataProvider();
    statisticsContentHandler_ = context_->createPlatformStatisticsContentHandler();
    if (statisticsContentHandler_ && yx::failed(statisticsContentHandler_->initialize()) && yx::connection::logger())
        yx::connection::logger()->error("Statistics content handler initialization failed.");
    return yx::kOk;
}

void YxClientTransportManagerImpl::createDataTransferProviders()
{
    simpleDataTransferProvider_ = new YxSimpleDataTransferServiceProvider(multiplexer_);
    if (!simpleDataTransferProvider_)
        return;
    multiplexer_->setContentHandler(0, kDataTransferContent, simpleDataTransferProvider_);
    YxString directory = context_->getDataFilePath(kNoAccount, YxString(u""));
    if (directory.isNull() || directory.length() == 0)
        directory = YxString(kDefaultTransferDirectory);
    transferFileCreator_ = new YxAutomatedDataTransferServiceTemporaryFileCreator(directory);
    if (transferFileCreator_)
        automatedDataTransferProvider_ =
            new YxAutomatedDataTransferServiceProvider(simpleDataTransferProvider_, transferFileCreator_);
    if (automatedDataTransferProvider_)
        automatedDataTransferProvider_->setEndpointAvailable(true);
    else if (yx::connection::logger())
        yx::connection::logger()->error("The data transfer providers could not be built");
}

void YxClientTransportManagerImpl::setConnectionAvailableToDataProvider(bool available)
{
    if (automatedDataTransferProvider_)
        automatedDataTransferProvider_->setConnectionAvailable(available);
}

YxAutomatedDataTransferServiceImpl* YxClientTransportManagerImpl::getResourceDataTransferService()
{
    return automatedDataTransferProvider_
               ? automatedDataTransferProvider_->getAutomatedDataTransferService(kResourceContent, 0, &kResourcePeer)
               : nullptr;
}

YxTransportSettings* YxClientTransportManagerImpl::getTransportSettings() { return transportSettings_; }

YxClientProvisioningContentHandler* YxClientTransportManagerImpl::getProvisioningHandler()
{
    return provisioningHandler_;
}

bool YxClientTransportManagerImpl::isLinkReady()
{
    const YxClientConnectionManager* connection = context_->getConnectionManager();
    return multiplexer_ && connection && connection->isConnected();
}

void YxClientTransportManagerImpl::updateLinkKeepAliveTimeout()
{
    if (!multiplexer_)
        return;
    YxClientConnectionManager* connection = context_->getConnectionManager();
    YxConnectionSettings* settings = connection ? connection->getConnectionSettings() : nullptr;
    if (settings && settings->shouldSendKeepAlive()) {
        if (multiplexer_->getKeepaliveTimeout() == 0)
            multiplexer_->setKeepaliveTimeout(kDefaultKeepaliveTimeoutMillis);
    } else {
        multiplexer_->setKeepaliveTimeout(0);
    }
    // The connection manager's keep-alive timeout task does the checking.
    multiplexer_->setKeepaliveCheck(false);
}

// ---- traffic ----

YxClientAccount* YxClientTransportManagerImpl::findAccount(uint8_t instanceId) const
{
    for (int32_t i = 0; YxClientAccount* account = context_->getAccountByIndex(i, true, true); ++i)
        if (account->getInstanceId() == instanceId)
            return account;
    return nullptr;
}

void YxClientTransportManagerImpl::dataReceived(const YxTransportPacketHeader* header, uint16_t, uint8_t nackReason,
                                                uint16_t, uint16_t, uint16_t)
{
    const uint8_t instance = header->getDestination().getInstanceId();
    if (YxClientConnectionManager* connection = context_->getConnectionManager())
        connection->updateSocketActivityTime(instance);
    context_->updateTransportInactivityTaskStateIfNeeded();
    // Anything from the relay shows the link alive, as a keep-alive's answer would.
    keepaliveSendSucceeded(true);
    YxClientAccount* account = findAccount(instance);
    if (account && nackReason != 0)
        handleNack(account, nackReason);
}

void YxClientTransportManagerImpl::handleNack(YxClientAccount* account, uint8_t reason)
{
    const bool active = account->getAccountStatus() == YxClientAccount::kStatusActive;
    if (reason == Yx_TRANSPORT_NACK_RELOGIN_REQUIRED)
        execReloginRequired(account, false, nullptr);
    else if (reason == kNackSilentReloginRequired)
        execReloginRequired(account, true, nullptr);
    else if (active && keepsPendingData(reason))
        account->setAccountConnectionUp(false, false, reason);
    else if (active && losesPendingData(reason))
        account->setAccountConnectionUp(false, true, reason);
    else if (reason == Yx_TRANSPORT_NACK_UNKNOWN_ENDPOINT)
        startRemoval(account, reason);
    else if (yx::connection::logger())
        yx::connection::logger()->info("Received nack: %#x for packet, ignoring for now", uint32_t{reason});
}

void YxClientTransportManagerImpl::startRemoval(YxClientAccount* account, uint8_t reason)
{
    const uint8_t instance = account->getInstanceId();
    if (yx::connection::logger())
        yx::connection::logger()->info("Received nack: %#x for packet, account %d remotely removed", uint32_t{reason},
                                       int{account->getAccountId()});
    const YxShort request(static_cast<int16_t>(instance));
    const YxClientTask* live = context_->getTaskByType(Yx_TASK_DEFERRED_ACCOUNT_REMOVE, request);
    if (live && !live->isDone())
        return;
    const bool deferred = account->isMarkedForDeferredRemoval();
    const uint32_t id = context_->addLocalAsyncTask(Yx_TASK_DEFERRED_ACCOUNT_REMOVE, request,
                                                    deferred ? kDeferredRemovalDelayMillis : 0, false);
    // The account's address in memory is a host pointer, logged as one.
    if (yx::connection::logger())
        yx::connection::logger()->info("%saccount removal (mem: %p, account id: %d) started with task id: %d",
                                       deferred ? "Deferred " : "", static_cast<void*>(account),
                                       int{account->getAccountId()}, static_cast<int>(id));
}

void YxClientTransportManagerImpl::dataSent(const YxTransportPacketHeader*, uint16_t, uint16_t, uint16_t, uint16_t)
{
    context_->updateTransportInactivityTaskStateIfNeeded();
}

void YxClientTransportManagerImpl::statusReceived(const YxTransportPacketHeader* header, bool dataAvailable, bool)
{
    // A STATUS for an instance no account holds concerns no one.
    YxClientAccount* account = findAccount(header->getDestination().getInstanceId());
    if (!account)
        return;
    account->addLocalAsyncTask(kTaskStatusReceived, YxBoolean(dataAvailable), 0, false);
    if (!isPausedState(account->getPauseState()))
        account->setDataPendingOnConnector(false);
}

bool YxClientTransportManagerImpl::isPaused(uint8_t instanceId, const YxTransportAddress*)
{
    YxClientAccount* account = findAccount(instanceId);
    return account ? isPausedState(account->getPauseState()) : context_->isPaused();
}

// ---- keep-alives ----

void YxClientTransportManagerImpl::keepaliveSendSucceeded(bool answered)
{
    YxClientTask* check = context_->getTaskByType(Yx_TASK_NET_KEEPALIVE_TIMEOUT_CHECK, Yx_TASK_STATE_PENDING);
    if (!check || check->isDone())
        return;
    context_->cancelTask(check->id);
    if (answered)
        keepaliveSucceeded();
    else
        keepaliveTimedOut();
}

void YxClientTransportManagerImpl::keepaliveSucceeded()
{
    if (YxClientConnectionManager* connection = context_->getConnectionManager()) {
        connection->updateKeepaliveSendTime(true);
        connection->rescheduleSocketTimeoutCheck();
    }
}

void YxClientTransportManagerImpl::keepaliveTimedOut()
{
    if (yx::connection::logger())
        yx::connection::logger()->warning("Keepalive timed out, forcing disconnection");
    if (YxClientConnectionManager* connection = context_->getConnectionManager())
        connection->terminateConnection(kReasonSocketError);
}

// ---- relogin ----

void YxClientTransportManagerImpl::execReloginRequired(YxClientAccount* account, bool silent, const YxError* error)
{
    const int32_t code = error && !error->isNull() ? error->getCode() : 0;
    if (yx::connection::logger())
        yx::connection::logger()->info("relogin required: iid=%d, silent=%d, error=%d", int{account->getInstanceId()},
                                       int{silent}, static_cast<int>(code));
    account->setAccountConnectionUp(false, true, kReloginReason);
    account->cancelUploads();
    if (const YxTransportAddress* address = account->getEndpointAddress()) {
        // Instance 0 makes the next login start afresh.
        const YxTransportAddress fresh(*address, 0);
        account->setEndpointAddress(fresh);
        account->updateCompletePeerAddress(fresh);
    } else if (yx::connection::logger()) {
        yx::connection::logger()->error("Error, account with null address received Yx_TRANSPORT_NACK_RELOGIN_REQUIRED");
    }
    YxClientTask* ping = account->getTaskByType(Yx_TASK_PING_CONNECTOR, Yx_TASK_STATE_PENDING);
    if (!ping || ping->isDone())
        ping = account->getTaskByType(kTaskConnectorLoginCheck, Yx_TASK_STATE_PENDING);
    if (ping && !ping->isDone())
        account->cancelTask(ping->id);
    if (silent && code != kErrorCertificateRefused) {
        YxAccountLogin(account, true);
        return;
    }
    account->setAccountStatus(YxClientAccount::kStatusLoginFailed, code);
    if (code == kErrorCertificateRefused)
        account->setAllowSelfSignedCertificate(false);
}
