// Event objects: what the IM app's event listener reads each event through.
#pragma once

#include "ipc/command_classes.h"

namespace Yx::ADAPTER::EVENT {

class CClientNotification : public CProtocolBase<int, yxEvtClientNotification> {
public:
    CClientNotification() : CProtocolBase(YX_API_EVENT_CLIENTNOTIFICATION) {}
    // These read an attached record; without one they give the record's defaults.
    int GetEventType() const { return Record().ipc_notifEvtType; }
    bool GetWipe() const { return Record().ipc_notifEvtType == 10; }
    int GetRemovedAccountID() const { return Record().intValue; }
    const yxecnAccountStatus* GetAccountStatus() const { return Response() ? &Response()->accountStatus : nullptr; }
    int GetActivedServiceID() const { return Record().serviceActivated.key1; }

private:
    const yxEvtClientNotification& Record() const
    {
        static const yxEvtClientNotification kNone;
        return Response() ? *Response() : kNone;
    }
};

class CIMGatewayStatus : public CProtocolBase<int, yxEvtIMGatewayStatus> {
public:
    CIMGatewayStatus() : CProtocolBase(YX_API_EVENT_IMGATEWAYSTATUS) {}
    int GetAccountId() const { return Response() ? Response()->ipc_dcAccountId : -1; }
    YxGatewayStatus GetGatewayStatus() const
    {
        return Response() ? COMMON::GatewayStatusOf(Response()->im_gatewayStatus) : YX_GATEWAY_UNREACHABLE;
    }
    YxUnreachableReason GetUnreachableReason() const
    {
        return Response() ? COMMON::UnreachableReasonOf(Response()->im_gatewayStatus) : YX_UNREACHABLE_UNKNOWN;
    }
};

class CIMNewMessage : public CProtocolBase<int, yxEvtIMNewMessage> {
public:
    CIMNewMessage() : CProtocolBase(YX_API_EVENT_IMNEWMESSAGE) {}
    int GetAccountId() const { return Response() ? Response()->ipc_dcAccountId : -1; }
    const yxEvtIMMessageObj* GetMessage() const { return Response() ? &Response()->msg : nullptr; }
    // Received when the message names a sender; the message's own type is not consulted.
    YxIMMessageType GetMessageType() const
    {
        if (!Response()) {
            return YX_MESSAGETYPE_UNDEFINED;
        }
        return Response()->msg.im_fromUserId ? YX_MESSAGETYPE_RECV_FROM : YX_MESSAGETYPE_SEND_TO;
    }
    const char* GetFromUserId() const { return Text(&yxEvtIMMessageObj::im_fromUserId); }
    const char* GetToUserId() const { return Text(&yxEvtIMMessageObj::im_toUserId); }
    const char* GetBody() const { return Text(&yxEvtIMMessageObj::im_body); }

private:
    const char* Text(YxText yxEvtIMMessageObj::*field) const
    {
        return Response() && (Response()->msg.*field) ? (Response()->msg.*field)->c_str() : nullptr;
    }
};

class CIMOperationMode : public CProtocolBase<int, yxEvtIMOperationMode> {
public:
    CIMOperationMode() : CProtocolBase(YX_API_EVENT_IMOPERATIONMODE) {}
    int GetAccountId() const { return Response() ? Response()->ipc_dcAccountId : -1; }
    YxIMOperationMode GetOperationMode() const
    {
        const int raw = Response() ? Response()->im_operationMode : -1;
        return raw >= YX_IM_MODE_OFFLINE && raw <= YX_IM_MODE_ONLINE ? static_cast<YxIMOperationMode>(raw)
                                                                     : YX_IM_MODE_INACTIVE;
    }
    YxIMOperationModeChangeReason GetChangeReason() const
    {
        const int raw = Response() ? Response()->im_operationModeChangeReason : -1;
        return raw >= YX_REASON_UNSPECIFIED && raw <= YX_REASON_INVALID_PASSWORD
                   ? static_cast<YxIMOperationModeChangeReason>(raw)
                   : YX_REASON_UNSPECIFIED;
    }
};

class CIMRosterUpdated : public CProtocolBase<int, yxRosterUpdatedSax>,
                         public COMMON::CRosterAccessors<CIMRosterUpdated, yxEvtIMMessageObj> {
public:
    CIMRosterUpdated() : CProtocolBase(YX_API_EVENT_IMROSTERUPDATED) {}
    const std::vector<yxEventRosterUpdated>* Entries() const { return Response() ? &Response()->vRoster : nullptr; }
    int GetAccountId() const { return Response() ? Response()->nAccountId : -1; }
    // An entry stating no from-subscription and a to-subscription of none was removed too.
    bool GetIsDeletedRequest(int index) const
    {
        const yxRosterSax* e = Entry(index);
        if (e == nullptr) {
            return false;
        }
        if (e->im_fromSubscription == -1 && e->im_toSubscription == YX_SUBSCRIPTION_NONE) {
            return true;
        }
        return e->im_isDeleteRequest != 0;
    }
};

class CInternal : public CProtocolBase<int, int> {
public:
    CInternal() : CProtocolBase(YX_API_EVENT_INTERNAL) {}
    // The internal event carries its code in the packet's result, not in its data.
    int GetCode() const { return Response() ? *Response() : -1; }
};

}  // namespace Yx::ADAPTER::EVENT
