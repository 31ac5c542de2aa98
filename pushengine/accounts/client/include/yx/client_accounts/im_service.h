// The instant-messaging service of one IM account (content 283): it sends the IM records to
// the relay's IM gateway as requests on its content, keeps its settings, and runs its tasks.
// A request names its task by the task's id, never by its address: an answer that comes after
// its task ended finds no task and is dropped.
#pragma once

#include <cstdint>

#include "yx/base/error.h"
#include "yx/client_accounts/client_service.h"
#include "yx/records/im_records.h"
#include "yx/transport/transport.h"

class YxClientInstantMessagingService;
class YxTransportMultiplexer;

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

// The errors a refused send leaves on its task.
inline constexpr int32_t kErrorOffline = 106, kErrorGatewayDown = 6014;
inline constexpr YxResult kInvalidState = 0xC0010007;
inline constexpr YxResult kInvalidData = 0xC0010008;

}  // namespace yx::im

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

class YxClientInstantMessagingService : public YxClientService, public YxTransportContentHandler {
public:
    explicit YxClientInstantMessagingService(YxClientAccountImpl* account);
    ~YxClientInstantMessagingService() override;

    bool taskTypeRequiresConnection(uint32_t type) const override;
    void processTask(YxClientTask* task) override;
    void start() override;
    YxTransportContentHandler* getContentHandler() override { return this; }

    YxResult dataReceived(void* context, const YxTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                          YxInputStream* in) override;
    YxResult requestReceived(void*, const YxTransportPacketHeader*, uint16_t, uint16_t, YxInputStream*) override
    {
        return yx::kOk;
    }
    // The answer to a message (14) or roster change (16) ends the task its context names, when
    // that task is still running; otherwise it is dropped.
    YxResult responseReceived(void* context, const YxTransportPacketHeader* header, uint16_t contentId,
                              uint16_t commandId, YxInputStream* in) override;

    // The record as a request on the service's content, its context the task's id (0 for
    // none). Unless forced, only while the account lets the service exchange data; "Invalid
    // state" (0xC0010007) when it may not or there is no transport.
    YxResult sendRequest(uint16_t command, const YxObject& object, uint32_t taskId, bool forceSend);
    void handleSendSucceed(const YxTransportAddress*, void*) {}
    void handleSendFailed(const YxTransportAddress* address, void* context, uint8_t code);
    void handleSendTimedOut(const YxTransportAddress* address, void* context);

    YxGatewayStatus getGatewayStatus() const { return gatewayStatus_; }
    YxIMOperationMode getOperationMode() const { return operationMode_; }
    YxPresenceType getPresence() const { return presence_; }

    bool isYahooAccount() const;
    bool isGtalkAccount() const;
    bool isMsnAccount() const;

    YxObject getSetting(uint32_t key) const;
    YxResult setSetting(uint32_t key, const YxObject& value);

private:
    void readSettings();
    void sendTaskRequest(YxClientTask* task, uint16_t command, const YxObject& record);
    // The running task of a request's context and type; null when it is gone or another.
    YxClientTask* taskOfContext(void* context, uint32_t type);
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
    YxInstantMessagingTransportDeliveryObserver* observer_ = nullptr;
    YxTransportMultiplexer* multiplexer_ = nullptr;
};
