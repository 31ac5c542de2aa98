// The IM app's one gateway to the engine: process routines record the pending operation and
// send its first request; the response callback (on the IPC receive thread) copies replies
// into the records, continues the chains and queues controller events.
#pragma once

#include <memory>
#include <vector>
#include <string>

#include "imcore/icl_manager.h"
#include "ipc/event_classes.h"
#include "ipc/update_classes.h"

class YxListener;

extern ICL_Manager* yxICLPtr;

class Yx_Adapter : public Yx::ADAPTER::IYxCallback {
public:
    using String = Kwd::Base::String;
    using yxPacket = Yx::ADAPTER::yxPacket;
    template <typename Command>
    using CYxIPC = Yx::ADAPTER::CYxIPC<Command>;

    static constexpr int kEnginePort = 4006;

    Yx_Adapter();
    ~Yx_Adapter() override;
    Yx_Adapter(const Yx_Adapter&) = delete;
    Yx_Adapter& operator=(const Yx_Adapter&) = delete;

    void CallbackFunc(yxPacket* pPacket) override;

    bool imYx_Init(void* lParam);
    bool imYx_Connect();

    int imYx_getprocessStatus() const { return yxprocess; }
    void imYx_setprocessStatus(int ps) { yxprocess = ps; }
    void imYx_resetAccountID() { currentAccountID = 0; }
    // The listener sent `token` for the armed `step`; when another operation is pending by
    // now, its reply belongs to none and updates the records only.
    void StepSent(int step, int token);
    int imYx_getCurrentAccountID() const { return currentAccountID; }
    bool imYx_isGoogleMail() const { return m_hAdapter.IsGoogleMail(); }
    void imYx_resetNextStep();
    bool imYx_receiveGetServiceList();
    YxListener* GetListener() const { return m_pEventListener.get(); }
    bool GetInactiveFlag() const { return caInactiveFlag; }
    int GetGatewayStatus() const { return caGetGatewayStatus; }
    int GetIspAvailable(int isp) const { return IsMessengerType(isp) ? ispAvailable[isp] : -1; }

    int SendRequest(int cmd);

    int imYx_requestGetAccounts();
    int imYx_requestGetAvailableConnectors();
    int imYx_requestAddAccount(int ispType, String id, String pwd);
    int imYx_requestGetService(int accountid);
    int imYx_requestActivateService(int accountid);
    int imYx_requestGetBuddyList(int accountid);
    int imYx_requestSendMessage(int accountid, String uid, String msg);
    int imYx_requestClearThread(int accountid, String bid);
    int imYx_requestGetOperationMode(int accountid);
    int imYx_requestSetOperationMode(int accountid, int operationMode);
    int imYx_requestGetPresence(int accountid);
    int imYx_requestSetPresence(int accountid, int presence, String statusText, int inactivate_presence,
                                String inactivate_statusText);
    int imYx_requestAddBuddy(int accountid, String bid);
    int imYx_requestRemoveBuddy(int accountid, String bid);
    int imYx_requestBlockBuddy(int accountid, String bid);
    int imYx_requestUnBlockBuddy(int accountid, String bid);
    int imYx_requestRenameBuddy(int accountid, String bid, String NickName);
    int imYx_requestResetUnreadMessageCount(int accountid, String bid);
    int imYx_requestGetAllActiveConversation();
    int imYx_requestGetMessageThread(int accountid, String bid);
    int imYx_requestDormancyEnable(bool mode);
    int imYx_requestSetOwnerRoster(int accountid, String displayName);
    int imYx_requestAcceptBuddy(int accountid, String bid);
    int imYx_requestDeclineBuddy(int accountid, String bid);
    int imYx_requestGetGatewayStatus(int accountid);

    int imYx_processGetAccount();
    int imYx_processAddAccount(int ispType, String id, String pwd);
    int imYx_processSignIn(int accountid);
    int imYx_processSignOut(int accountid);
    int imYx_processGetBuddyList(int accountid);
    int imYx_processSendMessage(int accountid, String uid, String msg);
    int imYx_processEndConversation(int accountid, String bid);
    int imYx_processChangeMyStatus(int accountid, int presence, String statusText);
    int imYx_processAddBuddy(int accountid, String bid);
    int imYx_processRemoveBuddy(int accountid, String bid);
    int imYx_processRemoveNBLockBuddy(int accountid, String bid);
    int imYx_processBlockBuddy(int accountid, String bid);
    int imYx_processUnblockBuddy(int accountid, String bid);
    int imYx_processRenameBuddy(int accountid, String bid, String NickName);
    int imYx_processResetUnreadMessageCount(int accountid, String bid);
    int imYx_processGetAllActiveConversation();
    int imYx_processGetPresence(int accountid);
    int imYx_processSetOwnerRoster(int accountID, String displayName);
    int imYx_processGetMessageThread(int accountid, String bid);
    int imYx_processFastDormancyEnable(bool mode);
    int imYx_processAcceptBuddy(int accountid, String bid);
    int imYx_processDeclineBuddy(int accountid, String bid);
    int imYx_processSetOperationMode(int accountid, int operationMode);

    // Replies without store mapping.
    bool imYx_receiveAddAccount(yxPacket* pPacket);
    bool imYx_receiveGetService(yxPacket* pPacket);
    bool imYx_receiveFastDormancyEnable(yxPacket* pPacket);
    bool imYx_receiveActivateService(yxPacket* pPacket);
    bool imYx_receiveSendMessage(yxPacket* pPacket);
    bool imYx_receiveClearThread(yxPacket* pPacket);
    bool imYx_receiveSetOperationMode(yxPacket* pPacket);
    bool imYx_receiveSetPresence(yxPacket* pPacket);
    bool imYx_receiveModifyRosterEntry(yxPacket* pPacket);
    bool imYx_receiveResetUnreadMessageCount(yxPacket* pPacket);
    bool imYx_receiveSetOwnerRoster(yxPacket* pPacket);
    bool imYx_receiveGetGatewayStatus(yxPacket* pPacket);
    // Replies into the records.
    bool imYx_receiveGetBuddyList(yxPacket* pPacket);
    bool imYx_receiveGetMessageThread(yxPacket* pPacket);
    bool imYx_receiveGetPresence(yxPacket* pPacket);
    bool imYx_receiveGetOperationMode(yxPacket* pPacket);
    bool imYx_receiveGetAllActiveConversation(yxPacket* pPacket);
    bool imYx_receiveGetAccounts(yxPacket* pPacket);
    bool imYx_receiveGetAvailableConnectors(yxPacket* pPacket);

private:
    using RosterOperation = bool (Yx::ADAPTER::IM::CModifyRosterEntry::*)(unsigned int, const char*);
    // An "IM.ModifyRosterEntry" request: its answers without accounts and for an empty id.
    int RosterRequest(RosterOperation operation, int accountid, const String& bid, int withoutAccounts, int emptyId);
    // The token of a request the holder sent (its result 0), else -1.
    template <typename Command>
    int Sent(CYxIPC<Command>& holder);
    bool AccountsKnown() const;
    // Arms the listener: the operation-mode change of `accountid` runs the chain's `step`.
    void AwaitOperationMode(int accountid, int step);
    // Begins a new pending operation: replies to requests sent before it are older ones.
    void Pend(int process, bool setAccount, int accountid);
    // A reply to a request sent before the pending operation began, or for no operation.
    bool IsOlderReply(const yxPacket* pPacket);
    void HandleReply(yxPacket* pPacket, bool older);
    // Whether the step after a reply goes on: a received reply of the current operation.
    bool StepGoesOn(bool received, bool older);
    void Done() { yxprocess = YxPROCESS_NONE; }
    void QueueEvent(int id, int wParam = 0, void* lParam = nullptr);
    void Fail() { QueueEvent(kEventRequestFailed); }
    void TellBuddyListForm();

    int currentAccountID = 0;
    String resetUnreadMsgBuddyID;
    String currentBuddyID;
    int caGetGatewayStatus = 0;
    int yxprocess = YxPROCESS_NONE;
    Yx::ADAPTER::CYxHandleObj m_hAdapter;
    std::unique_ptr<YxListener> m_pEventListener;
    CYxIPC<Yx::ADAPTER::PROVISION::CGetAvailableConnectors> m_prov_getAvailableConnectors;
    CYxIPC<Yx::ADAPTER::PROVISION::CAddAccount> m_prov_addAccount;
    CYxIPC<Yx::ADAPTER::APPLICATION::CGetAccounts> m_app_getAccounts;
    CYxIPC<Yx::ADAPTER::PROVISION::CGetServices> m_prov_getServices;
    CYxIPC<Yx::ADAPTER::PROVISION::CActivateService> m_prov_activateService;
    CYxIPC<Yx::ADAPTER::IM::CGetRoster> m_im_getRoster;
    CYxIPC<Yx::ADAPTER::IM::CSendMessage> m_im_sendMessage;
    CYxIPC<Yx::ADAPTER::IM::CGetPresence> m_im_getPresence;
    CYxIPC<Yx::ADAPTER::IM::CSetPresence> m_im_setPresence;
    CYxIPC<Yx::ADAPTER::IM::CGetOperationMode> m_im_getOperationMode;
    CYxIPC<Yx::ADAPTER::IM::CSetOperationMode> m_im_setOperationMode;
    CYxIPC<Yx::ADAPTER::IM::CClearThread> m_im_clearThread;
    CYxIPC<Yx::ADAPTER::IM::CModifyRosterEntry> m_im_modifyRosterEntry;
    CYxIPC<Yx::ADAPTER::IM::CResetUnreadMessageCount> m_im_resetUnreadMessageCount;
    CYxIPC<Yx::ADAPTER::IM::CGetAllActiveConversations> m_im_getAllActiveConversations;
    CYxIPC<Yx::ADAPTER::IM::CGetMessageThread> m_im_getMessageThread;
    CYxIPC<Yx::ADAPTER::IM::CGetGatewayStatus> m_im_getGatewayStatus;
    CYxIPC<Yx::ADAPTER::IM::CSetOwnerRoster> m_im_setOwnerRoster;
    CYxIPC<Yx::ADAPTER::DEVICE::CSetFastDormancyEnabled> m_device_FastDormancyEnabled;
    bool caInactiveFlag = false;
    int ispAvailable[MSGTYPE_MAX] = {-1, -1, -1, -1, -1};
    // The newest token handed out, and the first token the pending operation may own.
    int m_lastToken = 0;
    int m_pendingSince = 0;
    // Tokens of listener steps sent while another operation was pending.
    std::vector<int> m_outsideTokens;
};

// The text as NUL-terminated UTF-8; false when it cannot be converted.
bool ToEngineText(const Kwd::Base::String& text, std::string& utf8);
// The engine's UTF-8 as a platform text (null: empty).
Kwd::Base::String FromEngineText(const char* utf8);
