// The adapter "IM": an application reads an IM account's roster, conversations, presence and
// modes, sends messages and changes buddies through the IM device API, and hears what the IM
// service reports (new messages, roster, gateway, mode and owner changes) as events.
#pragma once

#include <cstdint>

#include "yx/client_accounts/im_service.h"
#include "yx/ipc/message_markup.h"
#include "yx/ipc/server_adapter.h"
#include "yx/records/im_records.h"

class YxClientService;

extern const YxIPCFunctionDesc g_imFunctionDefs[30];

class YxDeviceIPCInstantMessagingAdapter : public YxDeviceIPCServerAdapter {
public:
    static constexpr uint16_t kContentId = yx::im::kServiceId;

    explicit YxDeviceIPCInstantMessagingAdapter(YxClientContext* context);
    ~YxDeviceIPCInstantMessagingAdapter() override;

    // The IM service's notifications become events; every other completion of an IM task
    // answers its pending request.
    void handleTaskCompletion(YxClientTask* task) override;

    // The body as a client shows it (each CR LF CR LF one CR) with the list of its links;
    // a message without a body is left as it is.
    void FormatMessage(YxInstantMessage& message);

protected:
    YxError prvHandleRequest(const YxString& function, const YxObjectList& params, YxObject& result) override;

private:
    static const yx::ipc::Route<YxDeviceIPCInstantMessagingAdapter> kRoutes[30];

    // The account's ready IM service (the low 8 bits of the id count), or the lookup's error.
    YxError serviceOf(const YxObject& accountId, YxClientService** service);
    // The work on the ready IM service of the account the first argument names, or the
    // lookup's error.
    template <typename Work>
    YxError onService(const YxObjectList& args, Work work);
    // The ready IM service of every IM account not being removed, with the account's id.
    template <typename Visit>
    void forEachIMService(Visit visit);
    // A new roster entry for the user with one more key, queued as a roster change.
    YxError changeRoster(const YxObjectList& args, YxObject& result, int32_t key, const YxObject& value);
    YxError queueRosterEntry(YxClientService* service, const YxRosterEntry& entry, YxObject& result);

    YxError handleSend(const YxObjectList& args, YxObject& result);
    YxError handleSetPresence(const YxObjectList& args, YxObject& result);
    YxError handleGetMessageThread(const YxObjectList& args, YxObject& result);
    YxError handleGetMessageThreadWithLinks(const YxObjectList& args, YxObject& result);
    YxError handleGetRoster(const YxObjectList& args, YxObject& result);
    YxError handleResetUnreadMessageCount(const YxObjectList& args, YxObject& result);
    YxError handleClearThread(const YxObjectList& args, YxObject& result);
    YxError handleGetPresence(const YxObjectList& args, YxObject& result);
    YxError handleGetOperationMode(const YxObjectList& args, YxObject& result);
    YxError handleSetOperationMode(const YxObjectList& args, YxObject& result);
    YxError handleGetGatewayStatus(const YxObjectList& args, YxObject& result);
    YxError handleModifyRosterEntry(const YxObjectList& args, YxObject& result);
    YxError handleGetUnreadMessageCount(const YxObjectList& args, YxObject& result);
    YxError handleGetAllActiveConversations(const YxObjectList& args, YxObject& result);
    YxError handleSearchAllBuddies(const YxObjectList& args, YxObject& result);
    YxError handleGetLoginInfo(const YxObjectList& args, YxObject& result);
    YxError handleSetLoginInfo(const YxObjectList& args, YxObject& result);
    YxError handleGetSaveThreadFlag(const YxObjectList& args, YxObject& result);
    YxError handleSetSaveThreadFlag(const YxObjectList& args, YxObject& result);
    YxError handleNotifyUIRunning(const YxObjectList& args, YxObject& result);
    YxError handleBlockBuddy(const YxObjectList& args, YxObject& result);
    YxError handleUnblockBuddy(const YxObjectList& args, YxObject& result);
    YxError handleRemoveBuddy(const YxObjectList& args, YxObject& result);
    YxError handleAcceptBuddyInvite(const YxObjectList& args, YxObject& result);
    YxError handleDeclineBuddyInvite(const YxObjectList& args, YxObject& result);
    YxError handleInviteBuddy(const YxObjectList& args, YxObject& result);
    YxError handleInviteBuddyEx(const YxObjectList& args, YxObject& result);
    YxError handleSubscribeNetworkChange(const YxObjectList& args, YxObject& result);
    YxError handleSetBuddyNickname(const YxObjectList& args, YxObject& result);
    YxError handleSetOwnerRoster(const YxObjectList& args, YxObject& result);
};

// ---- the records of the IM events; each names its account under `kAccountIdKey` ----

inline constexpr int32_t Yx_KEY_IPC_DC_ACCOUNT_ID = 0x107018;
inline constexpr int32_t Yx_KEY_IPC_DC_DATA = 0x10701E;

// "IMNewMessage": the account and the new message, formatted; built empty, then filled.
class YxDeviceIPCIMNewMessageEventData : public YxIntArrayMap {};

// "IMGatewayStatus": the error key only when an error came with the status.
class YxDeviceIPCIMGatewayStatusEventData : public YxIntArrayMap {
public:
    YxDeviceIPCIMGatewayStatusEventData(int16_t accountId, const YxGatewayStatusNotification& status,
                                        const YxError& error);
};

// "IMOperationMode": the new mode and why it changed.
class YxDeviceIPCIMOperationModeEventData : public YxIntArrayMap {
public:
    YxDeviceIPCIMOperationModeEventData(int16_t accountId, YxIMOperationMode mode, YxOperationModeChangeReason reason);
};

// "IMOwnerRoster": the owner's nickname, avatar file and status text, each only when the
// owner's entry has it.
class YxDeviceIPCIMOwnerRosterData : public YxIntArrayMap {
public:
    YxDeviceIPCIMOwnerRosterData(int16_t accountId, const YxClientRosterEntry& owner);
};
