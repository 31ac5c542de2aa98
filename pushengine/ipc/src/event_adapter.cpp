#include "yx/ipc/event_adapter.h"

#include "yx/accounts/client_task.h"
#include "yx/core/account_services.h"
#include "yx/core/client_context.h"
#include "yx/ipc/ipc_connection.h"

namespace {

constexpr int32_t kNotifyAccountStatus = 1;
constexpr int32_t kNotifyAppStatus = 2;
constexpr int32_t kNotifyAccountsChanged = 12;
constexpr int32_t kNotifyIPCAccepted = 28;
constexpr int32_t kKeyAccountId = 0x10281B;
constexpr int32_t kKeyAccountStatus = 0x102824;
constexpr int32_t kKeyAppStatus = 0x102832;
constexpr int32_t kKeyAppStatusString = 0x102833;

const char16_t* const kFilterAll[] = {
    u"Event.Connect/*/add",         u"Event.ClientNotification/*/add",
    u"Event.DataChange/*/*/*/add",  u"Event.DownloadProgress/*/*/*/add",
    u"Event.IMNewMessage/*/add",    u"Event.IMRosterUpdated/*/add",
    u"Event.IMGatewayStatus/*/add", u"Event.IMOperationMode/*/add",
};

bool is(const YxString& function, const char16_t* name) { return function.text() == YxString(name).text(); }

}  // namespace

const YxIPCFunctionDesc g_eventFunctionDefs[4] = {
    yx::ipc::describe(u"SetFilter", YxIPCParamDesc{YX_TYPE_LIST, 0}),
    yx::ipc::describe(u"GetFilter"),
    yx::ipc::describe(u"ClearFilter"),
    yx::ipc::describe(u"FilterAll"),
};

YxDeviceIPCConnectionEventData::YxDeviceIPCConnectionEventData(int32_t state, int32_t reason)
{
    putInt(yx::ipc::kKeyConnEvtCode, state);
    putInt(yx::ipc::kKeyConnEvtReason, reason);
}

YxDeviceIPCClientNotifEventData::YxDeviceIPCClientNotifEventData(int32_t type, const YxObject& data)
{
    putInt(yx::ipc::kKeyNotifEvtType, type);
    put(yx::ipc::kKeyNotifEvtData, data);
}

YxDeviceIPCEventAdapter::YxDeviceIPCEventAdapter(YxClientContext* context) : YxDeviceIPCServerAdapter(context, u"Event")
{
    setFunctionTable(g_eventFunctionDefs, sizeof g_eventFunctionDefs / sizeof g_eventFunctionDefs[0]);
}

YxError YxDeviceIPCEventAdapter::prvHandleRequest(const YxString& function, const YxObjectList& params,
                                                  YxObject& result)
{
    YxDeviceIPCConnection* connection = currentConnection();
    if (!connection)
        return YxError(yx::ipc::kErrorBadRequest, yx::kInvalidState, YxString(u"no connection for the request"));
    if (is(function, u"SetFilter")) {
        const YxObjectList filters(params.getAt(0));
        for (uint32_t i = 0; i < filters.getSize(); ++i)
            if (filters.getAt(i).getType() == YX_TYPE_STRING)
                connection->updateFilter(YxString(filters.getAt(i)));
    } else if (is(function, u"GetFilter")) {
        connection->getFilter(result);
    } else if (is(function, u"ClearFilter")) {
        connection->clearFilter();
    } else if (is(function, u"FilterAll")) {
        for (const char16_t* filter : kFilterAll)
            connection->updateFilter(YxString(filter));
    } else {
        return YxDeviceIPCServerAdapter::prvHandleRequest(function, params, result);
    }
    return YxError::ok();
}

void YxDeviceIPCEventAdapter::handleConnectionEvent(YxClientConnectionState state, YxConnectionReason reason)
{
    broadcastEvent(u"Connect",
                   YxDeviceIPCConnectionEventData(static_cast<int32_t>(state), static_cast<int32_t>(reason)));
}

YxObject YxDeviceIPCEventAdapter::notificationData(int32_t type, const YxObject& data)
{
    YxClientContext* context = getClientContext();
    const int32_t accountId = data.getType() == YX_TYPE_INTEGER ? YxInteger(data).getValue() : 0;
    if (type == kNotifyAccountStatus) {
        const YxClientAccount* account = context->getAccountById(static_cast<uint8_t>(accountId), false);
        if (!account)
            return data;
        YxIntArrayMap status;
        status.putInt(kKeyAccountId, accountId);
        status.putInt(kKeyAccountStatus, account->getAccountStatus());
        return status;
    }
    if (type == kNotifyAppStatus) {
        YxIntArrayMap status;
        status.putInt(kKeyAccountId, accountId);
        status.putInt(kKeyAppStatus, context->getClientAppStatus());
        status.put(kKeyAppStatusString, context->getClientAppStatusString());
        status.putInt(YxClientContext::kPauseReasonKey, context->getPauseReason());
        return status;
    }
    return data;
}

void YxDeviceIPCEventAdapter::handleClientNotification(int32_t type, YxObject data)
{
    if (!getClientContext())
        return;
    if (type == kNotifyIPCAccepted) {
        recheckStorage();
        return;
    }
    broadcastEvent(u"ClientNotification", YxDeviceIPCClientNotifEventData(type, notificationData(type, data)));
    if (type == kNotifyAccountsChanged)
        if (YxIPCServerManagerInterface* manager = getClientContext()->getIPCServerManager())
            manager->reapplyEventFilters();
}

void YxDeviceIPCEventAdapter::recheckStorage()
{
    // A client is present again: a full storage is checked now rather than at the next tick.
    YxClientContext* context = getClientContext();
    if (context->isPaused() && context->getPauseReason() == Yx_PAUSE_REASON_STORAGE_FULL)
        restartStorageMonitor();
}
