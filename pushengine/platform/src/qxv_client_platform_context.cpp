#include "yx/platform/qxv_client_platform_context.h"

#include <new>

#include "kwd/net/wifi_manager.h"
#include "yx/base/logger.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_transport/client_connection_manager.h"
#include "yx/client_transport/client_transport_manager.h"
#include "yx/platform/qxv_client_upgrade_handler.h"
#include "yx/platform/qxv_device_information.h"
#include "yx/platform/qxv_http_client.h"
#include "yx/base/abstract_file.h"
#include "yx/port/conversions.h"
#include "yx/port/qxv_debug_config.h"
#include "yx/port/qxv_net_manager.h"
#include "yx/transport/automated_data_transfer_service.h"

namespace {
YxLogger* qxvContextLog() { return YxLogger::getLogger("sdapi.qxv"); }
}  // namespace

YxQXVClientPlatformContext::YxQXVClientPlatformContext(void* application) : YxCommonClientPlatformContext(application)
{}

YxQXVClientPlatformContext::~YxQXVClientPlatformContext() = default;

YxResult YxQXVClientPlatformContext::initialize()
{
    if (!wifiManager_)
        wifiManager_ = new (std::nothrow) Kwd::Net::Wifi::WifiManager;
    if (!wifiManager_)
        return yx::kOutOfMemory;
    if (!qxvHttpClient_) {
        qxvHttpClient_ = new (std::nothrow) YxQXVHTTPClient(this, wifiManager_);
        if (!qxvHttpClient_)
            return yx::kOutOfMemory;
        qxvHttpClient_->addListener(this);
        setHttpClient(qxvHttpClient_);
    }
    return YxCommonClientPlatformContext::initialize();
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
