// The adapter's set-up, its pending operation and every outbound request.
#include "imcore/yx_adapter.h"

#include <algorithm>
#include <cstring>

#include "imcore/yx_listener.h"
#include "kwd/base/utility/string_util.h"

using Kwd::Base::String;
using namespace Yx::ADAPTER;

ICL_Manager* yxICLPtr = nullptr;

bool ToEngineText(const String& text, std::string& utf8)
{
    std::unique_ptr<Kwd::Base::ByteBuffer> buffer(Kwd::Base::Utility::StringUtil::StringToUtf8N(text));
    if (!buffer) {
        return false;
    }
    const char* bytes = reinterpret_cast<const char*>(buffer->GetPointer());
    utf8.assign(bytes, strnlen(bytes, static_cast<std::size_t>(buffer->GetLimit())));
    return true;
}

String FromEngineText(const char* utf8)
{
    String text;
    if (utf8 != nullptr) {
        Kwd::Base::Utility::StringUtil::Utf8ToString(utf8, text);
    }
    return text;
}

Yx_Adapter::Yx_Adapter()
    : m_prov_getAvailableConnectors(m_hAdapter),
      m_prov_addAccount(m_hAdapter),
      m_app_getAccounts(m_hAdapter),
      m_prov_getServices(m_hAdapter),
      m_prov_activateService(m_hAdapter),
      m_im_getRoster(m_hAdapter),
      m_im_sendMessage(m_hAdapter),
      m_im_getPresence(m_hAdapter),
      m_im_setPresence(m_hAdapter),
      m_im_getOperationMode(m_hAdapter),
      m_im_setOperationMode(m_hAdapter),
      m_im_clearThread(m_hAdapter),
      m_im_modifyRosterEntry(m_hAdapter),
      m_im_resetUnreadMessageCount(m_hAdapter),
      m_im_getAllActiveConversations(m_hAdapter),
      m_im_getMessageThread(m_hAdapter),
      m_im_getGatewayStatus(m_hAdapter),
      m_im_setOwnerRoster(m_hAdapter),
      m_device_FastDormancyEnabled(m_hAdapter)
{}

Yx_Adapter::~Yx_Adapter()
{
    m_hAdapter.Disconnect();
    m_pEventListener.reset();
}

bool Yx_Adapter::imYx_Init(void* lParam)
{
    yxICLPtr = static_cast<ICL_Manager*>(lParam);
    m_pEventListener = std::make_unique<YxListener>(m_hAdapter);
    if (!m_pEventListener->Init(lParam)) {
        return false;
    }
    if (m_hAdapter.Construct(m_pEventListener.get(), this, "127.0.0.1", kEnginePort, 10) != 0) {
        return false;
    }
    return m_prov_getAvailableConnectors.Init() && m_prov_addAccount.Init() && m_app_getAccounts.Init() &&
           m_prov_getServices.Init() && m_prov_activateService.Init() && m_im_getRoster.Init() &&
           m_im_sendMessage.Init() && m_im_getPresence.Init() && m_im_setPresence.Init() &&
           m_im_getOperationMode.Init() && m_im_setOperationMode.Init() && m_im_clearThread.Init() &&
           m_im_modifyRosterEntry.Init() && m_im_resetUnreadMessageCount.Init() &&
           m_im_getAllActiveConversations.Init() && m_im_getMessageThread.Init() && m_im_getGatewayStatus.Init() &&
           m_im_setOwnerRoster.Init() && m_device_FastDormancyEnabled.Init();
}

bool Yx_Adapter::imYx_Connect() { return m_hAdapter.Connect(); }

void Yx_Adapter::imYx_resetNextStep()
{
    if (m_pEventListener) {
        m_pEventListener->setWaitProcess(0);
        m_pEventListener->setNextStep(0);
    }
    yxprocess = YxPROCESS_NONE;
}

bool Yx_Adapter::imYx_receiveGetServiceList()
{
    if (yxICLPtr == nullptr) {
        return false;
    }
    yxICLPtr->serviceListCount = 0;
    for (int index = 0; index < CYxHandleObj::kProviderCount; ++index) {
        bool offered = false;
        if (m_hAdapter.GetValue(CYxHandleObj::kProviderIds[index], &offered) && offered) {
            yxICLPtr->serviceList[index] = index;
            ++yxICLPtr->serviceListCount;
        }
    }
    return true;
}

template <typename Command>
int Yx_Adapter::Sent(CYxIPC<Command>& holder)
{
    if (holder.SendRequest() != 0) {
        return -1;
    }
    const int token = holder.GetReqToken();
    m_lastToken = std::max(m_lastToken, token);
    return token;
}

int Yx_Adapter::SendRequest(int cmd)
{
    switch (cmd) {
        case YX_API_PROV_GETAVAILABLECONNECTORS: return m_prov_getAvailableConnectors.SendRequest();
        case YX_API_PROV_ADDACCOUNT: return m_prov_addAccount.SendRequest();
        case YX_API_APP_GETACCOUNTS: return m_app_getAccounts.SendRequest();
        case YX_API_PROV_GETSERVICES: return m_prov_getServices.SendRequest();
        case YX_API_PROV_ACTIVATESERVICE: return m_prov_activateService.SendRequest();
        case YX_API_IM_GETROSTER: return m_im_getRoster.SendRequest();
        case YX_API_IM_SEND: return m_im_sendMessage.SendRequest();
        case YX_API_IM_GETPRESENCE: return m_im_getPresence.SendRequest();
        case YX_API_IM_SETPRESENCE: return m_im_setPresence.SendRequest();
        case YX_API_IM_GETOPERATIONMODE: return m_im_getOperationMode.SendRequest();
        case YX_API_IM_SETOPERATIONMODE: return m_im_setOperationMode.SendRequest();
        case YX_API_IM_CLEARTHREAD: return m_im_clearThread.SendRequest();
        case YX_API_IM_MODIFYROSTERENTRY: return m_im_modifyRosterEntry.SendRequest();
        case YX_API_IM_RESETUNREADMESSAGECOUNT: return m_im_resetUnreadMessageCount.SendRequest();
        case YX_API_IM_GETALLACTIVECONVERSATIONS: return m_im_getAllActiveConversations.SendRequest();
        case YX_API_IM_GETMESSAGETHREAD: return m_im_getMessageThread.SendRequest();
        case YX_API_IM_GETGATEWAYSTATUS: return m_im_getGatewayStatus.SendRequest();
        case YX_API_IM_SETOWNERROSTER: return m_im_setOwnerRoster.SendRequest();
        case YX_API_DEV_SETFASTDORMANCYENABLED: return m_device_FastDormancyEnabled.SendRequest();
        default: return -1;
    }
}

bool Yx_Adapter::AccountsKnown() const { return m_app_getAccounts.GetIPCData()->GetAccountSize() > 0; }

int Yx_Adapter::imYx_requestGetAccounts()
{
    APPLICATION::CGetAccounts* command = m_app_getAccounts.GetIPCData();
    command->SetGetUnRead(true);
    command->SetIncludeServices(true);
    return Sent(m_app_getAccounts);
}

int Yx_Adapter::imYx_requestGetAvailableConnectors()
{
    m_prov_getAvailableConnectors.GetIPCData()->AddConnectorType(
        PROVISION::CGetAvailableConnectors::YX_ENTERPRISE_SCOPE_IM);
    return Sent(m_prov_getAvailableConnectors);
}

int Yx_Adapter::imYx_requestAddAccount(int ispType, String id, String pwd)
{
    const PROVISION::CGetAvailableConnectors* connectors = m_prov_getAvailableConnectors.GetIPCData();
    if (connectors->GetResponseConnectorsSize() < 1 || !IsMessengerType(ispType) || ispAvailable[ispType] < 0 ||
        id.IsEmpty() || pwd.IsEmpty()) {
        return -1;
    }
    std::string idText;
    std::string pwdText;
    if (!ToEngineText(id, idText) || !ToEngineText(pwd, pwdText)) {
        return -1;
    }
    PROVISION::CAddAccount* command = m_prov_addAccount.GetIPCData();
    command->SetConnectorObj(connectors->GetConnectorObjPtr(static_cast<unsigned int>(ispAvailable[ispType])));
    command->SetMailId(idText.c_str());
    command->SetMailPw(pwdText.c_str());
    const int token = Sent(m_prov_addAccount);
    // The password lives in the request only for its send.
    command->SetMailPw("");
    return token;
}

int Yx_Adapter::imYx_requestGetService(int accountid)
{
    if (!AccountsKnown()) {
        return -1;
    }
    m_prov_getServices.GetIPCData()->SetAccountId(accountid);
    return Sent(m_prov_getServices);
}

int Yx_Adapter::imYx_requestActivateService(int accountid)
{
    if (!AccountsKnown()) {
        return -1;
    }
    const PROVISION::CGetServices* services = m_prov_getServices.GetIPCData();
    if (services->GetServiceSize() < 1) {
        return -1;
    }
    PROVISION::CActivateService* command = m_prov_activateService.GetIPCData();
    command->SetAccountId(accountid);
    command->SetServiceId(services->GetServiceId(0));
    return Sent(m_prov_activateService);
}

int Yx_Adapter::imYx_requestGetBuddyList(int accountid)
{
    if (!AccountsKnown()) {
        return -1;
    }
    m_im_getRoster.GetIPCData()->SetAccountId(static_cast<unsigned int>(accountid));
    return Sent(m_im_getRoster);
}

int Yx_Adapter::imYx_requestSendMessage(int accountid, String uid, String msg)
{
    if (!AccountsKnown() || uid.IsEmpty() || msg.IsEmpty()) {
        return -1;
    }
    std::string to;
    std::string body;
    if (!ToEngineText(uid, to) || !ToEngineText(msg, body)) {
        return -1;
    }
    IM::CSendMessage* command = m_im_sendMessage.GetIPCData();
    if (!command->SetAccountId(accountid) || !command->SetToUserId(to.c_str()) || !command->SetMessage(body.c_str())) {
        return -1;
    }
    return Sent(m_im_sendMessage);
}

int Yx_Adapter::imYx_requestClearThread(int accountid, String bid)
{
    std::string buddy;
    if (!AccountsKnown() || bid.IsEmpty() || !ToEngineText(bid, buddy)) {
        return -1;
    }
    IM::CClearThread* command = m_im_clearThread.GetIPCData();
    if (!command->SetAccountId(static_cast<unsigned int>(accountid)) || !command->SetUserId(buddy.c_str())) {
        return -1;
    }
    return Sent(m_im_clearThread);
}

int Yx_Adapter::imYx_requestGetOperationMode(int accountid)
{
    if (!AccountsKnown() || !m_im_getOperationMode.GetIPCData()->SetAccountId(static_cast<unsigned int>(accountid))) {
        return -1;
    }
    return Sent(m_im_getOperationMode);
}

int Yx_Adapter::imYx_requestSetOperationMode(int accountid, int operationMode)
{
    IM::CSetOperationMode* command = m_im_setOperationMode.GetIPCData();
    if (!AccountsKnown() || !command->SetAccountId(static_cast<unsigned int>(accountid)) ||
        !command->SetOperationMode(static_cast<YxIMOperationMode>(operationMode))) {
        return -1;
    }
    return Sent(m_im_setOperationMode);
}

int Yx_Adapter::imYx_requestGetPresence(int accountid)
{
    if (!AccountsKnown()) {
        return 0;
    }
    if (!m_im_getPresence.GetIPCData()->SetAccountId(static_cast<unsigned int>(accountid))) {
        return -1;
    }
    return Sent(m_im_getPresence);
}

int Yx_Adapter::imYx_requestSetPresence(int accountid, int presence, String statusText, int inactivate_presence,
                                        String inactivate_statusText)
{
    if (!AccountsKnown()) {
        return -1;
    }
    std::string status;
    std::string inactiveStatus;
    const bool hasStatus = !statusText.IsEmpty() && ToEngineText(statusText, status);
    const bool hasInactiveStatus =
        !inactivate_statusText.IsEmpty() && ToEngineText(inactivate_statusText, inactiveStatus);
    IM::CSetPresence* command = m_im_setPresence.GetIPCData();
    // The record outlives the request: texts of the last one must not ride along.
    command->ClearReqData();
    if (!command->SetAccountId(static_cast<unsigned int>(accountid)) ||
        !command->SetPresence(static_cast<YxPresenceType>(presence)) ||
        !command->SetStatus(hasStatus ? status.c_str() : nullptr) ||
        !command->SetInactivatePresence(static_cast<YxPresenceType>(inactivate_presence)) ||
        !command->SetInactivateStatus(hasInactiveStatus ? inactiveStatus.c_str() : nullptr)) {
        return -1;
    }
    return Sent(m_im_setPresence);
}

int Yx_Adapter::RosterRequest(RosterOperation operation, int accountid, const String& bid, int withoutAccounts,
                              int emptyId)
{
    if (!AccountsKnown()) {
        return withoutAccounts;
    }
    if (bid.IsEmpty()) {
        return emptyId;
    }
    std::string buddy;
    if (!ToEngineText(bid, buddy) ||
        !(m_im_modifyRosterEntry.GetIPCData()->*operation)(static_cast<unsigned int>(accountid), buddy.c_str())) {
        return -1;
    }
    return Sent(m_im_modifyRosterEntry);
}

int Yx_Adapter::imYx_requestAddBuddy(int accountid, String bid)
{
    return RosterRequest(&IM::CModifyRosterEntry::InviteBuddy, accountid, bid, -1, 0);
}

int Yx_Adapter::imYx_requestRemoveBuddy(int accountid, String bid)
{
    return RosterRequest(&IM::CModifyRosterEntry::RemoveBuddy, accountid, bid, 0, -1);
}

int Yx_Adapter::imYx_requestBlockBuddy(int accountid, String bid)
{
    return RosterRequest(&IM::CModifyRosterEntry::BlockBuddy, accountid, bid, 0, -1);
}

int Yx_Adapter::imYx_requestUnBlockBuddy(int accountid, String bid)
{
    return RosterRequest(&IM::CModifyRosterEntry::UnblockBuddy, accountid, bid, -1, -1);
}

int Yx_Adapter::imYx_requestAcceptBuddy(int accountid, String bid)
{
    return RosterRequest(&IM::CModifyRosterEntry::AcceptBuddy, accountid, bid, -1, -1);
}

int Yx_Adapter::imYx_requestDeclineBuddy(int accountid, String bid)
{
    return RosterRequest(&IM::CModifyRosterEntry::DeclineBuddy, accountid, bid, -1, -1);
}

int Yx_Adapter::imYx_requestRenameBuddy(int accountid, String bid, String NickName)
{
    if (!AccountsKnown() || bid.IsEmpty()) {
        return 0;
    }
    std::string buddy;
    if (!ToEngineText(bid, buddy)) {
        return -1;
    }
    std::string nick;
    const bool hasNick = ToEngineText(NickName, nick);
    if (!m_im_modifyRosterEntry.GetIPCData()->RenameBuddy(static_cast<unsigned int>(accountid), buddy.c_str(),
                                                          hasNick ? nick.c_str() : nullptr)) {
        return -1;
    }
    return Sent(m_im_modifyRosterEntry);
}

int Yx_Adapter::imYx_requestResetUnreadMessageCount(int accountid, String bid)
{
    std::string buddy;
    if (!AccountsKnown() || bid.IsEmpty() || !ToEngineText(bid, buddy)) {
        return -1;
    }
    m_im_resetUnreadMessageCount.GetIPCData()->Reset(static_cast<unsigned int>(accountid), buddy.c_str());
    return Sent(m_im_resetUnreadMessageCount);
}

int Yx_Adapter::imYx_requestGetAllActiveConversation() { return Sent(m_im_getAllActiveConversations); }

int Yx_Adapter::imYx_requestGetMessageThread(int accountid, String bid)
{
    std::string buddy;
    if (!AccountsKnown() || bid.IsEmpty() || !ToEngineText(bid, buddy)) {
        return -1;
    }
    m_im_getMessageThread.GetIPCData()->SetValues(static_cast<unsigned int>(accountid), buddy.c_str());
    return Sent(m_im_getMessageThread);
}

int Yx_Adapter::imYx_requestDormancyEnable(bool mode)
{
    if (!m_device_FastDormancyEnabled.GetIPCData()->SetMode(mode)) {
        return -1;
    }
    return Sent(m_device_FastDormancyEnabled);
}

int Yx_Adapter::imYx_requestSetOwnerRoster(int accountid, String displayName)
{
    std::string name;
    if (displayName.IsEmpty() || !ToEngineText(displayName, name)) {
        return -1;
    }
    IM::CSetOwnerRoster* command = m_im_setOwnerRoster.GetIPCData();
    if (!command->SetAccountId(static_cast<unsigned int>(accountid)) || !command->SetDisplayName(name.c_str())) {
        return -1;
    }
    return Sent(m_im_setOwnerRoster);
}

int Yx_Adapter::imYx_requestGetGatewayStatus(int accountid)
{
    if (!AccountsKnown()) {
        return -1;
    }
    m_im_getGatewayStatus.GetIPCData()->SetAccountId(static_cast<unsigned int>(accountid));
    return Sent(m_im_getGatewayStatus);
}

void Yx_Adapter::AwaitOperationMode(int accountid, int step)
{
    m_pEventListener->setWaitAccountID(accountid);
    m_pEventListener->setWaitProcess(YX_API_IM_SETOPERATIONMODE);
    m_pEventListener->setNextStep(step);
}

void Yx_Adapter::Pend(int process, bool setAccount, int accountid)
{
    yxprocess = process;
    if (setAccount) {
        currentAccountID = accountid;
    }
    m_pendingSince = m_lastToken + 1;
    // Every token left here is older than the new operation now.
    m_outsideTokens.clear();
}

int Yx_Adapter::imYx_processGetAccount()
{
    Pend(YxPROCESS_GETACCOUNT, false, 0);
    return imYx_requestGetAccounts();
}

int Yx_Adapter::imYx_processAddAccount(int ispType, String id, String pwd)
{
    Pend(YxPROCESS_ADDACCOUNT, false, 0);
    return imYx_requestAddAccount(ispType, id, pwd);
}

int Yx_Adapter::imYx_processSignIn(int accountid)
{
    Pend(YxPROCESS_SIGNIN, true, accountid);
    return imYx_requestGetGatewayStatus(accountid);
}

int Yx_Adapter::imYx_processSignOut(int accountid)
{
    Pend(YxPROCESS_SIGNOUT, true, accountid);
    if (Entry_Account* account = yxICLPtr->account_Manager->GetAccountfromAID(accountid)) {
        account->SetisSigningOut(true);
    }
    const int r = imYx_requestSetOperationMode(accountid, YX_IM_MODE_OFFLINE);
    if (r != 0) {
        AwaitOperationMode(accountid, YxPROCESS_SIGNOUT);
    }
    return r;
}

int Yx_Adapter::imYx_processGetBuddyList(int accountid)
{
    Pend(YxPROCESS_GETBUDDYLIST, true, accountid);
    Entry_Account* account = yxICLPtr->account_Manager->GetAccountfromAID(accountid);
    if (account == nullptr) {
        caInactiveFlag = false;
        return imYx_requestSetOperationMode(accountid, YX_IM_MODE_ONLINE);
    }
    caInactiveFlag = account->GetPresetStatus() == YX_IM_MODE_INACTIVE;
    if (account->GetPresetStatus() == YX_IM_MODE_ONLINE) {
        return imYx_requestGetBuddyList(accountid);
    }
    if (imYx_requestSetOperationMode(accountid, YX_IM_MODE_ONLINE) != 0) {
        AwaitOperationMode(accountid, YxPROCESS_GETBUDDYLIST);
    }
    return imYx_requestGetBuddyList(accountid) != 0 ? 1 : 0;
}

int Yx_Adapter::imYx_processSendMessage(int accountid, String uid, String msg)
{
    Pend(YxPROCESS_SENDMESSAGE, true, accountid);
    return imYx_requestSendMessage(accountid, uid, msg);
}

int Yx_Adapter::imYx_processEndConversation(int accountid, String bid)
{
    Pend(YxPROCESS_ENDCONVERSATION, true, accountid);
    currentBuddyID = bid;
    if (Entry_Account* account = yxICLPtr->account_Manager->GetAccountfromAID(accountid)) {
        Entry_Buddy* buddy = account->GetBuddy(bid);
        if (buddy == nullptr) {
            return -1;
        }
        if (!buddy->GetRegister()) {
            buddy->SetUnregBuddy_Endchat(true);
        }
    }
    return imYx_requestClearThread(accountid, bid);
}

int Yx_Adapter::imYx_processChangeMyStatus(int accountid, int presence, String statusText)
{
    Pend(YxPROCESS_CHANGEMYSTATUS, true, accountid);
    return imYx_requestSetPresence(accountid, presence, statusText, YX_PRESENCE_AVAILABLE, String());
}

int Yx_Adapter::imYx_processAddBuddy(int accountid, String bid)
{
    Pend(YxPROCESS_ADDBUDDY, true, accountid);
    return imYx_requestAddBuddy(accountid, bid);
}

int Yx_Adapter::imYx_processRemoveBuddy(int accountid, String bid)
{
    Pend(YxPROCESS_REMOVEBUDDY, true, accountid);
    return imYx_requestRemoveBuddy(accountid, bid);
}

int Yx_Adapter::imYx_processRemoveNBLockBuddy(int accountid, String bid)
{
    Pend(YxPROCESS_REMOVENBLOCK, true, accountid);
    return imYx_requestRemoveBuddy(accountid, bid);
}

int Yx_Adapter::imYx_processBlockBuddy(int accountid, String bid)
{
    Pend(YxPROCESS_BLOCKBUDDY, true, accountid);
    return imYx_requestBlockBuddy(accountid, bid);
}

int Yx_Adapter::imYx_processUnblockBuddy(int accountid, String bid)
{
    // The unblocks of one batch are one operation: pending again at the second request made
    // the first one's answer older, and the batch waited for an answer that never counted.
    if (yxprocess != YxPROCESS_UNBLOCKBUDDY || currentAccountID != accountid) {
        Pend(YxPROCESS_UNBLOCKBUDDY, true, accountid);
    }
    return imYx_requestUnBlockBuddy(accountid, bid);
}

int Yx_Adapter::imYx_processRenameBuddy(int accountid, String bid, String NickName)
{
    Pend(YxPROCESS_RENAMEBUDDY, true, accountid);
    return imYx_requestRenameBuddy(accountid, bid, NickName);
}

int Yx_Adapter::imYx_processResetUnreadMessageCount(int accountid, String bid)
{
    // Not an operation of its own: the pending one stays as it is.
    currentAccountID = accountid;
    resetUnreadMsgBuddyID = bid;
    return imYx_requestResetUnreadMessageCount(accountid, bid);
}

int Yx_Adapter::imYx_processGetAllActiveConversation()
{
    Pend(YxPROCESS_GETALLACTIVECONVERSATION, false, 0);
    return imYx_requestGetAllActiveConversation();
}

int Yx_Adapter::imYx_processGetPresence(int accountid)
{
    Pend(YxPROCESS_GETPRESENCE, true, accountid);
    return imYx_requestGetPresence(accountid);
}

int Yx_Adapter::imYx_processSetOwnerRoster(int accountID, String displayName)
{
    Pend(YxPROCESS_SETOWNERROSTER, true, accountID);
    return imYx_requestSetOwnerRoster(accountID, displayName);
}

int Yx_Adapter::imYx_processGetMessageThread(int accountid, String bid)
{
    Pend(YxPROCESS_GETMESSAGETHREAD, true, accountid);
    return imYx_requestGetMessageThread(accountid, bid);
}

int Yx_Adapter::imYx_processFastDormancyEnable(bool mode) { return imYx_requestDormancyEnable(mode); }

int Yx_Adapter::imYx_processAcceptBuddy(int accountid, String bid)
{
    Pend(YxPROCESS_ACCEPTBUDDY, true, accountid);
    return imYx_requestAcceptBuddy(accountid, bid);
}

int Yx_Adapter::imYx_processDeclineBuddy(int accountid, String bid)
{
    Pend(YxPROCESS_DECLINEBUDDY, true, accountid);
    return imYx_requestDeclineBuddy(accountid, bid);
}

int Yx_Adapter::imYx_processSetOperationMode(int accountid, int operationMode)
{
    Pend(YxPROCESS_SETOPERATIONMODE, true, accountid);
    return imYx_requestSetOperationMode(accountid, operationMode);
}
