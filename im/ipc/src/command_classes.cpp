#include "ipc/command_classes.h"

namespace Yx::ADAPTER {
namespace {

constexpr int kImServiceKey = 283;

const char* Chars(const YxText& text) { return text ? text->c_str() : nullptr; }

template <typename List>
bool InRange(const List* list, int index)
{
    return list != nullptr && index >= 0 && static_cast<std::size_t>(index) < list->size();
}

}  // namespace

bool yx_SetText(YxText& field, const char* text)
{
    if (text == nullptr) {
        return false;
    }
    field = std::string(text);
    return true;
}

namespace COMMON {

YxSubscriptionType CBuddySubscription::Status(int from, int to, int isDeleted) const
{
    if (isDeleted != 0) {
        return YX_SUBSCRIPTION_TYPE_DELETED;
    }
    if (from == YX_SUBSCRIPTION_ALLOWED && to == YX_SUBSCRIPTION_NONE) {
        return YX_SUBSCRIPTION_TYPE_DECLINING_FROM;
    }
    if (from == YX_SUBSCRIPTION_PENDNG && to == YX_SUBSCRIPTION_ALLOWED) {
        return YX_SUBSCRIPTION_TYPE_REINVITED_FROM;
    }
    if (to == YX_SUBSCRIPTION_NONE) {
        return YX_SUBSCRIPTION_TYPE_NOT_APPEAR;
    }
    if (from == YX_SUBSCRIPTION_BLOCKED) {
        return YX_SUBSCRIPTION_TYPE_BLOCK_TO;
    }
    if (from != YX_SUBSCRIPTION_PENDNG && to == YX_SUBSCRIPTION_ALLOWED) {
        return YX_SUBSCRIPTION_TYPE_NORMAL_BUDDY;
    }
    if (from == YX_SUBSCRIPTION_PENDNG) {
        return YX_SUBSCRIPTION_TYPE_INVITED_FROM;
    }
    if ((from == -1 || from == YX_SUBSCRIPTION_NONE || from == YX_SUBSCRIPTION_ALLOWED) &&
        to == YX_SUBSCRIPTION_PENDNG) {
        return YX_SUBSCRIPTION_TYPE_INVITE_TO;
    }
    if (from == YX_SUBSCRIPTION_NONE && to == -1) {
        return YX_SUBSCRIPTION_TYPE_DECLINING;
    }
    return YX_SUBSCRIPTION_TYPE_UNKNOWN;
}

YxGatewayStatus GatewayStatusOf(int raw)
{
    return raw >= YX_GATEWAY_UNKNOWN && raw <= YX_GATEWAY_ERROR ? static_cast<YxGatewayStatus>(raw)
                                                                : YX_GATEWAY_UNREACHABLE;
}

YxUnreachableReason UnreachableReasonOf(int raw)
{
    return raw >= 6 && raw <= 9 ? static_cast<YxUnreachableReason>(raw - 5) : YX_UNREACHABLE_UNKNOWN;
}

}  // namespace COMMON

namespace APPLICATION {

bool CGetAccounts::SetGetUnRead(bool getUnRead) { return SetField(&yxAppGetAccountsReq::getUnRead, getUnRead ? 1 : 0); }

bool CGetAccounts::SetIncludeServices(bool includeServices)
{
    return SetField(&yxAppGetAccountsReq::includeServices, includeServices ? 1 : 0);
}

int CGetAccounts::GetAccountSize() const { return Response() ? static_cast<int>(Response()->size()) : -1; }

bool CGetAccounts::CheckIndex(int index) const { return InRange(Response(), index); }

int CGetAccounts::Number(int index, int yxGetAccountCommon::*field) const
{
    return CheckIndex(index) ? (*Response())[static_cast<std::size_t>(index)].commonObj.*field : -1;
}

const char* CGetAccounts::Text(int index, YxText yxGetAccountCommon::*field) const
{
    return CheckIndex(index) ? Chars((*Response())[static_cast<std::size_t>(index)].commonObj.*field) : nullptr;
}

int CGetAccounts::GetServiceIMIndex(int index) const
{
    if (!CheckIndex(index)) {
        return -1;
    }
    const auto& services = (*Response())[static_cast<std::size_t>(index)].vServiceObj;
    for (std::size_t i = 0; i < services.size(); ++i) {
        if (services[i].service_key == kImServiceKey) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const yxAppAccountServiceObj* CGetAccounts::ImService(int index) const
{
    const int service = GetServiceIMIndex(index);
    return service < 0 ? nullptr
                       : &(*Response())[static_cast<std::size_t>(index)].vServiceObj[static_cast<std::size_t>(service)];
}

int CGetAccounts::GetIMServiceKey(int index) const
{
    const auto* s = ImService(index);
    return s ? s->service_key : -1;
}

bool CGetAccounts::GetIMServiceIsEnabled(int index, bool& bRetVal) const
{
    const auto* s = ImService(index);
    if (s) {
        bRetVal = s->service_isEnabled != 0;
    }
    return s != nullptr;
}

const char* CGetAccounts::GetIMServiceDesc(int index) const
{
    const auto* s = ImService(index);
    return s ? Chars(s->service_desc) : nullptr;
}

int CGetAccounts::GetIMServiceKPresenceType(int index) const
{
    const auto* s = ImService(index);
    return s ? s->im_presenceType : -1;
}

const char* CGetAccounts::GetIMServiceStatusText(int index) const
{
    const auto* s = ImService(index);
    return s ? Chars(s->im_statusText) : nullptr;
}

int CGetAccounts::GetIMServiceInactivePresenceType(int index) const
{
    const auto* s = ImService(index);
    return s ? s->im_inactivePresenceType : -1;
}

const char* CGetAccounts::GetIMServiceInactiveStatusText(int index) const
{
    const auto* s = ImService(index);
    return s ? Chars(s->im_inactiveStatusText) : nullptr;
}

int CGetAccounts::GetIMServiceOperationMode(int index) const
{
    const auto* s = ImService(index);
    return s ? s->im_operationMode : -1;
}

YxGatewayStatus CGetAccounts::GetIMServiceGatewayStatus(int index) const
{
    const auto* s = ImService(index);
    return s ? COMMON::GatewayStatusOf(s->im_gatewayStatus) : YX_GATEWAY_UNREACHABLE;
}

YxUnreachableReason CGetAccounts::GetIMServiceUnreachableReason(int index) const
{
    const auto* s = ImService(index);
    return s ? COMMON::UnreachableReasonOf(s->im_gatewayStatus) : YX_UNREACHABLE_UNKNOWN;
}

bool CGetAccounts::GetIMServiceAutoLogin(int index, bool& bRetVal) const
{
    const auto* s = ImService(index);
    if (s) {
        bRetVal = s->im_autoLogin != 0;
    }
    return s != nullptr;
}

bool CGetAccounts::GetIMServiceSavePassword(int index, bool& bRetVal) const
{
    const auto* s = ImService(index);
    if (s) {
        bRetVal = s->im_savePassword != 0;
    }
    return s != nullptr;
}

int CGetAccounts::GetAccountIndexById(unsigned int id) const
{
    for (int i = 0; i < GetAccountSize(); ++i) {
        if (GetId(i) == static_cast<int>(id)) {
            return i;
        }
    }
    return -1;
}

}  // namespace APPLICATION

namespace DEVICE {

bool CSetFastDormancyEnabled::SetMode(bool mode) { return SetValue(mode ? 1 : 0); }

}  // namespace DEVICE

namespace IM {

bool CGetRoster::InitReqData()
{
    if (Request() == nullptr) {
        return false;
    }
    *Request() = -1;
    return true;
}

bool CGetMessageThread::InitReqData()
{
    if (Request() == nullptr) {
        return false;
    }
    Request()->accountId = -1;
    Request()->userId.reset();
    return true;
}

void CGetMessageThread::ClearReqData()
{
    if (Request() != nullptr) {
        Request()->userId.reset();
    }
}

bool CGetMessageThread::SetAccountId(unsigned int accountId)
{
    return SetField(&yxIMGetMessageThreadReq::accountId, accountId);
}

bool CGetMessageThread::SetBuddyId(const char* buddyId)
{
    if (Request() == nullptr || !yx_SetText(Request()->userId, buddyId)) {
        return false;
    }
    COMMON::GLocalTime::instance()->Reroad();
    return true;
}

bool CGetMessageThread::SetValues(unsigned int accountId, const char* buddyId)
{
    return SetAccountId(accountId) && SetBuddyId(buddyId);
}

const char* CGetMessageThread::GetBuddyId() const { return Request() ? Chars(Request()->userId) : nullptr; }
int CGetMessageThread::GetAccountId() const { return Request() ? Request()->accountId : -1; }
int CGetMessageThread::GetThreadSize() const { return Response() ? static_cast<int>(Response()->size()) : -1; }
bool CGetMessageThread::CheckTheadIndex(int threadIndex) const { return InRange(Response(), threadIndex); }

YxIMMessageType CGetMessageThread::GetMessageType(int threadIndex) const
{
    if (!CheckTheadIndex(threadIndex)) {
        return YX_MESSAGETYPE_UNDEFINED;
    }
    return (*Response())[static_cast<std::size_t>(threadIndex)].im_fromUserId ? YX_MESSAGETYPE_RECV_FROM
                                                                              : YX_MESSAGETYPE_SEND_TO;
}

const char* CGetMessageThread::GetMessageBody(int threadIndex) const
{
    return CheckTheadIndex(threadIndex) ? Chars((*Response())[static_cast<std::size_t>(threadIndex)].im_body) : nullptr;
}

bool CGetMessageThread::GetTimestamp(int threadIndex, Kwd::Base::DateTime& dateTime) const
{
    if (!CheckTheadIndex(threadIndex)) {
        return false;
    }
    const YxText& stamp = (*Response())[static_cast<std::size_t>(threadIndex)].im_timestamp;
    if (!stamp) {
        return false;
    }
    COMMON::GLocalTime::GetDateTime(stamp->c_str(), dateTime);
    return true;
}

int CGetAllActiveConversations::GetAccountSize() const { return Response() ? Response()->size : -1; }

bool CGetAllActiveConversations::CheckAccountIndex(int accountIndex) const
{
    return accountIndex >= 0 && accountIndex < GetAccountSize() &&
           InRange(&Response()->IMRosterPairsObjPtr, accountIndex);
}

int CGetAllActiveConversations::GetAccountId(int accountIndex) const
{
    return CheckAccountIndex(accountIndex)
               ? Response()->IMRosterPairsObjPtr[static_cast<std::size_t>(accountIndex)].accountId
               : -1;
}

int CGetAllActiveConversations::GetBuddySizeByAccountIndex(int accountIndex) const
{
    return CheckAccountIndex(accountIndex)
               ? Response()->IMRosterPairsObjPtr[static_cast<std::size_t>(accountIndex)].roster_cnt
               : -1;
}

bool CGetAllActiveConversations::CheckBuddyIndex(int accountIndex, int buddyIndex) const
{
    return buddyIndex >= 0 && buddyIndex < GetBuddySizeByAccountIndex(accountIndex);
}

const char* CGetAllActiveConversations::GetBuddyIdByAccountIndex(int accountIndex, int buddyIndex) const
{
    if (!CheckBuddyIndex(accountIndex, buddyIndex)) {
        return nullptr;
    }
    const auto& pair = Response()->IMRosterPairsObjPtr[static_cast<std::size_t>(accountIndex)];
    return InRange(&pair.IMRosterObjPtr, buddyIndex)
               ? Chars(pair.IMRosterObjPtr[static_cast<std::size_t>(buddyIndex)].im_userId)
               : nullptr;
}

int CGetAllActiveConversations::AccountIdToIndex(int accountId) const
{
    for (int i = 0; i < GetAccountSize(); ++i) {
        if (GetAccountId(i) == accountId) {
            return i;
        }
    }
    return -1;
}

int CGetAllActiveConversations::GetBuddySize(int accountId) const
{
    return GetBuddySizeByAccountIndex(AccountIdToIndex(accountId));
}

const char* CGetAllActiveConversations::GetBuddyId(int accountId, int buddyIndex) const
{
    return GetBuddyIdByAccountIndex(AccountIdToIndex(accountId), buddyIndex);
}

namespace {
YxPresenceType PresenceOf(int raw)
{
    return raw >= YX_PRESENCE_UNKNOWN && raw <= YX_PRESENCE_OFFLINE ? static_cast<YxPresenceType>(raw)
                                                                    : YX_PRESENCE_UNKNOWN;
}
}  // namespace

YxPresenceType CGetPresence::GetPresenceType() const
{
    return Response() ? PresenceOf(Response()->im_presenceType) : YX_PRESENCE_UNKNOWN;
}
YxPresenceType CGetPresence::GetInactivatePresenceType() const
{
    return Response() ? PresenceOf(Response()->im_inactivePresenceType) : YX_PRESENCE_UNKNOWN;
}
const char* CGetPresence::GetStatusText() const { return Response() ? Chars(Response()->im_statusText) : nullptr; }
const char* CGetPresence::GetInactivateStatusText() const
{
    return Response() ? Chars(Response()->im_inactiveStatusText) : nullptr;
}
const char* CGetPresence::GetNickName() const { return Response() ? Chars(Response()->im_nickName) : nullptr; }
const char* CGetPresence::GetAvatarFilePath() const { return Response() ? Chars(Response()->im_AvatarPath) : nullptr; }
int CGetPresence::GetAccountId() const { return Response() ? Response()->im_nAccountId : 0; }

YxIMOperationMode CGetOperationMode::GetOperationMode() const
{
    const int* mode = Response();
    return mode != nullptr && *mode >= YX_IM_MODE_OFFLINE && *mode <= YX_IM_MODE_ONLINE
               ? static_cast<YxIMOperationMode>(*mode)
               : YX_IM_MODE_OFFLINE;
}

YxGatewayStatus CGetGatewayStatus::GetGatewayStatus() const
{
    return Response() ? COMMON::GatewayStatusOf(*Response()) : YX_GATEWAY_UNREACHABLE;
}

YxUnreachableReason CGetGatewayStatus::GetUnreachableReason() const
{
    return Response() ? COMMON::UnreachableReasonOf(*Response()) : YX_UNREACHABLE_UNKNOWN;
}

}  // namespace IM

}  // namespace Yx::ADAPTER
