#include "yx/api/im_api.h"

#include "yx/base/mutex.h"
#include "yx/base/scalars.h"
#include "yx/core/client_context.h"

namespace {

YxClientInstantMessagingService* imService(YxClientService* service)
{
    return dynamic_cast<YxClientInstantMessagingService*>(service);
}

YxMutex* lockOf(YxClientInstantMessagingService* im)
{
    YxClientContext* context = im ? dynamic_cast<YxClientContext*>(im->getAccount()->getContext()) : nullptr;
    return context ? context->getGlobalLock() : nullptr;
}

// The call on the service under the context's lock; `fallback` without an IM service.
template <typename Result, typename Call>
Result withService(YxClientService* service, Result fallback, Call call)
{
    YxClientInstantMessagingService* im = imService(service);
    if (!im)
        return fallback;
    const YxLock lock(lockOf(im));
    return call(*im);
}

uint32_t queue(YxClientService* service, uint32_t type, const YxObject& request)
{
    return withService(service, YxClientTaskProcessor::kNoTask, [&](YxClientInstantMessagingService& im) {
        return im.addLocalAsyncTask(type, request, 0, true);
    });
}

YxIntArrayMap entryUnderKeyZero(const YxRosterEntry& entry)
{
    YxIntArrayMap data;
    data.put(0, entry);
    return data;
}

YxRosterEntry presenceEntry(YxPresenceType presence, const YxString& status)
{
    YxRosterEntry entry;
    entry.setPresenceType(presence);
    if (!status.isNull())
        entry.setStatusText(status);
    return entry;
}

}  // namespace

uint32_t YxSendInstantMessage(YxClientService* service, const YxInstantMessage& message)
{
    return queue(service, yx::im::kTaskSendMessage, message);
}

uint32_t YxSendIMPresenceUpdate(YxClientService* service, YxPresenceType presence, const YxString& status)
{
    YxIntArrayMap data;
    data.putInt(0, presence);
    data.put(1, status);
    return queue(service, yx::im::kTaskSendPresence, data);
}

uint32_t YxSendIMPresenceUpdate(YxClientService* service, YxPresenceType presence, const YxString& status,
                                YxPresenceType inactivePresence, const YxString& inactiveStatus)
{
    YxIntArrayMap data;
    data.putInt(0, presence);
    data.put(1, status);
    data.putInt(2, inactivePresence);
    data.put(3, inactiveStatus);
    return queue(service, yx::im::kTaskSendPresence, data);
}

YxObjectList YxGetInstantMessageThread(YxClientService* service, const YxString& userId)
{
    return withService(service, YxObjectList(YxObject()), [&](YxClientInstantMessagingService& im) {
        return im.readThreadFromFile(userId, nullptr, nullptr, nullptr);
    });
}

YxObjectList YxGetIMRoster(YxClientService* service)
{
    return withService(service, YxObjectList(YxObject()),
                       [](YxClientInstantMessagingService& im) { return im.getRoster(); });
}

void YxResetIMUnreadMessageCount(YxClientService* service, const YxString& userId)
{
    withService(service, 0, [&](YxClientInstantMessagingService& im) {
        im.resetUnreadMessageCount(userId);
        return 0;
    });
}

void YxClearIMThread(YxClientService* service, const YxString& userId)
{
    withService(service, 0, [&](YxClientInstantMessagingService& im) {
        im.clearThread(userId);
        return 0;
    });
}

YxRosterEntry YxGetIMPresence(YxClientService* service)
{
    return withService(service, YxRosterEntry(YxObject()), [](YxClientInstantMessagingService& im) {
        return presenceEntry(im.getPresence(), im.getStatusText());
    });
}

YxRosterEntry YxGetIMInactivePresence(YxClientService* service)
{
    return withService(service, YxRosterEntry(YxObject()), [](YxClientInstantMessagingService& im) {
        return presenceEntry(im.getInactivePresence(), im.getInactiveStatusText());
    });
}

YxRosterEntry YxGetOwnerRosterInfo(YxClientService* service)
{
    return withService(service, YxRosterEntry(YxObject()), [](YxClientInstantMessagingService& im) {
        YxClientRosterEntry owner;
        if (!im.getOwnerNickname().isNull())
            owner.setNickname(im.getOwnerNickname());
        if (!im.getOwnerAvatarPath().isNull())
            owner.setAvatarFilePath(im.getOwnerAvatarPath());
        return YxRosterEntry(owner);
    });
}

uint32_t YxSendOwnerRosterInfo(YxClientService* service, const YxRosterEntry& owner)
{
    return queue(service, yx::im::kTaskSendPersonalInfo, entryUnderKeyZero(owner));
}

YxIMOperationMode YxGetIMOperationMode(YxClientService* service)
{
    return withService(service, Yx_IM_MODE_OFFLINE,
                       [](YxClientInstantMessagingService& im) { return im.getOperationMode(); });
}

void YxSetIMOperationMode(YxClientService* service, YxIMOperationMode mode, YxOperationModeChangeReason reason)
{
    withService(service, 0, [&](YxClientInstantMessagingService& im) {
        im.setOperationMode(mode, reason);
        return 0;
    });
}

uint32_t YxSubscribeNetworkChange(YxClientService* service, const YxSubscribeNetworkChangeRequest& request)
{
    return queue(service, yx::im::kTaskSubscribeNetworkChange, request);
}

YxGatewayStatus YxGetGatewayStatus(YxClientService* service)
{
    return withService(service, Yx_GATEWAY_OFFLINE,
                       [](YxClientInstantMessagingService& im) { return im.getGatewayStatus(); });
}

uint32_t YxModifyRosterEntry(YxClientService* service, const YxRosterEntry& entry)
{
    return queue(service, yx::im::kTaskModifyRoster, entryUnderKeyZero(entry));
}

long YxGetIMUnreadMessageCount(YxClientService* service)
{
    return withService(service, 0L, [](YxClientInstantMessagingService& im) { return im.getUnreadMessageCount(); });
}

YxIMLoginInfo YxGetIMLoginInfo(YxClientService* service)
{
    return withService(service, YxIMLoginInfo(YxObject()),
                       [](YxClientInstantMessagingService& im) { return im.getLoginInfo(); });
}

void YxSetIMLoginInfo(YxClientService* service, const YxIMLoginInfo& info)
{
    withService(service, 0, [&](YxClientInstantMessagingService& im) {
        im.setLoginInfo(info);
        return 0;
    });
}

bool YxGetSaveThreadFlag(YxClientService* service, const YxString& userId)
{
    return withService(service, false,
                       [&](YxClientInstantMessagingService& im) { return im.getSaveThreadFlag(userId); });
}

void YxSetSaveThreadFlag(YxClientService* service, const YxString& userId, bool keep)
{
    withService(service, 0, [&](YxClientInstantMessagingService& im) {
        im.setSaveThreadFlag(userId, keep);
        return 0;
    });
}
