// The IM adapter's commands on one account's IM service: messages and threads, presence,
// modes and the gateway, login information and the buddies of the roster.
#include "im_adapter_access.h"
#include "yx/api/im_api.h"
#include "yx/client_accounts/client_account.h"
#include "yx/ipc/instant_messaging_adapter.h"

using namespace yx::ipc::im;
namespace keys = yx::records::im;

namespace {

YxString textAt(const YxObjectList& args, uint32_t index) { return YxString(args.getAt(index)); }

bool nonEmptyList(const YxObject& value)
{
    return value.getType() == YX_TYPE_LIST && YxObjectList(value).getSize() > 0;
}

}  // namespace

using IM = YxDeviceIPCInstantMessagingAdapter;

template <typename Work>
YxError IM::onService(const YxObjectList& args, Work work)
{
    YxClientService* service = nullptr;
    if (YxError ready = serviceOf(args.getAt(0), &service); ready.getCode() != 0)
        return ready;
    return work(service);
}

// ---- messages and threads ----

YxError IM::handleSend(const YxObjectList& args, YxObject& result)
{
    return onService(args, [&](YxClientService* service) {
        YxInstantMessage message;
        message.setTimestamp(YxDateTime::now(false));
        message.setToUserId(textAt(args, 1));
        message.setBody(textAt(args, 2));
        message.setInstantMessageType(Yx_IM_MESSAGE_FROM_DEVICE);
        return createPendingTaskResponse(YxSendInstantMessage(service, message), YxObject(), result);
    });
}

YxError IM::handleGetMessageThread(const YxObjectList& args, YxObject& result)
{
    return onService(args, [&](YxClientService* service) {
        result = YxGetInstantMessageThread(service, textAt(args, 1));
        return YxError::ok();
    });
}

YxError IM::handleGetMessageThreadWithLinks(const YxObjectList& args, YxObject& result)
{
    return onService(args, [&](YxClientService* service) {
        // Read afresh from the thread's file: formatting never reaches what is stored.
        const YxObjectList thread = YxGetInstantMessageThread(service, textAt(args, 1));
        for (uint32_t i = 0; i < thread.getSize(); ++i) {
            YxInstantMessage message(thread.getAt(i));
            FormatMessage(message);
        }
        result = thread;
        return YxError::ok();
    });
}

YxError IM::handleResetUnreadMessageCount(const YxObjectList& args, YxObject&)
{
    return onService(args, [&](YxClientService* service) {
        YxResetIMUnreadMessageCount(service, textAt(args, 1));
        return YxError::ok();
    });
}

YxError IM::handleClearThread(const YxObjectList& args, YxObject&)
{
    return onService(args, [&](YxClientService* service) {
        YxClearIMThread(service, textAt(args, 1));
        return YxError::ok();
    });
}

YxError IM::handleGetUnreadMessageCount(const YxObjectList& args, YxObject& result)
{
    return onService(args, [&](YxClientService* service) {
        result = YxInteger(static_cast<int32_t>(YxGetIMUnreadMessageCount(service)));
        return YxError::ok();
    });
}

YxError IM::handleGetSaveThreadFlag(const YxObjectList& args, YxObject& result)
{
    return onService(args, [&](YxClientService* service) {
        result = YxBoolean(YxGetSaveThreadFlag(service, textAt(args, 1)));
        return YxError::ok();
    });
}

YxError IM::handleSetSaveThreadFlag(const YxObjectList& args, YxObject&)
{
    return onService(args, [&](YxClientService* service) {
        YxSetSaveThreadFlag(service, textAt(args, 1), YxBoolean(args.getAt(2)).getValue());
        return YxError::ok();
    });
}

// ---- presence, modes and the gateway ----

YxError IM::handleSetPresence(const YxObjectList& args, YxObject& result)
{
    return onService(args, [&](YxClientService* service) {
        const auto presence = static_cast<YxPresenceType>(lowByte(args.getAt(1)));
        const YxObject inactive = args.getAt(3);
        const uint32_t task =
            inactive.isNull() ? YxSendIMPresenceUpdate(service, presence, textAt(args, 2))
                              : YxSendIMPresenceUpdate(service, presence, textAt(args, 2),
                                                       static_cast<YxPresenceType>(lowByte(inactive)), textAt(args, 4));
        return createPendingTaskResponse(task, YxObject(), result);
    });
}

YxError IM::handleGetPresence(const YxObjectList& args, YxObject& result)
{
    return onService(args, [&](YxClientService* service) {
        const YxRosterEntry presence = YxGetIMPresence(service);
        const YxRosterEntry inactive = YxGetIMInactivePresence(service);
        const YxClientRosterEntry owner(YxGetOwnerRosterInfo(service));
        YxIntArrayMap summary;
        summary.putInt(keys::kPresenceType, presence.getPresenceType());
        summary.put(keys::kStatusText, presence.getStatusText());
        summary.putInt(kKeyInactivePresenceType, inactive.getPresenceType());
        summary.put(kKeyInactiveStatusText, inactive.getStatusText());
        summary.put(keys::kNickname, owner.getNickname());
        summary.put(yx::im::kAvatarFilePathKey, owner.getAvatarFilePath());
        result = summary;
        return YxError::ok();
    });
}

YxError IM::handleGetOperationMode(const YxObjectList& args, YxObject& result)
{
    return onService(args, [&](YxClientService* service) {
        result = YxShort(static_cast<int16_t>(YxGetIMOperationMode(service)));
        return YxError::ok();
    });
}

YxError IM::handleSetOperationMode(const YxObjectList& args, YxObject&)
{
    return onService(args, [&](YxClientService* service) {
        YxSetIMOperationMode(service, static_cast<YxIMOperationMode>(lowByte(args.getAt(1))), Yx_REASON_UI_ORIGINATED);
        return YxError::ok();
    });
}

YxError IM::handleGetGatewayStatus(const YxObjectList& args, YxObject& result)
{
    return onService(args, [&](YxClientService* service) {
        YxGatewayStatusNotification status;
        status.setGatewayStatus(YxGetGatewayStatus(service));
        result = status;
        return YxError::ok();
    });
}

// ---- login information: never written to the log, whole or in part ----

YxError IM::handleGetLoginInfo(const YxObjectList& args, YxObject& result)
{
    return onService(args, [&](YxClientService* service) {
        result = YxGetIMLoginInfo(service);
        return YxError::ok();
    });
}

YxError IM::handleSetLoginInfo(const YxObjectList& args, YxObject&)
{
    return onService(args, [&](YxClientService* service) {
        YxSetIMLoginInfo(service, YxIMLoginInfo(args.getAt(1)));
        return YxError::ok();
    });
}

// ---- the roster ----

YxError IM::queueRosterEntry(YxClientService* service, const YxRosterEntry& entry, YxObject& result)
{
    return createPendingTaskResponse(YxModifyRosterEntry(service, entry), YxObject(), result);
}

YxError IM::changeRoster(const YxObjectList& args, YxObject& result, int32_t key, const YxObject& value)
{
    YxClientService* service = nullptr;
    if (YxError ready = serviceOf(args.getAt(0), &service); ready.getCode() != 0)
        return ready;
    YxRosterEntry entry;
    entry.setUserId(textAt(args, 1));
    entry.put(key, value);
    return queueRosterEntry(service, entry, result);
}

YxError IM::handleGetRoster(const YxObjectList& args, YxObject& result)
{
    return onService(args, [&](YxClientService* service) {
        result = YxGetIMRoster(service);
        return YxError::ok();
    });
}

YxError IM::handleModifyRosterEntry(const YxObjectList& args, YxObject& result)
{
    return onService(args, [&](YxClientService* service) {
        return queueRosterEntry(service, YxRosterEntry(args.getAt(1)), result);
    });
}

YxError IM::handleBlockBuddy(const YxObjectList& args, YxObject& result)
{
    return changeRoster(args, result, keys::kFromSubscription, YxInteger(Yx_SUBSCRIPTION_BLOCKED));
}

YxError IM::handleUnblockBuddy(const YxObjectList& args, YxObject& result)
{
    return changeRoster(args, result, keys::kFromSubscription, YxInteger(Yx_SUBSCRIPTION_ALLOWED));
}

YxError IM::handleAcceptBuddyInvite(const YxObjectList& args, YxObject& result)
{
    return changeRoster(args, result, keys::kFromSubscription, YxInteger(Yx_SUBSCRIPTION_ALLOWED));
}

YxError IM::handleDeclineBuddyInvite(const YxObjectList& args, YxObject& result)
{
    return changeRoster(args, result, keys::kFromSubscription, YxInteger(Yx_SUBSCRIPTION_NONE));
}

YxError IM::handleRemoveBuddy(const YxObjectList& args, YxObject& result)
{
    return changeRoster(args, result, keys::kDeleteRequest, YxBoolean(true));
}

YxError IM::handleInviteBuddy(const YxObjectList& args, YxObject& result)
{
    return changeRoster(args, result, keys::kToSubscription, YxInteger(Yx_SUBSCRIPTION_PENDNG));
}

YxError IM::handleSetBuddyNickname(const YxObjectList& args, YxObject& result)
{
    return changeRoster(args, result, keys::kNickname, textAt(args, 2));
}

YxError IM::handleInviteBuddyEx(const YxObjectList& args, YxObject& result)
{
    return onService(args, [&](YxClientService* service) {
        YxRosterEntry entry;
        entry.setUserId(textAt(args, 1));
        entry.putInt(keys::kToSubscription, Yx_SUBSCRIPTION_PENDNG);
        const YxObject phones = args.getAt(2);
        const YxObject addresses = args.getAt(3);
        if (nonEmptyList(phones) || nonEmptyList(addresses)) {
            YxExternalInviteEntry invite;
            if (!phones.isNull())
                invite.setPhoneList(YxObjectList(phones));
            if (!addresses.isNull())
                invite.setEmailList(YxObjectList(addresses));
            entry.setExternalInviteEntry(invite);
        }
        if (YxLogger* log = imLog())
            log->debug("roster entry: %ws", entry.toString().c_str());
        return queueRosterEntry(service, entry, result);
    });
}

YxError IM::handleSubscribeNetworkChange(const YxObjectList& args, YxObject& result)
{
    return onService(args, [&](YxClientService* service) {
        YxSubscribeNetworkChangeRequest request;
        request.setUserId(service->getAccount()->record().getUsername());
        request.setPhoneList(YxObjectList(args.getAt(1)));
        return createPendingTaskResponse(YxSubscribeNetworkChange(service, request), YxObject(), result);
    });
}

YxError IM::handleSetOwnerRoster(const YxObjectList& args, YxObject& result)
{
    return onService(args, [&](YxClientService* service) {
        YxRosterEntry owner;
        owner.setNickname(textAt(args, 1));
        return createPendingTaskResponse(YxSendOwnerRosterInfo(service, owner), YxObject(), result);
    });
}
