// The engine event listener: messages, operation modes, gateway states, client notifications
// and the client's internal event.
#include "imcore/yx_listener.h"

#include "imcore/yx_adapter.h"
#include "kwd/app/notification_manager.h"
#include "kwd/system/system_time.h"

using Kwd::Base::DateTime;
using Kwd::Base::String;
using namespace Yx::ADAPTER;

ICL_Manager* yxListenerICLPtr = nullptr;

namespace {

constexpr int kTickerLength = 127;

String FirstToken(const String& userId)
{
    int at = -1;
    if (IsFailed(userId.IndexOf(L'@', 0, at))) {
        return userId;
    }
    String head;
    userId.SubString(0, at, head);
    return head;
}

DateTime Now(Kwd::System::TimeMode mode)
{
    DateTime now;
    Kwd::System::SystemTime::GetCurrentTime(mode, now);
    return now;
}

}  // namespace

const char* NetworkNameId(int isp)
{
    static const char* const kNames[MSGTYPE_MAX] = {"IDS_IM_BODY_WINDOWS_LIVE_MESSENGER", "IDS_IM_BODY_BRAND_YAHOO",
                                                    "IDS_IM_BODY_GOOGLE_TALK", "IDS_IM_BODY_BRAND_AOL",
                                                    "IDS_IM_BODY_BRAND_ICQ"};
    return IsMessengerType(isp) ? kNames[isp] : nullptr;
}

YxListener::YxListener(CYxHandleObj& handle)
    : m_receiveMessage(handle),
      m_rosterUpdated(handle),
      m_operationMode(handle),
      m_gatewayStatus(handle),
      m_clientNotification(handle),
      m_internal(handle)
{}

YxListener::~YxListener() = default;

bool YxListener::Init(void* lParam)
{
    yxListenerICLPtr = static_cast<ICL_Manager*>(lParam);
    return m_receiveMessage.Init() && m_rosterUpdated.Init() && m_operationMode.Init() && m_gatewayStatus.Init() &&
           m_clientNotification.Init() && m_internal.Init();
}

String YxListener::InsertvaluefromString(String strval, String srcString)
{
    srcString.Replace(String("%s"), strval);
    return srcString;
}

void YxListener::CallbackFunc(yxPacket* pPacket)
{
    if (pPacket == nullptr) {
        return;
    }
    GlobalLock lock;
    if (!lock.Held() || yxListenerICLPtr == nullptr || yxListenerICLPtr->AppTerminatingFlag) {
        yxFreePacket(pPacket);
        return;
    }
    switch (pPacket->ipc_cmd) {
        case YX_API_EVENT_CLIENTNOTIFICATION: imYx_receiveClientNotification(pPacket); break;
        case YX_API_EVENT_IMGATEWAYSTATUS: imYx_receiveIMGatewayStatus(pPacket); break;
        case YX_API_EVENT_IMNEWMESSAGE: imYx_receiveIMNewMessage(pPacket); break;
        case YX_API_EVENT_IMROSTERUPDATED: imYx_receiveIMRosterUpdate(pPacket); break;
        case YX_API_EVENT_IMOPERATIONMODE: imYx_receiveIMOperationMode(pPacket); break;
        case YX_API_EVENT_INTERNAL: imYx_receiveIMInternal(pPacket); break;
        default: yxFreePacket(pPacket); break;
    }
}

bool YxListener::IsCurrent(const Entry_Account* account) const
{
    return account != nullptr && yxListenerICLPtr->account_Manager->current_account == account;
}

void YxListener::Queue(int id) { yxListenerICLPtr->InsertEvent(id, 0, nullptr); }

void YxListener::Ticker(Entry_Account* account, const String& senderId, Entry_Buddy* buddy, const String& body)
{
    String name = FirstToken(senderId);
    if (account->GetISP() == MSGTYPE_ICQ && buddy != nullptr && !buddy->GetUserNickName().IsEmpty()) {
        name = buddy->GetUserNickName();
    }
    String text;
    if (const char* network = NetworkNameId(account->GetISP())) {
        text = IM_STMSResource::IMSTMS_GetResource(network);
    }
    text.Append(L" /");
    text.Append(L" ");
    text.Append(name);
    text.Append(L"\n");
    text.Append(body);
    if (text.GetLength() >= kTickerLength + 1) {
        text.SetLength(kTickerLength);
    }
    String launch(L"4::");
    launch.Append(account->GetAccountID());
    launch.Append(L"::");
    launch.Append(buddy != nullptr ? buddy->GetBuddyID() : senderId);
    Kwd::App::NotificationManager notifications;
    if (IsFailed(notifications.Construct())) {
        return;
    }
    const int badge = notifications.GetBadgeNumber() + 1;
    if (yxListenerICLPtr->gLauchType == LAUNCH_NORMAL) {
        notifications.Notify(text, badge, launch);
    }
}

bool YxListener::imYx_receiveIMNewMessage(yxPacket* pPacket)
{
    m_receiveMessage.SetRespPacket(pPacket);
    if (m_receiveMessage.GetRespResult() != 0) {
        return false;
    }
    EVENT::CIMNewMessage* event = m_receiveMessage.GetIPCData();
    ICL_Manager* icl = yxListenerICLPtr;
    Entry_Account* account = icl->account_Manager->GetAccountfromAID(event->GetAccountId());
    if (account == nullptr) {
        event->Clear();
        return false;
    }
    if (event->GetMessageType() != YX_MESSAGETYPE_RECV_FROM) {
        event->Clear();
        return true;
    }
    const String bid = FromEngineText(event->GetFromUserId());
    const String body = FromEngineText(event->GetBody());
    Entry_Buddy* buddy = account->GetBuddy(bid);
    Entry_Account* current = icl->account_Manager->current_account;
    if (buddy != nullptr && current == account) {
        if (icl->runnigMode == RUNNING_BACKGROUND) {
            Ticker(account, bid, buddy, body);
        }
        buddy->SetRecNewMsg(true);
        if (!buddy->GetInChat()) {
            buddy->SetInChat(true);
            buddy->SetNewChatFlag(true);
            buddy->SetSubIndex(account->conversation_List->GetCount());
            account->InsertConversationList(buddy);
        } else if (icl->current_state != STATE_CHATSCREEN && icl->current_state != STATE_BUDDYLIST) {
            Ticker(account, bid, buddy, body);
        }
        if (buddy->GetBuddyID() == current->GetChatBuddyID()) {
            const DateTime now = Now(Kwd::System::WALL_TIME);
            auto* line = new View_SavedConversation;
            line->SetAllData(String(), account->GetAccountID(), account->GetISP(), false, account->GetUserID(),
                             MSG_RECEIVEFROM, body, buddy->GetBuddyID(), account->GetUserID(), String(), now, false,
                             -1);
            buddy->SetLastChatTime(now.ToString());
            buddy->InsertBuddyChat(line);
            buddy->SetRecNewMsg(false);
            if (icl->current_state == STATE_CHATSCREEN) {
                icl->yx->imYx_processResetUnreadMessageCount(current->GetAccountID(), buddy->GetBuddyID());
            }
        } else {
            const char* raw = event->GetBody();
            buddy->SetLastistChatData(raw != nullptr ? raw : "");
            buddy->SetLastChatTime(Now(Kwd::System::WALL_TIME).ToString());
        }
        icl->setReceiveMessageBuddyID(buddy->GetBuddyID());
        Queue(YX_API_EVENT_IMNEWMESSAGE);
    } else if (buddy != nullptr || current != account) {
        Ticker(account, bid, buddy, body);
        if (icl->current_state == STATE_ACCOUNTLIST) {
            Queue(YX_API_EVENT_IMNEWMESSAGE);
        }
    }
    event->Clear();
    return true;
}

bool YxListener::imYx_receiveIMOperationMode(yxPacket* pPacket)
{
    updateBuddyFlag = false;
    m_operationMode.SetRespPacket(pPacket);
    if (m_operationMode.GetRespResult() != 0) {
        return false;
    }
    EVENT::CIMOperationMode* event = m_operationMode.GetIPCData();
    ICL_Manager* icl = yxListenerICLPtr;
    Entry_Account* account = icl->account_Manager->GetAccountfromAID(event->GetAccountId());
    if (account == nullptr) {
        event->Clear();
        return false;
    }
    const int mode = event->GetOperationMode();
    account->SetisSigningOut(false);
    account->SetPresetStatus(mode);
    auto redraw = [&] {
        if (IsCurrent(account) && nextStep == 0) {
            Queue(YxPROCESS_IMOPERATIONREDRAW);
        }
    };
    const int status = account->GetStatus();
    if (mode == YX_IM_MODE_INACTIVE) {
        if (waitProcess != 0) {
            redraw();
        } else if (IsCurrent(account)) {
            icl->yx->imYx_requestSetOperationMode(account->GetAccountID(), YX_IM_MODE_ONLINE);
        }
    } else if (mode == YX_IM_MODE_ONLINE) {
        if (status < 1 || status > 5) {
            redraw();
        }
    } else if (status != 0 && status != 6 && status != 7) {
        account->SetSignIn(false);
        redraw();
    }
    // Only the awaited account's change runs the step: another account's would sign that one
    // in, or report a sign-out that has not happened.
    if (waitProcess == YX_API_IM_SETOPERATIONMODE && account->GetAccountID() != waitAccountID) {
        event->Clear();
        return true;
    }
    if (waitProcess == YX_API_IM_SETOPERATIONMODE) {
        switch (nextStep) {
            case YxPROCESS_ADDACCOUNT:
                Queue(YxPROCESS_ADDACCOUNT);
                icl->yx->imYx_setprocessStatus(YxPROCESS_NONE);
                icl->yx->imYx_resetAccountID();
                break;
            case YxPROCESS_SIGNIN:
                icl->yx->StepSent(nextStep, icl->yx->imYx_requestSetPresence(
                                                account->GetAccountID(), YX_PRESENCE_AVAILABLE,
                                                account->GetStatusText(), YX_PRESENCE_AVAILABLE, String()));
                break;
            case YxPROCESS_SIGNOUT: Queue(mode == YX_IM_MODE_OFFLINE ? YxPROCESS_SIGNOUT : kEventRequestFailed); break;
            case YxPROCESS_GETBUDDYLIST:
                icl->yx->StepSent(nextStep, icl->yx->imYx_requestGetPresence(account->GetAccountID()));
                break;
            default: break;
        }
    }
    waitProcess = 0;
    nextStep = 0;
    event->Clear();
    return true;
}

bool YxListener::imYx_receiveIMGatewayStatus(yxPacket* pPacket)
{
    m_gatewayStatus.SetRespPacket(pPacket);
    if (m_gatewayStatus.GetRespResult() != 0) {
        return false;
    }
    EVENT::CIMGatewayStatus* event = m_gatewayStatus.GetIPCData();
    ICL_Manager* icl = yxListenerICLPtr;
    Yx_Adapter* yx = icl->yx.get();
    Entry_Account* account = icl->account_Manager->GetAccountfromAID(event->GetAccountId());
    if (account == nullptr) {
        event->Clear();
        return false;
    }
    const int id = account->GetAccountID();
    const bool awaited = waitProcess == YX_API_IM_SETOPERATIONMODE && event->GetAccountId() == waitAccountID;
    const bool current = IsCurrent(account);
    bool changed = false;
    auto networkOn = [&] {
        if (!account->GetnetworkStatus()) {
            account->SetnetworkStatus(true);
            changed = true;
        }
    };
    auto tail = [&] {
        if (current && changed) {
            Queue(YxPROCESS_NETWORKENABLE);
        }
    };
    auto setPresence = [&] {
        yx->StepSent(nextStep, yx->imYx_requestSetPresence(id, YX_PRESENCE_AVAILABLE, account->GetStatusText(),
                                                           YX_PRESENCE_AVAILABLE, String()));
    };
    switch (event->GetGatewayStatus()) {
        case YX_GATEWAY_UNKNOWN:
            networkOn();
            if (changed && account->GetStatus() == 0) {
                yx->imYx_processGetPresence(id);
            }
            account->SetPresetStatus(YX_IM_MODE_INACTIVE);
            if (!awaited) {
                Queue(YxPROCESS_IMOPERATIONREDRAW);
                tail();
            } else if (current) {
                Queue(kEventRequestFailed);
            } else {
                tail();
            }
            break;
        case YX_GATEWAY_ONLINE:
            networkOn();
            account->SetPresetStatus(YX_IM_MODE_ONLINE);
            if (awaited) {
                if (nextStep == YxPROCESS_SIGNIN) {
                    setPresence();
                    tail();
                } else if (nextStep == YxPROCESS_SIGNOUT && current) {
                    Queue(kEventRequestFailed);
                } else if (nextStep == YxPROCESS_GETBUDDYLIST) {
                    yx->StepSent(nextStep, yx->imYx_requestGetPresence(id));
                    tail();
                } else {
                    tail();
                }
            } else {
                Queue(YxPROCESS_IMOPERATIONREDRAW);
                if (account->GetStatus() == 0) {
                    yx->imYx_processGetPresence(id);
                }
                tail();
            }
            break;
        case YX_GATEWAY_OFFLINE:
            networkOn();
            account->SetPresetStatus(YX_IM_MODE_OFFLINE);
            if (awaited) {
                if ((nextStep == YxPROCESS_SIGNIN || nextStep == YxPROCESS_GETBUDDYLIST) && current) {
                    Queue(kEventRequestFailed);
                } else if (nextStep == YxPROCESS_SIGNOUT) {
                    Queue(YxPROCESS_SIGNOUT);
                } else {
                    tail();
                }
            } else {
                Queue(current ? YxPROCESS_SIGNOUT : YxPROCESS_IMOPERATIONREDRAW);
                tail();
            }
            break;
        case YX_GATEWAY_OVERTAKEN:
            networkOn();
            if (current) {
                account->SetPresetStatus(YX_IM_MODE_OFFLINE);
                account->SetStatus(YX_PRESENCE_OFFLINE);
                Queue(YxPROCESS_OVERTAKENEVT);
            } else {
                tail();
            }
            break;
        case YX_GATEWAY_ERROR:
            networkOn();
            account->SetPresetStatus(7);
            account->SetStatus(7);
            if (waitProcess == YX_API_IM_SETOPERATIONMODE) {
                if (current) {
                    Queue(kEventRequestFailed);
                } else {
                    tail();
                }
            } else if (current) {
                Queue(YxPROCESS_DRUVANERROR);
            } else {
                tail();
            }
            break;
        default:
            account->SetPresetStatus(YX_IM_MODE_OFFLINE);
            if (account->GetnetworkStatus()) {
                account->SetnetworkStatus(false);
                changed = true;
                account->SetNetDisableReason(event->GetUnreachableReason());
            }
            if (waitProcess == YX_API_IM_SETOPERATIONMODE && current) {
                Queue(kEventRequestFailed);
            } else if (changed && (current || (icl->account_Manager->current_account == nullptr &&
                                               icl->current_state == STATE_ACCOUNTLIST))) {
                Queue(YxPROCESS_NETWORKDISABLE);
            }
            break;
    }
    if (awaited) {
        waitAccountID = 0;
        waitProcess = 0;
        nextStep = 0;
    }
    event->Clear();
    return true;
}

bool YxListener::imYx_receiveClientNotification(yxPacket* pPacket)
{
    m_clientNotification.SetRespPacket(pPacket);
    if (m_clientNotification.GetRespResult() != 0) {
        return false;
    }
    const EVENT::CClientNotification* event = m_clientNotification.GetIPCData();
    switch (event->GetEventType()) {
        case 10: Queue(YxPROCESS_DATAWIPE); break;
        case 12:
            if (event->GetActivedServiceID() == 283) {
                Queue(YxPROCESS_ADDACCOUNT_FROM_EVENT);
            }
            break;
        case 14:
            yxListenerICLPtr->SetRemovedAccountId(event->GetRemovedAccountID());
            Queue(YxPROCESS_REMOVEACCOUNT);
            break;
        default: break;
    }
    return true;
}

bool YxListener::imYx_receiveIMInternal(yxPacket* pPacket)
{
    m_internal.SetRespPacket(pPacket);
    if (m_internal.GetRespResult() != 0) {
        Queue(YxPROCESS_INTERNALERROR);
        return false;
    }
    return true;
}
