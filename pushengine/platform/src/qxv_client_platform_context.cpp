#include "yx/platform/qxv_client_platform_context.h"

#include <cstdint>
#include <limits>
#include <new>

#include "kwd/net/wifi_manager.h"
#include "kwd/system/info.h"
#include "yx/api/account_api.h"
#include "yx/api/connection_api.h"
#include "yx/api/device_api.h"
#include "yx/base/logger.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_transport/client_connection_manager.h"
#include "yx/client_transport/client_transport_manager.h"
#include "yx/platform/qxv_client_upgrade_handler.h"
#include "yx/platform/qxv_device_information.h"
#include "yx/platform/bounded_number.h"
#include "yx/platform/connection_defaults.h"
#include "yx/platform/qxv_client_task_processor.h"
#include "yx/platform/qxv_http_client.h"
#include "yx/platform/qxv_installation.h"
#include "yx/platform/qxv_info_file.h"
#include "yx/base/abstract_file.h"
#include "yx/port/conversions.h"
#include "yx/port/qxv_debug_config.h"
#include "yx/port/qxv_net_manager.h"
#include "yx/port/qxv_timer.h"
#include "yx/transport/automated_data_transfer_service.h"

namespace {

YxLogger* qxvContextLog() { return YxLogger::getLogger("sdapi.qxv"); }

// A debug value read as a bounded number: the file's text past 32 bits would wrap in the
// plain integer reader.
std::optional<int64_t> debugNumber(const char16_t* section, const char16_t* key, int64_t min, int64_t max)
{
    YxString text;
    const YxQXVDebugConfig* config = YxQXVDebugConfig::getDebugConfig();
    if (!config || !config->getString(section, key, text) || text.isNull())
        return std::nullopt;
    return yx::platform::boundedNumber(text.c_str(), min, max);
}

constexpr int64_t kMaxInt = std::numeric_limits<int32_t>::max();

}  // namespace

YxQXVClientPlatformContext::YxQXVClientPlatformContext(void* application) : YxCommonClientPlatformContext(application)
{
    bool diagnostics = false;
    if (const YxQXVDebugConfig* config = YxQXVDebugConfig::getDebugConfig())
        if (config->getBool(yx::debug::kTaskDiagnostics.section, yx::debug::kTaskDiagnostics.key, diagnostics))
            setTimerDiagnostics(diagnostics);
}

YxQXVClientPlatformContext::~YxQXVClientPlatformContext() = default;

YxResult YxQXVClientPlatformContext::initialize()
{
    if (const YxResult installed = yx::platform::loadInstallationValues(); yx::failed(installed))
        return installed;
    if (!wifiManager_)
        wifiManager_ = new (std::nothrow) Kwd::Net::Wifi::WifiManager;
    if (!wifiManager_)
        return yx::kOutOfMemory;
    // The HTTP client comes before the common start: its steps (the number validation's
    // parameters, the directory lookups) already queue transactions.
    if (!qxvHttpClient_) {
        qxvHttpClient_ = new (std::nothrow) YxQXVHTTPClient(this, wifiManager_);
        if (!qxvHttpClient_)
            return yx::kOutOfMemory;
        qxvHttpClient_->addListener(this);
        setHttpClient(qxvHttpClient_);
    }
    YxResult step = YxCommonClientPlatformContext::initialize();
    if (yx::failed(step))
        return step;
    if (const auto level = debugNumber(u"general", u"log_level", 0, 0xFF))
        YxSetLogLevel(this, static_cast<unsigned long>(*level));
    if (yx::failed(step = openCalendarBookManager()))
        return step;
    if (yx::failed(step = initSmsTriggers()))
        return step;
    setRoamingSetting();
    applyDebugStartSettings();
    return yx::kOk;
}

void YxQXVClientPlatformContext::applyDebugStartSettings()
{
    auto* timer = dynamic_cast<YxQXVTimer*>(getTimer());
    if (const auto minTimer = debugNumber(yx::debug::kMinTimer.section, yx::debug::kMinTimer.key, 0, kMaxInt);
        minTimer && timer)
        timer->setMinimumInterval(static_cast<unsigned long>(*minTimer));
}

void YxQXVClientPlatformContext::uninitialize()
{
    // The device information and the network manager, which look at the Wi-Fi manager, go
    // with the common shutdown.
    YxCommonClientPlatformContext::uninitialize();
    if (qxvHttpClient_) {
        qxvHttpClient_->setWifiManager(nullptr);
        qxvHttpClient_->removeListener(this);
        setHttpClient(nullptr);
        delete qxvHttpClient_;
        qxvHttpClient_ = nullptr;
    }
    delete wifiManager_;
    wifiManager_ = nullptr;
    releaseSmsTriggers();
    if (YxLogger* log = qxvContextLog())
        log->info("YxQXVClientPlatformContext::uninitialize - SDK 2.0");
    deleteAddressBooks();
}

YxResult YxQXVClientPlatformContext::resume()
{
    const YxResult resumed = YxCommonClientPlatformContext::resume();
    if (resumed != yx::kOk)
        return resumed;
    applyDebugResumeSettings();
    return yx::kOk;
}

void YxQXVClientPlatformContext::applyDebugResumeSettings()
{
    YxLogger* log = qxvContextLog();
    const YxQXVDebugConfig* config = YxQXVDebugConfig::getDebugConfig();
    YxString host;
    if (config && config->getString(u"relay", u"hostname", host) && !host.isNull()) {
        YxString provisionId{YxObject()};
        config->getString(u"relay", u"provision_id", provisionId);
        const auto port = debugNumber(u"relay", u"port", 0, 65535);
        YxConnectionSetRelayInfo(this, host, static_cast<unsigned short>(port.value_or(0)), provisionId);
    }
    if (yx::debug::get(yx::debug::kMemoryCheck))
        addLocalAsyncTask(YxQXVClientTaskProcessor::kMemoryCheckTask, YxObject(),
                          YxQXVClientTaskProcessor::memoryCheckIntervalMillis(), false);
    if (const auto seconds = debugNumber(u"general", u"brand_update_interval", 1, kMaxInt / 1000 + 1))
        setInstanceBrandSettingsUpdatePeriod(static_cast<uint32_t>(*seconds) * 1000u);
    // A share of the keep-alive period: outside 0 to 100 it means nothing and is ignored.
    const yx::debug::IntKey& percentKey = yx::debug::kKeepalivePercent;
    if (const auto percent = debugNumber(percentKey.section, percentKey.key, 0, 100)) {
        if (log)
            log->info("keepalive percent set to %d%%", static_cast<int>(*percent));
        if (auto* connection = static_cast<YxClientConnectionManagerImpl*>(getConnectionManager()))
            connection->setKeepAliveAdvancePercent(static_cast<uint32_t>(*percent));
    }
}

void YxQXVClientPlatformContext::setRoamingSetting()
{
    YxConnectionProfile roaming;
    YxAccountGetGlobalConnectionProfile(this, roaming, true);
    if (roaming.isNull())
        return;
    bool enabled = false;
    Kwd::System::SettingInfo::GetValue(Kwd::Base::String(u"DataRoamingEnabled"), enabled);
    const YxConnectionMode mode = enabled ? Yx_CONNECTION_MODE_ALWAYS_ON : Yx_CONNECTION_MODE_ON_DEMAND;
    YxLogger* log = qxvContextLog();
    if (log)
        log->info("obtained system roaming setting: %d. connection mode = %d", enabled ? 1 : 0, int{mode});
    YxConnectionProfile copy(YxIntArrayMap(roaming).deepClone());
    copy.setMode(true, false, mode, false);
    copy.setMode(false, false, mode, false);
    if (copy.equals(roaming)) {
        if (log)
            log->info("system roaming setting is the same as the current setting - no update needed");
        return;
    }
    if (log)
        log->info("system roaming setting differs from current setting - updating profile");
    YxAccountSetGlobalConnectionProfile(this, copy, true, true, true);
}

YxResult YxQXVClientPlatformContext::initRelayInfo()
{
    yx::platform::RelayEndpoint relay{YxConnectionGetRelayHost(this), YxConnectionGetRelayPort(this)};
    if (relay.host.isNull() || relay.host.length() == 0) {
        const YxQXVDruvanConfig site;
        YxString host;
        int port = 0;
        if (site.getRelayHostname(host) && !host.isNull() && host.length() > 0) {
            relay.host = host;
            relay.port = site.getRelayPort(port) && port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : 0;
        }
    }
    return storeRelayInfo(yx::platform::completeRelayEndpoint(*getResourceManager(), relay));
}

int32_t YxQXVClientPlatformContext::getTaskMaxDelayCount(YxClientTask* task)
{
    YxClientConnectionManager* connection = getConnectionManager();
    const uint32_t reason = connection ? connection->lastDisconnectReason : 0;
    if (YxLogger* log = qxvContextLog())
        log->info("Get Task Max Delay Count, last connection reason %d, mannual send recv %d", static_cast<int>(reason),
                  isManualSendReceive() ? 1 : 0);
    if (task && task->type == Yx_TASK_REGISTER_WITH_CONNECTOR)
        return kRegisterTaskDelays;
    return isLimitedConnectionReason(reason) ? kLimitedReasonDelays : kDefaultDelays;
}

bool YxQXVClientPlatformContext::isLimitedConnectionReason(uint32_t reason)
{
    return (reason >= 1 && reason <= 12) || (reason >= 19 && reason <= 21);
}

int32_t YxQXVClientPlatformContext::getMinTimeBetweenMultipleUpdatesMs(uint16_t)
{
    const yx::debug::IntKey& key = yx::debug::kMinSyncItemProcessingDelay;
    return static_cast<int32_t>(debugNumber(key.section, key.key, 0, kMaxInt).value_or(kDefaultMinUpdateMillis));
}

YxResult YxQXVClientPlatformContext::createSyncServiceStores(YxClientAccount*, uint16_t,
                                                             YxClientSyncDatabase** database,
                                                             YxClientSyncDataStore** dataStore,
                                                             YxSyncServiceInfo** info)
{
    *database = nullptr;
    *dataStore = nullptr;
    *info = nullptr;
    if (YxLogger* log = qxvContextLog())
        log->error("Failed to create database!!!!!!!");
    return yx::kOutOfMemory;
}

bool YxQXVClientPlatformContext::needToSetLogLevelBySettings()
{
    int level = 1;
    if (IsFailed(Kwd::System::RuntimeInfo::GetValue(Kwd::Base::String(u"LevelofDebugging4Kwd"), level)))
        level = 1;
    return level != 0;
}

YxResult YxQXVClientPlatformContext::initNetManager()
{
    if (qxvNetManager_)
        return yx::kOk;
    qxvNetManager_ = new YxQXVNetManager(wifiManager_);
    if (!qxvNetManager_)
        return yx::kOutOfMemory;
    const YxResult started = qxvNetManager_->initialize(this);
    if (yx::failed(started)) {
        if (YxLogger* log = qxvContextLog())
            log->error("failed to init net manager. err=%d", static_cast<int>(started));
        delete qxvNetManager_;
        qxvNetManager_ = nullptr;
        return started;
    }
    setNetManager(qxvNetManager_);
    addLocalAsyncTask(kStartAsyncServerTask, YxObject(), 0, false);
    return yx::kOk;
}

void YxQXVClientPlatformContext::deleteNetManager()
{
    delete qxvNetManager_;
    qxvNetManager_ = nullptr;
}

YxClientConnectionManager* YxQXVClientPlatformContext::createConnectionManager()
{
    return new YxClientConnectionManagerImpl(this);
}

YxClientTransportManager* YxQXVClientPlatformContext::createTransportManager()
{
    return new YxClientTransportManagerImpl(this);
}

YxClientAccount* YxQXVClientPlatformContext::constructAccount(uint8_t id) { return new YxClientAccountImpl(this, id); }

YxDeviceInformation* YxQXVClientPlatformContext::createDeviceInformation()
{
    return new YxQXVDeviceInformation(wifiManager_, qxvNetManager_);
}

YxClientUpgradeHandler* YxQXVClientPlatformContext::createPlatformUpgradeHandler()
{
    auto* transport = static_cast<YxClientTransportManagerImpl*>(getTransportManager());
    if (!transport)
        return nullptr;
    return new (std::nothrow)
        YxQXVClientUpgradeHandler(transport, this, transport->getResourceDataTransferService(), this);
}

YxResult YxQXVClientPlatformContext::establishNetworkLinkPlat()
{
    if (!qxvNetManager_)
        return yx::kInvalidState;
    const YxResult started = qxvNetManager_->establishNetworkLink(yx::debug::get(yx::debug::kAllowWifiAlways));
    if (yx::succeeded(started))
        return started;
    auto* connection = static_cast<YxClientConnectionManagerImpl*>(getConnectionManager());
    if (connection)
        connection->onEstablishNetworkLinkComplete(started);
    return started;
}

YxResult YxQXVClientPlatformContext::cancelEstablishNetworkLinkPlat()
{
    if (qxvNetManager_)
        qxvNetManager_->teardownNetworkLink();
    if (auto* connection = static_cast<YxClientConnectionManagerImpl*>(getConnectionManager()))
        connection->onCancelNetworkLinkComplete();
    return yx::kOk;
}

YxString YxQXVClientPlatformContext::getRootDataFilePath()
{
    if (rootDataPath_.isNull()) {
        YxString path = getRootMsgDirectory();
        path.append(u"/data");
        const yx::FileReleaser folder{YxAbstractFile::instantiate(path)};
        if (!folder.file || (!folder.file->exists() && !folder.file->createDir())) {
            if (YxLogger* log = qxvContextLog())
                log->warning("failed to create root data dir '%ws' - using default", path.c_str());
            path = YxString(u"/Home/data");
        }
        if (YxLogger* log = qxvContextLog())
            log->info("using root data dir '%ws'", path.c_str());
        rootDataPath_ = path;
    }
    return YxString(rootDataPath_.c_str(), static_cast<int32_t>(rootDataPath_.length()));
}

YxObjectList YxQXVClientPlatformContext::getLogFilePaths(YxResult& result)
{
    return YxQXVLogFiles::getLogFilePaths(&result);
}

YxObjectList YxQXVClientPlatformContext::getLogDirectories() { return YxQXVLogFiles::getLogDirectories(); }

YxResult YxQXVClientPlatformContext::createInfoFile(YxClientTask* task) { return YxQXVInfoFile::write(this, task); }

void YxQXVClientPlatformContext::getMailContentTypeSupport(YxObjectList& types)
{
    types.add(YxString(u"text/html"));
    types.add(YxString(u"text/plain"));
}

void YxQXVClientPlatformContext::onNetworkLinkEstablished(YxResult result)
{
    if (YxLogger* log = qxvContextLog())
        log->info("onNetworkLinkEstablished");
    if (auto* connection = static_cast<YxClientConnectionManagerImpl*>(getConnectionManager()))
        connection->onEstablishNetworkLinkComplete(result);
}

void YxQXVClientPlatformContext::onNetworkLinkLost()
{
    if (YxLogger* log = qxvContextLog())
        log->info("onNetworkLinkLost");
    YxClientConnectionManager* connection = getConnectionManager();
    if (auto* device = connection ? dynamic_cast<YxQXVDeviceInformation*>(connection->getDeviceInformation()) : nullptr)
        device->onNetworkStatusChange(true);
    if (YxIPCServerManagerInterface* servers = getIPCServerManager())
        servers->restartServersHostedOnCurrentIp();
}

YxContactCapabilities YxQXVClientPlatformContext::getContactCapabilities()
{
    if (YxDeviceAddressBook* book = getAddressBook(nullptr)) {
        const YxContactCapabilities own = book->getContactsCapabilities();
        if (!own.isNull() && own.getCount() > 0)
            return own;
    }
    return YxCommonClientPlatformContext::getContactCapabilities();
}
