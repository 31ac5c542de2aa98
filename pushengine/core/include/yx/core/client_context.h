// The engine's root object, one per running service: it owns the configuration and settings
// stores, the connection and transport managers, the accounts and the observers, and it is
// the top task processor through which every engine-level task runs. The platform context
// derives from it and supplies the pure platform hooks (stores, timers, the global lock).
#pragma once

#include <cstdint>

#include "yx/accounts/accounts_context.h"
#include "yx/accounts/client_config.h"
#include "yx/accounts/client_settings.h"
#include "yx/accounts/client_task_processor.h"
#include "yx/base/containers.h"
#include "yx/base/maps.h"
#include "yx/base/mutex.h"
#include "yx/base/object_list.h"
#include "yx/core/account_services.h"
#include "yx/core/client_observer.h"
#include "yx/core/connection_services.h"
#include "yx/core/ipc_services.h"
#include "yx/records/contact_capabilities.h"
#include "yx/records/http_transaction.h"

class IYxTransactionalStore;
class YxClientSyncService;
class YxClientSyncDatabase;
class YxClientSyncDataStore;
class YxDeviceAddressBook;
class YxSyncServiceInfo;
class YxAutomatedDataTransferServiceTemporaryFileCreator;
class YxNetManager;
class YxProtectedStorage;
class YxSpecialFileManager;
class YxTransportDeliveryObserver;

// Task types the context runs beyond those the accounts layer names.
enum YxClientContextTaskType : uint32_t {
    Yx_TASK_SEND_MARKETING_MAIL = 20,
    Yx_TASK_STORAGE_FREE_MONITOR = 21,
    Yx_TASK_DEFERRED_ACCOUNT_REMOVE = 23,
    Yx_TASK_PING_RELAY = 29,
    Yx_TASK_DELAYED_TRIGGER_CONNECT = 30,
    Yx_TASK_LOOKUP_ISP_CONFIGURATION = 33,
    Yx_TASK_GLOBAL_SERVICE_DIRECTORY_LOOKUP = 34,
    Yx_TASK_GET_INSTANCE_BRAND_SETTINGS = 35,
    Yx_TASK_INVALIDATE_BRAND_SETTINGS = 36,
    Yx_TASK_SERVICE_PREPARE_FOR_PAUSE = 37,
    Yx_TASK_MANUAL_SEND_RECEIVE = 505,
    Yx_TASK_IPC_PING_REGISTRATION = 524,
};

enum YxMSISDNValidationMethod : uint8_t {
    Yx_MSISDN_VALIDATION_NONE = 0,
    Yx_MSISDN_VALIDATION_SMS = 1,
    Yx_MSISDN_VALIDATION_HTTP = 2,
};

// Why the client is paused (0: it is not).
enum YxClientPauseReason : int32_t {
    Yx_PAUSE_REASON_NONE = 0,
    Yx_PAUSE_REASON_UNSPECIFIED = 1,
    Yx_PAUSE_REASON_NO_PAUSE_INFO = 2,
    Yx_PAUSE_REASON_USER = 3,
    Yx_PAUSE_REASON_REGISTRATION_REFUSED = 4,
    Yx_PAUSE_REASON_REGISTRATION_FAILED = 5,
    Yx_PAUSE_REASON_STORAGE_FULL = 6,
    Yx_PAUSE_REASON_FORCED_UPGRADE = 7,
    Yx_PAUSE_REASON_CLIENT = 8,
};

// Client notifications the context raises.
enum YxClientNotification : int32_t {
    Yx_NOTIFY_UPGRADE_CHECK_FAILED = 8,
    Yx_NOTIFY_ACCOUNT_REMOVAL_STARTED = 13,
    Yx_NOTIFY_LOW_BATTERY_DISCONNECT = 18,
    Yx_NOTIFY_PAUSE_INTERVAL_OVER = 19,
    Yx_NOTIFY_MSISDN_VALIDATION_REQUIRED = 25,
    Yx_NOTIFY_STORAGE_FULL = 33,
};

using YxAsyncCompletionHandler = void (*)(YxClientTask* task);

// The two transactional stores of the engine.
enum YxTxStoreType : int32_t {
    Yx_TX_STORE_CONFIG = 0,
    Yx_TX_STORE_SETTINGS = 1,
};

class YxClientContext : public YxClientTaskProcessor, public YxAccountsContext {
public:
    // The keys of the pause information (configuration value 20).
    static constexpr int32_t kPauseReasonKey = 0x102C06;
    static constexpr int32_t kPauseIntervalKey = 0x102C07;
    static constexpr int32_t kPauseStartKey = 0x102C08;
    static constexpr int32_t kPauseDaysLeftKey = 0x102C09;
    static constexpr uint32_t kPauseCheckMillis = 3600000;
    static constexpr uint32_t kStorageMonitorMillis = 1800000;
    static constexpr uint32_t kTransportCheckMillis = 45000;
    static constexpr uint32_t kRemoveAllRetryMillis = 250;
    static constexpr uint32_t kAsyncServerRetryMillis = 3000;
    static constexpr uint32_t kConnectTimeoutMillis = 45000;
    static constexpr uint32_t kPingRelayTimeoutMillis = 60000;
    static constexpr YxResult kDiskFull = 0xC0080005;
    static constexpr YxResult kNotFinished = 0x00010002;
    static constexpr YxConnectionReason kReasonPaused = 16;
    static constexpr YxConnectionReason kReasonPingFailed = 7;
    static constexpr YxConnectionReason kReasonDelayedTrigger = 14;

    // Defined by the platform layer: its concrete context.
    static YxClientContext* create(void* userData);

    explicit YxClientContext(void* userData);
    ~YxClientContext() override;
    YxClientContext(const YxClientContext&) = delete;
    YxClientContext& operator=(const YxClientContext&) = delete;

    void* getUserData() const { return userData_; }

    // ---- life cycle and registries ----
    virtual YxResult initialize();
    virtual void uninitialize();
    YxResult addClientObserver(YxClientObserver* observer);
    YxResult removeClientObserver(YxClientObserver* observer);
    YxClientObserverManager* getObserverManager() const { return observerManager_; }
    // Null until the platform set up its IPC interfaces.
    YxIPCServerManagerInterface* getIPCServerManager() const { return ipcServerManager_; }
    YxIPCDispatcherInterface* getIPCDispatcher() const { return ipcDispatcher_; }
    // A sync service starts or stops: the platform hands it to its IPC adapters.
    virtual void registerIPCSyncServiceAdapter(YxClientSyncService*) {}
    virtual void unregisterIPCSyncServiceAdapter(YxClientSyncService*) {}
    // The context takes the observer; false when it was not added.
    bool manageDeliveryObserver(YxTransportDeliveryObserver* observer);
    // The adapter of content 0 serves the engine and its accounts; the others, their services.
    static constexpr uint16_t kGlobalAdapterContent = 0;
    YxResult addExternalAdapter(uint16_t contentId, YxClientXMLAdapterInterface* adapter);
    YxResult removeExternalAdapter(uint16_t contentId, YxClientXMLAdapterInterface** adapter);
    YxClientXMLAdapterInterface* getExternalAdapter(uint16_t contentId) const;
    YxAsyncCompletionHandler setAsyncCompletionHandler(YxAsyncCompletionHandler handler);

    YxClientConfig* getConfig() const { return config_; }
    YxClientSettings* getSettings() const { return settings_; }
    YxClientConnectionManager* getConnectionManager() const { return connectionManager_; }
    YxClientTransportManager* getTransportManager() const { return transportManager_; }
    YxXMLAsyncDeviceServerInterface* getAsyncServer() const { return asyncServer_; }
    YxDeviceSequenceIdGenerator* getSequenceIdGenerator() const { return sequenceIdGenerator_; }
    bool isConnected() const { return connected_; }
    // Whether the phone-number validation lets the engine talk to connectors.
    bool getMSISDNValidationConnectionToConnectorsAllowed() const { return msisdnConnectorsAllowed_; }
    void setMSISDNValidationConnectionToConnectorsAllowed(bool allowed) { msisdnConnectorsAllowed_ = allowed; }

    // ---- accounts (the sub-processors) ----
    // Accounts not being removed, the local one only when asked.
    int32_t getNumAccounts(bool includeLocal) const;
    // The index-th such account; null past the end.
    YxClientAccount* getAccountByIndex(int32_t index, bool includeRemoved, bool includeLocal) const;
    // The first account of the id, the local one too; one being removed only when asked.
    YxClientAccount* getAccountById(uint8_t id, bool includeRemoved) const;
    // The first visible account whose display name is the name, whatever the case; null for
    // a null or empty name.
    YxClientAccount* getAccountByDisplayName(const YxString& name) const;
    // The first visible account with a password problem (status 4 or 6): its id and true;
    // else 0 and false.
    bool hasPasswordErrorAccount(uint8_t& id) const;
    // Every account not being removed hears that the link is up or down.
    void setAllAccountConnectionUp(bool up, bool timeoutPendingData);
    // Each account with a profile update pending (its value 13 true) sends it, then the
    // engine's own goes when pending: the id of its task.
    uint32_t sendPendingProfileUpdates();
    // Every account not being removed, but the local one, looks again at its push window.
    void refreshAccountPushWindowTracking();
    // The engine was idle: every visible account's services that finished their first
    // synchronisation send what they hold.
    void sendAnyServicesPendingSyncData();
    // A new creator of transfer files in the account's data folder; the caller owns it.
    YxAutomatedDataTransferServiceTemporaryFileCreator* getAutomatedDataTransferTemporaryFileCreator(uint8_t account);
    // Some account other than the local one has an active service.
    bool hasAnyAccountReady();
    // The global connection profile of the type (17 roaming, any other home); null when none.
    YxConnectionProfile getGlobalConnectionProfile(int32_t profileType);
    // Once: one account per entry of the configuration's accounts map; those that
    // needRemoveAccountOnStartup marks are kept with status 5, removed after the next connect.
    void loadAccountInfo();
    bool isAccountInfoLoaded() const { return accountsLoaded_; }
    void logAccountInfo();
    static constexpr int32_t kMaxAccounts = 126;
    // The new account (its record written: connector `name`, scope `serviceId`, the user), or
    // null when the list is full or the configuration refuses. `password` is held in memory
    // for the registration; `flags` are not used.
    YxClientAccount* createAccount(const YxString& name, uint16_t serviceId, const YxString& user,
                                   const YxString& password, uint32_t flags);
    // Marks the account (status 5) and queues its removal (kind 22); the task id, or 2 for
    // none, an account already marked or the local one.
    uint32_t removeAccount(YxClientAccount* account);
    // Marks every other removable account and queues kind 24; its id.
    uint32_t removeAllAccounts(YxClientAccount* except);
    // "Not found" when the account is not in the list marked for removal.
    YxResult execRemoveAccount(YxClientAccount* account);
    // Its services removed ("Not finished" passed back), then, connected, the logout sent and
    // the account deleted; disconnected, a connection asked for (kind 24 finishes it).
    YxResult doRemoveAccount(YxClientAccount* account, int32_t index);
    void finalizeAccountRemoval(YxClientAccount* account, int32_t index);
    YxResult removeAccountData(YxClientAccount* account) { return account->removeAllServices(); }
    // The configuration's entry (and what the account keeps beside it) deleted and committed.
    YxResult completeRemoveAccountData(YxClientAccount* account) { return account->deleteStoredAccount(); }
    // No relay key, status 2 or lower, or (unless `flag`) no active service.
    bool needRemoveAccountOnStartup(YxClientAccount* account, bool flag);
    // A running service, or one the configuration holds active.
    bool hasServices(const YxClientAccount* account) const;
    void removeAllInvalidAccounts();
    // No visible account left.
    bool isNeedTerminateConnection() const { return getNumAccounts(false) == 0; }

    // ---- global settings: namespace 0 of the settings, key and service in one YxLong ----
    static constexpr uint16_t kSettingForced = 0x01;   // set by a policy source
    static constexpr uint16_t kSettingDefault = 0x40;  // a default an explicit value replaces
    enum GlobalSettingKey : int32_t {
        kSettingAllowLogTransfer = 8,
        kSettingPasswordProtection = 9,
        kSettingPasswordType = 10,
        kSettingPasswordLockDelay = 11,
        kSettingBarSenderList = 12,  // of the mail service
        kSettingPasswordMinLength = 13,
        kSettingLogLevel = 14,
    };
    static constexpr uint16_t kMailService = 256;
    // Null when absent, both flags then false; either flag may be null.
    YxObject getGlobalSettingValue(int32_t key, uint16_t service, bool* forced, bool* isDefault);
    // A default never replaces an explicit value, an unchanged value is not written again, and
    // with more than one account only the policy connector's (or account 0) may set one; each
    // of these leaves everything as it was and answers 0. A change reaches every account.
    YxResult setGlobalSettingValue(int32_t key, uint16_t service, const YxObject& value, bool forced, bool isDefault,
                                   bool commit, uint8_t accountId);
    void globalSettingChanged(int32_t key, uint16_t service, const YxObject& value, bool forced, bool isDefault);
    // Each 0, or "Not found" (outputs untouched) when the setting is absent.
    YxResult getPasswordProtection(bool& value, bool& forced, bool& isDefault);
    YxResult getPasswordType(int16_t& value, bool& forced, bool& isDefault);
    YxResult getPasswordMinLength(int16_t& value, bool& forced, bool& isDefault);
    YxResult getPasswordLockDelay(int16_t& value, bool& forced, bool& isDefault);
    YxResult getAllowLogTransfer(bool& value, bool& forced, bool& isDefault);
    YxResult getBarSenderList(YxObjectList& value, bool& forced, bool& isDefault);
    // Each writes its key and commits.
    YxResult setPasswordProtection(bool value, bool forced, bool isDefault, uint8_t accountId);
    YxResult setPasswordType(int16_t value, bool forced, bool isDefault, uint8_t accountId);
    YxResult setPasswordMinLength(int16_t value, bool forced, bool isDefault, uint8_t accountId);
    YxResult setPasswordLockDelay(int16_t value, bool forced, bool isDefault, uint8_t accountId);
    YxResult setAllowLogTransfer(bool value, bool forced, bool isDefault, uint8_t accountId);
    YxResult setBarSenderList(const YxObjectList& list, bool forced, bool isDefault);
    // The supported-properties record (configuration value 21); the accounts hear of a new one.
    void setSupportedProperties(bool p8, bool p9, bool p10, bool p11, bool p13, bool p14);
    // For an account id its value 13; for 0 value 10 and every visible account's value 13.
    // "Utility error" for an id that names no account.
    YxResult setProfileUpdatePending(bool pending, uint8_t accountId);
    // The id of a queued profile update (kind 18) when one is pending (value 10 absent or
    // true), else 3.
    uint32_t sendPendingGlobalProfileUpdates();
    // The client status code shown to applications.
    int32_t getClientAppStatus();
    // Key 14; "Not found" when absent.
    YxResult getLogLevel(int16_t& level, bool& forced, bool& isDefault);
    // Also the root logger's level.
    YxResult setLogLevel(int16_t level, bool forced, bool isDefault, uint8_t accountId);
    // The policy connector went: the global profiles and every global setting 0 to 30 lose
    // their forced flags, keeping their default flags.
    void clearForceFlags();

    // ---- requests to the relay: each queues its task at once and answers its id ----
    // The keys of their request maps.
    static constexpr int32_t kConnectorsFlagKey = 0x102823;
    static constexpr int32_t kConnectorsListKey = 0x102838;
    static constexpr int32_t kAccountScopeKey = 0x10280B;
    static constexpr int32_t kAccountNameKey = 0x10280C;
    static constexpr int32_t kAccountOwaUrlKey = 0x102806;
    static constexpr int16_t kDefaultUrlScope = 3;
    uint32_t getAvailableConnectors(bool flag, const YxObjectList& connectors);
    uint32_t lookupConnector(int16_t service, const YxString& name);
    // Scope 3 when negative.
    uint32_t validateURL(int16_t scope, const YxString& url);
    uint32_t sendNewIspServer(const YxIntArrayMap& server);
    uint32_t sendMarketingMail(const YxString& text);
    uint32_t pingRelay(bool reconnectOnFailure);

    // ---- HTTP lookups: the service directory (kind 34) and the ISP configuration (kind 33) ----
    enum LookupSettingKey : int32_t { kSettingDirectoryUrl = 26, kSettingIspLookupUrl = 27 };
    static constexpr uint32_t kMaxDirectoryRedirects = 5;
    static constexpr YxConnectionReason kReasonRelayMoved = 13;
    // Each queues its task at once and answers its id.
    uint32_t doGlobalServiceDirectoryLookup();
    uint32_t lookupIspConfiguration(const YxString& email, const YxString& userName, const YxString& password);
    // Builds and sends the directory request; 0 or why it was not sent.
    YxResult processGSDLookupTask(YxClientTask* task);
    // The directory's answer: a redirect runs the task again, a "gsd-response" may move the
    // engine to another relay and brand; the task is finished here.
    void processGSDLookupTaskResult(YxClientTask* task);
    // The lookup's answer as the task's response data, or its error on the task.
    void processLookupIspConfigurationTaskResult(YxClientTask* task);
    // The installation's 14-character access key of both services; it goes only to the
    // configured hosts and never into a log.
    void setDirectoryAccessKey(const YxString& key) { directoryAccessKey_ = key; }
    // The relay host (null when none is stored) and port the next connection uses.
    YxString getRelayHost();
    uint16_t getRelayPort();
    void setRelayHostAndPort(const YxString& host, uint16_t port);

    // ---- phone-number validation (kind 310, periodic check kind 13) ----
    struct MSISDNValidationParameters {
        bool bBlocksUsage = false;
        bool bValidationRequiredAtStartup = false;
        YxMSISDNValidationMethod validationMethod = Yx_MSISDN_VALIDATION_NONE;
        int32_t nPeriodicCheckIntervalInHours = 0;
        int32_t nValidationTimeoutInMinutes = 0;
        YxString sValidationPhonenumber{u""};
        YxString sValidationUrl{u""};
        YxString sValidationKeyword{u""};
    };
    // The mask when the transport has no random source.
    static constexpr uint8_t kDefaultAddressMask = 0x5A;
    // The longest phone number a validation reply may name.
    static constexpr uint32_t kMaxMSISDNDigits = 32;
    static constexpr int32_t kValidationFailed = 2099;
    static constexpr int32_t kValidationTimedOut = 105;
    void setMSISDNValidationParameters(bool blocksUsage, bool requiredAtStartup, YxMSISDNValidationMethod method,
                                       int32_t periodicHours, int32_t timeoutMinutes, const YxString& phoneNumber,
                                       const YxString& url, const YxString& keyword);
    const MSISDNValidationParameters& getMSISDNValidationParameters() const { return msisdn_; }
    bool isMSISDNValidationRequiredAtStartup() const { return msisdn_.bValidationRequiredAtStartup; }
    bool doesMSISDNValidationBlockUsage() const { return msisdn_.bBlocksUsage; }
    // Nothing while one is live; a validation that needs the link connects first, at once.
    virtual void sendMSISDNValidation(uint32_t delayMillis);
    // The platform's send result; 0 when nothing was sent.
    YxResult makeMSISDNValidation(YxMSISDNValidationMethod method, uint32_t taskId);
    virtual void startMSISDNValidationPeriodicCheckTask();
    void setConnectionToConnectorsAllowed(bool allowed);
    void notifyMSISDNValidationNotNeeded() { setConnectionToConnectorsAllowed(true); }
    // Base64 of a mask byte and the 8 bytes of the address (instance 0) XOR that mask.
    YxString encodeAddress(const YxTransportAddress& address);
    static YxString encodeAddressWithMask(const YxTransportAddress& address, uint8_t mask);
    // The validation URL: the prefix, then the encoded address with "+" and "/" escaped.
    static YxString validationUrlFor(const YxString& prefix, const YxString& encoded);
    // The code after "ErrorCode:"; "Invalid parameter" in `result` without a body or marker.
    static YxError parseErrorCodeFromHttpMessage(const YxHTTPResponse& response, YxResult& result);
    // The first line; empty with "Invalid parameter" when the body has no line feed, and
    // with "Invalid parameter" too when it is not a phone number (up to 32 digits, a "+").
    static YxString parseMSISDNFromHttpMessage(const YxHTTPResponse& response, YxResult& result);

    // ---- contact capabilities ----
    // The fields the engine reports as supported when the device's address book offers none.
    virtual YxContactCapabilities getContactCapabilities();

    // ---- instance brand settings ----
    static constexpr int32_t kSettingDisconnectWhileRoaming = 2;
    // Entry 0 the names, entry 1 the values, of equal length: 0, or "Invalid parameter" for a
    // malformed reply. Names it does not know are left to the platform.
    virtual YxResult applyInstanceBrandSettings(const YxIntArrayMap& settings);
    static constexpr uint32_t kDefaultBrandSettingsUpdatePeriodMillis = 86400000;
    // 3 while a fetch (kind 35) is live, else the new blocking fetch's id or its failure.
    uint32_t getInstanceBrandSettings();
    void setInstanceBrandSettingsUpdatePeriod(uint32_t millis);

    // ---- upgrades ----
    static constexpr uint32_t kDefaultUpgradeCheckIntervalMillis = 90000000;
    // A live check's id or a new one's; an automatic check may connect a restricted client.
    uint32_t checkForUpgrades(bool manual);
    // "Failed" without an upgrade handler.
    YxResult downloadUpgrade();
    YxResult cancelDownloadUpgrade();
    // Saturates instead of wrapping past 32 bits of milliseconds; zero keeps the interval.
    void setUpgradeCheckInterval(uint32_t minutes);
    uint32_t getUpgradeCheckInterval() const { return upgradeCheckIntervalMillis_; }
    // The first check's delay is random below this many seconds: half the time left to the
    // push window's end, and no more than the interval; 0 for none.
    static int64_t upgradeCheckDelayBoundSeconds(int64_t millisToWindowEnd, uint32_t intervalMillis);

    // ---- the task processor ----
    uint32_t getNextTaskId() override { return YxAccountsContext::getNextTaskId(); }
    bool taskTypeRequiresConnection(uint32_t type) const override;
    void processTask(YxClientTask* task) override;
    void taskRemoved(YxClientTask*) override {}
    YxAccountsContext* getContext() override { return this; }
    const YxAccountsContext* getContext() const override { return this; }
    int32_t getNumSubProcessors() const override { return getNumAccounts(true); }
    YxClientTaskProcessor* getSubProcessor(int32_t index) override { return getAccountByIndex(index, false, true); }
    const YxClientTaskProcessor* getSubProcessor(int32_t index) const override
    {
        return getAccountByIndex(index, false, true);
    }
    void registerAsyncHandlers() override;
    void unregisterAsyncHandlers() override;

    // ---- what the accounts layer asks ----
    YxClientCommonResources* getCommonResources() override { return nullptr; }
    YxClientTaskProcessor* getRootProcessor() override { return this; }
    YxResult taskCancelledPlat(YxClientTask*) override { return yx::kFailed; }
    int32_t getTaskMaxDelayCount(YxClientTask*) override { return 8; }
    void callAsyncCompletionHandler(YxClientTask* task) override;
    int32_t getConnectionState() override;
    void establishConnection(int32_t reason) override;

    // ---- platform hooks ----
    virtual YxResult createTxStore(YxTxStoreType type, IYxTransactionalStore** store) = 0;
    virtual void destroyTxStore(IYxTransactionalStore* store) = 0;
    // The engine mutex, or null.
    virtual YxMutex* getGlobalLock() = 0;
    virtual YxNetManager* getNetManager() = 0;
    virtual YxDeviceInformation* createDeviceInformation() = 0;
    // The platform's store of secrets; null where there is none.
    virtual YxProtectedStorage* getProtectedStorage() { return nullptr; }
    // The path of an engine data file of the account.
    virtual YxString getDataFilePath(uint8_t account, const YxString& name) = 0;
    // ---- the stores of an account's synchronising services; this engine makes none ----
    // The service's database, data store and sync information, owned by the caller.
    virtual YxResult createSyncServiceStores(YxClientAccount*, uint16_t, YxClientSyncDatabase**,
                                             YxClientSyncDataStore**, YxSyncServiceInfo**)
    {
        return yx::kUnsupported;
    }
    // The same for the service object itself, for a platform whose stores reach it; the
    // account's and id's form unless the platform needs more.
    virtual YxResult createServiceStores(YxClientAccountService* service, YxClientAccount* account, uint16_t id,
                                         YxClientSyncDatabase** database, YxClientSyncDataStore** dataStore,
                                         YxSyncServiceInfo** info)
    {
        (void)service;
        return createSyncServiceStores(account, id, database, dataStore, info);
    }
    // The service's transactional store of the name, released through destroyTxStore.
    virtual YxResult createServiceTxStore(YxClientAccount*, uint16_t, IYxTransactionalStore**, const YxString&)
    {
        return yx::kUnsupported;
    }
    // The platform's own data of an account, or of one of its services.
    virtual void removePlatformAccountDataFiles(YxClientAccount*) {}
    virtual void removePlatformContentDataFiles(YxClientAccount*, uint16_t) {}
    // The account's bridge to the device's address book; null where there is none.
    virtual YxDeviceAddressBook* getAddressBook(YxClientAccount*) { return nullptr; }
    // The platform's task that brings the device's contacts of the account in line again.
    virtual YxResult startContactsResetTask(uint8_t, bool, bool) { return yx::kUnsupported; }
    // Bringing the network link up for a connect, and giving that up.
    virtual YxResult establishNetworkLinkPlat() = 0;
    virtual YxResult cancelEstablishNetworkLinkPlat() = 0;
    virtual YxResult sendSMSPlat(const YxString& address, const YxString& text) = 0;
    virtual void onMSISDNValidationCompletePlat(const YxError& error, const YxString& number) = 0;
    virtual void getMailContentTypeSupport(YxObjectList&) {}
    virtual void prepareForAccountCreation() {}
    virtual int32_t processMailBody(YxString&, YxObjectList&) { return 0; }
    virtual YxResult enablePlatformTriggers(bool) { return yx::kUtilityError; }
    virtual YxResult reducePlatformNetworkPowerIfPossible() { return yx::kUtilityError; }
    virtual YxXMLAsyncDeviceServerInterface* createPlatformAsyncServer() { return nullptr; }
    // The caller's, deleted after each use; none where the platform maps no special folder.
    virtual YxSpecialFileManager* createSpecialFileManager() { return nullptr; }
    // What the transport manager builds through the platform; each may be none.
    virtual YxClientUpgradeHandler* createPlatformUpgradeHandler() { return nullptr; }
    virtual YxClientDiagnosticDataProvider* createDiagnosticDataProvider() { return nullptr; }
    virtual YxClientStatisticsContentHandler* createPlatformStatisticsContentHandler() { return nullptr; }
    virtual void initPlatformIPCInterfaces() {}
    virtual void unInitPlatformIPCInterfaces() {}
    virtual YxResult initializeExternalAdapters() { return yx::kOk; }
    virtual void uninitializeExternalAdapters() {}
    virtual bool getClientSupportsIdleDetectionPlat() { return false; }
    virtual bool platformSuportsOptimizedTaskCancel() { return false; }
    virtual YxResult validateAccount(const YxString&) { return yx::kOk; }
    virtual YxResult clearAttachmentCache(bool) { return yx::kOk; }
    virtual bool isServiceExclusive(uint16_t) { return false; }
    virtual int32_t getMinTimeBetweenMultipleUpdatesMs(uint16_t) { return 100; }
    // A failure result while storage is short.
    virtual YxResult checkStorageSpaces(YxClientTask*) { return yx::kOk; }
    virtual YxArrayMap dirFolder(uint16_t, const YxString&, const YxString&, bool&) { return YxArrayMap(YxObject()); }
    // The log files packed for sending; result is set to the failure when a package could
    // not be made whole (the paths then hold only the whole ones).
    virtual YxObjectList getLogFilePaths(YxResult& result);
    // The folders the engine writes its logs in (what getLogFilePaths packs).
    virtual YxObjectList getLogDirectories() { return YxObjectList(); }
    virtual YxString getFirmwareVersion();
    virtual YxString getClientAppStatusString() { return YxString(YxObject()); }
    virtual YxString getCachedImageFileName(const YxString&) { return YxString(YxObject()); }
    virtual YxString getUploadTargetImageFileName(const YxString&) { return YxString(YxObject()); }

    // ---- HTTP transactions of tasks ----
    // A new transaction of the task for the URL, under the smallest id no other one has;
    // null when it cannot be kept.
    YxHTTPTransaction addNewHTTPTransaction(const YxString& url, uint32_t parentTaskId);
    // Taken out of the list and cancelled on the platform; an unknown id changes nothing.
    void removeHTTPTransaction(uint32_t id);
    void cancelHTTPTransactionsForTask(uint32_t taskId);
    uint32_t getHTTPTransactionCount() const { return httpTransactions_.getSize(); }
    virtual YxResult makeHTTPRequestPlat(YxHTTPTransaction&) { return yx::kUnsupported; }
    // Every occurrence of the value that follows "secureKey=" (to the next '&' or the end)
    // becomes "***"; a text without it comes back unchanged.
    static YxString replaceSecureKeyWithStars(const YxString& text);
    // The same, and every occurrence of the key the request's URL carries: a reply may echo the
    // key without the marker.
    static YxString replaceRequestSecureKeyWithStars(const YxString& text, const YxString& requestUrl);
    // The value that follows "secureKey=" (to the next '&' or the end); empty without one.
    static YxString secureKeyIn(const YxString& text);
    virtual YxResult cancelHTTPRequestPlat(YxHTTPTransaction&) { return yx::kOk; }

    // ---- scheduling, input and radio power ----
    static YxResult networkCallback(YxClientContext* context, bool moreData);
    void updateTransportInactivityTaskStateIfNeeded();
    void cancelTransportInactivityTaskIfPossible();
    bool hasPendingData(bool highPriority);
    bool hasAnyTransactionRequiresConnect();
    void reduceNetworkPowerIfPossible();
    void setManualSendReceive(bool on);
    bool isManualSendReceive();
    bool forcedManualConnectionRecently();
    int32_t getMinForcedConnectAliveTimeMs() const { return 300000; }
    const YxDateTime& getLastForcedConnectionTime() const { return lastForcedConnectionTime_; }
    bool isConnectionRestricted();
    // How long low-priority sync work waits once the device went inactive.
    void setInactiveLowPrioritySyncDelayMillis(uint32_t millis) { inactiveLowPrioritySyncDelayMillis_ = millis; }
    uint32_t getInactiveLowPrioritySyncDelayMillis() const { return inactiveLowPrioritySyncDelayMillis_; }

    // ---- pause ----
    // Null when none is stored.
    YxIntArrayMap getPauseInfoMap();
    int32_t getPauseReason();
    bool isPaused();
    bool isPermanentlyPaused();
    int32_t getPauseIntervalDays();
    YxDateTime getPauseStartTime();
    bool isPauseIntervalOver();
    virtual void setPaused(bool paused, int32_t reason, int32_t days);
    // The relay refused the device's registration or its answer: paused until the user acts,
    // with reason 4 for the refusals 507 to 509, else 5.
    void pauseForRelayRefusal(const YxError& error);
    void pauseIfPreparationHasFinished();
    int64_t getPauseTimeLeftSecs() const { return pauseTimeLeftSecs_; }
    bool isPausePreparationPending() const { return pausePreparationPending_; }
    virtual YxResult resume();

    // ---- the work of other items the switch starts; each comes with its own item ----
    // Every visible account pings its connector.
    virtual void pingAllEndpoints();
    // After every connect: the brand settings fetched first when they are invalid.
    virtual void exchangeUpdatedBrandAndProfileSettings();
    virtual void unregisterAllPendingSnsAccounts() {}
    // Once per connection: a live timer's id, else a new one's.
    virtual uint32_t startUpgradeCheckTimer();
    // The invalidation (kind 36) one period after the last fetch, unless one is queued (force
    // replaces it) or the settings are invalid already.
    virtual void scheduleNextBrandSettingsUpdate(bool force);
    // A live installation's id, else a new one's.
    virtual uint32_t installDownloadedUpgrade();
    // Removes every account marked for removal, from the end of the list; "Not finished"
    // (0x10002) while one of them is not done.
    virtual YxResult execRemoveAllAccounts();
    // Method 0 none, 1 SMS, 2 HTTP.
    virtual int32_t getMSISDNValidationMethod() const { return msisdn_.validationMethod; }
    // The host id of the device's own relay address.
    virtual uint32_t getLocalHostId() const { return 0; }
    // Tells the observers.
    void notifyObservers(int32_t notificationId, const YxObject& data);

protected:
    // The neighbours the context is built with; null when they cannot be made.
    virtual YxClientConnectionManager* createConnectionManager() { return nullptr; }
    virtual YxClientTransportManager* createTransportManager() { return nullptr; }
    // The account of the id over its record; null where the platform makes none.
    virtual YxClientAccount* constructAccount(uint8_t) { return nullptr; }
    YxDynamicArray<YxClientAccount> accounts_;

private:
    YxResult createStores();
    YxResult createManagers();
    void releaseAccounts();
    void deleteDeliveryObservers();
    void releaseStores();

    // The switch, per kind and state.
    void startTask(YxClientTask* task);
    void taskSucceeded(YxClientTask* task);
    void taskFailed(YxClientTask* task);
    void startConnect(YxClientTask* task);
    void connectSucceeded();
    void connectFailed(YxClientTask* task);
    void startDisconnect(YxClientTask* task);
    void disconnectSucceeded(YxClientTask* task);
    void processTransportInput(YxClientTask* task);
    void startTransportTimeoutCheck(YxClientTask* task);
    void startPingRelay(YxClientTask* task);
    void runUpgradeCheckTimer(YxClientTask* task);
    void startUpgradeCheck(YxClientTask* task);
    void upgradeCheckSucceeded(YxClientTask* task);
    // The first timer's delay: random within the push window, else none.
    uint32_t firstUpgradeCheckDelay();
    void pingRelayFailed(YxClientTask* task);
    void startAsyncServer(YxClientTask* task);
    void startProvisioningSend(YxClientTask* task, YxResult sent, uint32_t timeoutMillis);
    void startProfileUpdate(YxClientTask* task);
    void startPauseCheck(YxClientTask* task);
    void startStorageMonitor(YxClientTask* task);
    void startDirectoryRequest(YxClientTask* task);
    // ---- the HTTP lookups ----
    YxString globalSettingText(int32_t key);
    YxResult sendLookupRequest(YxClientTask* task, YxString url, const YxString& configuredUrl);
    void startDirectoryLookup(YxClientTask* task);
    void startIspLookup(YxClientTask* task);
    // The reply of the task's transaction (null when none), the transaction taken off the list.
    YxHTTPResponse takeLookupResponse(YxClientTask* task, const char* what, bool trace);
    YxError applyDirectoryReply(const YxString& body);
    // Nothing of the old relay may be used at the new one.
    void leaveRelayForAnother();
    void lookupFailed(YxClientTask* task);
    // ---- the phone-number validation ----
    void startMSISDNValidation(YxClientTask* task);
    void msisdnValidationSucceeded(YxClientTask* task);
    void msisdnValidationFailed(YxClientTask* task);
    // False for a value that is no number where one is needed: the entry is skipped.
    bool applyBrandSetting(const YxString& name, const YxString& value);
    bool brandSettingsInvalid();
    void startBrandSettingsFetch(YxClientTask* task);
    void brandSettingsFetched(YxClientTask* task);
    void brandSettingsFetchFailed(YxClientTask* task);
    void invalidateBrandSettings(YxClientTask* task);
    void startAccountRemove(YxClientTask* task);
    void startDeferredAccountRemove(YxClientTask* task);
    // The account's list index, searched from the end; -1 when absent.
    int32_t indexOfAccount(const YxClientAccount* account) const;
    void setGlobalProfileUpdatePending(bool pending);
    // Runs the task again after the delay. A run that cannot be armed ends the task as failed,
    // telling the observers when asked: left unarmed it would stay live and never run.
    void runAgain(YxClientTask* task, uint32_t delayMillis, bool notify);
    // Queues one task of the type unless one is live; its id, or 0 when one was live.
    uint32_t queueUnlessLive(uint32_t type, const YxObject& request, uint32_t delayMillis);
    bool isLive(uint32_t type);
    void cancelLive(uint32_t type);
    void reportStorageFull();

    // ---- pause ----
    void storePauseInfo(const YxIntArrayMap& info);
    // Accounts that are not being removed.
    template <typename Call>
    void forEachActiveAccount(Call call);
    bool anyAccountPreparingForPause();

    void* userData_;
    uint8_t flags_[4] = {};
    YxClientConnectionManager* connectionManager_ = nullptr;
    YxClientTransportManager* transportManager_ = nullptr;
    YxAsyncCompletionHandler asyncCompletionHandler_ = nullptr;
    bool accountsLoaded_ = false;
    YxHashSet<YxTransportDeliveryObserver> deliveryObservers_;
    YxIPCServerManagerInterface* ipcServerManager_ = nullptr;
    YxIPCDispatcherInterface* ipcDispatcher_ = nullptr;
    YxXMLAsyncDeviceServerInterface* asyncServer_ = nullptr;
    YxHashTable<void, YxClientXMLAdapterInterface> externalAdapters_;
    YxDeviceSequenceIdGenerator* sequenceIdGenerator_ = nullptr;
    IYxTransactionalStore* configStore_ = nullptr;
    IYxTransactionalStore* settingsStore_ = nullptr;
    YxClientSettings* settings_ = nullptr;
    YxClientConfig* config_ = nullptr;
    YxClientObserverManager* observerManager_ = nullptr;
    bool manualSendReceive_ = false;
    uint32_t inactiveLowPrioritySyncDelayMillis_ = 0;
    uint32_t upgradeCheckIntervalMillis_ = kDefaultUpgradeCheckIntervalMillis;
    YxDateTime lastForcedConnectionTime_;
    bool connected_ = false;
    bool msisdnConnectorsAllowed_ = true;
    int64_t pauseTimeLeftSecs_ = 0;
    bool pausePreparationPending_ = false;
    YxObjectList httpTransactions_;
    YxString directoryAccessKey_{u""};
    uint32_t gsdRedirects_ = 0;
    MSISDNValidationParameters msisdn_;
    uint32_t brandSettingsUpdatePeriodMillis_ = kDefaultBrandSettingsUpdatePeriodMillis;
    // The ping of the directory service reports to the context.
    class PingObserver;
    PingObserver* pingObserver_ = nullptr;

protected:
    // Set by the platform's IPC initialisation.
    void setIPCInterfaces(YxIPCServerManagerInterface* manager, YxIPCDispatcherInterface* dispatcher)
    {
        ipcServerManager_ = manager;
        ipcDispatcher_ = dispatcher;
    }
};

// The device's global connection profile (roaming or home), committed; `notify` lets the
// connection manager plan its next transition with it. The fourth flag is the device API's
// and changes nothing.
YxResult YxAccountSetGlobalConnectionProfile(YxClientContext* context, const YxConnectionProfile& profile, bool roaming,
                                             bool persist, bool notify);

// What follows storing a connection profile: one the file did not take is dropped from memory
// (a later commit must not store it) and is the result; a stored one lets the connection
// manager plan again when `reschedule` is set.
YxResult YxFinishConnectionProfileStore(YxClientContext* context, YxResult stored, bool reschedule);
