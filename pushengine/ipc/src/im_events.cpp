// What the IM service reports becomes the IM events every IPC client hears: its notification
// tasks, once they ran, carry the news in their request data.
#include "im_adapter_access.h"
#include "yx/accounts/client_task.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_service.h"
#include "yx/ipc/instant_messaging_adapter.h"

using namespace yx::ipc::im;
namespace keys = yx::records::im;

YxDeviceIPCIMGatewayStatusEventData::YxDeviceIPCIMGatewayStatusEventData(int16_t accountId,
                                                                         const YxGatewayStatusNotification& status,
                                                                         const YxError& error)
{
    putShort(Yx_KEY_IPC_DC_ACCOUNT_ID, accountId);
    put(Yx_KEY_IPC_DC_DATA, status);
    if (!error.isNull())
        put(keys::kError, error);
}

YxDeviceIPCIMOperationModeEventData::YxDeviceIPCIMOperationModeEventData(int16_t accountId, YxIMOperationMode mode,
                                                                         YxOperationModeChangeReason reason)
{
    putShort(Yx_KEY_IPC_DC_ACCOUNT_ID, accountId);
    putShort(keys::kOperationMode, static_cast<int16_t>(mode));
    putShort(kKeyOperationModeChangeReason, static_cast<int16_t>(reason));
}

YxDeviceIPCIMOwnerRosterData::YxDeviceIPCIMOwnerRosterData(int16_t accountId, const YxClientRosterEntry& owner)
{
    putShort(Yx_KEY_IPC_DC_ACCOUNT_ID, accountId);
    if (owner.hasNickname())
        put(keys::kNickname, owner.getNickname());
    if (owner.hasAvatarFilePath())
        put(yx::im::kAvatarFilePathKey, owner.getAvatarFilePath());
    if (owner.hasStatusText())
        put(keys::kStatusText, owner.getStatusText());
}

namespace {

int16_t accountIdOf(const YxClientService* service)
{
    return static_cast<int16_t>(service->getAccount() ? service->getAccount()->getAccountId() : 0);
}

}  // namespace

void YxDeviceIPCInstantMessagingAdapter::handleTaskCompletion(YxClientTask* task)
{
    const auto* service = task ? dynamic_cast<const YxClientService*>(task->processor) : nullptr;
    if (!service || service->getServiceId() != kContentId)
        return;
    // A notification replaced by a newer one of its kind was cancelled before it ran.
    if (task->state == Yx_TASK_STATE_CANCELLING || task->state == Yx_TASK_STATE_CANCELLED)
        return;
    const int16_t account = accountIdOf(service);
    const YxObject request = task->getTaskRequestData();
    switch (task->type) {
        case yx::im::kTaskNewMessage: {
            YxInstantMessage message(YxIntArrayMap(request).deepClone());
            FormatMessage(message);
            YxDeviceIPCIMNewMessageEventData event;
            event.putShort(Yx_KEY_IPC_DC_ACCOUNT_ID, account);
            event.put(Yx_KEY_IPC_DC_DATA, message);
            broadcastEvent(u"IMNewMessage", event);
            return;
        }
        case yx::im::kTaskRosterEntryChanged:
            broadcastEvent(u"IMRosterUpdated", YxDeviceIPCIMRosterUpdatedEventData(account, YxObjectList(request)));
            return;
        case yx::im::kTaskGatewayStatus: {
            const YxObjectList data(request);
            broadcastEvent(u"IMGatewayStatus",
                           YxDeviceIPCIMGatewayStatusEventData(account, YxGatewayStatusNotification(data.getAt(0)),
                                                               YxError(data.getAt(1))));
            return;
        }
        case yx::im::kTaskOperationModeChanged: {
            const YxObjectList data(request);
            broadcastEvent(u"IMOperationMode", YxDeviceIPCIMOperationModeEventData(
                                                   account, static_cast<YxIMOperationMode>(lowByte(data.getAt(0))),
                                                   static_cast<YxOperationModeChangeReason>(lowByte(data.getAt(1)))));
            return;
        }
        case yx::im::kTaskOwnerInfoChanged:
            broadcastEvent(u"IMOwnerRoster", YxDeviceIPCIMOwnerRosterData(account, YxClientRosterEntry(request)));
            break;
        default: break;
    }
    YxDeviceIPCServerAdapter::handleTaskCompletion(task);
}
