// The controller's 50 ms tick: one queued engine event per tick, applied on the UI thread
// under the application's lock; the failure event and the chat, buddy and roster events.
#include <chrono>
#include <thread>

#include "icl_ui.h"
#include "imcore/icl_manager.h"
#include "imcore/yx_adapter.h"
#include "ipc/yx_packet.h"

using icl_ui::CloseProgress;
using icl_ui::SendFormEvent;
using icl_ui::Text;
using Kwd::Base::String;

namespace {

constexpr int kFastDormancyStatus = 709;

int MessageBox(const String& title, const char* textId, int style)
{
    return icl_ui::MessageBox(title, icl_ui::Text(textId), style);
}

bool IsResultOrFailure(int id) { return (id >= 1 && id <= 33) || id == kEventRequestFailed; }

struct FailureText {
    int status;
    const char* text;
    int style;
};

// What a failed operation tells the user, by the operation that was pending.
constexpr FailureText kFailureTexts[] = {
    {YxPROCESS_GETACCOUNT, "IDS_IM_BODY_SERVICE_NOT_READY_TRY_LATER", IM_MSGBOX_OK},
    {YxPROCESS_SIGNIN, "IDS_IM_POP_UNABLE_TO_OPERATE", IM_MSGBOX_OK},
    {YxPROCESS_SIGNOUT, "IDS_IM_POP_UNABLE_TO_OPERATE", IM_MSGBOX_OK},
    {YxPROCESS_ENDCONVERSATION, "IDS_IM_POP_UNABLE_TO_OPERATE", IM_MSGBOX_OK},
    {YxPROCESS_SETOPERATIONMODE, "IDS_IM_POP_UNABLE_TO_OPERATE", IM_MSGBOX_OK},
    {YxPROCESS_GETBUDDYLIST, "IDS_IM_POP_UNABLE_TO_GET_DATA", IM_MSGBOX_OK},
    {YxPROCESS_GETMESSAGETHREAD, "IDS_IM_POP_UNABLE_TO_GET_DATA", IM_MSGBOX_OK},
    {YxPROCESS_GETPRESENCE, "IDS_IM_POP_UNABLE_TO_GET_DATA", IM_MSGBOX_OK},
    {YxPROCESS_CHANGEMYSTATUS, "IDS_IM_POP_UNABLE_TO_CHANGE_STATUS", IM_MSGBOX_OK},
    {YxPROCESS_ADDBUDDY, "IDS_IM_POP_UNABLE_TO_INVITE", IM_MSGBOX_RETRYCANCEL},
    {YxPROCESS_REMOVEBUDDY, "IDS_IM_POP_UNABLE_TO_REMOVE", IM_MSGBOX_RETRYCANCEL},
    {YxPROCESS_BLOCKBUDDY, "IDS_IM_POP_UNABLE_TO_BLOCK", IM_MSGBOX_RETRYCANCEL},
    {YxPROCESS_UNBLOCKBUDDY, "IDS_IM_POP_UNABLE_TO_UNBLOCK", IM_MSGBOX_RETRYCANCEL},
    {YxPROCESS_RENAMEBUDDY, "IDS_IM_POP_UNABLE_TO_RENAME", IM_MSGBOX_RETRYCANCEL},
    {YxPROCESS_ACCEPTBUDDY, "IDS_IM_POP_UNABLE_TO_ACCEPT", IM_MSGBOX_RETRYCANCEL},
    {YxPROCESS_DECLINEBUDDY, "IDS_IM_POP_UNABLE_TO_DECLINE", IM_MSGBOX_RETRYCANCEL},
    {YxPROCESS_SETOWNERROSTER, "IDS_IM_POP_FAILED_TO_UPDATE_DISPLAY_NAME", IM_MSGBOX_RETRYCANCEL},
};

const FailureText* FailureTextOf(int status)
{
    for (const FailureText& row : kFailureTexts) {
        if (row.status == status) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

void ICL_Manager::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    Kwd::Base::Runtime::Mutex* const lock = g_MUTEX;
    if (lock == nullptr || IsFailed(lock->Acquire())) {
        // The lock is out of reach this once: the next tick tries again, so the screen never
        // freezes until the app returns from the background.
        timer.Start(kTickMs);
        return;
    }
    EventPacket event;
    const bool taken = TakeEvent(event);
    if (taken && caOvertaken && IsResultOrFailure(event.GetEventID())) {
        gLauchType = LAUNCH_NORMAL;
        caOvertaken = false;
    } else if (taken) {
        HandleEvent(event);
    }
    if (!IsFailed(lock->Release()) && !terminateRequested) {
        timer.Start(kTickMs);
    }
}

void ICL_Manager::HandleEvent(const EventPacket& event)
{
    switch (event.GetEventID()) {
        case kEventRequestFailed: OnFailure(event); return;
        case YxPROCESS_GETACCOUNT: OnAccountsArrived(); return;
        case YxPROCESS_SIGNIN:
        case YxPROCESS_GETBUDDYLIST: OnBuddyListArrived(); return;
        case YxPROCESS_SIGNOUT: OnSignedOut(); return;
        case YxPROCESS_SENDMESSAGE: SendComplate(event.GetwParam()); return;
        case YxPROCESS_ENDCONVERSATION: OnConversationEnded(); return;
        case YxPROCESS_GETMESSAGETHREAD: OnMessageThreadArrived(); return;
        case YxPROCESS_CHANGEMYSTATUS: OnOwnPresenceConfirmed(); return;
        case YxPROCESS_ADDBUDDY: OnBuddyAdded(); return;
        case YxPROCESS_BLOCKBUDDY: OnBuddyBlocked(); return;
        case YxPROCESS_UNBLOCKBUDDY: OnBuddyUnblocked(); return;
        case YxPROCESS_REMOVEBUDDY:
            CloseProgress();
            if (current_state == STATE_BUDDYLIST) {
                curEdit_Buddy = nullptr;
                SendFormEvent(EVENT_BUDDYLIST_TABREFRESH);
            } else if (current_state == STATE_CHATSCREEN) {
                if (Entry_Account* account = CurrentAccount(); account && imui) {
                    if (Entry_Buddy* buddy = account->GetBuddy(imui->ActionBuddyID)) {
                        buddy->SetDelTargetFlag(true);
                    }
                }
                curEdit_Buddy = nullptr;
            }
            return;
        case YxPROCESS_RENAMEBUDDY:
            account_Manager->RemoveTempBuddy();
            if (Entry_Account* account = CurrentAccount()) {
                account->RemoveLineupBuddy();
                account->SetLineupBuddy(lineup_type);
            }
            im_state_prev();
            return;
        case YxPROCESS_ACCEPTBUDDY:
        case YxPROCESS_DECLINEBUDDY:
            CloseProgress();
            if (Entry_Account* account = CurrentAccount(); account && imui) {
                account->RemoveInviteBuddyList(imui->ActionBuddyID);
            }
            if (current_state == STATE_BUDDYLIST) {
                curEdit_Buddy = nullptr;
                SendFormEvent(event.GetEventID() == YxPROCESS_ACCEPTBUDDY ? EVENT_BUDDYLIST_INVITE_BUDDY_UPDATE
                                                                          : EVENT_BUDDYLIST_DECLINE_BUDDY_UPDATE);
            }
            return;
        case YxPROCESS_IMOPERATIONREDRAW:
        case YxPROCESS_GETPRESENCE:
            if (current_state == STATE_BUDDYLIST || current_state == STATE_CHATSCREEN) {
                SendFormEvent(EVENT_TITLE_STATUS_UPDATE);
            } else if (current_state == STATE_ACCOUNTLIST) {
                SendFormEvent(EVENT_ACCOUNTLIST_REFRESH);
            }
            return;
        case YxPROCESS_NETWORKENABLE:
            if (current_state != STATE_STARTUP && current_state != STATE_ACCOUNTLIST) {
                if (current_state == STATE_BUDDYLIST || current_state == STATE_CHATSCREEN) {
                    SendFormEvent(EVENT_TITLE_STATUS_UPDATE);
                }
                if (imui != nullptr) {
                    imui->im_popup_netConnectMsg();
                }
            }
            return;
        case YxPROCESS_NETWORKDISABLE: OnNetworkGone(); return;
        case YxPROCESS_PROV_NETWORKDISABLE:
            CloseProgress();
            if (imui != nullptr) {
                Entry_Account* account = CurrentAccount();
                imui->CreateNetworkMsgPopup(
                    Text("IDS_IM_POP_SERVER_DISCONNECTED"),
                    ReasonText(account ? account->GetNetDisableReason() : 0, "IDS_IM_POP_SERVER_DISCONNECTED"));
            }
            return;
        case YxPROCESS_DRUVANERROR:
            if (current_state == STATE_CHATSCREEN) {
                ResetChatBuddyUnread();
            }
            if (imui != nullptr) {
                imui->DeleteNetworkMsgPopup();
            }
            MessageBox(Text("IDS_IM_POP_INTERNAL_ERROR"), "IDS_IM_POP_SYSTEM_ERROR_OCCURRED_SIGNED_OUT", IM_MSGBOX_OK);
            BackToAccountList(current_state == STATE_STARTUP);
            return;
        case YxPROCESS_OVERTAKENEVT:
            caOvertaken = true;
            if (Entry_Account* account = CurrentAccount()) {
                account->SetunreadMessageCount(0);
                if (imui != nullptr) {
                    imui->DeleteNetworkMsgPopup();
                }
                MessageBox(String(), "IDS_IM_POP_ACCOUNT_SIGNED_IN_FROM_OTHER_DEVICE_SIGNED_OUT", IM_MSGBOX_OK);
                BackToAccountList(current_state == STATE_STARTUP);
            }
            return;
        case YxPROCESS_INTERNALERROR:
            if (current_state == STATE_CHATSCREEN) {
                if (CurrentAccount() == nullptr) {
                    return;
                }
                ResetChatBuddyUnread();
            }
            MessageBox(String(), "IDS_IM_POP_INTERNAL_ERROR_PRESS_OK_TO_EXIT_APPLICATION", IM_MSGBOX_OK);
            Terminate();
            return;
        case YxPROCESS_DATAWIPE: Terminate(); return;
        case YxPROCESS_REMOVEACCOUNT: OnAccountRemoved(); return;
        case YxPROCESS_ADDACCOUNT_FROM_EVENT:
            if (current_state == STATE_ACCOUNTLIST && imui != nullptr) {
                imui->AccountListAnimation(-1);
            }
            if (yx->imYx_processGetAccount() == -1) {
                icl_druvanRequestFailPopup();
            }
            return;
        case Yx::ADAPTER::YX_API_EVENT_IMNEWMESSAGE: OnNewMessage(); return;
        case Yx::ADAPTER::YX_API_EVENT_IMROSTERUPDATED: OnRosterUpdated(); return;
        default: return;
    }
}

void ICL_Manager::OnFailure(const EventPacket& event)
{
    if (nextChatStep == NEXT_SAVECONVERSATION) {
        // The save that waited for the chat's lines is over, and the end it held back with
        // it: the chat stays for another try.
        nextChatStep = NEXT_NONE;
        endAfterSaveBuddyID = String();
    }
    if (event.GetlParam() != nullptr) {
        yx->imYx_setprocessStatus(YxPROCESS_SENDMESSAGE);
    }
    CloseProgress();
    if (gLauchType != LAUNCH_NORMAL && current_state == STATE_STARTUP) {
        MessageBox(Text("IDS_IM_POP_UNABLE_TO_LAUNCH_IM"), "IDS_IM_POP_UNABLE_TO_LAUNCH_IM", IM_MSGBOX_OK);
        Terminate();
        return;
    }
    const int status = yx->imYx_getprocessStatus();
    if (status == kFastDormancyStatus) {
        return;
    }
    if (status == YxPROCESS_SENDMESSAGE) {
        UnableToSend(event.GetwParam());
        return;
    }
    if (status == YxPROCESS_CHANGEMYSTATUS || status == YxPROCESS_ADDBUDDY) {
        // A refused change is over: while marked pending, a Save or Retry would be refused.
        yx->imYx_setprocessStatus(YxPROCESS_NONE);
    }
    const FailureText* failure = FailureTextOf(status);
    if (failure == nullptr) {
        return;
    }
    if (MessageBox(String(), failure->text, failure->style) == IM_MSGBOX_RESULT_RETRY) {
        if (imui != nullptr) {
            imui->im_event_process(processRetryEvt, processRetrywParam, processRetrylParam);
        }
        return;
    }
    if (current_state == STATE_STARTUP) {
        Terminate();
    } else if (current_state == STATE_ACCOUNTLIST) {
        if (status == YxPROCESS_GETACCOUNT) {
            Terminate();
        } else if (status == YxPROCESS_GETBUDDYLIST && imui != nullptr) {
            imui->AccountListStopAnimation();
        }
    }
}

View_SavedConversation* ICL_Manager::ChatLineOf(int ipc_token) const
{
    Entry_Account* account = CurrentAccount();
    Entry_Buddy* buddy = account ? account->GetChatBuddy() : nullptr;
    return buddy ? buddy->GetBuddyChat(ipc_token) : nullptr;
}

void ICL_Manager::SendComplate(int ipc_token)
{
    View_SavedConversation* line = ChatLineOf(ipc_token);
    if (line == nullptr) {
        return;
    }
    line->SetMessageType(MSG_SENDTO);
    SendFormEvent(EVENT_CHATSCREEN_SENDMESSAGE_UPDATE);
}

void ICL_Manager::UnableToSend(int ipc_token)
{
    View_SavedConversation* line = ChatLineOf(ipc_token);
    if (line == nullptr) {
        return;
    }
    line->SetMessageType(MSG_SEND_FAIL);
    if (current_state == STATE_CHATSCREEN) {
        SendFormEvent(EVENT_CHATSCREEN_SENDMESSAGE_UPDATE);
    }
}

void ICL_Manager::DrawUndisplayedLines(Entry_Buddy* buddy)
{
    const int count = buddy->GetNotDisplayChatCount();
    for (int i = 0; i < count; ++i) {
        int type = 0;
        String text = buddy->GetNotDisplayChatText(type);
        if (!text.IsEmpty() && imui != nullptr) {
            imui->im_redraw_chat(type, text);
        }
    }
}

void ICL_Manager::OnNewMessage()
{
    Entry_Account* account = CurrentAccount();
    if (account == nullptr) {
        return;
    }
    Entry_Buddy* sender = account->GetBuddy(revMsgBuddyID);
    if (current_state == STATE_CHATSCREEN) {
        if (yx->imYx_getprocessStatus() == YxPROCESS_GETMESSAGETHREAD) {
            return;
        }
        Entry_Buddy* chat = account->GetBuddy(account->GetChatBuddyID());
        if (chat == nullptr || sender == nullptr) {
            return;
        }
        if (chat->GetBuddyID() == sender->GetBuddyID()) {
            DrawUndisplayedLines(chat);
        } else if (sender->GetNewChatFlag()) {
            sender->SetNewChatFlag(false);
        }
    } else if ((current_state == STATE_BUDDYLIST || current_state == STATE_SEARCHLIST) && sender != nullptr) {
        if (sender->GetNewChatFlag()) {
            sender->SetNewChatFlag(false);
            SendFormEvent(EVENT_BUDDYLIST_TABREFRESH);
        } else if (sender->GetRecNewMsg()) {
            SendFormEvent(EVENT_BUDDYLIST_TABREFRESH);
        }
    }
}

void ICL_Manager::OnRosterUpdated()
{
    Entry_Account* account = CurrentAccount();
    switch (current_state) {
        case STATE_BUDDYLIST:
        case STATE_SEARCHLIST:
            if (current_state == STATE_BUDDYLIST && account != nullptr && account->invite_List->GetCount() > 0) {
                SendFormEvent(EVENT_BUDDYLIST_TABREFRESH);
                std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
            }
            SendFormEvent(EVENT_BUDDYLIST_ROSTERUPDATED_UPDATE);
            return;
        case STATE_BLOCKLIST: SendFormEvent(EVENT_BUDDYLIST_OPTION_EXPIRED_UPDATE); return;
        case STATE_ACCOUNTLIST:
            if (yx->imYx_getprocessStatus() == YxPROCESS_NONE) {
                SendFormEvent(EVENT_ACCOUNTLIST_REFRESH);
            }
            return;
        case STATE_CHATSCREEN:
            if (account != nullptr && !chgStatBuddyID.IsEmpty()) {
                Entry_Buddy* chat = account->GetBuddy(account->GetChatBuddyID());
                Entry_Buddy* changed = account->GetBuddy(chgStatBuddyID);
                if (chat != nullptr && changed != nullptr) {
                    if (chat->GetBuddyID() == changed->GetBuddyID()) {
                        DrawUndisplayedLines(chat);
                    }
                    chgStatBuddyID = String();
                }
            }
            return;
        default: return;
    }
}
