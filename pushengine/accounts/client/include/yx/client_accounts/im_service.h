// The instant-messaging service of one IM account (content 283): it sends the IM records to
// the relay's IM gateway as requests on its content, keeps its settings, runs its tasks, and
// keeps the operation mode (how present the user wants to be) and the gateway status (whether
// the relay's gateway is usable from here). A request names its task by the task's id, never
// by its address: an answer that comes after its task ended finds no task and is dropped.
#pragma once

#include <cstdint>

#include <memory>
#include <string>

#include "yx/accounts/settings_storage_handler.h"
#include "yx/base/error.h"
#include "yx/client_accounts/client_service.h"
#include "yx/client_accounts/im_login_info.h"
#include "yx/core/client_observer.h"
#include "yx/records/im_records.h"
#include "yx/transport/transport.h"

class YxClientInstantMessagingService;
class YxProtectedStorage;
class YxTransportMultiplexer;

// Why the operation mode changes; logged with every change.
enum YxOperationModeChangeReason : int32_t {
    Yx_REASON_UNSPECIFIED = 0,
    Yx_REASON_GATEWAY_OVERTAKEN = 1,
    Yx_REASON_GATEWAY_UNAVAILABLE = 2,
    Yx_REASON_GATEWAY_RECOVERED = 3,
    Yx_REASON_UI_ORIGINATED = 4,
    Yx_REASON_INACTIVITY_TIMER = 5,
    Yx_REASON_ACTIVITY_DETECTED = 6,
    Yx_REASON_GATEWAY_OFFLINE = 7,
    Yx_REASON_INVALID_PASSWORD = 8,
    Yx_REASON_GATEWAY_ERROR = 9,
    Yx_REASON_ACCOUNT_EXPIRED = 10,
    Yx_REASON_SERVICE_STARTING = 11,
};

namespace yx::im {

inline constexpr uint16_t kServiceId = 283;

// Relay commands on the service's content; a response is its request's id plus one.
inline constexpr uint16_t kGatewayRecovery = 1, kOperationModeRequest = 8, kGatewayStatusData = 10,
                          kPresenceRequest = 11, kMessageRequest = 13, kRosterRequest = 15, kAvatarRequest = 17,
                          kPersonalInfoRequest = 19, kNetworkChangeRequest = 21;

// Service settings (per account and service).
inline constexpr uint32_t kPresenceSetting = 0x10000, kStatusTextSetting = 0x10001, kInactivePresenceSetting = 0x10002,
                          kInactiveStatusTextSetting = 0x10003, kLastOperationModeSetting = 0x10004,
                          kAutoLoginSetting = 0x10006, kSavePasswordSetting = 0x10007, kPasswordSetting = 0x10008,
                          kFirstUseSetting = 0x10009, kNewMessageAlertSetting = 0x1000A,
                          kInactiveAlertSetting = 0x1000B, kRosterSavePendingSetting = 0x1000D,
                          kStateResetSetting = 0x1000E, kProfilesInitializedSetting = 0x1000F,
                          kOwnerNicknameSetting = 0x10010, kOwnerAvatarPathSetting = 0x10011;

enum TaskType : uint32_t {
    kTaskSendMessage = 800,
    kTaskSendPresence = 801,
    kTaskNewMessage = 802,
    kTaskRosterEntryChanged = 803,
    kTaskPruneThreads = 806,
    kTaskSendOperationMode = 807,
    kTaskInactivityTimer = 808,
    kTaskGatewayStatus = 809,
    kTaskModifyRoster = 810,
    kTaskOperationModeChanged = 811,
    kTaskNewMessageAlert = 812,
    kTaskInactiveAlert = 813,
    kTaskBuddySignedIn = 814,
    kTaskOperationModeTimeout = 815,
    kTaskSaveRoster = 816,
    kTaskPresenceChanged = 817,
    kTaskKeepConnection = 818,
    kTaskOwnerInfoChanged = 819,
    kTaskSendPersonalInfo = 820,
    kTaskRetryAvatar = 821,
    kTaskSubscribeNetworkChange = 822,
};

// The errors a refused send leaves on its task; the relay's error for an overtaken gateway.
inline constexpr int32_t kErrorOffline = 106, kErrorGatewayDown = 6014, kErrorGatewayOvertaken = 6020;
// The transport's failure code of an account whose subscription expired.
inline constexpr uint8_t kSubscriptionExpired = 67;

// The account's connection profiles the service sets once: home, roaming, and the IM one.
inline constexpr int32_t kHomeProfileKey = 16, kRoamingProfileKey = 17, kIMProfileKey = 18;

// How long a request's task waits for the relay's answer.
inline constexpr uint32_t kAnswerTimeoutMillis = 60000;

// The operation mode's timers, and the version every mode change request carries.
inline constexpr uint32_t kInactivityMillis = 300000, kOperationModeChangeMillis = 60000;
inline constexpr const char16_t* kServiceVersion = u"1.1";
// The delivery context of a mode request. Task ids start above 100 (the context's counter
// wraps to 100 as well), so this value names no task and the mode request's reports never
// reach one.
inline constexpr uint32_t kOperationModeContext = 8;
// A lost mode request is sent again after 5 s, then 10, 20 and 40 s; lost once more, the
// gateway is taken as offline and the service stops asking until the relay is heard again.
inline constexpr uint32_t kModeResendDelayMillis = 5000;
inline constexpr uint32_t kMaxModeResends = 4;

// The log texts of a reason, a mode and a gateway status, each with its value.
std::string createOperationModeChangeString(int32_t reason);
std::string createOperationModeString(int32_t mode);
std::string createGatewayStatusString(int32_t status);
inline constexpr YxResult kInvalidState = 0xC0010007;
inline constexpr YxResult kInvalidData = 0xC0010008;

}  // namespace yx::im

// The data of the IPC event "IMRosterUpdated": the account and the changed roster entries.
class YxDeviceIPCIMRosterUpdatedEventData : public YxIntArrayMap {
public:
    static constexpr int32_t kAccountIdKey = 0x107018, kDataKey = 0x10701e;
    YxDeviceIPCIMRosterUpdatedEventData(int16_t accountId, const YxObjectList& entries)
    {
        putShort(kAccountIdKey, accountId);
        put(kDataKey, entries);
    }
};

// The IM service's place among the storage handlers of its settings mediator. The service has
// no settings the relay sets: it answers "Nothing to do" to every question, so the handlers
// below it answer instead.
class YxIMSettingsStorageHandler : public YxServiceSettingsStorageHandler {
public:
    YxResult getValue(const YxSetting&, YxObject&, uint16_t&) override { return yx::kNothingToDo; }
    YxResult setValue(const YxSetting&, const YxObject&, uint16_t) override { return yx::kNothingToDo; }
    YxResult getLocalLimits(const YxSetting&, YxObject&, YxObject&) override { return yx::kNothingToDo; }
    YxResult setRemoteLimits(const YxSetting&, const YxObject&, const YxObject&) override { return yx::kNothingToDo; }
    YxIteratorBase* enumerateSettings() override { return nullptr; }
    void settingsMediatorUninitialized() override {}
};

// Kept by the client context, which may outlive the service: disabled, it forgets it.
class YxInstantMessagingTransportDeliveryObserver : public YxTransportDeliveryObserver {
public:
    explicit YxInstantMessagingTransportDeliveryObserver(YxClientInstantMessagingService* service) : service_(service)
    {}
    void sendSucceeded(const YxTransportAddress* address, void* context) override;
    void sendFailed(const YxTransportAddress* address, void* context, uint8_t reason) override;
    void sendTimedOut(const YxTransportAddress* address, void* context) override;
    void disable() { service_ = nullptr; }

private:
    YxClientInstantMessagingService* service_;
};

class YxClientInstantMessagingService : public YxClientService,
                                        public YxTransportContentHandler,
                                        public YxClientObserver {
public:
    explicit YxClientInstantMessagingService(YxClientAccountImpl* account);
    ~YxClientInstantMessagingService() override;

    bool taskTypeRequiresConnection(uint32_t type) const override;
    void processTask(YxClientTask* task) override;
    void start() override;
    // The service on the external XML adapter of its content, while it runs.
    void registerAsyncHandlers() override;
    void unregisterAsyncHandlers() override;
    YxTransportContentHandler* getContentHandler() override { return this; }

    YxResult dataReceived(void* context, const YxTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                          YxInputStream* in) override;
    YxResult requestReceived(void*, const YxTransportPacketHeader*, uint16_t, uint16_t, YxInputStream*) override
    {
        return yx::kOk;
    }
    // An answer that does not read changes nothing (its task times out). An answer's error ends
    // the task its context names (800 or 810, still running) with it; an error naming no such
    // task takes the gateway to overtaken (6020) or error. Without an error the task
    // succeeds, and the answer to a mode request clears the state-reset flag.
    YxResult responseReceived(void* context, const YxTransportPacketHeader* header, uint16_t contentId,
                              uint16_t commandId, YxInputStream* in) override;

    // The record as a request on the service's content, its context the task's id (0 for
    // none). Unless forced, only while the account lets the service exchange data; "Invalid
    // state" (0xC0010007) when it may not or there is no transport.
    YxResult sendRequest(uint16_t command, const YxObject& object, uint32_t taskId, bool forceSend);
    // The network-change subscription (command 21), its task's id the context.
    YxResult subscribeNetworkChange(const YxSubscribeNetworkChangeRequest& request, YxClientTask* task);
    // What the IPC clients are told: roster entries changed (817), the owner's information (819).
    void emitPresenceChangeNotification(const YxObjectList& entries);
    void emitOwnerInfoChangeNotification(const YxRosterEntry& owner);
    // Task 817, then the IPC event "IMRosterUpdated" to every connected client.
    void sendRosterUpdateNotification(const YxObjectList& entries);
    // The new-message alert (812), and while inactive the alert of 813, as their settings allow.
    void notifyIfNeeded();
    virtual void notifyNewMessage(const YxString&, const YxString&) {}
    virtual void notifyBuddySignedIn(const YxString&) {}
    void handleSendSucceed(const YxTransportAddress*, void*) {}
    void handleSendFailed(const YxTransportAddress* address, void* context, uint8_t code);
    void handleSendTimedOut(const YxTransportAddress* address, void* context);

    // ---- the operation mode and the gateway status ----
    void setOperationMode(YxIMOperationMode mode, YxOperationModeChangeReason reason);
    void processGatewayStatus(YxGatewayStatus status, const YxError& error);
    YxGatewayStatus getClientOriginatedGatewayStatus();
    void attemptGatewayRecovery();
    void activityObserved();
    void resetInactivityTimer();
    void cancelOperationModeTimer();
    void handleSubscriptionExpired();
    void updateConnectionRequestPlaceholderTask();
    void emitGatewayStatusNotification(YxGatewayStatus status, const YxError& error);
    void emitOperationModeNotification(YxIMOperationMode mode, YxOperationModeChangeReason reason);
    // Whether the device can be woken by triggers (the device profile's key 109).
    bool areTriggersEnabled() const;

    // ---- the client context's observer ----
    void handleConnectionEvent(YxClientConnectionState state, YxConnectionReason reason) override;
    void handleClientNotification(int32_t type, YxObject data) override;

    YxGatewayStatus getGatewayStatus() const { return gatewayStatus_; }
    YxIMOperationMode getOperationMode() const { return operationMode_; }
    YxPresenceType getPresence() const { return presence_; }

    bool isYahooAccount() const;
    bool isGtalkAccount() const;
    bool isMsnAccount() const;

    // The login flags are settings; the password (setting 0x10008) lives in the platform's
    // protected storage only, and no log line shows it. Without a password the entry is
    // removed. A password the storage refuses is not kept anywhere (the old one stays).
    YxIMLoginInfo getLoginInfo() const;
    YxResult setLoginInfo(const YxIMLoginInfo& info);
    // The password goes with its account, whether or not the service runs: a later account of
    // the same id must not read it. Success when the entry is gone.
    static YxResult removeStoredPassword(YxProtectedStorage* storage, uint8_t accountId);

    // A setting of the service; the password's goes to and comes from the protected storage.
    YxObject getSetting(uint32_t key) const;
    YxResult setSetting(uint32_t key, const YxObject& value);
    YxServiceSettingsStorageHandler* getSettingsStorageHandler() const { return settingsHandler_.get(); }

private:
    void readSettings();
    // The name of the account's password entry in the protected storage.
    static std::string passwordEntryName(uint8_t accountId);
    YxObject storedPassword() const;
    YxResult storePassword(const YxObject& password);
    void initializeConnectionProfiles();
    // The tasks of the mode machine, and the relay's data packets 1 and 10.
    void processOperationModeTask(YxClientTask* task);
    void sendOperationModeRequest(YxClientTask* task);
    void processInactivityTimer(YxClientTask* task);
    void processOperationModeTimeout(YxClientTask* task);
    void processPrepareForPause(YxClientTask* task);
    void processPrepareForResume(YxClientTask* task);
    YxResult gatewayStatusReceived(YxInputStream* in);
    void modeRequestTimedOut();
    // The presence that follows a mode request for a mode other than offline.
    void sendPresenceForMode(YxIMOperationMode mode);
    void requestOperationMode(YxIMOperationMode mode, bool withVersion, uint32_t delayMillis);
    void storeOperationMode(YxIMOperationMode mode);
    // The gateway status set; emitted when `emit`.
    void setGatewayStatus(YxGatewayStatus status, bool emit);
    // The first task of the type that has not run, cancelled; false when there is none.
    bool cancelPendingTask(uint32_t type);
    void finishPendingSystemTask(uint32_t type);
    void errorAnswered(YxClientTask* task, const YxError& error);

    void sendTaskRequest(YxClientTask* task, uint16_t command, const YxObject& record);
    void trySendTaskRequest(YxClientTask* task, uint16_t command, const YxObject& record);
    // The task of the type (800, 810 or 822) a request's context names, while it waits for its
    // answer; null when it is gone, ended or of another kind.
    YxClientTask* requestTaskOfContext(void* context, uint32_t type);
    void endRequestTask(void* context, uint8_t state, const YxError& error);
    void processEndedTask(YxClientTask* task);
    bool brandIs(const char16_t* brand, bool ignoreCase) const;

    YxPresenceType presence_ = Yx_PRESENCE_AVAILABLE;
    YxString statusText_;
    YxString ownerNickname_;
    YxString ownerAvatarPath_;
    YxPresenceType inactivePresence_ = Yx_PRESENCE_UNKNOWN;
    YxString inactiveStatusText_;
    YxIMOperationMode operationMode_ = Yx_IM_MODE_OFFLINE;
    YxGatewayStatus gatewayStatus_ = Yx_GATEWAY_OFFLINE;
    uint8_t lastAccountStatus_ = 0;
    // Mode requests lost in a row; past the bound, none is sent again until the relay speaks.
    uint32_t modeResends_ = 0;
    YxInstantMessagingTransportDeliveryObserver* observer_ = nullptr;
    YxTransportMultiplexer* multiplexer_ = nullptr;
    const std::unique_ptr<YxIMSettingsStorageHandler> settingsHandler_ = std::make_unique<YxIMSettingsStorageHandler>();
};
