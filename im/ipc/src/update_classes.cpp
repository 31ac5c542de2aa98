#include "ipc/update_classes.h"

namespace Yx::ADAPTER {

namespace IM {

bool CSendMessage::InitReqData()
{
    if (Request() == nullptr) {
        return false;
    }
    *Request() = yxIMSendReq{-1, std::nullopt, std::nullopt};
    return true;
}

void CSendMessage::ClearReqData() { InitReqData(); }

bool CSendMessage::SetAccountId(int accountId) { return SetField(&yxIMSendReq::accountId, accountId); }

bool CSendMessage::SetToUserId(const char* toUserId)
{
    return Request() != nullptr && yx_SetText(Request()->toUserId, toUserId);
}

bool CSendMessage::SetMessage(const char* body) { return Request() != nullptr && yx_SetText(Request()->body, body); }

bool CSetPresence::InitReqData()
{
    if (Request() == nullptr) {
        return false;
    }
    *Request() = yxIMSetPresenceReq{-1, 0, std::nullopt, 0, std::nullopt};
    return true;
}

void CSetPresence::ClearReqData() { InitReqData(); }

bool CSetPresence::SetAccountId(unsigned int accountId)
{
    return SetField(&yxIMSetPresenceReq::accountId, static_cast<int>(accountId));
}

bool CSetPresence::SetPresence(YxPresenceType presenceType)
{
    return SetField(&yxIMSetPresenceReq::presence, presenceType);
}

bool CSetPresence::SetInactivatePresence(YxPresenceType presenceType)
{
    return SetField(&yxIMSetPresenceReq::inactivePresence, presenceType);
}

bool CSetPresence::SetStatus(const char* status)
{
    if (Request() == nullptr) {
        return false;
    }
    if (status == nullptr) {
        Request()->status.reset();
        return true;
    }
    return yx_SetText(Request()->status, status);
}

bool CSetPresence::SetInactivateStatus(const char* status)
{
    if (Request() == nullptr) {
        return false;
    }
    return status == nullptr || yx_SetText(Request()->inactiveStatus, status);
}

bool CSetOperationMode::InitReqData()
{
    if (Request() == nullptr) {
        return false;
    }
    *Request() = yxIMSetOperationModeReq{-1, YX_IM_MODE_INACTIVE};
    return true;
}

bool CSetOperationMode::SetAccountId(unsigned int accountId)
{
    return SetField(&yxIMSetOperationModeReq::accountId, static_cast<int>(accountId));
}

bool CSetOperationMode::SetOperationMode(YxIMOperationMode mode)
{
    return SetField(&yxIMSetOperationModeReq::operationMode, mode);
}

bool CSetOwnerRoster::SetAccountId(unsigned int accountId)
{
    return SetField(&yxIMSetOenerRosterReq::accountId, static_cast<int>(accountId));
}

bool CSetOwnerRoster::SetDisplayName(const char* displayName)
{
    return Request() != nullptr && yx_SetText(Request()->displayName, displayName);
}

bool CSetOwnerRoster::Reset()
{
    if (Request() == nullptr) {
        return false;
    }
    *Request() = yxIMSetOenerRosterReq{-1, std::nullopt};
    return true;
}

bool CSetOwnerRoster::InitEntry(unsigned int accountId, const char* displayName)
{
    return displayName != nullptr && Reset() && SetAccountId(accountId) && SetDisplayName(displayName);
}

bool CModifyRosterEntry::InitReqData()
{
    if (Request() == nullptr) {
        return false;
    }
    Request()->accountId = -1;
    Request()->IMRosterObjPtr = new yxIMRosterObj();
    return true;
}

void CModifyRosterEntry::ClearReqData()
{
    if (Request() != nullptr) {
        delete Request()->IMRosterObjPtr;
        Request()->IMRosterObjPtr = nullptr;
    }
}

bool CModifyRosterEntry::Reset()
{
    if (Request() == nullptr || Request()->IMRosterObjPtr == nullptr) {
        return false;
    }
    Request()->accountId = -1;
    *Request()->IMRosterObjPtr = yxIMRosterObj();
    return true;
}

bool CModifyRosterEntry::InitEntry(unsigned int accountId, const char* buddyId)
{
    if (buddyId == nullptr || !Reset()) {
        return false;
    }
    Request()->accountId = static_cast<int>(accountId);
    return yx_SetText(Request()->IMRosterObjPtr->im_userId, buddyId);
}

bool CModifyRosterEntry::Subscriptions(unsigned int accountId, const char* buddyId, int from, int to)
{
    if (!InitEntry(accountId, buddyId)) {
        return false;
    }
    Request()->IMRosterObjPtr->im_fromSubscription = from;
    Request()->IMRosterObjPtr->im_toSubscription = to;
    return true;
}

bool CModifyRosterEntry::InviteBuddy(unsigned int a, const char* b)
{
    return Subscriptions(a, b, -1, YX_SUBSCRIPTION_PENDNG);
}
bool CModifyRosterEntry::AcceptBuddy(unsigned int a, const char* b)
{
    return Subscriptions(a, b, YX_SUBSCRIPTION_ALLOWED, -1);
}
bool CModifyRosterEntry::DeclineBuddy(unsigned int a, const char* b)
{
    return Subscriptions(a, b, YX_SUBSCRIPTION_NONE, -1);
}
bool CModifyRosterEntry::BlockBuddy(unsigned int a, const char* b)
{
    return Subscriptions(a, b, YX_SUBSCRIPTION_BLOCKED, -1);
}
bool CModifyRosterEntry::UnblockBuddy(unsigned int a, const char* b)
{
    return Subscriptions(a, b, YX_SUBSCRIPTION_ALLOWED, -1);
}

bool CModifyRosterEntry::RemoveBuddy(unsigned int accountId, const char* buddyId)
{
    if (!InitEntry(accountId, buddyId)) {
        return false;
    }
    Request()->IMRosterObjPtr->im_isDeleteRequest = 1;
    return true;
}

bool CModifyRosterEntry::RenameBuddy(unsigned int accountId, const char* buddyId, const char* nickName)
{
    return InitEntry(accountId, buddyId) && yx_SetText(Request()->IMRosterObjPtr->im_nickName, nickName);
}

}  // namespace IM

namespace PROVISION {

bool CGetAvailableConnectors::InitReqData()
{
    if (Request() == nullptr) {
        return false;
    }
    Request()->size = 0;
    Request()->scopes_list.assign(kMaxScopes, 0);
    return true;
}

void CGetAvailableConnectors::ClearReqData()
{
    if (Request() != nullptr) {
        Request()->scopes_list.clear();
        Request()->size = 0;
    }
}

bool CGetAvailableConnectors::AddConnectorType(connectorType_e connector)
{
    if (Request() == nullptr || Request()->size < 0 || Request()->size >= kMaxScopes) {
        return false;
    }
    Request()->scopes_list[static_cast<std::size_t>(Request()->size++)] = connector;
    return true;
}

int CGetAvailableConnectors::GetRequestConnectorsSize() const { return Request() ? Request()->size : 0; }
int CGetAvailableConnectors::GetResponseConnectorsSize() const { return Response() ? Response()->size : -1; }

const yxConnector* CGetAvailableConnectors::GetConnectorObjPtr(unsigned int index) const
{
    return Response() && index < Response()->list.size() ? &Response()->list[index] : nullptr;
}

bool CGetServices::InitReqData()
{
    if (Request() == nullptr) {
        return false;
    }
    *Request() = -1;
    return true;
}

bool CGetServices::SetAccountId(int accountId) { return SetValue(accountId); }

int CGetServices::GetServiceSize() const { return Response() ? Response()->size : -1; }

const yxServiceInfoObj* CGetServices::GetServiceInfoObj(unsigned int index) const
{
    return Response() && index < Response()->list.size() ? &Response()->list[index] : nullptr;
}

int CGetServices::GetServiceId(unsigned int index) const
{
    if (!Response()) {
        return -1;
    }
    const yxServiceInfoObj* service = GetServiceInfoObj(index);
    return service ? service->contentId : -2;
}

bool CActivateService::SetAccountId(int accountId) { return SetField(&yxProvActivateServiceReq::accountId, accountId); }

bool CActivateService::SetServiceId(int serviceId) { return SetField(&yxProvActivateServiceReq::contentId, serviceId); }

void CAddAccount::ClearReqData()
{
    if (Request() != nullptr) {
        *Request() = yxProvAddAccountReq();
    }
}

bool CAddAccount::SetConnectorObj(const yxConnector* connector)
{
    return SetField(&yxProvAddAccountReq::list, connector);
}

bool CAddAccount::SetMailId(const char* mailId)
{
    if (Request() == nullptr) {
        return false;
    }
    Request()->mailid.reset();
    return yx_SetText(Request()->mailid, mailId);
}

bool CAddAccount::SetMailPw(const char* mailPw)
{
    if (Request() == nullptr) {
        return false;
    }
    Request()->mailpw.reset();
    return yx_SetText(Request()->mailpw, mailPw);
}

}  // namespace PROVISION

}  // namespace Yx::ADAPTER
