// Command objects of the requests that change something: IM updates and provisioning.
#pragma once

#include "ipc/command_classes.h"

namespace Yx::ADAPTER {

namespace IM {

// A command whose record names an account and a buddy (userId).
template <int Id>
class CBuddyCommand : public CProtocolBase<yxIMUserReq, int> {
public:
    CBuddyCommand() : CProtocolBase(Id) {}
    bool InitReqData() override { return Reset(); }
    void ClearReqData() override { Reset(); }
    bool SetAccountId(unsigned int accountId) { return SetField(&yxIMUserReq::accountId, accountId); }
    bool SetBuddyId(const char* buddyId) { return Request() != nullptr && yx_SetText(Request()->userId, buddyId); }
    bool Reset()
    {
        if (Request() == nullptr) {
            return false;
        }
        Request()->accountId = -1;
        Request()->userId.reset();
        return true;
    }
    bool InitEntry(unsigned int accountId, const char* buddyId)
    {
        return buddyId != nullptr && Reset() && SetAccountId(accountId) && SetBuddyId(buddyId);
    }
};

using yxIMBlockBuddyReq = yxIMUserReq;
using yxIMUnblockBuddyReq = yxIMUserReq;
using yxIMRemoveBuddyReq = yxIMUserReq;
using yxIMAcceptBuddyInviteReq = yxIMUserReq;
using yxIMDeclineBuddyInviteReq = yxIMUserReq;
using yxIMInviteBuddyReq = yxIMUserReq;
using CBlockBuddy = CBuddyCommand<YX_API_IM_BLOCKBUDDY>;
using CUnblockBuddy = CBuddyCommand<YX_API_IM_UNBLOCKBUDDY>;
using CRemoveBuddy = CBuddyCommand<YX_API_IM_REMOVEBUDDY>;
using CAcceptBuddyInvite = CBuddyCommand<YX_API_IM_ACCEPTBUDDYINVITE>;
using CDeclineBuddyInvite = CBuddyCommand<YX_API_IM_DECLINEBUDDYINVITE>;
using CInviteBuddy = CBuddyCommand<YX_API_IM_INVITEBUDDY>;

class CClearThread : public CBuddyCommand<YX_API_IM_CLEARTHREAD> {
public:
    bool SetUserId(const char* userId) { return SetBuddyId(userId); }
};

class CResetUnreadMessageCount : public CBuddyCommand<YX_API_IM_RESETUNREADMESSAGECOUNT> {
public:
    bool Reset(unsigned int id, const char* buddyId) { return SetAccountId(id) && SetBuddyId(buddyId); }
    using CBuddyCommand::Reset;
};

class CSendMessage : public CProtocolBase<yxIMSendReq, int> {
public:
    CSendMessage() : CProtocolBase(YX_API_IM_SEND) {}
    bool InitReqData() override;
    void ClearReqData() override;
    bool SetAccountId(int accountId);
    bool SetToUserId(const char* toUserId);
    bool SetMessage(const char* body);
};

class CSetPresence : public CProtocolBase<yxIMSetPresenceReq, int> {
public:
    CSetPresence() : CProtocolBase(YX_API_IM_SETPRESENCE) {}
    bool InitReqData() override;
    void ClearReqData() override;
    bool SetAccountId(unsigned int accountId);
    bool SetPresence(YxPresenceType presenceType);
    bool SetInactivatePresence(YxPresenceType presenceType);
    bool SetStatus(const char* status);
    bool SetInactivateStatus(const char* status);
};

class CSetOperationMode : public CProtocolBase<yxIMSetOperationModeReq, int> {
public:
    CSetOperationMode() : CProtocolBase(YX_API_IM_SETOPERATIONMODE) {}
    bool InitReqData() override;
    void ClearReqData() override { InitReqData(); }
    bool SetAccountId(unsigned int accountId);
    bool SetOperationMode(YxIMOperationMode mode);
};

class CSetOwnerRoster : public CProtocolBase<yxIMSetOenerRosterReq, int> {
public:
    CSetOwnerRoster() : CProtocolBase(YX_API_IM_SETOWNERROSTER) {}
    bool InitReqData() override { return Reset(); }
    void ClearReqData() override { Reset(); }
    bool SetAccountId(unsigned int accountId);
    bool SetDisplayName(const char* displayName);
    bool Reset();
    bool InitEntry(unsigned int accountId, const char* displayName);
};

class CModifyRosterEntry : public CProtocolBase<yxIMModifyRosterEntryReq, int> {
public:
    CModifyRosterEntry() : CProtocolBase(YX_API_IM_MODIFYROSTERENTRY) {}
    ~CModifyRosterEntry() override { Clear(); }
    bool InitReqData() override;
    void ClearReqData() override;
    bool Reset();
    bool InitEntry(unsigned int accountId, const char* buddyId);
    bool InviteBuddy(unsigned int accountId, const char* buddyId);
    bool AcceptBuddy(unsigned int accountId, const char* buddyId);
    bool DeclineBuddy(unsigned int accountId, const char* buddyId);
    bool RemoveBuddy(unsigned int accountId, const char* buddyId);
    bool BlockBuddy(unsigned int accountId, const char* buddyId);
    bool UnblockBuddy(unsigned int accountId, const char* buddyId);
    bool RenameBuddy(unsigned int accountId, const char* buddyId, const char* nickName);

private:
    bool Subscriptions(unsigned int accountId, const char* buddyId, int from, int to);
};

}  // namespace IM

namespace PROVISION {

class CGetAvailableConnectors
    : public CProtocolBase<yxProvGetAvailableConnectorsReq, yxProvGetAvailableConnectorsResp> {
public:
    enum connectorType_e {
        YX_ENTERPRISE_SCOPE_WE = 0,
        YX_ENTERPRISE_SCOPE_EE = 1,
        YX_ENTERPRISE_SCOPE_ISP = 2,
        YX_ENTERPRISE_SCOPE_OWA = 3,
        YX_ENTERPRISE_SCOPE_VOICEMAIL = 4,
        YX_ENTERPRISE_SCOPE_IM = 5,
    };
    static constexpr int kMaxScopes = 6;

    CGetAvailableConnectors() : CProtocolBase(YX_API_PROV_GETAVAILABLECONNECTORS) {}
    bool InitReqData() override;
    void ClearReqData() override;
    bool AddConnectorType(connectorType_e connector);
    int GetRequestConnectorsSize() const;
    int GetResponseConnectorsSize() const;
    const yxConnector* GetConnectorObjPtr(unsigned int index) const;
};

class CGetServices : public CProtocolBase<int, yxProvGetServicesResp> {
public:
    CGetServices() : CProtocolBase(YX_API_PROV_GETSERVICES) {}
    bool InitReqData() override;
    bool SetAccountId(int accountId);
    int GetServiceSize() const;
    const yxServiceInfoObj* GetServiceInfoObj(unsigned int index) const;
    int GetServiceId(unsigned int index) const;
};

class CActivateService : public CProtocolBase<yxProvActivateServiceReq, int> {
public:
    CActivateService() : CProtocolBase(YX_API_PROV_ACTIVATESERVICE) {}
    bool SetAccountId(int accountId);
    bool SetServiceId(int serviceId);
};

class CAddAccount : public CProtocolBase<yxProvAddAccountReq, int> {
public:
    CAddAccount() : CProtocolBase(YX_API_PROV_ADDACCOUNT) {}
    void ClearReqData() override;
    // The connector stays the connectors answer's; the holder must keep that answer.
    bool SetConnectorObj(const yxConnector* connector);
    bool SetMailId(const char* mailId);
    bool SetMailPw(const char* mailPw);
};

}  // namespace PROVISION

}  // namespace Yx::ADAPTER
