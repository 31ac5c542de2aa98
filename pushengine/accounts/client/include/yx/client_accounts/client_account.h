// One account of the engine as the client context holds it: its values and stored password
// (the record), its registration with its connector and its logins, how it follows its
// connector's reachability (STATUS pings, the connector's account status packets, profile
// updates), its pause and its push window, and its services' states. The context is its
// parent processor; its tasks run through the context's switch like every other.
#pragma once

#include <cstdint>

#include <memory>

#include "yx/accounts/client_settings_mediator.h"
#include "yx/base/containers.h"
#include "yx/base/security_utils.h"
#include "yx/client_accounts/account_online_state.h"
#include "yx/client_accounts/client_account_record.h"
#include "yx/core/client_context.h"

class YxAutomatedDataTransferServiceImpl;
class YxAutomatedDataTransferServiceProvider;
class YxAutomatedDataTransferServiceTemporaryFileCreator;
class YxClientContactSearchService;
class YxClientProvisioningHandler;
class YxClientService;
class YxClientSyncService;
struct YxClientSyncPackageProcessingData;
class YxClientTransportManagerImpl;
class YxSimpleDataTransferServiceProvider;

// The account's task types beyond those the accounts layer names.
enum YxClientAccountTaskType : uint32_t {
    Yx_TASK_SEND_ACCOUNT_PROFILE_UPDATE = 304,
    Yx_TASK_SERVICE_ACTIVATED = 305,
    Yx_TASK_DEACTIVATE_SERVICE = 306,
    Yx_TASK_PROCESS_ACCOUNT_STATUS = 307,
    Yx_TASK_SERVICE_RECONNECT = 308,
    Yx_TASK_RESUME_SETTINGS_SENDING = 309,
    Yx_TASK_FULL_DATA_RECOVERY = 311,
    Yx_TASK_PUSH_WINDOW_REFRESH = 313,
    Yx_TASK_TRANSPORT_SILENCE_CHECK = 314,
    Yx_TASK_PING_CONNECTOR_FORCED = 315,
    Yx_TASK_SERVICE_START = 501,
    Yx_TASK_SERVICE_STOP = 502,
    Yx_TASK_SYNC_SEND = 505,
};

// The client notifications the account raises.
enum YxClientAccountNotification : int32_t {
    Yx_NOTIFY_ACCOUNT_STATUS_CHANGED = 1,  // also: a ping of the connector failed
    Yx_NOTIFY_ENDPOINT_STATUS_CHANGED = 2,
    Yx_NOTIFY_DATA_AVAILABLE_CHANGED = 3,
    Yx_NOTIFY_SERVICE_STATE_CHANGED = 11,
    Yx_NOTIFY_SERVICE_ACTIVATED = 12,
    Yx_NOTIFY_DATA_INITIALIZATION_COMPLETE = 17,
    Yx_NOTIFY_SERVICE_REMOVED = 41,
};

class YxClientAccountImpl : public YxClientAccount, public YxServiceSetupHandler, public YxClientSettingsObserver {
public:
    static constexpr uint32_t kRegisterTimeoutMillis = 60000;
    static constexpr uint32_t kLoginTimeoutMillis = 180000;
    static constexpr uint32_t kProfileUpdateTimeoutMillis = 60000;
    static constexpr uint32_t kDeactivateRetryMillis = 250;
    static constexpr uint8_t kNoNack = 240;
    static constexpr YxResult kNothingToDo = 0x00010001;
    static constexpr YxResult kNotFinished = 0x00010002;
    static constexpr YxResult kActivationFailed = 0xC0020001;
    static constexpr YxResult kPasswordRequired = 0xC0010013;
    // The relay-side error of a dropped link (a pending sync send ends with it).
    static constexpr int32_t kErrorLinkDown = 106;

    // The registration and login maps' keys.
    enum LoginKey : int32_t {
        kLoginEnterprise = 0x102800,
        kLoginUsername = 0x102801,
        kLoginPassword = 0x102802,
        kLoginEmail = 0x102803,
        kLoginServerId = 0x102804,
        kLoginSilent = 0x102805,
        kLoginOwaUrl = 0x102806,
        kLoginSmtpUsername = 0x102807,
        kLoginSmtpPassword = 0x102808,
        kLoginIspType = 0x102809,
        kLoginScope = 0x10280B,
        kLoginSelfSigned = 0x10281D,
        kLoginStagedAccount = 28,
    };

    // Loads the record (its keys sealed under the transport's store key or the platform's
    // protected storage) and looks at the push window.
    YxClientAccountImpl(YxClientContext* context, uint8_t accountId);
    ~YxClientAccountImpl() override;
    void release() override { delete this; }

    YxClientAccountRecord& record() { return record_; }
    YxClientConfig* getGlobalConfig() const { return context_->getConfig(); }
    YxClientSettings* getGlobalSettings() const { return context_->getSettings(); }
    // The record's e-mail; without one, the mail service's address setting (memory only).
    YxString getEmail();
    // The mail service's largest attachment, -1 when it has none.
    int32_t getAccountMaxAttachSize();
    // The account-wide setting the server set (context 0); null when there is none.
    YxObject readSettingFromGlobalMediator(uint32_t key, bool* found);
    YxClientSettingsMediator* getSettingsMediator() const { return settingsMediator_.get(); }

    // ---- the settings exchange (setup handler of the mediator) ----
    // The mediator once the account has its connector's address and key; registered for
    // content 255 of the account.
    void initializeCoreServices();
    YxResult processServiceAdvertisement(const std::vector<YxServiceState>& services) override;
    YxResult buildServiceAdvertisement(YxAccountServiceMessage* message) override;
    YxResult processServiceStateChange(uint16_t, YxServiceStateType) override { return yx::kOk; }
    void settingsPacketReceived() override {}
    YxServiceStateType getServiceState(uint16_t serviceId) override;
    // The current state of every available service asked again (semi-enabled as enabled).
    YxResult requestAllServicesState();
    // The available services advertised when they differ from those advertised last.
    YxResult advertiseServicesIfNecessary();
    // Latest state (queued or confirmed) enabled or semi-enabled.
    bool isServiceInPossibleEnabledState(uint16_t serviceId);

    // ---- settings observer ----
    void settingsChanged(unsigned char accountId, const YxObject& key, const YxObject& value) override;
    // The value through the service's mediator to the server, unless it holds it already.
    void globalSettingChanged(int32_t key, uint16_t service, const YxObject& value, bool flag, bool isDefault) override;
    // The effective profile (16 home, 17 roaming) with the push settings the server set.
    YxConnectionProfile createConnectionProfileFromSettings(int32_t key);
    // Stores the account's own profile; with sendToServer (scope 1), the changed push
    // settings go to the server.
    YxResult setConnectionProfile(int32_t key, const YxConnectionProfile& profile, bool sendToServer);
    void consumeFullDataRecoveryProcessingData();
    const YxClientAccountRecord& record() const { return record_; }

    // ---- the task processor ----
    uint32_t getNextTaskId() override { return context_->getNextTaskId(); }
    bool taskTypeRequiresConnection(uint32_t type) const override;
    void processTask(YxClientTask* task) override;
    YxAccountsContext* getContext() override { return context_; }
    const YxAccountsContext* getContext() const override { return context_; }
    YxClientTaskProcessor* getParentProcessor() override { return context_; }
    const YxClientTaskProcessor* getParentProcessor() const override { return context_; }
    // The account's requests over the XML server, through the context's global adapter.
    void registerAsyncHandlers() override;
    void unregisterAsyncHandlers() override;
    void connectionRequirementChanged(bool required) override;
    int32_t getNumSubProcessors() const override { return services_.size(); }
    YxClientTaskProcessor* getSubProcessor(int32_t index) override;
    const YxClientTaskProcessor* getSubProcessor(int32_t index) const override;

    // ---- registration and login ----
    // Stores the password as before (kept locally when it was) and starts task 301; its id,
    // or 2.
    uint32_t registerAccount(const YxString& password);
    // Starts task 302; a silent one while a login task exists starts nothing and answers 0.
    uint32_t loginAccount(bool silent);
    void login(bool silent) override { loginAccount(silent); }

    // ---- what the context and the relay link ask ----
    uint8_t getAccountId() const override { return record_.getAccountId(); }
    uint8_t getAccountStatus() const override { return record_.getAccountStatus(); }
    // Transfers go only for an active account.
    bool isAccountStatusValidForDataExchange() const { return getAccountStatus() == kStatusActive; }
    int32_t getNumActiveServices() const override { return services_.size(); }
    YxClientAccountService* getActiveServiceAt(int32_t index) override;
    bool isPaused() override;
    // Any service still preparing.
    bool isPreparingForPause() override;
    // The services prepare only while the account is inside its push window.
    void prepareForPause() override;
    void prepareForResume() override;
    // A service's data (high priority only, when asked), its transfers, or the settings queue.
    bool hasPendingData(bool highPriority) override;
    YxConnectionProfile getConnectionProfile(int32_t profileType) override;
    void setDataPendingOnConnector(bool pending) override { record_.setDataPendingOnConnector(pending); }
    void transportActivitySeen() override { transportActivityObserved(); }
    YxEndpointInfo* getEndpointInfo() override;
    void setEndpointInfo(const YxTransportAddress& address, const YxEndpointInfo* info) override;
    uint8_t getInstanceId() const override { return record_.getAccountId(); }
    int32_t getPauseState() override { return isPaused() ? 2 : 0; }
    YxClientAccountService* getActiveService(uint16_t contentId) override;
    bool acceptsRequests() override { return isAcceptingRequests(); }
    void setAccountConnectionUp(bool up, bool timeoutPendingData, uint8_t nackCode) override;
    void cancelUploads() override { cancelAllUploads(); }
    // The connector's request to acknowledge when the recovery ends: {0 instance, 1 source
    // address, 2 token}; replaces one kept before.
    void setFullDataRecoveryProcessingData(const YxIntArrayMap& data) override;
    bool isMarkedForDeferredRemoval() override { return false; }
    const YxTransportAddress* getEndpointAddress() override { return record_.getEndpointAddress(); }
    void setEndpointAddress(const YxTransportAddress& address) override;
    void updateCompletePeerAddress(const YxTransportAddress& address) override;
    void setAccountStatus(uint8_t status, int32_t reason) override;
    void setAllowSelfSignedCertificate(bool allowed) override { record_.setAllowSelfSignedCertificate(allowed); }
    YxResult setAvailableRemoteServices(const YxObjectList& services) override;
    void setExclusive(bool exclusive) override { record_.setAccountIsExclusive(exclusive); }
    // The typed password served the login: only a stored one outlives it.
    void clearPasswordInMemory() override { record_.setInMemoryPassword(YxString(YxObject())); }
    YxString getPassword() override { return record_.getPassword(); }
    void setInMemoryPassword(const YxString& password) override { record_.setInMemoryPassword(password); }
    // The configuration's entry, then the secrets kept for it: its sealing key, its IM password.
    YxResult deleteStoredAccount() override;
    YxString getAccountDisplayName() const override { return record_.getAccountDisplayName(); }
    uint32_t pingEndpoint(bool forced) override;
    uint32_t sendPendingAccountProfileUpdates() override;
    uint32_t refreshPushWindowTracking() override;

    // ---- transfers ----
    // Made with the settings mediator once the account has its connector's address and key.
    YxSimpleDataTransferServiceProvider* getSimpleDataTransferProvider() const { return simpleTransfers_.get(); }
    YxAutomatedDataTransferServiceProvider* getAutomatedDataTransferProvider() const
    {
        return automatedTransfers_.get();
    }
    // The service's transfers of its content; null without a provider.
    YxAutomatedDataTransferServiceImpl* getAutomatedDataTransferService(uint16_t serviceId);
    // Every active service's transfers cancelled.
    void cancelAllDownloads();
    void cancelAllUploads();

    // ---- contact search ----
    // The running contact search service's searches end with the error, or are sent again.
    void cancelPendingContactSearchAndDetails(const YxError& error);
    void resendPendingContactSearch();

    // ---- connectivity ----
    void setEndpointStatus(YxEndpointStatus status, uint8_t nackCode);
    YxEndpointStatus getEndpointStatus() const { return endpointStatus_; }
    bool isEndpointConsideredUp() const { return endpointStatus_ == Yx_ENDPOINT_STATUS_UP; }
    bool lastEndpointStatusGood() const;
    uint8_t getLastNackCode() const { return lastNackCode_; }
    void setDataIsAvailable(bool available);
    bool isDataAvailable() const { return dataAvailable_; }
    YxOnlineState getOnlineState() const { return onlineState_; }
    // Stores key 52, pings so the connector hears of it; each does nothing when already so.
    // A failed write answers its error with the state in memory the one the file holds.
    YxResult pause();
    YxResult resume();
    bool isAcceptingRequests();
    uint32_t transportActivityObserved();

    // ---- services ----
    // The running service of the id, or null.
    YxClientService* getActiveServiceById(uint16_t serviceId) const;
    // Null out of range.
    YxClientService* getActiveServiceByIndex(int32_t index) const { return services_.get(index); }
    // Not in a problem state, the account active and neither it nor the service paused.
    bool isServiceStateValidForDataExchange(uint16_t serviceId);
    // The local account applies state 4 at once; the others ask their connector (not built).
    YxResult pauseService(uint16_t serviceId);
    // Every service stopped (the local account's states set to 0); one commit.
    YxResult deactivateAllServices();
    // Every active service's reconnect, unless offline outside the window or paused.
    void performReconnectProcessing();
    // Every active service's pending data times out.
    void timeoutAllServiceDeliveries();
    bool isAllDataIntializationComplete();
    // Notification 17 once all is initialised, and outside the window a forced ping.
    void notifyCompletedDataInitialization();
    // The service of the content id for the account, in `service`: the plain kinds (resource
    // 6, contact search 0x105, instant messaging 0x11B, ping 0x11C) and those that
    // synchronise content (mail 0x100, calendar 0x101, contacts 0x102, 0x116, 0x117); any
    // other id is "Unsupported".
    static YxResult createService(YxClientAccountImpl* account, uint16_t serviceId, YxClientService** service);
    // Starts a plain service; a synchronising one first takes the stores the platform makes
    // for it (database, data store, sync information, transactional store "txlog"), all or
    // none.
    static YxResult initService(YxClientService* service);
    // With removeData, the platform's content files of a synchronising service go too.
    static void destroyService(YxClientService* service, bool removeData);
    // A synchronising service's data reset (the device's contacts of the account through the
    // address book or the platform's reset task), its sync map forgotten and its folder
    // deleted; "Not finished" (0x10002) while the store or the address book still works.
    static YxResult removePlatformServiceDataFiles(YxClientService* service, bool resetData);
    // The account's data folder deleted (never the engine's own), then the platform's own
    // data of the account.
    static void removePlatformAccountDataFiles(YxClientAccountImpl* account);
    // The device's reload of every synchronising service, the transfers cancelled first; the
    // contacts hold the server's updates until their reload. "Busy" (0xC0030006) while the
    // contacts still process received packages.
    YxResult refreshAllData();
    // The contacts' Yx_CONTACT_SETTING_HOLD_SERVER_UPDATES, committed.
    YxResult setContactsHoldServerUpdates(bool hold);
    // Each active service of the configuration made and started; those that fail are
    // stored in error state.
    void loadServices();
    YxResult removeAllServices() override;
    void prepareServicesForPause();
    void prepareServicesForResume();
    YxResult activateService(uint16_t serviceId);
    YxResult deactivateService(uint16_t serviceId, bool removeData);
    // As the server confirms it: a server's error state is stored as semi-enabled, a
    // semi-enabled one ignored.
    YxResult setServiceState(uint16_t serviceId, YxServiceStateType state) override;
    YxResult execSetServiceState(uint16_t serviceId, YxServiceStateType state, bool fromServer, YxResult result);
    YxResult execActivateService(uint16_t serviceId);
    YxResult execDeactivateService(uint16_t serviceId, bool removeData);

private:
    YxClientTransportManagerImpl* transportManager() const;
    YxClientProvisioningHandler* provisioning() const;
    YxClientConnectionManager* connection() const { return context_->getConnectionManager(); }
    bool isConnected() const;
    void notify(int32_t id, const YxObject& data) { context_->notifyObservers(id, data); }
    void notifyAccount(int32_t id);
    YxIntArrayMap loginMap(bool silent);

    // The switch.
    void startTask(YxClientTask* task);
    void taskEnded(YxClientTask* task);
    void startRegistration(YxClientTask* task);
    void startLogin(YxClientTask* task);
    void registrationEnded(YxClientTask* task);
    void loginEnded(YxClientTask* task);
    void startServiceActivated(YxClientTask* task);
    void startServiceReconnect(YxClientTask* task);
    void startDeactivation(YxClientTask* task);
    void startPing(YxClientTask* task);
    void pingEnded(YxClientTask* task);
    void startAccountStatus(YxClientTask* task);
    void startProfileUpdate(YxClientTask* task);
    void profileUpdateEnded(YxClientTask* task);
    void startSilenceCheck(YxClientTask* task);
    void startResumeSettingsSending(YxClientTask* task);
    void startFullDataRecovery(YxClientTask* task);
    void fullDataRecoveryEnded(YxClientTask* task);
    // The mediator's request for the state, committed; the connection asked for.
    YxResult requestStateFromServer(uint16_t serviceId, YxServiceStateType state);
    void releaseSettingsMediator();
    void createSettingsMediator(const YxTransportAddress& address);
    void createDataTransferProviders(const YxTransportAddress& address);
    void releaseDataTransferProviders();
    YxClientContactSearchService* contactSearchService() const;
    // The running synchronising service of the id, or null.
    YxClientSyncService* getSyncService(uint16_t serviceId) const;
    // A hold a refresh left when the engine stopped is released.
    void releaseContactsHoldAfterRestart(YxClientService* service);
    // The services' synchronisation reset for the recovery; true once the settings may go,
    // false while the task runs again for the next service or has ended.
    bool resetServicesForFullDataRecovery(YxClientTask* task);
    void clientSettingChanged(uint8_t accountId, uint32_t id, const YxObject& value);
    void mailSettingChanged(uint32_t id, const YxObject& value);
    // Ends a task with its state and result at once.
    void endTask(YxClientTask* task, uint8_t state, YxResult result);
    void changeOnlineState(YxOnlineState state);
    uint32_t socketInactivityMillis() const;
    YxResult storePaused(bool paused);

    YxClientContext* context_;
    YxSecurityUtils security_;
    YxClientAccountRecord record_;
    YxEndpointStatus endpointStatus_ = Yx_ENDPOINT_STATUS_UNKNOWN;
    YxOnlineState onlineState_ = Yx_ONLINE_STATE_UNKNOWN;
    bool lastEndpointStatusGood_ = true;
    uint8_t lastNackCode_ = kNoNack;
    bool dataAvailable_ = false;
    uint32_t lastTransportActivityTicks_ = 0;
    YxDynamicArray<YxClientService> services_;
    std::unique_ptr<YxClientSettingsMediator> settingsMediator_;
    std::unique_ptr<YxSimpleDataTransferServiceProvider> simpleTransfers_;
    std::unique_ptr<YxAutomatedDataTransferServiceTemporaryFileCreator> transferFileCreator_;
    std::unique_ptr<YxAutomatedDataTransferServiceProvider> automatedTransfers_;
    // The recovery's settings were committed; task 309's end finishes task 311.
    bool fullDataRecoverySettingsSent_ = false;
    // The recovery request to acknowledge; null when none waits.
    std::unique_ptr<YxClientSyncPackageProcessingData> fullDataRecoveryData_;
    bool servicesLoaded_ = false;
    // Whether the running login task is the engine's own.
    bool silentLogin_ = false;
    // The status before the running login started.
    uint8_t statusBeforeLogin_ = 0;
};
