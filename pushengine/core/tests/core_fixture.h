// A client context for the core's tests: the platform hooks, the connection and transport
// managers, the device, the accounts and the IPC pieces as recording stand-ins, the engine
// timer on kwdhost's virtual clock, and memory stores for the configuration and settings.
// Every call the context makes of them lands in one ordered log, `calls`.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "accounts_fixture.h"
#include "kwd/host/clock.h"
#include "yx/base/file_results.h"
#include "task_timer.h"
#include "yx/base/transport_address.h"
#include "yx/core/client_context.h"
#include "yx/core/connection_settings.h"
#include "yx/transport/endpoint_info.h"

namespace yx::test {

using Calls = std::vector<std::string>;

inline std::string call(const std::string& name, long long a) { return name + "(" + std::to_string(a) + ")"; }
inline std::string call(const std::string& name, long long a, long long b)
{
    return name + "(" + std::to_string(a) + "," + std::to_string(b) + ")";
}

struct FakeDevice : YxDeviceInformation {
    explicit FakeDevice(Calls& c) : calls(c) {}
    bool isBatteryBad() override { return batteryBad; }
    bool hasNetworkCoverage() override { return coverage; }
    bool isSmartPowerMgmtEnabled() override { return smartPower; }
    int32_t getBatteryLevel() override { return batteryLevel; }
    int32_t getMinBatteryLevelDisconnect() override { return 10; }
    bool wasOldBatteryBad() override { return badBefore; }
    void resetOldBatteryBad() override { calls.push_back("resetOldBatteryBad"); }
    YxResult initializeDeviceObservers() override { return yx::kOk; }
    YxInformationMode getDeviceInformationMode(YxInformationKey) override { return Yx_INFORMATION_MODE_NONE; }
    uint32_t getDeviceInformation(YxInformationKey) override { return 0; }
    void pollBattery() override { calls.push_back("pollBattery"); }
    void pollNetworkCoverage() override { calls.push_back("pollNetworkCoverage"); }
    void pollRegisteredNetwork() override { calls.push_back("pollRegisteredNetwork"); }

    Calls& calls;
    bool batteryBad = false;
    bool coverage = true;
    bool badBefore = false;
    bool smartPower = false;
    int32_t batteryLevel = 80;
};

struct FakeConnectionManager : YxClientConnectionManager {
    FakeConnectionManager(Calls& c, YxClientContext* context) : calls(c), context_(context), device(c), settings(this)
    {}
    YxClientContext* getClientContext() override { return context_; }
    YxConnectionSettings* getConnectionSettings() override { return &settings; }
    YxDeviceInformation* getDeviceInformation() override { return phone ? phone : &device; }
    void establishConnection(YxConnectionReason r) override { calls.push_back(call("establishConnection", r)); }
    void terminateConnection(YxConnectionReason r) override { calls.push_back(call("terminateConnection", r)); }
    void reestablishConnection(YxConnectionReason r) override { calls.push_back(call("reestablishConnection", r)); }
    YxResult disconnect(YxConnectionReason r) override
    {
        calls.push_back(call("disconnect", r));
        if (disconnectsAtOnce)
            connectionState = Yx_CONNECTION_STATE_DISCONNECTED;
        return disconnectResult;
    }
    void enableConnectivity(bool force, bool unPause) override
    {
        calls.push_back(call("enableConnectivity", force, unPause));
        if (unPause)
            context_->setPaused(false, 1, -1);
    }
    void disableConnectivity(YxPauseReason r, int duration) override
    {
        calls.push_back(call("disableConnectivity", r, duration));
        context_->setPaused(true, r, duration);
    }
    YxResult listenForTriggers(bool on) override
    {
        calls.push_back(call("listenForTriggers", on));
        return triggersResult;
    }
    void setTriggerReceived(bool r) override { triggerReceived = r; }
    bool getTriggerReceived() override { return triggerReceived; }
    void scheduleNextConnectionTransition() override { calls.push_back("scheduleNextConnectionTransition"); }
    void processConnectionTransition() override { calls.push_back("processConnectionTransition"); }
    void updateConnectionState(uint8_t state, YxConnectionReason r) override
    {
        calls.push_back(call("updateConnectionState", state, r));
        connectionState = state;
    }
    void updateReconnectWaitTime(bool b) override { calls.push_back(call("updateReconnectWaitTime", b)); }
    void establishNetworkLink() override { calls.push_back("establishNetworkLink"); }
    int32_t checkSocketInactivity() override { return socketInactivityLeft; }
    bool canTerminateConnection() override { return mayTerminate; }
    int32_t getNumAccountsInPushWindow() override { return accountsInPushWindow; }
    bool profileHasRestrictedConnection() override { return restricted; }
    void updateSocketActivityTime(uint8_t instance) override
    {
        calls.push_back(call("updateSocketActivityTime", instance));
    }
    void updateKeepaliveSendTime(bool answered) override { calls.push_back(call("updateKeepaliveSendTime", answered)); }
    void rescheduleSocketTimeoutCheck() override { calls.push_back("rescheduleSocketTimeoutCheck"); }
    void setSocketTimeoutWithTriggers(uint32_t ms) override
    {
        calls.push_back(call("setSocketTimeoutWithTriggers", ms));
    }
    void setMaxKeepaliveInterval(uint32_t ms) override { calls.push_back(call("setMaxKeepaliveInterval", ms)); }
    YxString getConnectionHost() override { return relayHost; }
    uint16_t getConnectionPort() override { return relayPort; }
    void setConnectionInfo(const YxString& host, uint16_t port) override
    {
        calls.push_back("setConnectionInfo(" + narrow(host) + "," + std::to_string(port) + ")");
        relayHost = host;
        relayPort = port;
    }

    Calls& calls;
    YxClientContext* context_;
    YxString relayHost{YxObject()};
    uint16_t relayPort = 0;
    FakeDevice device;
    // The platform's device information in the fake's place, when a test gives one.
    YxDeviceInformation* phone = nullptr;
    YxConnectionSettings settings;
    YxResult disconnectResult = yx::kOk;
    bool disconnectsAtOnce = false;
    YxResult triggersResult = yx::kOk;
    bool triggerReceived = false;
    int32_t socketInactivityLeft = 0;
    bool mayTerminate = false;
    int32_t accountsInPushWindow = 0;
    bool restricted = false;
};

struct FakeUpgradeHandler : YxClientUpgradeHandler {
    explicit FakeUpgradeHandler(Calls& c) : calls(c) {}
    bool isForcedUpgradeDownloaded() override { return forcedDownloaded; }
    bool isDownloadingUpgrade() override { return downloading; }
    bool isUpgradeDownloaded() override { return downloaded; }
    void launchPendingUpgrade() override { calls.push_back("launchPendingUpgrade"); }
    bool isUpgradeAvailable() override { return available; }
    bool isForcedUpgradeAvailable() override { return forcedAvailable; }
    void updateLastAvailableUpgradeCheckTime() override { calls.push_back("updateLastAvailableUpgradeCheckTime"); }
    YxResult sendCheckUpdateAvailability(uint8_t, bool silent, void* token) override
    {
        calls.push_back(call("sendCheckUpdateAvailability", silent));
        checkToken = token;
        return checkResult;
    }
    void setAvailableUpgradeInfo(const YxIntArrayMap& response) override
    {
        calls.push_back(call("setAvailableUpgradeInfo", response.getInt(3, -1)));
    }
    YxResult downloadUpgrade() override
    {
        calls.push_back("downloadUpgrade");
        return commandResult;
    }
    YxResult cancelDownloadUpgrade() override
    {
        calls.push_back("cancelDownloadUpgrade");
        return commandResult;
    }
    Calls& calls;
    YxResult checkResult = yx::kOk;
    YxResult commandResult = yx::kOk;
    void* checkToken = nullptr;
    bool forcedDownloaded = false;
    bool downloading = false;
    bool downloaded = false;
    bool available = false;
    bool forcedAvailable = false;
};

struct FakeProvisioning : YxClientProvisioningContentHandler {
    explicit FakeProvisioning(Calls& c) : calls(c) {}
    YxResult sendUpdateProfile(uint32_t, const YxObject&) override { return sent("sendUpdateProfile"); }
    YxResult sendAddIspServer(uint32_t, const YxObject&) override { return sent("sendAddIspServer"); }
    YxResult sendGetInstanceBrandSettings(uint32_t, const YxString& brand) override
    {
        return sent(("sendGetInstanceBrandSettings(" + narrow(brand) + ")").c_str());
    }
    YxResult sendMarketingMail(uint32_t, const YxString&) override { return sent("sendMarketingMail"); }
    YxResult sendGetAvailableConnectors(uint32_t, const YxObjectList&, bool) override
    {
        return sent("sendGetAvailableConnectors");
    }
    YxResult sendLookupService(uint32_t, int16_t, const YxString&) override { return sent("sendLookupService"); }
    YxResult sendValidateURL(uint32_t, const YxString&, int16_t) override { return sent("sendValidateURL"); }
    YxTransportAddress* getDirectoryAddress() override { return &directory; }
    YxResult sendAccountLogout(uint8_t id, const YxTransportAddress*) override
    {
        calls.push_back(call("sendAccountLogout", id));
        return sendResult;
    }
    YxResult sent(const char* name)
    {
        calls.push_back(name);
        return sendResult;
    }
    Calls& calls;
    YxResult sendResult = yx::kOk;
    YxTransportAddress directory{0x1A2B3C, 1, 0};
};

struct FakeTransportManager : YxClientTransportManager {
    explicit FakeTransportManager(Calls& c) : calls(c), upgrade(c), provisioning(c) {}
    YxResult initialize() override
    {
        calls.push_back("transport.initialize");
        return initializeResult;
    }
    YxTransportMultiplexer* getMultiplexer() override { return mux; }
    YxClientProvisioningContentHandler* getProvisioningHandler() override { return &provisioning; }
    YxClientUpgradeHandler* getUpgradeHandler() override
    {
        return realUpgrade ? realUpgrade : noUpgradeHandler ? nullptr : &upgrade;
    }
    void keepaliveSendSucceeded(bool ok) override { calls.push_back(call("keepaliveSendSucceeded", ok)); }
    void updateLinkKeepAliveTimeout() override { calls.push_back("updateLinkKeepAliveTimeout"); }
    bool isLinkReady() override { return linkReady; }
    Calls& calls;
    FakeUpgradeHandler upgrade;
    FakeProvisioning provisioning;
    YxTransportMultiplexer* mux = nullptr;
    bool noUpgradeHandler = false;
    // A real handler in the fake's place, not owned.
    YxClientUpgradeHandler* realUpgrade = nullptr;
    YxResult initializeResult = yx::kOk;
    bool linkReady = false;
};

class FakeAccount : public YxClientAccount {
public:
    FakeAccount(YxClientContext* context, uint8_t id, Calls& c) : context_(context), id_(id), calls(c) {}
    ~FakeAccount() override { releaseAllTasks(); }
    uint32_t getNextTaskId() override { return context_->getNextTaskId(); }
    void processTask(YxClientTask* task) override
    {
        ranTasks.push_back({task->type, task->requestData});
        // A held task waits for whoever answers it, as a login waits for its status.
        if (holdsTasks)
            taskInProgress(task, 3600000, false);
        else
            sysTaskFinished(task, yx::kOk, true);
    }
    YxAccountsContext* getContext() override { return context_; }
    const YxAccountsContext* getContext() const override { return context_; }
    YxClientTaskProcessor* getParentProcessor() override { return context_; }
    const YxClientTaskProcessor* getParentProcessor() const override { return context_; }
    void registerAsyncHandlers() override {}
    void unregisterAsyncHandlers() override {}
    uint8_t getAccountId() const override { return id_; }
    uint8_t getAccountStatus() const override { return status; }
    int32_t getNumActiveServices() const override { return activeServices; }
    bool isPaused() override { return paused; }
    bool isPreparingForPause() override { return preparing; }
    void prepareForPause() override
    {
        calls.push_back(call("prepareForPause", id_));
        preparing = preparesSlowly;
    }
    void prepareForResume() override { calls.push_back(call("prepareForResume", id_)); }
    bool hasPendingData(bool) override { return pendingData; }
    YxConnectionProfile getConnectionProfile(int32_t) override { return profile; }
    YxEndpointInfo* getEndpointInfo() override { return endpoint ? endpoint->clone() : nullptr; }
    void setEndpointInfo(const YxTransportAddress& address, const YxEndpointInfo* info) override
    {
        endpointAddress = address;
        endpoint.reset(info ? info->clone() : nullptr);
    }
    void transportActivitySeen() override { calls.push_back(call("transportActivitySeen", id_)); }
    void setDataPendingOnConnector(bool pending) override
    {
        calls.push_back(call("setDataPendingOnConnector", pending));
    }
    uint8_t getInstanceId() const override { return id_; }
    int32_t getPauseState() override { return pauseState; }
    YxClientAccountService* getActiveService(uint16_t contentId) override
    {
        const auto found = services.find(contentId);
        return found == services.end() ? nullptr : found->second;
    }
    YxClientAccountService* getActiveServiceAt(int32_t index) override
    {
        for (const auto& [id, service] : services)
            if (index-- == 0)
                return service;
        return nullptr;
    }
    bool acceptsRequests() override { return acceptingRequests; }
    void setAccountConnectionUp(bool up, bool timeoutPendingData, uint8_t reason) override
    {
        calls.push_back("setAccountConnectionUp(" + std::to_string(up) + "," + std::to_string(timeoutPendingData) +
                        "," + std::to_string(reason) + ")");
    }
    void cancelUploads() override { calls.push_back(call("cancelUploads", id_)); }
    bool isMarkedForDeferredRemoval() override { return deferredRemoval; }
    const YxTransportAddress* getEndpointAddress() override { return hasAddress ? &endpointAddress : nullptr; }
    void setEndpointAddress(const YxTransportAddress& address) override
    {
        endpointAddress = address;
        hasAddress = true;
    }
    void updateCompletePeerAddress(const YxTransportAddress& address) override
    {
        calls.push_back(call("updateCompletePeerAddress", address.getInstanceId()));
    }
    void setAccountStatus(uint8_t newStatus, int32_t reason) override
    {
        calls.push_back(call("setAccountStatus", newStatus, reason));
        status = newStatus;
    }
    void setAllowSelfSignedCertificate(bool allowed) override
    {
        calls.push_back(call("setAllowSelfSignedCertificate", allowed));
    }
    void login(bool silent) override { calls.push_back(call("login", silent)); }
    YxResult removeAllServices() override
    {
        calls.push_back(call("removeAllServices", id_));
        if (removeResults.empty())
            return yx::kOk;
        const YxResult r = removeResults.front();
        removeResults.erase(removeResults.begin());
        return r;
    }
    void setExclusive(bool on) override { exclusive = on; }
    void clearPasswordInMemory() override { typedPassword = YxString(u""); }
    YxString getPassword() override { return storedPassword; }
    void setFullDataRecoveryProcessingData(const YxIntArrayMap& data) override { recoveryData = data; }
    bool isPolicyConnector() const override { return policyConnector; }
    YxString getAccountDisplayName() const override { return displayName; }
    uint32_t pingEndpoint(bool forced) override
    {
        calls.push_back(call("pingEndpoint", id_, forced));
        return 0;
    }
    uint32_t sendPendingAccountProfileUpdates() override
    {
        calls.push_back(call("sendPendingAccountProfileUpdates", id_));
        return 3;
    }
    uint32_t refreshPushWindowTracking() override
    {
        calls.push_back(call("refreshPushWindowTracking", id_));
        return 0;
    }
    void globalSettingChanged(int32_t key, uint16_t service, const YxObject&, bool forced, bool isDefault) override
    {
        calls.push_back("globalSettingChanged(" + std::to_string(id_) + "," + std::to_string(key) + "," +
                        std::to_string(service) + "," + std::to_string(forced) + "," + std::to_string(isDefault) + ")");
    }

    YxClientContext* context_;
    uint8_t id_;
    Calls& calls;
    uint8_t status = 1;
    int32_t activeServices = 1;
    bool paused = false;
    bool preparing = false;
    bool preparesSlowly = false;
    bool pendingData = false;
    YxConnectionProfile profile;
    YxTransportAddress endpointAddress;
    std::unique_ptr<YxEndpointInfo> endpoint;
    int32_t pauseState = 0;
    bool acceptingRequests = true;
    bool deferredRemoval = false;
    bool hasAddress = false;
    std::map<uint16_t, YxClientAccountService*> services;
    // The type and request of each task the account ran.
    std::vector<std::pair<uint32_t, YxObject>> ranTasks;
    bool holdsTasks = false;
    bool exclusive = false;
    YxString typedPassword = YxString(u"typed");
    YxString storedPassword = YxString(u"stored");
    YxIntArrayMap recoveryData;
    bool policyConnector = false;
    YxString displayName{YxObject()};
    // What removeAllServices answers, in turn; then success.
    std::vector<YxResult> removeResults;
};

struct FakeAsyncServer : YxXMLAsyncDeviceServerInterface {
    explicit FakeAsyncServer(Calls& c) : calls(c) {}
    ~FakeAsyncServer() override { calls.push_back("asyncServer.deleted"); }
    YxResult start(uint32_t) override
    {
        calls.push_back("asyncServer.start");
        return startResults.empty() ? yx::kOk : pop();
    }
    YxResult stop() override
    {
        calls.push_back("asyncServer.stop");
        return yx::kOk;
    }
    YxXMLRPCHandler* registerRPCHandler(uint8_t, uint16_t, YxXMLRPCHandler*) override { return nullptr; }
    void unregisterRPCHandler(uint8_t, uint16_t) override {}
    YxResult sendResponse(uint8_t, uint16_t, uint32_t, YxResult, uint32_t, YxXMLPendingRequestState*,
                          YxXMLElement*) override
    {
        return yx::kOk;
    }
    YxResult sendEvent(uint8_t, uint16_t, uint32_t, YxXMLElement*) override { return yx::kOk; }
    YxResult pop()
    {
        const YxResult r = startResults.front();
        startResults.erase(startResults.begin());
        return r;
    }
    Calls& calls;
    std::vector<YxResult> startResults;
};

struct RecordingClientObserver : YxClientObserver {
    void handleConnectionEvent(YxClientConnectionState state, YxConnectionReason reason) override
    {
        events.push_back(call("connection", state, reason));
    }
    void handleClientNotification(int32_t id, YxObject) override { events.push_back(call("notification", id)); }
    void handleTaskCompletion(YxClientTask* task) override
    {
        events.push_back(call("completion", task->type, task->state));
    }
    std::vector<std::string> events;
};

// What createTxStore answers for a store type.
enum class StoreAnswer { kMemory, kFile, kFail, kNoStore };

// The files of the stores the context opens on the device folder.
inline const char* storeFile(int32_t type) { return type == 0 ? "/Home/cfg.bin" : "/Home/settings.bin"; }

// What a test gives the context for the stores of synchronising services and the device's
// data of an account; the context answers as this engine does without one.
struct SyncPlatform {
    virtual ~SyncPlatform() = default;
    virtual YxResult createSyncServiceStores(YxClientAccount*, uint16_t, YxClientSyncDatabase**,
                                             YxClientSyncDataStore**, YxSyncServiceInfo**) = 0;
    virtual YxResult createServiceTxStore(YxClientAccount*, uint16_t, IYxTransactionalStore**, const YxString&) = 0;
    virtual void removePlatformAccountDataFiles(YxClientAccount*) = 0;
    virtual void removePlatformContentDataFiles(YxClientAccount*, uint16_t) = 0;
    virtual YxDeviceAddressBook* getAddressBook(YxClientAccount*) = 0;
    virtual YxResult startContactsResetTask(uint8_t, bool, bool) = 0;
};

class TestContext : public YxClientContext {
public:
    TestContext() : YxClientContext(this), timer(*this) {}
    explicit TestContext(void* userData) : YxClientContext(userData), timer(*this) {}
    SyncPlatform* syncPlatform = nullptr;
    YxResult createSyncServiceStores(YxClientAccount* account, uint16_t id, YxClientSyncDatabase** database,
                                     YxClientSyncDataStore** data, YxSyncServiceInfo** info) override
    {
        return syncPlatform ? syncPlatform->createSyncServiceStores(account, id, database, data, info)
                            : YxClientContext::createSyncServiceStores(account, id, database, data, info);
    }
    YxResult createServiceTxStore(YxClientAccount* account, uint16_t id, IYxTransactionalStore** store,
                                  const YxString& name) override
    {
        return syncPlatform ? syncPlatform->createServiceTxStore(account, id, store, name)
                            : YxClientContext::createServiceTxStore(account, id, store, name);
    }
    void removePlatformAccountDataFiles(YxClientAccount* account) override
    {
        if (syncPlatform)
            syncPlatform->removePlatformAccountDataFiles(account);
    }
    void removePlatformContentDataFiles(YxClientAccount* account, uint16_t id) override
    {
        if (syncPlatform)
            syncPlatform->removePlatformContentDataFiles(account, id);
    }
    YxDeviceAddressBook* getAddressBook(YxClientAccount* account) override
    {
        return syncPlatform ? syncPlatform->getAddressBook(account) : nullptr;
    }
    YxResult startContactsResetTask(uint8_t account, bool reset, bool flag) override
    {
        return syncPlatform ? syncPlatform->startContactsResetTask(account, reset, flag)
                            : YxClientContext::startContactsResetTask(account, reset, flag);
    }
    ~TestContext() override
    {
        uninitialize();
        releaseAllTasks();
    }

    YxResult createTxStore(YxTxStoreType type, IYxTransactionalStore** store) override
    {
        calls.push_back(call("createTxStore", type));
        switch (storeAnswers[type]) {
            case StoreAnswer::kFail: return yx::kFileError;
            case StoreAnswer::kNoStore: *store = nullptr; return yx::kOk;
            case StoreAnswer::kMemory: *store = memoryStore().release(); return *store ? yx::kOk : yx::kOutOfMemory;
            case StoreAnswer::kFile: {
                const std::string primary = storeFile(type);
                const std::string temporary = primary.substr(0, primary.size() - 3) + "tmp";
                return createYxTransactionalStore(engineFile(primary).release(), engineFile(temporary).release(),
                                                  store);
            }
        }
        return yx::kFailed;
    }
    void destroyTxStore(IYxTransactionalStore* store) override
    {
        calls.push_back("destroyTxStore");
        destroyYxTransactionalStore(store);
    }
    YxMutex* getGlobalLock() override { return &lock_; }
    YxNetManager* getNetManager() override { return nullptr; }
    YxDeviceInformation* createDeviceInformation() override { return nullptr; }
    // The name alone unless a test gives the accounts a folder of kwdhost's device ("/Home/").
    YxString getDataFilePath(uint8_t account, const YxString& name) override
    {
        if (dataFolder.empty())
            return name;
        YxString path(dataFolder.c_str());
        if (perAccountFolders && account != 0)
            path.append(
                YxString((u"a" + std::u16string(1, static_cast<char16_t>(u'0' + account % 10)) + u"/").c_str()));
        path.append(name);
        return path;
    }
    std::u16string dataFolder;
    // Each account's files in a folder of its own ("a<last digit of its id>/").
    bool perAccountFolders = false;
    YxResult establishNetworkLinkPlat() override { return yx::kOk; }
    YxResult cancelEstablishNetworkLinkPlat() override { return yx::kOk; }
    YxResult sendSMSPlat(const YxString&, const YxString&) override { return yx::kUnsupported; }
    void onMSISDNValidationCompletePlat(const YxError&, const YxString&) override {}
    YxResult scheduleCallbackPlat(YxClientTask* task, uint32_t delayMillis) override
    {
        scheduled.push_back({task->type, delayMillis});
        scheduledUnderLock.push_back(lock_.isHeld());
        if (yx::failed(scheduleAnswer))
            return scheduleAnswer;
        return timer.add(task, delayMillis);
    }
    YxResult scheduleCallbackAbsPlat(YxClientTask* task, const YxDateTime& localTime) override
    {
        scheduledUnderLock.push_back(lock_.isHeld());
        return timer.addAbs(task, localTime);
    }
    // The defaults of the common resources; none unless a test gives them.
    YxClientCommonResources* getCommonResources() override { return commonResources; }
    YxClientCommonResources* commonResources = nullptr;
    // Whether the engine lock was held as each task was armed.
    std::vector<bool> scheduledUnderLock;
    // A failure here: the platform refuses to arm a task.
    YxResult scheduleAnswer = yx::kOk;
    YxResult taskCancelledPlat(YxClientTask* task) override { return timer.runNow(task); }
    YxResult reducePlatformNetworkPowerIfPossible() override
    {
        calls.push_back("reducePlatformNetworkPower");
        return yx::kOk;
    }
    YxXMLAsyncDeviceServerInterface* createPlatformAsyncServer() override
    {
        calls.push_back("createPlatformAsyncServer");
        return withAsyncServer ? (asyncServer = new FakeAsyncServer(calls)) : nullptr;
    }
    void initPlatformIPCInterfaces() override { calls.push_back("initPlatformIPCInterfaces"); }
    void unInitPlatformIPCInterfaces() override { calls.push_back("unInitPlatformIPCInterfaces"); }
    // The IPC dispatcher a test stands in for the platform's (the server manager stays).
    void useIPCDispatcher(YxIPCDispatcherInterface* dispatcher) { setIPCInterfaces(getIPCServerManager(), dispatcher); }
    // The IPC servers a test starts beside the context, as the platform starts its own.
    void useIPCInterfaces(YxIPCServerManagerInterface* manager, YxIPCDispatcherInterface* dispatcher)
    {
        setIPCInterfaces(manager, dispatcher);
    }
    YxResult initializeExternalAdapters() override
    {
        calls.push_back("initializeExternalAdapters");
        return yx::kOk;
    }
    void uninitializeExternalAdapters() override { calls.push_back("uninitializeExternalAdapters"); }
    YxResult checkStorageSpaces(YxClientTask*) override { return storage; }
    void pingAllEndpoints() override
    {
        calls.push_back("pingAllEndpoints");
        if (realMsisdnSteps)
            YxClientContext::pingAllEndpoints();
    }
    void sendMSISDNValidation(uint32_t delay) override
    {
        calls.push_back("sendMSISDNValidation");
        if (realMsisdnSteps)
            YxClientContext::sendMSISDNValidation(delay);
    }
    // The engine's own pings and validation run instead of only being written down.
    bool realMsisdnSteps = false;
    // The platform's HTTP stack, when a test gives one.
    std::function<YxResult(YxHTTPTransaction&)> httpRequests;
    YxResult makeHTTPRequestPlat(YxHTTPTransaction& transaction) override
    {
        return httpRequests ? httpRequests(transaction) : YxClientContext::makeHTTPRequestPlat(transaction);
    }
    void startMSISDNValidationPeriodicCheckTask() override { calls.push_back("startMSISDNValidationPeriodicCheck"); }
    YxResult execRemoveAllAccounts() override
    {
        calls.push_back("execRemoveAllAccounts");
        if (removesAccounts)
            return YxClientContext::execRemoveAllAccounts();
        return removeAllResults.empty() ? yx::kOk : popRemoveAll();
    }
    uint32_t installDownloadedUpgrade() override
    {
        return realInstall ? YxClientContext::installDownloadedUpgrade() : installTaskId;
    }
    int32_t getMSISDNValidationMethod() const override { return validationMethod; }
    uint32_t getLocalHostId() const override { return localHostId; }

    FakeAccount* addAccount(uint8_t id)
    {
        auto* account = new FakeAccount(this, id, calls);
        accounts_.add(account);
        return account;
    }
    // Takes an account made elsewhere, as loading the configuration does.
    void adoptAccount(YxClientAccount* account) { accounts_.add(account); }
    // Releases the account and takes it out of the list, as the engine's end does.
    void dropAccount(YxClientAccount* account)
    {
        for (int32_t i = 0; i < accounts_.size(); ++i) {
            YxClientAccount* removed = nullptr;
            if (accounts_.get(i) == account && accounts_.remove(i, &removed)) {
                removed->release();
                return;
            }
        }
    }
    FakeConnectionManager* connection() { return static_cast<FakeConnectionManager*>(getConnectionManager()); }
    FakeTransportManager* transport() { return static_cast<FakeTransportManager*>(getTransportManager()); }

    Calls calls;
    // The real removal of the accounts marked for it, instead of the scripted answers.
    bool removesAccounts = false;
    // What loading and creating accounts make: fake accounts unless a test makes its own.
    std::function<YxClientAccount*(uint8_t)> accountMaker;
    // The log packing and the folders it packs: none unless a test gives them.
    std::function<YxObjectList(YxResult&)> logFilePaths;
    std::function<YxObjectList()> logDirectories;
    YxObjectList getLogFilePaths(YxResult& result) override
    {
        result = yx::kOk;
        return logFilePaths ? logFilePaths(result) : YxObjectList();
    }
    YxObjectList getLogDirectories() override { return logDirectories ? logDirectories() : YxObjectList(); }
    std::map<int32_t, StoreAnswer> storeAnswers;
    bool withAsyncServer = false;
    bool failConnectionManager = false;
    FakeAsyncServer* asyncServer = nullptr;
    YxResult storage = yx::kOk;
    std::vector<YxResult> removeAllResults;
    uint32_t installTaskId = 0;
    bool realInstall = false;
    int32_t validationMethod = 0;
    uint32_t localHostId = 0;
    struct Scheduled {
        uint32_t type;
        uint32_t delay;
    };
    std::vector<Scheduled> scheduled;

protected:
    YxClientAccount* constructAccount(uint8_t id) override
    {
        return accountMaker ? accountMaker(id) : new FakeAccount(this, id, calls);
    }
    YxClientConnectionManager* createConnectionManager() override
    {
        calls.push_back("createConnectionManager");
        return failConnectionManager ? nullptr : new FakeConnectionManager(calls, this);
    }
    YxClientTransportManager* createTransportManager() override
    {
        calls.push_back("createTransportManager");
        return new FakeTransportManager(calls);
    }

private:
    YxResult popRemoveAll()
    {
        const YxResult r = removeAllResults.front();
        removeAllResults.erase(removeAllResults.begin());
        return r;
    }
    YxMutex lock_;

public:
    // Declared last: the tasks it still holds are freed after the context released its own.
    TaskTimer timer;
};

// The live tasks of a type among the context's own.
inline int liveTasksOf(TestContext& context, uint32_t type)
{
    int n = 0;
    for (int32_t i = 0; i < context.getLocalTaskCount(); ++i)
        n += context.getLocalTaskAt(i)->type == type && !context.getLocalTaskAt(i)->isDone();
    return n;
}

// The delays with which the tasks of a type were armed, in order.
inline std::vector<uint32_t> delaysOf(const TestContext& context, uint32_t type)
{
    std::vector<uint32_t> delays;
    for (const auto& s : context.scheduled)
        if (s.type == type)
            delays.push_back(s.delay);
    return delays;
}

// A context on the UI thread of a kwdhost, on its virtual clock.
class CoreTest : public PortTest {
protected:
    explicit CoreTest(const std::string& profile = "[storage]\nHome=200000\n") : PortTest(profile)
    {
        host.Call([this] { context = std::make_unique<TestContext>(); });
    }
    ~CoreTest() override
    {
        host.Call([this] { context.reset(); });
    }
    // Initialises the context and empties the log of what that took.
    void initialize()
    {
        host.Call([this] {
            ASSERT_EQ(context->initialize(), yx::kOk);
            context->addClientObserver(&observer);
            context->calls.clear();
        });
    }
    void ui(const std::function<void()>& work) { host.Call(work); }
    void advance(long long millis) { ASSERT_TRUE(host.Advance(millis)); }
    // Runs what is due now: the platform timer fires no sooner than its minimum interval
    // (200 ms on the slowest model).
    void settle() { advance(200); }
    uint32_t queue(uint32_t type, const YxObject& request = YxObject(), uint32_t delay = 0)
    {
        uint32_t id = 0;
        ui([&] { id = context->addLocalAsyncTask(type, request, delay, false); });
        return id;
    }
    // The live tasks of a type.
    int liveTasks(uint32_t type)
    {
        int n = 0;
        ui([&] { n = liveTasksOf(*context, type); });
        return n;
    }
    std::vector<uint32_t> delaysOf(uint32_t type) const { return yx::test::delaysOf(*context, type); }
    // Cancels every live task of the type and lets the cancellations run.
    void cancelAll(uint32_t type)
    {
        ui([&] {
            std::vector<uint32_t> ids;
            for (int32_t i = 0; i < context->getLocalTaskCount(); ++i)
                if (context->getLocalTaskAt(i)->type == type && !context->getLocalTaskAt(i)->isDone())
                    ids.push_back(context->getLocalTaskAt(i)->id);
            for (uint32_t id : ids)
                context->cancelTask(id);
        });
        settle();
    }
    // What the configuration file holds under a global key, as JSON, read from the disk.
    std::string storedConfig(YxCfgGlobalKey key)
    {
        YxObject map;
        EXPECT_EQ(YxFileUtils::readFromBinaryFile(engineFile(storeFile(0)).get(), map), 0u);
        return toJson(YxArrayMap(map).get(yx::sync::storeKey(YxClientConfig::globalKeyName(key))));
    }
    // Out of paused state (a fresh configuration reads as paused), with the log emptied.
    void unpause()
    {
        ui([&] {
            context->setPaused(false, 0, 0);
            context->calls.clear();
        });
    }
    bool hasCall(const std::string& name) const
    {
        const Calls& c = context->calls;
        return std::find(c.begin(), c.end(), name) != c.end();
    }

    std::unique_ptr<TestContext> context;
    RecordingClientObserver observer;
};

}  // namespace yx::test
