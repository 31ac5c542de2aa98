// The controller's account side of the engine's events: the accounts at start-up carrying
// out the launch, the buddy list opening, sign-out, the network coming and going, errors
// that send the user back to the account list, removed accounts, and the ticker interface.
#include "icl_ui.h"
#include "imcore/icl_manager.h"
#include "imcore/yx_adapter.h"
#include "imcore/yx_listener.h"
#include "kwd/system/system_time.h"
#include "now_text.h"

using icl_ui::CloseProgress;
using icl_ui::MessageBox;
using icl_ui::SendFormEvent;
using icl_ui::Text;
using im_clock::NowText;
using Kwd::Base::String;

String ICL_Manager::ReasonText(int reason, const char* otherText) const
{
    switch (reason) {
        case 1: return Text("IDS_IM_POP_CHECK_THE_PUSH_SYNC_OPTION");
        case 2: return Text("IDS_IM_POP_CHECK_THE_ROAMING_OPTION");
        case 3: return Text("IDS_IM_POP_CHECK_THE_BATTERY");
        case 4: return Text("IDS_IM_POP_CHECK_THE_PEAK_TIME_OPTIONS");
        default: return Text(otherText);
    }
}

void ICL_Manager::OnAccountsArrived()
{
    if (current_state != STATE_STARTUP) {
        if (current_state == STATE_ACCOUNTLIST) {
            SendFormEvent(EVENT_ACCOUNTLIST_REFRESH);
        } else {
            CloseProgress();
        }
        return;
    }
    switch (gLauchType) {
        case LAUNCH_TICKER_EXTERNAL:
        case LAUNCH_MESSENGER:
        case LAUNCH_INVITE_MESSAGE: OnLaunchAccountArrived(); return;
        case LAUNCH_ULOG: OnSavedConversationLaunch(); return;
        default: im_state_change(current_state, STATE_ACCOUNTLIST, 0, nullptr); return;
    }
}

void ICL_Manager::OnLaunchAccountArrived()
{
    Entry_Account* account = account_Manager->GetAccountfromAID(gLauchAccountID);
    account_Manager->current_account = account;
    if (account == nullptr) {
        CloseProgress();
        gLauchType = LAUNCH_NORMAL;
        MessageBox(String(), Text("IDS_IM_POP_ACCOUNT_DOES_NOT_EXIST"), IM_MSGBOX_OK);
        Terminate();
        return;
    }
    account_Manager->current_account_index = account_Manager->GetAccountIndex(gLauchAccountID);
    if (!account->GetnetworkStatus()) {
        CloseProgress();
        MessageBox(Text("IDS_IM_POP_SERVER_DISCONNECTED"),
                   ReasonText(account->GetNetDisableReason(), "IDS_IM_POP_NET_FAIL"), IM_MSGBOX_OK);
        im_state_change(current_state, STATE_ACCOUNTLIST, 1, nullptr);
        return;
    }
    if (account->GetPresetStatus() != YX_OPEARTION_MODE_OFFLINE) {
        lineup_type = LineUpTypeOf(account->GetISP());
        if (yx->imYx_processGetBuddyList(account->GetAccountID()) == -1) {
            icl_druvanRequestFailPopup();
            im_state_change(current_state, STATE_ACCOUNTLIST, 0, nullptr);
        }
        return;
    }
    CloseProgress();
    MessageBox(String(), YxListener::InsertvaluefromString(account->GetUserID(), Text("IDS_IM_BODY_PS_IS_OFFLINE")),
               IM_MSGBOX_OK);
    if (gLauchType == LAUNCH_INVITE_MESSAGE) {
        Terminate();
    } else {
        im_state_change(current_state, STATE_ACCOUNTLIST, 1, nullptr);
    }
}

void ICL_Manager::OnSavedConversationLaunch()
{
    CloseProgress();
    String title = dm->GetTitleID(gLauchSavedConvID);
    Entry_Account* account = nullptr;
    if (!title.IsEmpty()) {
        account = account_Manager->GetAccountfromAID(dm->GetSaveConversationAccountID(gLauchSavedConvID));
        account_Manager->current_account = account;
    }
    if (account == nullptr) {
        MessageBox(String(), Text("IDS_IM_POP_SAVED_CONVERSATION_DOES_NOT_EXIST"), IM_MSGBOX_OK);
        Terminate();
        return;
    }
    lineup_type = LineUpTypeOf(account->GetISP());
    savedTitle = title;
    im_state_change(current_state, STATE_SAVEDCONVERSATIONVIEW, gLauchSavedConvID, &savedTitle);
}

void ICL_Manager::OnBuddyListArrived()
{
    Entry_Account* account = CurrentAccount();
    if (account == nullptr) {
        return;
    }
    account->Set_ReqBuddy(true);
    if (gLauchType == LAUNCH_INVITE_MESSAGE) {
        state_stack.clear();
        state_stack.push_back(STATE_MAX);
        state_stack.push_back(STATE_STARTUP);
        current_state = STATE_ACCOUNTLIST;
        im_state_change(STATE_ACCOUNTLIST, STATE_BUDDYLIST, 1, nullptr);
    }
    yx->imYx_setprocessStatus(YxPROCESS_NONE);
    yx->imYx_requestGetPresence(account->GetAccountID());
    const bool adapterOnIt = yx->imYx_getCurrentAccountID() == account->GetAccountID();
    switch (gLauchType) {
        case LAUNCH_NORMAL:
        case LAUNCH_MESSENGER:
            if (!adapterOnIt) {
                return;
            }
            gLauchType = LAUNCH_NORMAL;
            account->RemoveLineupBuddy();
            account->SetLineupBuddy(lineup_type);
            im_state_change(current_state, STATE_BUDDYLIST, 0, nullptr);
            if (account->GetPresetStatus() != YX_OPEARTION_MODE_ONLINE &&
                yx->imYx_processSetOperationMode(account->GetAccountID(), YX_OPEARTION_MODE_ONLINE) == -1) {
                icl_druvanRequestFailPopup();
            }
            return;
        case LAUNCH_TICKER_EXTERNAL:
        case LAUNCH_TICKER_INTERNAL:
            if (adapterOnIt) {
                account->RemoveLineupBuddy();
                account->SetLineupBuddy(lineup_type);
            }
            CloseProgress();
            OpenLaunchChat(account);
            return;
        default: return;
    }
}

void ICL_Manager::OpenLaunchChat(Entry_Account* account)
{
    auto giveUp = [this] {
        if (current_state == STATE_STARTUP) {
            Terminate();
        } else {
            account_Manager->current_account = account_Manager->prev_account;
            account_Manager->prev_account = nullptr;
        }
        gLauchType = LAUNCH_NORMAL;
    };
    Entry_Buddy* buddy = account->GetBuddy(gLauchBuddyID);
    if (buddy == nullptr) {
        MessageBox(String(), Text("IDS_IM_POP_BUDDY_DOES_NOT_EXIST"), IM_MSGBOX_OK);
        giveUp();
        return;
    }
    if (!buddy->GetRegister()) {
        String title = imui ? imui->GetISPText(account->GetISP()) : String();
        String text = YxListener::InsertvaluefromString(gLauchBuddyID, Text("IDS_IM_POP_IM_MESSAGES_FROM_PS_ACCEPT_Q"));
        if (MessageBox(title, text, IM_MSGBOX_YESNO) == IM_MSGBOX_RESULT_NO) {
            giveUp();
            return;
        }
    }
    account->SetChatBuddyID(gLauchBuddyID);
    account->SetChatBuddy(buddy);
    if (buddy->GetInChat()) {
        if (yx->imYx_processGetMessageThread(account->GetAccountID(), gLauchBuddyID) == -1) {
            icl_druvanRequestFailPopup();
            return;
        }
        if (imui != nullptr) {
            imui->im_popup_progress(Text("IDS_IM_POP_REQUEST_CHAT_DATA"), Text("IDS_IM_POP_REQUESTING_CHAT_DATA_ING"));
        }
        nextChatStep = NEXT_CHATSCREEN;
        buddy->SetLastChatTime(NowText());
        account->SetChatBuddyID(buddy->GetBuddyID());
        account->InsertCurrentChatBuddy(buddy);
        return;
    }
    gLauchType = LAUNCH_NORMAL;
    buddy->SetLastChatTime(NowText());
    account->SetChatBuddyID(buddy->GetBuddyID());
    account->InsertConversationList(buddy);
    im_state_change(current_state, STATE_CHATSCREEN, TYPE_ENTERFROM_NONE, nullptr);
}

void ICL_Manager::OnSignedOut()
{
    Entry_Account* account = CurrentAccount();
    if (account != nullptr) {
        account->SetunreadMessageCount(0);
        account->RemoveConversationBuddy();
        account->RemoveLineupBuddy();
        account->RemoveAllBuddy();
        account->SetSignIn(false);
    }
    im_state_change(current_state, STATE_SIGNOUT, 0, account);
}

void ICL_Manager::OnNetworkGone()
{
    const int status = yx->imYx_getprocessStatus();
    if (status == YxPROCESS_SIGNIN) {
        yx->imYx_resetNextStep();
    } else if (status == YxPROCESS_GETBUDDYLIST) {
        if (Entry_Account* account = CurrentAccount()) {
            account->Set_ReqBuddy(false);
        }
        yx->imYx_resetNextStep();
        CloseProgress();
    }
    if (current_state == STATE_STARTUP) {
        return;
    }
    if (current_state == STATE_ACCOUNTLIST) {
        SendFormEvent(EVENT_ACCOUNTLIST_REFRESH);
        return;
    }
    if (current_state == STATE_BUDDYLIST || current_state == STATE_CHATSCREEN) {
        SendFormEvent(EVENT_TITLE_STATUS_UPDATE);
    }
    if (imui != nullptr) {
        Entry_Account* account = CurrentAccount();
        imui->CreateNetworkMsgPopup(
            Text("IDS_IM_POP_SERVER_DISCONNECTED"),
            ReasonText(account ? account->GetNetDisableReason() : 0, "IDS_IM_POP_SERVER_DISCONNECTED"));
    }
}

void ICL_Manager::BackToAccountList(bool cameInStartup)
{
    if (cameInStartup) {
        Terminate();
        return;
    }
    PopUntilAccountListOrStartup();
    if (current_state == STATE_STARTUP) {
        Terminate();
        return;
    }
    account_Manager->current_account = nullptr;
    ShowForm(account_Manager->GetAccountCount(), account_Manager.get());
}

void ICL_Manager::ResetChatBuddyUnread()
{
    Entry_Account* account = CurrentAccount();
    Entry_Buddy* buddy = account ? account->GetBuddy(account->GetChatBuddyID()) : nullptr;
    if (buddy == nullptr || buddy->GetunreadMessageCount() <= 0) {
        return;
    }
    yx->imYx_processResetUnreadMessageCount(account->GetAccountID(), buddy->GetBuddyID());
    const int left = account->GetunreadMessageCount() - buddy->GetunreadMessageCount();
    account->SetunreadMessageCount(left < 0 ? 0 : left);
    buddy->SetunreadMessageCount(0);
}

void ICL_Manager::OnAccountRemoved()
{
    const int index = account_Manager->GetAccountIndex(m_removedid);
    Entry_Account* current = CurrentAccount();
    if (current != nullptr) {
        if (current->GetAccountID() == m_removedid) {
            account_Manager->current_account = nullptr;
            account_Manager->RemoveAccountfromAID(m_removedid);
            state_stack.clear();
            im_state_change(STATE_MAX, STATE_STARTUP, 1, nullptr);
        } else if (index >= 0) {
            account_Manager->RemoveAccountfromAID(m_removedid);
        }
    } else if (index >= 0) {
        account_Manager->RemoveAccountfromAID(m_removedid);
        SendFormEvent(EVENT_ACCOUNTLIST_REFRESH);
    }
    icl_process_SetUnreadMessageCount(true);
}

void ICL_Manager::icl_process_TickerInterface(int launchType)
{
    if (launchType != LAUNCH_TICKER_INTERNAL && launchType != LAUNCH_INVITE_MESSAGE) {
        return;
    }
    GlobalLock lock;
    gLauchType = launchType;
    account_Manager->prev_account = account_Manager->current_account;
    Entry_Account* account = account_Manager->GetAccountfromAID(gLauchAccountID);
    account_Manager->current_account = account;
    if (account == nullptr) {
        MessageBox(String(), Text("IDS_IM_POP_ACCOUNT_DOES_NOT_EXIST"), IM_MSGBOX_OK);
        gLauchType = LAUNCH_NORMAL;
        account_Manager->current_account = account_Manager->prev_account;
        return;
    }
    lineup_type = LineUpTypeOf(account->GetISP());
    if (launchType == LAUNCH_TICKER_INTERNAL) {
        yx->imYx_processResetUnreadMessageCount(gLauchAccountID, gLauchBuddyID);
    }
    Entry_Account* prev = account_Manager->prev_account;
    const bool alreadyThere =
        launchType == LAUNCH_TICKER_INTERNAL
            ? prev == account && current_state == STATE_CHATSCREEN && account->GetChatBuddyID() == gLauchBuddyID
            : prev != nullptr && prev->GetAccountID() == gLauchAccountID && current_state == STATE_BUDDYLIST;
    if (alreadyThere) {
        gLauchType = LAUNCH_NORMAL;
        return;
    }
    if (imui != nullptr) {
        imui->im_popup_progress(String(), Text("IDS_IM_POP_LOADING_ING"));
    }
    if (yx->imYx_processGetBuddyList(account->GetAccountID()) == -1) {
        CloseProgress();
        icl_druvanRequestFailPopup();
    }
    caOvertaken = false;
}
