// The adapter's response callback: each reply into the records, then the next step of its
// chain or one event for the controller.
#include <algorithm>

#include "imcore/yx_adapter.h"
#include "imcore/yx_listener.h"
#include "kwd/system/system_time.h"
#include "now_text.h"

using im_clock::NowText;
using Kwd::Base::String;
using namespace Yx::ADAPTER;

namespace {

template <typename Holder>
bool Take(Holder& holder, yxPacket* pPacket)
{
    holder.SetRespPacket(pPacket);
    return holder.GetRespResult() == 0;
}

}  // namespace

bool Yx_Adapter::imYx_receiveAddAccount(yxPacket* p) { return Take(m_prov_addAccount, p); }
bool Yx_Adapter::imYx_receiveGetService(yxPacket* p) { return Take(m_prov_getServices, p); }
bool Yx_Adapter::imYx_receiveFastDormancyEnable(yxPacket* p) { return Take(m_device_FastDormancyEnabled, p); }
bool Yx_Adapter::imYx_receiveActivateService(yxPacket* p) { return Take(m_prov_activateService, p); }
bool Yx_Adapter::imYx_receiveSendMessage(yxPacket* p) { return Take(m_im_sendMessage, p); }
bool Yx_Adapter::imYx_receiveClearThread(yxPacket* p) { return Take(m_im_clearThread, p); }
bool Yx_Adapter::imYx_receiveSetOperationMode(yxPacket* p) { return Take(m_im_setOperationMode, p); }
bool Yx_Adapter::imYx_receiveSetPresence(yxPacket* p) { return Take(m_im_setPresence, p); }
bool Yx_Adapter::imYx_receiveModifyRosterEntry(yxPacket* p) { return Take(m_im_modifyRosterEntry, p); }
bool Yx_Adapter::imYx_receiveResetUnreadMessageCount(yxPacket* p) { return Take(m_im_resetUnreadMessageCount, p); }
bool Yx_Adapter::imYx_receiveSetOwnerRoster(yxPacket* p) { return Take(m_im_setOwnerRoster, p); }

bool Yx_Adapter::imYx_receiveGetGatewayStatus(yxPacket* p)
{
    if (!Take(m_im_getGatewayStatus, p)) {
        return false;
    }
    caGetGatewayStatus = static_cast<int>(m_im_getGatewayStatus.GetIPCData()->GetGatewayStatus()) & 0xFF;
    return true;
}

void Yx_Adapter::QueueEvent(int id, int wParam, void* lParam)
{
    if (yxICLPtr != nullptr) {
        yxICLPtr->InsertEvent(id, wParam, lParam);
    }
}

void Yx_Adapter::TellBuddyListForm()
{
    if (yxICLPtr != nullptr && yxICLPtr->current_state == STATE_BUDDYLIST && imui != nullptr) {
        imui->SendBaseFormUserEvent(EVENT_BUDDYLIST_TABREFRESH);
    }
}

void Yx_Adapter::StepSent(int step, int token)
{
    if (token > 0 && yxprocess != YxPROCESS_NONE && yxprocess != step) {
        m_outsideTokens.push_back(token);
    }
}

bool Yx_Adapter::IsOlderReply(const yxPacket* pPacket)
{
    const auto outside = std::find(m_outsideTokens.begin(), m_outsideTokens.end(), pPacket->ipc_token);
    if (outside != m_outsideTokens.end()) {
        m_outsideTokens.erase(outside);
        return true;
    }
    return pPacket->ipc_token < m_pendingSince;
}

void Yx_Adapter::CallbackFunc(yxPacket* pPacket)
{
    if (pPacket == nullptr) {
        return;
    }
    GlobalLock lock;
    if (!lock.Held() || (yxICLPtr != nullptr && yxICLPtr->AppTerminatingFlag)) {
        yxFreePacket(pPacket);
        return;
    }
    HandleReply(pPacket, IsOlderReply(pPacket));
}

bool Yx_Adapter::StepGoesOn(bool received, bool older)
{
    // A reply to a request of an operation that has ended only updates the records; a
    // failed reply ends the operation it belongs to.
    if (!received && !older) {
        Fail();
    }
    return received && !older;
}

void Yx_Adapter::HandleReply(yxPacket* pPacket, bool older)
{
    Entry_Account* current = yxICLPtr != nullptr ? yxICLPtr->account_Manager->current_account : nullptr;
    const int token = pPacket->ipc_token;
    switch (pPacket->ipc_cmd) {
        case YX_API_IM_GETROSTER: {
            if (!StepGoesOn(imYx_receiveGetBuddyList(pPacket), older)) {
                return;
            }
            QueueEvent(yxprocess);
            Done();
            return;
        }
        case YX_API_IM_GETMESSAGETHREAD: {
            if (!StepGoesOn(imYx_receiveGetMessageThread(pPacket), older)) {
                return;
            }
            QueueEvent(YxPROCESS_GETMESSAGETHREAD);
            Done();
            return;
        }
        case YX_API_IM_SEND:
            // Every send's answer reaches the line it confirms or fails, whatever is pending now.
            if (!imYx_receiveSendMessage(pPacket)) {
                QueueEvent(kEventRequestFailed, token, &yxprocess);
                return;
            }
            QueueEvent(YxPROCESS_SENDMESSAGE, token);
            if (!older) {
                Done();
                currentAccountID = 0;
            }
            return;
        case YX_API_IM_SETPRESENCE:
            if (!StepGoesOn(imYx_receiveSetPresence(pPacket), older)) {
                return;
            }
            if (yxprocess == YxPROCESS_SIGNIN) {
                if (current != nullptr) {
                    current->SetSignIn(true);
                    current->SetSignInTime(NowText());
                    imYx_requestGetBuddyList(current->GetAccountID());
                }
            } else if (yxprocess == YxPROCESS_CHANGEMYSTATUS) {
                QueueEvent(YxPROCESS_CHANGEMYSTATUS);
                Done();
            }
            return;
        case YX_API_IM_RESETUNREADMESSAGECOUNT:
            if (!imYx_receiveResetUnreadMessageCount(pPacket) && !older) {
                Fail();
            }
            return;
        case YX_API_IM_CLEARTHREAD:
        case YX_API_IM_GETALLACTIVECONVERSATIONS:
        case YX_API_PROV_GETAVAILABLECONNECTORS: {
            if (!StepGoesOn(pPacket->ipc_cmd == YX_API_IM_CLEARTHREAD ? imYx_receiveClearThread(pPacket)
                            : pPacket->ipc_cmd == YX_API_IM_GETALLACTIVECONVERSATIONS
                                ? imYx_receiveGetAllActiveConversation(pPacket)
                                : imYx_receiveGetAvailableConnectors(pPacket),
                            older)) {
                return;
            }
            QueueEvent(yxprocess);
            Done();
            return;
        }
        case YX_API_IM_GETPRESENCE: {
            if (!StepGoesOn(imYx_receiveGetPresence(pPacket), older)) {
                return;
            }
            if (yxprocess == YxPROCESS_SIGNIN) {
                QueueEvent(YxPROCESS_SIGNIN);
                imYx_requestSetOperationMode(currentAccountID, YX_IM_MODE_ONLINE);
            } else if (yxprocess == YxPROCESS_GETBUDDYLIST) {
                if (caInactiveFlag) {
                    imYx_requestGetBuddyList(currentAccountID);
                } else {
                    QueueEvent(YxPROCESS_GETBUDDYLIST);
                    Done();
                }
            } else {
                QueueEvent(YxPROCESS_GETPRESENCE);
                Done();
            }
            TellBuddyListForm();
            return;
        }
        case YX_API_IM_GETOPERATIONMODE: {
            if (!StepGoesOn(imYx_receiveGetOperationMode(pPacket), older)) {
                return;
            }
            QueueEvent(yxprocess);
            Done();
            return;
        }
        case YX_API_IM_SETOPERATIONMODE:
            if (!StepGoesOn(imYx_receiveSetOperationMode(pPacket), older)) {
                return;
            }
            if (yxprocess == YxPROCESS_ADDACCOUNT || yxprocess == YxPROCESS_SIGNIN) {
                AwaitOperationMode(currentAccountID, yxprocess);
            } else if (yxprocess == YxPROCESS_SIGNOUT) {
                Done();
            } else if (yxprocess == YxPROCESS_SETOPERATIONMODE) {
                Done();
                currentAccountID = 0;
            }
            return;
        case YX_API_IM_GETGATEWAYSTATUS:
            if (!StepGoesOn(imYx_receiveGetGatewayStatus(pPacket), older)) {
                return;
            }
            switch (caGetGatewayStatus) {
                case YX_GATEWAY_ONLINE: imYx_requestGetPresence(currentAccountID); break;
                case YX_GATEWAY_UNKNOWN:
                case YX_GATEWAY_OFFLINE:
                case YX_GATEWAY_OVERTAKEN:
                case YX_GATEWAY_ERROR: imYx_requestSetOperationMode(currentAccountID, YX_IM_MODE_ONLINE); break;
                case YX_GATEWAY_UNREACHABLE:
                    QueueEvent(YxPROCESS_PROV_NETWORKDISABLE);
                    if (current != nullptr) {
                        current->SetnetworkStatus(false);
                    }
                    break;
                default: break;
            }
            return;
        case YX_API_IM_MODIFYROSTERENTRY:
            if (!StepGoesOn(imYx_receiveModifyRosterEntry(pPacket), older)) {
                return;
            }
            if (yxprocess == YxPROCESS_UNBLOCKBUDDY) {
                QueueEvent(YxPROCESS_UNBLOCKBUDDY);
            } else if (yxprocess == YxPROCESS_REMOVENBLOCK) {
                Done();
            } else {
                QueueEvent(yxprocess);
                Done();
            }
            return;
        case YX_API_IM_SETOWNERROSTER:
            if (!StepGoesOn(imYx_receiveSetOwnerRoster(pPacket), older)) {
                return;
            }
            QueueEvent(YxPROCESS_CHANGEMYSTATUS);
            Done();
            return;
        case YX_API_APP_GETACCOUNTS: {
            if (!StepGoesOn(imYx_receiveGetAccounts(pPacket), older)) {
                return;
            }
            if (yxprocess == YxPROCESS_GETACCOUNT) {
                QueueEvent(YxPROCESS_GETACCOUNT);
                Done();
            } else if (yxprocess == YxPROCESS_ADDACCOUNT) {
                MGR_Account* accounts = yxICLPtr->account_Manager.get();
                Entry_Account* added = accounts->temp_account != nullptr
                                           ? accounts->GetAccount(accounts->temp_account->GetUserID())
                                           : nullptr;
                if (added == nullptr) {
                    return;
                }
                currentAccountID = added->GetAccountID();
                accounts->RemoveTempAccount();
                imYx_requestGetService(currentAccountID);
            }
            return;
        }
        case YX_API_DEV_SETFASTDORMANCYENABLED: imYx_receiveFastDormancyEnable(pPacket); return;
        case YX_API_PROV_GETSERVICES:
            if (!StepGoesOn(imYx_receiveGetService(pPacket), older)) {
                return;
            }
            if (yxprocess == YxPROCESS_ADDACCOUNT) {
                imYx_requestActivateService(currentAccountID);
            } else if (yxprocess == YxPROCESS_SIGNIN) {
                imYx_requestGetPresence(currentAccountID);
            }
            return;
        case YX_API_PROV_ACTIVATESERVICE:
            if (!StepGoesOn(imYx_receiveActivateService(pPacket), older)) {
                return;
            }
            if (yxprocess == YxPROCESS_ADDACCOUNT) {
                AwaitOperationMode(currentAccountID, YxPROCESS_ADDACCOUNT);
            }
            return;
        case YX_API_PROV_ADDACCOUNT:
            if (!StepGoesOn(imYx_receiveAddAccount(pPacket), older)) {
                return;
            }
            if (yxprocess == YxPROCESS_ADDACCOUNT) {
                imYx_requestGetAccounts();
            }
            return;
        default: yxFreePacket(pPacket); return;
    }
}
