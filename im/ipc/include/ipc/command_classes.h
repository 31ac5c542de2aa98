// The command objects the IM app fills its requests through and reads its answers through.
#pragma once

#include <memory>

#include "ipc/event_records.h"
#include "ipc/local_time.h"
#include "ipc/protocol_base.h"
#include "ipc/provision_records.h"

namespace Yx::ADAPTER {

enum YxSubscriptionStatus {
    YX_SUBSCRIPTION_NONE = 0,
    YX_SUBSCRIPTION_ALLOWED = 1,
    YX_SUBSCRIPTION_BLOCKED = 2,
    YX_SUBSCRIPTION_PENDNG = 3,
};

enum YxSubscriptionType {
    YX_SUBSCRIPTION_TYPE_UNKNOWN = 0,
    YX_SUBSCRIPTION_TYPE_NORMAL_BUDDY,
    YX_SUBSCRIPTION_TYPE_INVITE_TO,
    YX_SUBSCRIPTION_TYPE_INVITED_FROM,
    YX_SUBSCRIPTION_TYPE_DECLINING,
    YX_SUBSCRIPTION_TYPE_DECLINING_FROM,
    YX_SUBSCRIPTION_TYPE_BLOCK_TO,
    YX_SUBSCRIPTION_TYPE_DELETED,
    YX_SUBSCRIPTION_TYPE_NONBUDDY,
    YX_SUBSCRIPTION_TYPE_INVITED_FROM_AND_NEW_MESSAGE,
    YX_SUBSCRIPTION_TYPE_NOT_APPEAR,
    YX_SUBSCRIPTION_TYPE_REINVITED_FROM,
};

enum YxUnreachableReason {
    YX_UNREACHABLE_UNKNOWN = 0,
    YX_UNREACHABLE_PAUSED,
    YX_UNREACHABLE_ROAMING,
    YX_UNREACHABLE_LOW_BATTERY,
    YX_UNREACHABLE_OUTSIDE_PUSH_WINDOW,
};

// Stores a copy of `text`; a null text leaves the field as it was and answers false.
bool yx_SetText(YxText& field, const char* text);

namespace COMMON {

class CBuddySubscription {
public:
    YxSubscriptionType Status(int fromSubscription, int toSubscription, int isDeleted) const;
};

// The gateway status a raw engine value stands for, and the reason behind "unreachable".
YxGatewayStatus GatewayStatusOf(int raw);
YxUnreachableReason UnreachableReasonOf(int raw);

// The accessors of a list of roster entries, shared by the roster answer and the roster
// update event. `Derived::Entries()` gives the list (null without one); `Message` is the
// record the last message is handed out as.
template <typename Derived, typename Message>
class CRosterAccessors {
public:
    int GetRosterObjSize() const { return List() ? static_cast<int>(List()->size()) : -1; }
    bool CheckIndex(int index) const { return Entry(index) != nullptr; }
    const char* GetUserId(int index) const { return Text(index, &yxRosterSax::im_userId); }
    const char* GetNickname(int index) const { return Text(index, &yxRosterSax::im_nickName); }
    const char* GetStatusText(int index) const { return Text(index, &yxRosterSax::im_statusText); }
    int GetFromSubscription(int index) const { return Number(index, &yxRosterSax::im_fromSubscription); }
    int GetToSubscription(int index) const { return Number(index, &yxRosterSax::im_toSubscription); }
    int GetPresenceType(int index) const { return Number(index, &yxRosterSax::im_presenceType); }
    int GetUnreadMessageCount(int index) const { return Number(index, &yxRosterSax::im_unreadMessageCount); }
    int GetGroupSize(int index) const { return Entry(index) && Entry(index)->im_groups ? 1 : 0; }
    const char* GetGroupName(int index, int groupIndex) const
    {
        return groupIndex == 0 ? Text(index, &yxRosterSax::im_groups) : nullptr;
    }
    const char* GetAvatarPath(int index) const
    {
        const yxRosterSax* e = Entry(index);
        return e && e->im_avatorPath && !e->im_avatorPath->empty() ? e->im_avatorPath->c_str() : nullptr;
    }
    YxSubscriptionType GetSubscriptionType(int index) const
    {
        const yxRosterSax* e = Entry(index);
        if (e == nullptr) {
            return YX_SUBSCRIPTION_TYPE_UNKNOWN;
        }
        if (e->im_isDeleteRequest != 0) {
            return YX_SUBSCRIPTION_TYPE_DELETED;
        }
        const YxSubscriptionType s = m_subscription.Status(e->im_fromSubscription, e->im_toSubscription, 0);
        if (s == YX_SUBSCRIPTION_TYPE_DECLINING && e->im_body) {
            return YX_SUBSCRIPTION_TYPE_NONBUDDY;
        }
        if (s == YX_SUBSCRIPTION_TYPE_INVITED_FROM && e->im_body) {
            return YX_SUBSCRIPTION_TYPE_INVITED_FROM_AND_NEW_MESSAGE;
        }
        return s;
    }
    // The entry's last message, valid until the next call; null without a body.
    const Message* GetLastMessageInfo(int index)
    {
        lastistMessage.reset();
        lastistMessageTime.reset();
        const yxRosterSax* e = Entry(index);
        if (e == nullptr || !e->im_body) {
            return nullptr;
        }
        lastistMessage = std::make_unique<Message>();
        lastistMessage->im_messageType = e->im_messageType;
        lastistMessage->im_body = e->im_body;
        lastistMessage->im_fromUserId = e->im_fromUserId;
        lastistMessage->im_toUserId = e->im_toUserId;
        lastistMessage->im_timestamp = e->im_timestamp;
        if (e->im_timestamp) {
            lastistMessageTime = std::make_unique<Kwd::Base::DateTime>();
            GLocalTime::GetDateTime(e->im_timestamp->c_str(), *lastistMessageTime);
        }
        return lastistMessage.get();
    }
    const Kwd::Base::DateTime* GetLastMessageDateTime() const { return lastistMessageTime.get(); }

protected:
    const yxRosterSax* Entry(int index) const
    {
        const auto* list = List();
        return list != nullptr && index >= 0 && static_cast<std::size_t>(index) < list->size()
                   ? &(*list)[static_cast<std::size_t>(index)]
                   : nullptr;
    }

private:
    const std::vector<yxRosterSax>* List() const { return static_cast<const Derived*>(this)->Entries(); }
    const char* Text(int index, YxText yxRosterSax::*field) const
    {
        const yxRosterSax* e = Entry(index);
        return e && (e->*field) ? (e->*field)->c_str() : nullptr;
    }
    int Number(int index, int yxRosterSax::*field) const { return Entry(index) ? Entry(index)->*field : -1; }

    CBuddySubscription m_subscription;
    std::unique_ptr<Message> lastistMessage;
    std::unique_ptr<Kwd::Base::DateTime> lastistMessageTime;
};

}  // namespace COMMON

namespace APPLICATION {

class CGetAccounts : public CProtocolBase<yxAppGetAccountsReq, yxAppGetAccountsResp> {
public:
    CGetAccounts() : CProtocolBase(YX_API_APP_GETACCOUNTS) {}
    bool SetGetUnRead(bool getUnRead);
    bool SetIncludeServices(bool includeServices);
    int GetAccountSize() const;
    bool CheckIndex(int index) const;
    int GetId(int index) const { return Number(index, &yxGetAccountCommon::id); }
    int GetIspType(int index) const { return Number(index, &yxGetAccountCommon::ispType); }
    int GetScope(int index) const { return Number(index, &yxGetAccountCommon::scope); }
    int GetStatus(int index) const { return Number(index, &yxGetAccountCommon::status); }
    int GetHasServiceProblems(int index) const { return Number(index, &yxGetAccountCommon::hasServiceProblems); }
    int GetEpStatus(int index) const { return Number(index, &yxGetAccountCommon::epStatus); }
    int GetEpIsUp(int index) const { return Number(index, &yxGetAccountCommon::epIsUp); }
    int GetLastEpStatusGood(int index) const { return Number(index, &yxGetAccountCommon::lastEpStatusGood); }
    int GetContactSearchEnabled(int index) const { return Number(index, &yxGetAccountCommon::contactSearchEnabled); }
    int GetUnreadCount(int index) const { return Number(index, &yxGetAccountCommon::unreadCount); }
    int GetTotalMsgCount(int index) const { return Number(index, &yxGetAccountCommon::totalMsgCount); }
    const char* GetName(int index) const { return Text(index, &yxGetAccountCommon::name); }
    const char* GetLoginUsername(int index) const { return Text(index, &yxGetAccountCommon::loginUsername); }
    const char* GetLoginEnterprise(int index) const { return Text(index, &yxGetAccountCommon::loginEnterprise); }
    const char* GetBrandId(int index) const { return Text(index, &yxGetAccountCommon::brandId); }
    int GetServiceIMIndex(int index) const;
    int GetIMServiceKey(int index) const;
    bool GetIMServiceIsEnabled(int index, bool& bRetVal) const;
    const char* GetIMServiceDesc(int index) const;
    int GetIMServiceKPresenceType(int index) const;
    const char* GetIMServiceStatusText(int index) const;
    int GetIMServiceInactivePresenceType(int index) const;
    const char* GetIMServiceInactiveStatusText(int index) const;
    int GetIMServiceOperationMode(int index) const;
    YxGatewayStatus GetIMServiceGatewayStatus(int index) const;
    YxUnreachableReason GetIMServiceUnreachableReason(int index) const;
    bool GetIMServiceAutoLogin(int index, bool& bRetVal) const;
    bool GetIMServiceSavePassword(int index, bool& bRetVal) const;
    // The position of the account with this id, or -1.
    int GetAccountIndexById(unsigned int id) const;

private:
    int Number(int index, int yxGetAccountCommon::*field) const;
    const char* Text(int index, YxText yxGetAccountCommon::*field) const;
    const yxAppAccountServiceObj* ImService(int index) const;
};

}  // namespace APPLICATION

namespace DEVICE {

class CSetFastDormancyEnabled : public CProtocolBase<int, int> {
public:
    CSetFastDormancyEnabled() : CProtocolBase(YX_API_DEV_SETFASTDORMANCYENABLED) {}
    bool SetMode(bool mode);
};

}  // namespace DEVICE

namespace IM {

// A command whose request is one account id.
template <int Id, typename Resp>
class CAccountQuery : public CProtocolBase<int, Resp> {
public:
    CAccountQuery() : CProtocolBase<int, Resp>(Id) {}
    bool SetAccountId(unsigned int accountId) { return this->SetValue(static_cast<int>(accountId)); }
};

class CGetRoster : public CAccountQuery<YX_API_IM_GETROSTER, yxGetRosterResp>,
                   public COMMON::CRosterAccessors<CGetRoster, yxIMMessageObj> {
public:
    bool InitReqData() override;
    const yxGetRosterResp* Entries() const { return Response(); }
};

class CGetMessageThread : public CProtocolBase<yxIMGetMessageThreadReq, yxGetMessageThreadResp> {
public:
    CGetMessageThread() : CProtocolBase(YX_API_IM_GETMESSAGETHREAD) {}
    bool InitReqData() override;
    void ClearReqData() override;
    bool SetAccountId(unsigned int accountId);
    bool SetBuddyId(const char* buddyId);
    bool SetValues(unsigned int accountId, const char* buddyId);
    const char* GetBuddyId() const;
    int GetAccountId() const;
    int GetThreadSize() const;
    bool CheckTheadIndex(int threadIndex) const;
    YxIMMessageType GetMessageType(int threadIndex) const;
    const char* GetMessageBody(int threadIndex) const;
    bool GetTimestamp(int threadIndex, Kwd::Base::DateTime& dateTime) const;
};

class CGetAllActiveConversations : public CProtocolBase<int, yxIMGetAllActiveConversationsResp> {
public:
    CGetAllActiveConversations() : CProtocolBase(YX_API_IM_GETALLACTIVECONVERSATIONS) {}
    int GetAccountSize() const;
    bool CheckAccountIndex(int accountIndex) const;
    int GetAccountId(int accountIndex) const;
    int GetBuddySizeByAccountIndex(int accountIndex) const;
    bool CheckBuddyIndex(int accountIndex, int buddyIndex) const;
    const char* GetBuddyIdByAccountIndex(int accountIndex, int buddyIndex) const;
    int AccountIdToIndex(int accountId) const;
    int GetBuddySize(int accountId) const;
    const char* GetBuddyId(int accountId, int buddyIndex) const;
};

class CGetPresence : public CAccountQuery<YX_API_IM_GETPRESENCE, yxIMGetPresenceResp> {
public:
    YxPresenceType GetPresenceType() const;
    YxPresenceType GetInactivatePresenceType() const;
    const char* GetStatusText() const;
    const char* GetInactivateStatusText() const;
    const char* GetNickName() const;
    const char* GetAvatarFilePath() const;
    int GetAccountId() const;
};

class CGetOperationMode : public CAccountQuery<YX_API_IM_GETOPERATIONMODE, int> {
public:
    YxIMOperationMode GetOperationMode() const;
};

class CGetGatewayStatus : public CAccountQuery<YX_API_IM_GETGATEWAYSTATUS, int> {
public:
    YxGatewayStatus GetGatewayStatus() const;
    YxUnreachableReason GetUnreachableReason() const;
};

}  // namespace IM

}  // namespace Yx::ADAPTER
