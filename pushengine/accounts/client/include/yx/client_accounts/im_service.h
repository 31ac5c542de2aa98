// The instant-messaging service of one IM account (content 283): it sends the IM records to
// the relay's IM gateway as requests on its content, keeps its settings, runs its tasks, and
// keeps the operation mode (how present the user wants to be) and the gateway status (whether
// the relay's gateway is usable from here). A request names its task by the task's id, never
// by its address: an answer that comes after its task ended finds no task and is dropped.
#pragma once

#include <cstdint>

#include <map>
#include <memory>
#include <string>

#include "yx/accounts/settings_storage_handler.h"
#include "yx/base/error.h"
#include "yx/client_accounts/client_service.h"
#include "yx/client_accounts/im_login_info.h"
#include "yx/client_accounts/im_roster_entry.h"
#include "yx/core/client_observer.h"
#include "yx/records/im_records.h"
#include "yx/transport/transport.h"

class YxClientInstantMessagingService;
class YxDynamicBufferOutputStream;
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
inline constexpr YxResult kAlreadyExists = 0xC001000F;
// The error code of a record that does not read and of a refused roster change.
inline constexpr int32_t kErrorBadRequest = 101;

// The stored files: the roster, a thread per contact, avatar pictures.
inline constexpr const char16_t* kRosterFileName = u"im_roster.bin";
inline constexpr uint32_t kRosterSaveDelayMillis = 30000;
inline constexpr uint32_t kFirstPruneDelayMillis = 40000, kPruneIntervalMillis = 43200000;
inline constexpr int32_t kPruneAgeDays = 7;
inline constexpr int32_t kThreadSizeLimit = 0x100000;
inline constexpr int32_t kMaxAvatarAttempts = 5;
inline constexpr uint32_t kAvatarRetryStepMillis = 60000;
// An avatar picture larger than this is refused: the gateway's bytes are written to flash.
inline constexpr uint32_t kMaxAvatarBytes = 32 * 1024;
// Roster entries made for users the roster does not know (a message's sender, a question
// about a user's keep-thread flag) without either side subscribing; past this many, no more
// are made, so a flood of strangers cannot grow the roster without end.
inline constexpr uint32_t kMaxStrangerEntries = 200;
// Received messages remembered to find duplicates and to place late ones.
inline constexpr uint32_t kRecentMessages = 20;
// The retry target's keys beside the user id and the hash.
inline constexpr int32_t kRetryAttemptsKey = 3, kRetryTaskKey = 4;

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
    // The relay's presence (11), message (13), roster (15) and personal information (19).
    YxResult requestReceived(void* context, const YxTransportPacketHeader* header, uint16_t contentId,
                             uint16_t commandId, YxInputStream* in) override;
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
    // With a context of its own: an avatar request's is its pending hash's characters.
    YxResult sendRequestWithContext(uint16_t command, const YxObject& object, void* context, bool forceSend);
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

    // ---- the roster ----
    // The entry of the user (ignoring case); made, in lower case, when `create` and missing
    // (unless the roster holds kMaxStrangerEntries entries no side subscribes to).
    YxClientRosterEntry getRosterEntry(const YxString& userId, bool create);
    // Every entry in its IPC form, in roster order.
    YxObjectList getRoster() const;
    YxClientRosterEntry getPendingRosterEntry(const YxString& userId) const;
    YxClientRosterEntry deletePendingRosterEntry(const YxString& userId);
    bool getSaveThreadFlag(const YxString& userId);
    void setSaveThreadFlag(const YxString& userId, bool keep);
    void removePendingInvitations();
    YxResult sendRosterUpdateRequest(YxClientTask* task);
    // A change the relay confirmed, applied here.
    void modifyRosterEntry(const YxRosterEntry& entry);
    long getUnreadMessageCount() const;
    // The installation's mail domain of the network whose users are also known by their name
    // alone ("@" and the domain); none by default.
    void setYahooMailSuffix(const YxString& suffix) { yahooMailSuffix_ = suffix; }
    void resetUnreadMessageCount(const YxString& userId);

    // ---- the stored files ----
    virtual YxString getRosterFilename();
    virtual YxString getMessageThreadFilename(const YxString& userId);
    virtual YxString getAvatarFilePath(const YxString& name, const YxString& contentType);
    void loadRoster();
    YxResult performSaveRoster();
    void scheduleSaveRoster();
    void writeMessagesToThreadFile(const YxObjectList& messages, const YxString& userId, bool append);
    // The messages in time order; null on failure. `notBefore` and `sizeLimit` may be null.
    YxObjectList readThreadFromFile(const YxString& userId, const YxDateTime* notBefore, const long* sizeLimit,
                                    bool* complete);
    void pruneMessageThreads(const YxDateTime* notBefore, const long* sizeLimit);
    void restartPruneTask(uint32_t delayMillis);
    void clearThread(const YxString& userId);
    void clearUnsavedThreads(bool clearPresence);
    void removeAvatarFileAndPath(YxClientRosterEntry entry);

    // ---- avatars ----
    void avatarHashChanged(const YxString& userId, const YxString& hash);
    bool triggerNextAvatarFetch(const YxString& userId, const YxString& hash);
    void retryAvatarRequestCheck(const YxString& userId, const YxString& hash);
    YxIntArrayMap getRetryTarget(const YxString& userId, const YxString& hash) const;
    YxIntArrayMap addRetryTarget(const YxString& userId, const YxString& hash);
    void removeRetryTarget(const YxString& userId, const YxString& hash);
    void cleanRetryAvatarQueue();
    bool appendToPendingAvatarRequests(const YxString& hash, const YxString& userId);
    bool isAvatarRequestPending(const YxString& hash) const;
    YxString removeFromPendingAvatarRequests(void* context, YxString& userId);
    void clearPendingAvatarRequests();

    // ---- messages, presence and personal information ----
    YxResult sendMessage(YxClientTask* task);
    void updatePresence(YxPresenceType presence, const YxString& status, YxPresenceType inactivePresence,
                        const YxString& inactiveStatus);
    YxResult updateOwnerRoster(YxRosterEntry owner, YxClientTask* task);
    const YxString& getStatusText() const { return statusText_; }
    YxPresenceType getInactivePresence() const { return inactivePresence_; }
    const YxString& getInactiveStatusText() const { return inactiveStatusText_; }
    const YxString& getOwnerNickname() const { return ownerNickname_; }
    const YxString& getOwnerAvatarPath() const { return ownerAvatarPath_; }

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
    void initializeStoreKey();
    bool hasStoreKey() const;
    // ---- the roster's and the messages' own steps ----
    int32_t rosterIndexOf(const YxString& userId) const;
    uint32_t strangerCount() const;
    // A new entry for the user, in lower case, whatever the roster holds.
    YxClientRosterEntry addRosterEntry(const YxString& userId);
    YxResult rosterUpdateReceived(YxInputStream* in, YxIntArrayMap& answer);
    void mergeChangeSet(const YxObjectList& changes, YxObjectList& changed);
    void mergeCompleteRoster(YxObjectList roster, YxObjectList& changed);
    // E's keys into X as a change set merges them; whether X changed.
    bool mergeEntry(YxClientRosterEntry into, const YxRosterEntry& from, bool wholeRoster);
    void mergeAvatarHash(YxClientRosterEntry into, const YxString& hash);
    void processRosterTask(YxClientTask* task);
    void rosterChangeConfirmed(YxClientTask* task);
    YxError checkRosterChange(const YxRosterEntry& change);
    YxClientRosterEntry invitedEntry(const YxString& userId);
    void sendEntryNotification(const YxClientRosterEntry& entry);
    YxResult messageReceived(YxInputStream* in, YxIntArrayMap& answer);
    // Whether the message is a duplicate; else its local time stamp set and remembered.
    bool placeReceivedMessage(YxInstantMessage message, const YxDateTime& serverStamp);
    void storeMessage(const YxInstantMessage& message, const YxString& userId, bool received);
    YxResult presenceReceived(YxInputStream* in, YxIntArrayMap& answer);
    YxResult personalInfoReceived(YxInputStream* in, YxIntArrayMap& answer);
    // Whether the owner's picture changed: one above kMaxAvatarBytes is refused.
    bool ownerAvatarReceived(const YxPersonalInfoUpdateRequest& request, YxRosterEntry& entry);
    void avatarDataReceived(void* context, YxInputStream* in);
    void personalInfoAnswered(void* context, YxInputStream* in);
    void processPresenceTask(YxClientTask* task);
    void processOwnerInfoTask(YxClientTask* task);
    void processRetryAvatarTask(YxClientTask* task);
    void processPruneTask(YxClientTask* task);
    void processSaveRosterTask(YxClientTask* task);
    // The file's bytes replaced whole under the store key (written beside, flushed, renamed).
    YxResult replaceEncryptedFile(const YxString& path, const unsigned char* bytes, uint32_t length);
    // The plain bytes of the encrypted file; "not found" when it is missing.
    // kInvalidState without a store key: the file is left as it is. With `cutEnd`, a file
    // whose end is no valid padding (an append cut in place) yields its whole blocks, and
    // *cutEnd tells so.
    YxResult readEncryptedFile(const YxString& path, std::string& bytes, bool* cutEnd = nullptr);
    // The bytes written in place after the file's end, which must be `end` plain bytes:
    // kInvalidData, nothing written, when the file does not open at that size.
    YxResult appendEncryptedFile(const YxString& path, uint32_t end, const unsigned char* bytes, uint32_t length);
    // The append of `bytes` through the thread's remembered end; false when there is none or
    // the file no longer matches it, and the thread must be read whole.
    bool appendThroughVerifiedEnd(const YxString& path, const unsigned char* bytes, uint32_t length, YxResult* result);
    void forgetVerifiedEnd(const YxString& path);
    // The thread written after reading it whole: `added` after its whole messages when
    // appending, alone otherwise.
    YxResult writeAfterWholeRead(const YxString& path, const YxString& userId, bool append,
                                 const YxDynamicBufferOutputStream& added);
    YxResult writeFileBytes(const YxString& path, const YxBlob& bytes);
    void deleteFile(const YxString& path);
    YxString dataFilePath(const YxString& name);
    void avatarRequestEnded(void* context);
    // Whether the delivery context is a pending avatar request's (its hash's characters).
    bool isAvatarContext(void* context) const;
    void modeWentOffline();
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

    // The task of the type (800, 810 or 822) a request's context names, while it waits for its
    // answer; null when it is gone, ended or of another kind.
    YxClientTask* requestTaskOfContext(void* context, uint32_t type);
    void endRequestTask(void* context, uint8_t state, const YxError& error);
    void processEndedTask(YxClientTask* task);
    bool brandIs(const char16_t* brand, bool ignoreCase) const;

    YxObjectList roster_;
    YxObjectList pendingAvatarRequests_;
    YxObjectList avatarRetryTargets_;
    YxBlob storeKey_;
    // Per thread file, the plain size it had when last read whole or appended to by this
    // service: an append to a file still of that size need not read it whole again.
    std::map<std::u16string, uint32_t> verifiedThreadEnds_;
    YxObjectList pendingRosterEntries_;
    YxObjectList recentMessages_;
    YxString yahooMailSuffix_;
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
