// The part of the client context every phone platform shares: it starts the engine's service
// objects in a fixed order and releases them in the reverse one, lays out the data files,
// notices a SIM swap or locale change, runs every scheduled task from one timer and completes
// the tasks of HTTP transactions. The platform port derives it and supplies what only the
// phone can.
#pragma once

#include <cstdint>
#include <optional>

#include "yx/base/mutex.h"
#include "yx/base/resource_manager.h"
#include "yx/base/timer.h"
#include "yx/core/client_context.h"
#include "yx/base/abstract_file.h"
#include "yx/platform/common_http_client.h"
#include "yx/platform/common_mail_store.h"
#include "yx/platform/common_resources.h"
#include "yx/platform/connection_defaults.h"
#include "yx/core/account_services.h"

class YxCommonClientTaskProcessor;
class YxCommonSyncDatabaseContext;
class YxQXVCalendarBookManager;

class YxCommonClientPlatformContext : public YxClientContext,
                                      public YxTimerListener,
                                      public YxCommonClientHTTPClientListener,
                                      public YxCommonClientResourceSource {
public:
    explicit YxCommonClientPlatformContext(void* userData);
    // The owned objects must have been released by uninitialize before.
    ~YxCommonClientPlatformContext() override;

    // Every step's failure stops the start-up and is its result; what was made by then stays
    // in its member until uninitialize, which releases it in the shutdown's order.
    YxResult initialize() override;
    void uninitialize() override;

    // ---- data files: <root>/a<account>/<name>, <root>/a<account>/s<service>/<name> ----
    YxString getAccountDataFilePath(uint8_t account, const YxString& name);
    YxString getServiceDataFilePath(uint8_t account, uint16_t service, const YxString& name);
    YxString getDataFilePath(uint8_t account, const YxString& name) override;
    // Type 0 the configuration (cfg.bin, cfg.tmp), 1 the settings (settings.bin, settings.tmp),
    // both in the folder of no account, made when missing.
    YxResult createTxStore(YxTxStoreType type, IYxTransactionalStore** store) override;
    void destroyTxStore(IYxTransactionalStore* store) override;
    // The mail service's (256) over the mail store's tables, the calendar service's (257) over
    // the account's platform calendars; the others as the context's.
    YxResult createServiceStores(YxClientAccountService* service, YxClientAccount* account, uint16_t id,
                                 YxClientSyncDatabase** database, YxClientSyncDataStore** dataStore,
                                 YxSyncServiceInfo** info) override;
    // <name>.bin and <name>.tmp in the service's folder.
    YxResult createServiceTxStore(YxClientAccount* account, uint16_t service, IYxTransactionalStore** store,
                                  const YxString& name) override;
    virtual YxString getRootDataFilePath() { return YxString(u"./"); }
    virtual YxString getResourcePath() { return YxString(u""); }

    // ---- timer ----
    YxResult scheduleCallbackPlat(YxClientTask* task, uint32_t delayMillis) override;
    // The local time is converted by the device's current time zone.
    YxResult scheduleCallbackAbsPlat(YxClientTask* task, const YxDateTime& localTime) override;
    // The task runs on the next turn: its armed entry moved to now, else armed with no delay.
    YxResult taskCancelledPlat(YxClientTask* task) override;
    bool platformSuportsOptimizedTaskCancel() override { return true; }
    void onTimer(void* task) override;
    void setTimerDiagnostics(bool on) { timerDiagnostics_ = on; }
    YxTimer* getTimer() const { return timer_; }

    // ---- HTTP ----
    YxResult makeHTTPRequestPlat(YxHTTPTransaction& transaction) override;
    // 0 whatever the client answered.
    YxResult cancelHTTPRequestPlat(YxHTTPTransaction& transaction) override;
    // The transaction's task completes (key 0 of its response: the transaction), or fails with
    // error 100 and runs again at once; without a task the transaction only leaves the list.
    void onHttpClientRequestComplete(const YxHTTPTransaction& transaction, YxResult result) override;

    // ---- device IPC ----
    // The server manager and the dispatcher with its adapters, then the binary server on 4005
    // at the current address, the XML server on 4006 and the packet observer on 4050; the
    // start task starts them.
    void initPlatformIPCInterfaces() override;
    void unInitPlatformIPCInterfaces() override;
    void registerIPCSyncServiceAdapter(YxClientSyncService* service) override;
    void unregisterIPCSyncServiceAdapter(YxClientSyncService* service) override;

    // ---- log files for sending ----
    // For each log folder in order: its .zip files deleted, then its .log files collected; the
    // walk stops at the first folder that is missing, keeping what it gathered.
    YxObjectList getLogFilePaths(YxResult& result) override;
    YxObjectList getLogDirectories() override;
    // "File or directory not found" for a missing folder.
    YxResult purgeZipFiles(const YxString& folder);
    YxResult compressLogFiles(const YxString& folder, YxObjectList& paths);
    // No compression at this layer: the path is its own result.
    YxResult compressLogFile(const YxString& path, YxString& compressed);

    // ---- members ----
    YxMutex* getGlobalLock() override { return &globalLock_; }
    YxNetManager* getNetManager() override { return netManager_; }
    YxResourceManager* getResourceManager() override { return resourceManager_; }
    YxClientCommonResources* getCommonResources() override { return commonResources_; }
    YxCommonClientHTTPClient* getHttpClient() const { return httpClient_; }
    virtual bool needToSetLogLevelBySettings() { return true; }
    YxDeviceAddressBook* getAddressBook(YxClientAccount*) override { return addressBook_; }
    YxCommonClientMailStore* getMailStore() const { return mailStore_; }
    // The platform calendars' manager, made on first use; null when it could not be.
    YxQXVCalendarBookManager* getCalendarBookManager();
    // Makes the manager now when it is not yet: why it could not be, else 0.
    YxResult openCalendarBookManager();
    // The platform's task processor when it runs the common tasks, else null.
    YxCommonClientTaskProcessor* getCommonTaskProcessor() const;

    // ---- platform tasks and notifications ----
    // The task processor's contacts reset; "Unsupported" without one.
    YxResult startContactsResetTask(uint8_t accountId, bool deleteData, bool startSyncWhenFinished) override;
    // Each account (those being removed too) but one of status 5 has the attachments of its
    // mail service purged; the first failure stops the walk and is the result.
    YxResult clearAttachmentCache(bool) override;
    // The phone number an SMS validation found, or its error; the validation's own item acts.
    // The SMS validation's task completes with them; a success stores the SIM's subscriber id.
    virtual void onMsisdnValidationOverSmsComplete(const YxError& error, const YxString& msisdn);
    // A failure (an error, or fewer than 4 characters) blocks the accounts when validation
    // blocks usage; a success stores the number (value 6, profile key 105) and frees them.
    void onMSISDNValidationCompletePlat(const YxError& error, const YxString& msisdn) override;
    // The start-up check: validate after 15 s when asked to or when the SIM is new; else the
    // validation is not needed, and a new SIM's own number is taken.
    void runMsisdnValidation();
    // The core's resume, then the start-up check.
    YxResult resume() override;
    static constexpr uint32_t kStartUpValidationDelayMillis = 15000;
    // The live values first (the client context's), then the file of overrides written anew
    // and the overrides set; the first failure is the result.
    YxResult applyInstanceBrandSettings(const YxIntArrayMap& settings) override;
    // The info file after a service-directory lookup (task 34).
    virtual YxResult createInfoFile(YxClientTask* task) = 0;

    // ---- start-up steps ----
    // The defaults, the resource manager over getResourcePath and the stored brand overrides
    // (updated_settings.ini), once.
    YxResult initResourceManager();
    // Local services 278, 279 and 6, each activated on the local account unless it is.
    YxResult initLocalServices();
    // The address book, then a contacts reset of the local account that keeps its data.
    YxResult initAddressBook();
    YxResult initMailStore();
    // The file object a new updated settings file is written through (the caller's).
    virtual YxAbstractFile* createUpdatedSettingsFile(const YxString& path)
    {
        return YxAbstractFile::instantiate(path);
    }
    // The validation parameters and the directory access key from the configuration.
    void initMsisdnParameters();
    // The stored relay endpoint, else the configuration's.
    virtual YxResult initRelayInfo();
    // The endpoint as the relay information, its host as ISO 8859-1 text; out of memory when
    // a configuration read behind it ran out.
    YxResult storeRelayInfo(const yx::platform::RelayEndpoint& relay);
    // Socket and keep-alive times, the triggers, the default push windows and the low-power
    // switch from the configuration. Returns the first failed store of a default push profile
    // or of the switch: a start that answered success without them would run with no window.
    virtual YxResult initConnectionSettings();

protected:
    virtual YxResult initNetManager() = 0;
    // Called with whether the SIM or the locale changed since the stored profile.
    virtual YxResult createDefaultDeviceProfile(bool simOrLocaleChanged) = 0;
    // The platform's observer and task processor, address book and mail store (the context
    // owns each); null when out of memory.
    virtual YxClientObserver* newClientObserver();
    virtual YxClientTaskProcessor* newClientTaskProcessor();
    virtual YxDeviceAddressBook* createAddressBook();
    // With its keyword index and conversations.
    virtual YxCommonClientMailStore* createMailStore();
    // The mail sync database of the account's active mail service; null when there is none.
    virtual YxClientSyncDatabase* getMailSyncDatabase(YxClientAccount* account);
    // Called at every shutdown; the platform deletes the manager it made, if any.
    virtual void deleteNetManager() = 0;

    void setNetManager(YxNetManager* manager) { netManager_ = manager; }
    void setHttpClient(YxCommonClientHTTPClient* client) { httpClient_ = client; }
    YxClientTaskProcessor* getPlatformTaskProcessor() const { return taskProcessor_; }

private:
    YxString currentSubscriberId();
    void storeValidatedSubscriberId(const YxString& imsi);
    // Every visible account in status `from` goes to `to` (an account being removed is never one).
    void setAccountsStatus(uint8_t from, uint8_t to, bool logBlocked);

    YxResult createTimer();
    void releaseTimer();
    // The task runs on the next turn of the event loop, armed or not.
    YxResult runOnNextTurn(YxClientTask* task);
    void applyLogLevelSetting();
    bool simOrLocaleChanged();
    // Out of memory when a resource read since the last check answered its default for want
    // of memory (one that found no text still takes it): the start must neither run with nor
    // store a built-in default in place of what the configuration says, an empty relay host say.
    YxResult resourceReadsWhole();
    YxString timerComment(const YxClientTask& task) const;

    YxMutex globalLock_;
    YxNetManager* netManager_ = nullptr;
    YxTimer* timer_ = nullptr;
    YxResourceManager* resourceManager_ = nullptr;
    YxCommonClientCommonResources* commonResources_ = nullptr;
    YxClientObserver* observer_ = nullptr;
    YxClientTaskProcessor* taskProcessor_ = nullptr;
    YxDeviceAddressBook* addressBook_ = nullptr;
    YxCommonClientMailStore* mailStore_ = nullptr;
    YxQXVCalendarBookManager* calendarBooks_ = nullptr;
    YxCommonSyncDatabaseContext* calendarPlace_ = nullptr;
    YxCommonClientHTTPClient* httpClient_ = nullptr;
    // The transaction whose cancel is under way.
    std::optional<uint32_t> cancelling_;
    bool timerDiagnostics_ = false;
};
